/*
 * Fills the download window with a translated notice above a progress bar, whose range comes from
 * the file's size and whose values are scaled the same way.
 */
#include "online/ui/progresswindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <limits>

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent)
    , m_bar(new QProgressBar(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QCoreApplication::translate(
                                     "QWidget", "Die benötigte Datei wird heruntergeladen.<br>Dies kann etwas dauern..."),
                                 this));
    layout->addSpacing(10);
    layout->addWidget(m_bar);
}

void ProgressWindow::setBusy()
{
    m_bar->setRange(0, 0);
}

void ProgressWindow::setMaximum(qint64 maximum)
{
    if (maximum < 1) {
        setBusy();
        return;
    }
    // The bar counts in int; a larger file is shown in kilobytes.
    m_divisor = maximum > std::numeric_limits<int>::max() ? 1024 : 1;
    m_bar->setRange(0, int(maximum / m_divisor));
}

void ProgressWindow::setValue(qint64 value)
{
    // The value is clamped to the bar's range, so a value past the maximum shows a full bar, and
    // in the busy range 0..0 every value becomes 0.
    m_bar->setValue(int(qBound<qint64>(0, value / m_divisor, m_bar->maximum())));
}
