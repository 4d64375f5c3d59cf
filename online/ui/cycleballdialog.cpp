#include "online/ui/cycleballdialog.h"

#include "widgets/gemobasetext.h"
#include "widgets/saferichtextfilter.h"
#include "widgets/textwindowfit.h"
#include "online/cycleballeu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The property of a choice button that holds its value.
const char* const valueProperty = "url";

} // namespace

CycleballDialog::CycleballDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(CycleballEU::displayName);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    // A reason too long for the screen scrolls; otherwise the area is not seen.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_label);
    layout->addWidget(m_scroll);
    layout->addSpacing(10);
    m_grid = new QGridLayout;
    layout->addLayout(m_grid);
    layout->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch(10);
    auto* abort = new QPushButton(GemoBaseText::text(GemoBaseText::Abort), this);
    abort->setAutoDefault(false);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(abort);
    buttons->addStretch(10);
}

void CycleballDialog::setText(const QString& text)
{
    // The outcome of a read replaces the waiting text while the dialog is shown.
    SafeRichTextFilter::setLabelText(m_label, text);
    // A failure's reason may be long: the window grows to show it whole.
    TextWindowFit::fit(*this, *m_label, m_scroll);
}

int CycleballDialog::rowsFor(int choices)
{
    int rows = choices;
    if (choices > 30)
        rows = (choices + 1) / 3;
    if (rows > 10)
        rows = (rows + 1) / 2;
    return rows;
}

void CycleballDialog::setChoices(const QStringList& choices)
{
    if (choices.isEmpty()) {
        TextWindowFit::fit(*this, *m_label, m_scroll);
        return;
    }
    const int rows = rowsFor(choices.size());
    for (int i = 0; i < choices.size(); ++i) {
        const QStringList parts = choices.at(i).split(QLatin1Char('|'));
        if (parts.size() < 2)
            continue;
        // Button texts come from the service: an "&" is shown, not taken as
        // a shortcut mark.
        QString text = parts.first();
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        button->setProperty(valueProperty, parts.last());
        connect(button, &QPushButton::clicked, this, &CycleballDialog::setValue);
        m_grid->addWidget(button, i % rows, i / rows);
    }
    m_label->setText(QStringLiteral("<p>") + tr("Bitte wählen Sie aus.") + QStringLiteral("<br>"));
    TextWindowFit::fit(*this, *m_label, m_scroll);
}

void CycleballDialog::setValue()
{
    if (QObject* button = sender())
        m_value = button->property(valueProperty).toString();
    accept();
}
