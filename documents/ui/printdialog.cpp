/*
 * Builds the document choice window: one radio button per added creator in a grid, with that
 * creator's options widget beside it, and a row of output buttons below. Each radio button's group
 * id is its creator's position in m_creators, so the checked id alone finds the chosen creator.
 * Choosing a document, by click or on adding the first one, enables only its options widget and
 * the output buttons its creator's outputs mask allows. Each output button then calls the matching
 * action on the chosen creator. The dialog's id goes to every creator when it is added and again
 * on each setId.
 */
#include "documents/ui/printdialog.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "widgets/olvintitle.h"
#include "documents/ui/doccreator.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PrintDialog::PrintDialog(QWidget* parent, int id)
    : QDialog(parent)
    , m_id(id)
{
    setWindowTitle(QStringLiteral("Olvin PrintDialog - Qt"));
    setWindowIcon(gemoIcon(IconAbout));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new OlvinTitle(GemoBaseText::text(GemoBaseText::Print), this));

    m_choiceBox = new QGroupBox(tr("Auswahl"), this);
    m_choiceLayout = new QGridLayout(m_choiceBox);
    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->setExclusive(true);
    // idClicked comes only from the user's clicks, so addCreator calls auswahlChanged itself for
    // the first document.
    connect(m_buttonGroup, &QButtonGroup::idClicked, this, &PrintDialog::auswahlChanged);
    layout->addWidget(m_choiceBox);

    auto* outputBox = new QGroupBox(tr("Ausgabe"), this);
    auto* outputRow = new QHBoxLayout(outputBox);
    outputRow->addStretch();
    // The row starts with a stretch and each button adds one after itself, so the buttons are
    // spread evenly across the box.
    auto addButton = [this, outputBox, outputRow](int icon, const QString& text,
                                                  void (PrintDialog::*slot)()) {
        auto* button = new QPushButton(gemoIcon(icon), text, outputBox);
        connect(button, &QPushButton::clicked, this, slot);
        outputRow->addWidget(button);
        outputRow->addStretch();
        return button;
    };
    m_printButton = addButton(IconPrint, GemoBaseText::text(GemoBaseText::Print),
                              &PrintDialog::printAll);
    m_previewButton = addButton(IconPrintPreview, GemoBaseText::text(GemoBaseText::PrintPreview),
                                &PrintDialog::previewAll);
    m_pdfButton = addButton(IconPdf, tr("PDF"), &PrintDialog::Pdf);
    // The office button runs Html, which asks the creator for word(); the Excel button runs Xls,
    // which asks for excel().
    m_officeButton = addButton(IconOffice, tr("Office"), &PrintDialog::Html);
    m_excelButton = addButton(IconSpreadsheet, tr("Excel"), &PrintDialog::Xls);
    layout->addWidget(outputBox);

    auto* closeRow = new QHBoxLayout;
    // The stretch pushes the close button to the right end of its row.
    closeRow->addStretch(10);
    auto* closeButton =
        new QPushButton(gemoIcon(IconClose), GemoBaseText::text(GemoBaseText::Close), this);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    closeRow->addWidget(closeButton);
    layout->addLayout(closeRow);
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::addCreator(DocCreator* creator)
{
    if (!creator)
        return;
    // The new creator's position in m_creators becomes the radio button's id, which chosenCreator
    // reads back through checkedId.
    const int index = m_creators.size();
    auto* radio = new QRadioButton(creator->title(), m_choiceBox);
    m_buttonGroup->addButton(radio, index);

    const int row = m_choiceLayout->rowCount();
    m_choiceLayout->addWidget(radio, row, 0, Qt::AlignVCenter);
    // A creator without options returns null and gets only its radio button; a panel stays
    // disabled until its document is chosen.
    QWidget* options = creator->optionsWidget(m_choiceBox);
    if (options) {
        m_choiceLayout->addWidget(options, row, 1, Qt::AlignVCenter);
        options->setEnabled(false);
    }

    m_creators.append(creator);
    creator->setId(m_id);
    // setChecked emits no click, so the first document's panel and buttons are set up here
    // directly.
    if (index == 0) {
        radio->setChecked(true);
        auswahlChanged(0);
    }
}

void PrintDialog::setId(int id)
{
    m_id = id;
    for (DocCreator* creator : qAsConst(m_creators))
        creator->setId(id);
}

void PrintDialog::auswahlChanged(int index)
{
    // Only a valid index names a panel; any other leaves every panel off.
    for (int i = 0; i < m_creators.size(); ++i) {
        if (QWidget* options = m_creators.at(i)->optionsWidget(m_choiceBox))
            options->setEnabled(i == index);
    }

    if (index < 0 || index >= m_creators.size()) {
        m_printButton->setEnabled(true);
        m_previewButton->setEnabled(true);
        m_pdfButton->setEnabled(false);
        m_officeButton->setEnabled(false);
        m_excelButton->setEnabled(false);
        return;
    }
    // Each bit switches one button; e.g. PrinterOutput | PdfOutput enables print and PDF and
    // disables preview, office and Excel.
    const int mask = m_creators.at(index)->outputs();
    m_printButton->setEnabled(mask & DocCreator::PrinterOutput);
    m_previewButton->setEnabled(mask & DocCreator::PreviewOutput);
    m_pdfButton->setEnabled(mask & DocCreator::PdfOutput);
    m_excelButton->setEnabled(mask & DocCreator::SpreadsheetOutput);
    m_officeButton->setEnabled(mask & DocCreator::WordOutput);
}

DocCreator* PrintDialog::chosenCreator() const
{
    // checkedId is -1 while no button is checked, which gives null, so the output slots then do
    // nothing.
    const int index = m_buttonGroup->checkedId();
    if (index < 0 || index >= m_creators.size())
        return nullptr;
    return m_creators.at(index);
}

void PrintDialog::printAll()
{
    if (DocCreator* creator = chosenCreator())
        creator->print();
}

void PrintDialog::previewAll()
{
    if (DocCreator* creator = chosenCreator())
        creator->preview();
}

void PrintDialog::Pdf()
{
    if (DocCreator* creator = chosenCreator())
        creator->pdf();
}

void PrintDialog::Html()
{
    if (DocCreator* creator = chosenCreator())
        creator->word();
}

void PrintDialog::Xls()
{
    if (DocCreator* creator = chosenCreator())
        creator->excel();
}
