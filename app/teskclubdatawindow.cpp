#include "app/teskclubdatawindow.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TeskClubDataWindow::TeskClubDataWindow(QWidget* parent, TeskDB* db)
    : TeskMainWindow(tr("Vereinsdaten"), parent, db)
{
    auto* layout = new QVBoxLayout(m_buttonPanel);
    layout->setContentsMargins(0, 10, 0, 10);
    auto* button = new QPushButton(tr("Vereinsdaten"), m_buttonPanel);
    connect(button, SIGNAL(clicked()), this, SLOT(clubAdmin()));
    layout->addWidget(button);
    layout->addSpacing(10);
    QTimer::singleShot(100, this, SLOT(clubAdmin()));
}

void TeskClubDataWindow::clubAdmin()
{
    tellNotAvailable(tr("Vereinsdaten"));
}
