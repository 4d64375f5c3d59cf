#include "widgets/textfitdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QTextDocument>
#include <algorithm>

namespace {

// The largest integer whose square is at most n.
unsigned int floorSqrt(unsigned int n)
{
    unsigned int root = 0;
    unsigned int bit = 1u << 30;
    while (bit > n)
        bit >>= 2;
    while (bit != 0) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

} // namespace

TextFitDocument::TextFitDocument(const QTextDocument& source, QObject* owner)
    : document(source.clone(owner))
{
}

TextFitDocument::~TextFitDocument() = default;

QFont TextFitDocument::font() const
{
    return document->defaultFont();
}

int TextFitDocument::pointSize() const
{
    return document->defaultFont().pointSize();
}

void TextFitDocument::setPointSize(int size)
{
    // An empty page makes the toolkit skip the layout a new font would
    // start; the next size asked for lays out with the new font.
    document->setPageSize(QSizeF(0, 0));
    QFont font = document->defaultFont();
    font.setPointSize(size);
    document->setDefaultFont(font);
    laidOut = false;
}

void TextFitDocument::layOut(const QSizeF& pageSize)
{
    // Exact comparison: a layout at a width a hair apart may break a line
    // elsewhere.
    if (laidOut && laidOutPage.width() == pageSize.width() && laidOutPage.height() == pageSize.height())
        return;
    document->setPageSize(pageSize);
    // The first request creates the layout, which lays out at once.
    document->documentLayout();
    laidOut = true;
    laidOutPage = pageSize;
    ++layoutCount;
}

QSizeF TextFitDocument::sizeAt(const QSizeF& pageSize)
{
    layOut(pageSize);
    return document->size();
}

QSizeF TextFitDocument::naturalSize()
{
    // The widths of QTextDocument::adjustSize, in its arithmetic: 80 times
    // the width of an x at most, narrower for a short text, and at last the
    // width the text used.
    const int widest = QFontMetrics(document->defaultFont()).horizontalAdvance(QLatin1Char('x')) * 80;
    int width = widest;
    QSizeF size = sizeAt(QSizeF(width, -1));
    if (size.width() != 0) {
        width = int(floorSqrt(uint(5 * size.height() * size.width() / 3)));
        size = sizeAt(QSizeF(std::min(width, widest), -1));
        if (width * 3 < 5 * size.height()) {
            width = int(floorSqrt(uint(2 * size.height() * size.width())));
            sizeAt(QSizeF(std::min(width, widest), -1));
        }
    }
    return sizeAt(QSizeF(document->idealWidth(), -1));
}

QTextDocument* TextFitDocument::release()
{
    // The new owner starts from a document laid out in its final font, as
    // it would be after the toolkit's own fitting.
    if (!laidOut)
        layOut(laidOutPage);
    laidOut = false;
    return document.release();
}
