/*
 * Puts an unrestricted WettkampfEdit without its own save bar above a centred OK/Cancel row. OK
 * saves through the editor's selector, keeps the chosen event id and accepts. Cancel rejects,
 * leaving selectedId at 0.
 */
#include "address/ui/wettkampfdialog.h"

#include "address/ui/wettkampfedit.h"
#include "widgets/gemobasetext.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

WettkampfDialog::WettkampfDialog(QWidget*, AddressDB* db)
    : QDialog(nullptr)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("Wettkampf Dialog"));
    auto* layout = new QVBoxLayout(this);
    m_edit = new WettkampfEdit(this, db, false, false);
    layout->addWidget(m_edit);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    // Equal stretches on both sides keep the two buttons centred.
    buttons->addStretch(10);
    auto* ok = new QPushButton(GemoBaseText::text(GemoBaseText::Ok), this);
    buttons->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &WettkampfDialog::OK);
    auto* cancel = new QPushButton(GemoBaseText::text(GemoBaseText::Cancel), this);
    buttons->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(10);
}

WettkampfDialog::~WettkampfDialog() = default;

void WettkampfDialog::OK()
{
    // Without a database OK still closes with accept, but selectedId stays 0.
    if (m_db) {
        m_edit->saveEntry();
        m_selectedId = m_edit->currentId();
    }
    accept();
}
