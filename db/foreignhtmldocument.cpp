#include "db/foreignhtmldocument.h"

#include <QImage>
#include <QUrl>
#include <QVariant>

namespace foreignhtmldocument {

// Without a picture of the document's own, the toolkit's picture handler
// loads the named path itself; a blank picture leaves it nothing to load.
QImage blankPicture()
{
    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace foreignhtmldocument

ForeignHtmlDocument::ForeignHtmlDocument(QObject* parent)
    : QTextDocument(parent)
{
}

ForeignHtmlDocument::ForeignHtmlDocument(const QString& html, QObject* parent)
    : QTextDocument(parent)
{
    setHtml(html);
}

QVariant ForeignHtmlDocument::loadResource(int type, const QUrl&)
{
    static const QImage blank = foreignhtmldocument::blankPicture();
    if (type == ImageResource)
        return blank;
    return QVariant();
}
