/*
 * Turns a pixmap or image into an HTML img tag whose source is the picture saved as PNG and
 * Base64-encoded into a data URL, appended to the caller's text. The image and box variants all
 * end in appendHtmlPixmap, so every tag is built in one place.
 */
#include "competition/htmlimage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPixmap>

void appendHtmlPixmap(const QPixmap& pixmap, QString& html, int width, int height)
{
    if (pixmap.isNull())
        return;
    // KeepAspectRatio fits the picture inside the box, and the tag takes the scaled size. For
    // example, 400 x 200 into a 64 x 64 box gives width 64 and height 32.
    const QPixmap picture = (width < 0 || height < 0)
        ? pixmap
        : pixmap.scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    html += QString::asprintf("<img align=\"left\"  height=\"%d\" width=\"%d\"\n", picture.height(),
                              picture.width());
    html += QStringLiteral("src=\"data:image/png;base64,%1\">")
                .arg(QString::fromLatin1(png.toBase64()));
}

void appendHtmlImage(const QImage& image, QString& html, int width, int height)
{
    if (image.isNull())
        return;
    appendHtmlPixmap(QPixmap::fromImage(image), html, width, height);
}

void appendHtmlPixmapBox(const QPixmap& pixmap, QString& html, int size)
{
    appendHtmlPixmap(pixmap, html, size, size);
}

void appendHtmlImageBox(const QImage& image, QString& html, int size)
{
    appendHtmlImage(image, html, size, size);
}
