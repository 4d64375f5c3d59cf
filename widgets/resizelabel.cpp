/*
 * Makes a label fill a share of its parent: sizeHint turns the parent's room and the percentages
 * into a box, cut to the image's aspect ratio, and every setter, move or resize calls refit. refit
 * either scales the picture into that box or searches the largest font whose layout fits it. The
 * size policy tells the modes apart, Fixed for pictures and Preferred for text, and the last
 * inputs of each fitting are kept so that an unchanged one is skipped.
 */
#include "widgets/resizelabel.h"

#include "db/foreignhtmldocument.h"
#include "pictures/pictureloader.h"
#include "widgets/saferichtextfilter.h"

#include <QLayout>
#include <QResizeEvent>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

ResizeLabel::ResizeLabel(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{
    init();
}

ResizeLabel::ResizeLabel(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
    init();
}

ResizeLabel::~ResizeLabel() = default;

void ResizeLabel::init()
{
    setScaledContents(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

void ResizeLabel::setText(const QString& text)
{
    // The score board sets names while it is shown, past the application's
    // guard at first showing.
    SafeRichTextFilter::setLabelText(this, text);
    // The text replaced any picture: an image set later is shown anew.
    lastImageFit.valid = false;
    // Preferred marks a text label, so sizeHint no longer takes it for an image label still
    // waiting for its picture, which gets an empty size.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFrameStyle(QFrame::NoFrame);
    refit();
}

void ResizeLabel::setPixmap(const QPixmap& pixmap)
{
    // A file still being read would otherwise replace this picture when it arrives.
    if (fileLoader)
        fileLoader->cancel();
    image = pixmap.toImage();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fitImage();
}

void ResizeLabel::setImage(const QImage& newImage)
{
    if (fileLoader)
        fileLoader->cancel();
    image = newImage;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fitImage();
}

void ResizeLabel::setImage(const QString& fileName)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!fileLoader) {
        // Created for the first file only, with one connection; the number the reading carries,
        // the 0 passed to loadFile, is not looked at.
        fileLoader = new PictureLoader("label picture", PictureReader::pageSide, this);
        connect(fileLoader, &PictureLoader::pictureRead, this, [this](int, const PictureReader::Picture& read) {
            image = read.image;
            fitImage();
        });
    }
    // Until the file is read, the label shows no picture.
    image = QImage();
    fitImage();
    fileLoader->loadFile(0, fileName);
}

void ResizeLabel::setRelativeSize(const QSize& percent)
{
    // A negative share on either side turns scaling off and leaves the stored shares as they were;
    // sizeHint then gives QLabel's own hint.
    if (percent.width() < 0 || percent.height() < 0) {
        setScaledContents(false);
    } else {
        setScaledContents(true);
        widthPercent = percent.width();
        heightPercent = percent.height();
    }
    refit();
}

void ResizeLabel::setWordWrap(bool on)
{
    QLabel::setWordWrap(on);
    refit();
}

QSize ResizeLabel::sizeHint() const
{
    const QWidget* parent = parentWidget();
    if (!hasScaledContents() || !parent)
        return QLabel::sizeHint();
    // An image label still waiting for its image takes no room.
    if (image.isNull() && sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
        return QSize(0, 0);

    // Example: contents 800x600 and spacing 6 give 794x594; shares 70 and 20 give 555x118; a
    // 400x200 image needs 200*555/400 = 277 rows, not below 118, so the width becomes 400*118/200
    // = 236, giving 236x118.
    const QRect box = parent->contentsRect();
    int w = box.width();
    int h = box.height();
    if (const QLayout* layout = parent->layout()) {
        const int spacing = layout->spacing();
        if (spacing > 0) {
            w -= spacing;
            h -= spacing;
        }
    }
    // A share of 0 leaves that side at the whole room.
    if (widthPercent > 0)
        w = widthPercent * w / 100;
    if (heightPercent > 0)
        h = heightPercent * h / 100;
    if (!image.isNull() && image.width() > 0 && image.height() > 0) {
        const int iw = image.width();
        const int ih = image.height();
        if (ih * w / iw < h)
            h = ih * w / iw;
        else
            w = iw * h / ih;
    }
    return QSize(w, h);
}

bool ResizeLabel::event(QEvent* e)
{
    const bool result = QLabel::event(e);
    if (e->type() == QEvent::Move)
        refit();
    return result;
}

void ResizeLabel::resizeEvent(QResizeEvent* e)
{
    if (!e)
        return;
    QWidget::resizeEvent(e);
    refit();
}

void ResizeLabel::refit()
{
    if (image.isNull()) {
        if (!text().isEmpty())
            fitText();
    } else {
        fitImage();
    }
}

void ResizeLabel::fitImage()
{
    QSize box = sizeHint();
    // An image's cacheKey changes with its contents, and a null image counts as 0; with the same
    // key, box and frame a new scaling would look the same.
    const qint64 key = image.isNull() ? 0 : image.cacheKey();
    if (lastImageFit.valid && lastImageFit.key == key && lastImageFit.box == box
        && lastImageFit.frameStyle == frameStyle())
        return;
    lastImageFit = ImageFit{true, key, box, frameStyle()};
    ++imageFitCount;
    if (image.isNull()) {
        fittedImage = QImage();
        QLabel::setPixmap(QPixmap());
        return;
    }
    if (frameShape() != QFrame::NoFrame) {
        // The frame grows with the box: 236x118 gives (236+118)/80 = 4, so the image gets 228x110.
        const int line = std::max(1, (box.width() + box.height()) / 80);
        setLineWidth(line);
        box -= QSize(2 * line, 2 * line);
        QPalette framed = palette();
        framed.setColor(QPalette::WindowText, QColor(160, 160, 160));
        setPalette(framed);
    }
    fittedImage = image.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
    QLabel::setPixmap(QPixmap::fromImage(fittedImage));
}

void ResizeLabel::fitText()
{
    if (!hasScaledContents() || !parentWidget() || text().isEmpty())
        return;
    const QSizeF target = QSizeF(sizeHint()) * 0.95;
    if (target.width() <= 0 || target.height() <= 0)
        return;
    const bool wrap = wordWrap();
    // The same text, wrapping, box and font as last time give the same size, so nothing is laid
    // out.
    if (lastTextFit.valid && lastTextFit.text == text() && lastTextFit.wrap == wrap
        && lastTextFit.target == target && lastTextFit.font == font())
        return;
    ++textFitCount;

    // Measured as shown, and never loading what markup in a name asks for.
    ForeignHtmlDocument document;
    document.setDefaultFont(font());
    if (textFormat() == Qt::PlainText)
        document.setPlainText(text());
    else
        document.setHtml(text());
    QTextOption option = document.defaultTextOption();
    if (wrap) {
        option.setWrapMode(QTextOption::WordWrap);
        document.setDefaultTextOption(option);
        document.setPageSize(target);
    } else {
        option.setWrapMode(QTextOption::NoWrap);
        document.setDefaultTextOption(option);
        // Without wrapping no page width limits a line, so the document is as wide as its longest
        // line.
        document.setPageSize(QSizeF(-1, -1));
        document.setTextWidth(-1);
    }

    // lo and hi bound the fitting size; each pass measures once, moves one bound, and the next
    // guess scales the size by the measured ratio. Example: height 95, 10 pt measures 38, ratio
    // 2.5, lo 10, guess 25; at 25 it measures 100, ratio 0.95, hi 25, guess 24; if 24 fits, lo is
    // 24, the bounds meet and 24 is chosen.
    int lo = 2;
    int hi = 500;
    int current = font().pointSize();
    // A bisection steered by the measured ratio: few layouts even for
    // large jumps in size.
    for (int changes = 0; changes < 9;) {
        double ratio;
        if (wrap) {
            document.setPageSize(target);
            const QSizeF size = document.size();
            // With wrapping the height decides; the width counts only when a line cannot break
            // below the box width.
            ratio = target.height() / size.height();
            if (size.width() > target.width())
                ratio = std::min(ratio, target.width() / size.width());
        } else {
            document.adjustSize();
            const QSizeF size = document.size();
            ratio = std::min(target.width() / size.width(), target.height() / size.height());
        }
        if (ratio > 1)
            lo = std::max(lo, current);
        else
            hi = std::min(hi, current);

        int next = qRound(current * ratio);
        // A guess at or beyond hi, or at or below lo once hi has moved from 500, falls back to the
        // middle of the bounds.
        if ((next <= lo && hi < 500) || next >= hi)
            next = (lo + hi) / 2;
        if (hi - lo == 1)
            break;
        // A guess equal to the size just measured would repeat the layout, so it is taken as the
        // result.
        if (next == document.defaultFont().pointSize()) {
            lo = next;
            break;
        }
        QFont font = document.defaultFont();
        font.setPointSize(next);
        document.setDefaultFont(font);
        current = next;
        ++changes;
    }
    if (lo != font().pointSize()) {
        QFont fitted = font();
        fitted.setPointSize(lo);
        setFont(fitted);
    }
    // Stored after setFont, so the recorded font is the fitted one that the next refit compares
    // with.
    lastTextFit = TextFit{true, text(), font(), wrap, target};
}
