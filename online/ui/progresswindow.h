#pragma once
// The window shown while an installer is downloaded: a short text and a
// progress bar that moves as a busy indicator until the size is known.

#include <QWidget>

class QProgressBar;

class ProgressWindow : public QWidget
{
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void setBusy();
    // A maximum below 1 makes the bar busy.
    void setMaximum(qint64 maximum);
    void setValue(qint64 value);

    QProgressBar* bar() const { return m_bar; }

private:
    QProgressBar* m_bar;
    qint64 m_divisor = 1;
};
