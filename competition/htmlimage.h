#pragma once
// Inline pictures for HTML texts: the image is embedded as a PNG data URL,
// so a ranking or match table carries its logos without any files beside it.

#include <QString>

class QImage;
class QPixmap;

// Appends nothing for a null pixmap. A negative width or height keeps the
// pixmap's own size; otherwise it is scaled to fit width x height.
void appendHtmlPixmap(const QPixmap& pixmap, QString& html, int width, int height);
// As appendHtmlPixmap, for an image.
void appendHtmlImage(const QImage& image, QString& html, int width, int height);
// appendHtmlPixmap into a size x size box.
void appendHtmlPixmapBox(const QPixmap& pixmap, QString& html, int size);
// appendHtmlImage into a size x size box (team logos in tables).
void appendHtmlImageBox(const QImage& image, QString& html, int size);
