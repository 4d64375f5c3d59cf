/*
 * Runs the club administration dialog in the inherited document area from a single button, and
 * also schedules that dialog once on construction. Without a database, the dialog is replaced by a
 * notice.
 */
#include "app/teskclubdatawindow.h"

#include "admin/ui/teskclubdataadmin.h"
#include "widgets/olvintitle.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TeskClubDataWindow::TeskClubDataWindow(QWidget* parent, TeskDB* db)
    : TeskMainWindow(tr("Vereinsdaten"), parent, db)
{
    auto* layout = new QVBoxLayout(m_buttonPanel);
    layout->setContentsMargins(0, 10, 0, 10);
    m_clubButton = new QPushButton(tr("Vereinsdaten"), m_buttonPanel);
    connect(m_clubButton, &QPushButton::clicked, this, &TeskClubDataWindow::clubAdmin);
    layout->addWidget(m_clubButton);
    layout->addSpacing(10);
    // Deferred by 100 ms so the constructor returns and the hub can be shown before the blocking
    // openChild call starts.
    QTimer::singleShot(100, this, SLOT(clubAdmin()));
}

void TeskClubDataWindow::retranslate()
{
    TeskMainWindow::retranslate();
    m_title->setText(tr("Vereinsdaten"));
    m_clubButton->setText(tr("Vereinsdaten"));
}

void TeskClubDataWindow::clubAdmin()
{
    // Without a database there is nothing to administer.
    if (!m_db) {
        tellNoDatabase(tr("Vereinsdaten"));
        return;
    }
    openChild(new TeskClubDataAdmin(this, m_db));
}
