/*
 * Gives a label the heading look: setup paints a dark green filled background and centres the
 * text, and setText wraps each caption in large white bold markup.
 */
#include "widgets/olvintitle.h"

#include <QPalette>

OlvinTitle::OlvinTitle(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
    setup();
    setText(text);
}

OlvinTitle::OlvinTitle(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
    setup();
}

void OlvinTitle::setup()
{
    QPalette pal = palette();
    pal.setBrush(backgroundRole(), QBrush(QColor(1, 80, 5)));
    setPalette(pal);
    // Without autofill the palette's background brush is not painted.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
}

void OlvinTitle::setText(const QString& text)
{
    QLabel::setText(QStringLiteral("<HTML><font size=\"+2\" color=\"#FFFFFF\"><b>") + text
                    + QStringLiteral("</b></font></html>"));
}
