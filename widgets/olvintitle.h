#pragma once
// The coloured heading bar of the start window, the hub pages and the print
// dialog: large white bold text on dark green.

#include <QLabel>

class OlvinTitle : public QLabel
{
    Q_OBJECT
public:
    explicit OlvinTitle(const QString& text, QWidget* parent = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());
    explicit OlvinTitle(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setup();

public slots:
    // Wraps the text into the title markup.
    virtual void setText(const QString& text);
};
