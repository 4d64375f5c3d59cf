/*
 * Builds one card row: a type box whose item data are the card codes 3 to 5, an editable person
 * box, a delete button and a reason text field. The accessors read and write those controls
 * directly. A double click on the reason field fetches from the database the reasons of the card's
 * reason type and shows them in a modal TeskCardReasonPicker. The reason chosen there replaces the
 * field's text.
 */
#include "matchday/ui/teskcardinput.h"

#include "widgets/gemoicon.h"
#include "competition/teskcardreason.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "matchday/ui/teskcardreasonpicker.h"
#include "matchday/ui/teskmatchconditionedit.h"
#include "matchday/ui/tesktextedit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

TeskCardInput::TeskCardInput(QWidget* parent, int cardType, TeskDB* database)
    : QWidget(parent)
    , db(database)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* firstRow = new QHBoxLayout;
    auto* secondRow = new QHBoxLayout;
    layout->addLayout(firstRow, 0);
    layout->addLayout(secondRow, 0);

    typeBox = new QComboBox(this);
    for (int code : {YellowCard, YellowRedCard, RedCard})
        typeBox->addItem(QIcon(QPixmap::fromImage(TeskMatch::cardIcon(code))), QString(), code);
    const int index = typeBox->findData(cardType);
    // An unknown card code falls back to the first item, the yellow card.
    typeBox->setCurrentIndex(index < 0 ? 0 : index);
    // typeChanged is re-emitted on every index change; the new index is not passed on.
    connect(typeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TeskCardInput::typeChanged);
    firstRow->addWidget(typeBox);

    personBox = new QComboBox(this);
    personBox->setEditable(true); // an editable box completes typed names itself
    // Names the user types and accepts are added to the list in alphabetical order.
    personBox->setInsertPolicy(QComboBox::InsertAlphabetically);
    firstRow->addWidget(personBox, 10);

    auto* deleteButton = new QToolButton(this);
    deleteButton->setIcon(gemoIcon(IconDelete));
    deleteButton->setObjectName(QStringLiteral("deleteCard"));
    // Only a TeskMatchConditionEdit parent receives the delete request; under any other parent the
    // button does nothing.
    if (auto* owner = qobject_cast<TeskMatchConditionEdit*>(parent))
        connect(deleteButton, &QToolButton::clicked, owner, &TeskMatchConditionEdit::removeCard);
    firstRow->addWidget(deleteButton);

    secondRow->addWidget(new QLabel(tr("Grund") + QStringLiteral(": "), this));
    reasonEdit = new TeskTextEdit(this);
    // Integer arithmetic: a size hint height of 192 gives a limit of 42 pixels.
    reasonEdit->setMaximumHeight(2 * reasonEdit->sizeHint().height() / 9);
    connect(reasonEdit, &TeskTextEdit::doubleClicked, this, &TeskCardInput::editorDoubleClicked);
    secondRow->addWidget(reasonEdit);
}

void TeskCardInput::setPersons(const QStringList& names)
{
    personBox->clear();
    personBox->addItems(names);
}

void TeskCardInput::setType(int type)
{
    typeBox->setCurrentIndex(typeBox->findData(type));
}

int TeskCardInput::type() const
{
    // An empty type box, or one that setType left without a current item, reads as 0.
    return typeBox->currentIndex() < 0 ? 0 : typeBox->currentData().toInt();
}

void TeskCardInput::setPerson(const QString& name)
{
    personBox->setCurrentText(name);
}

QString TeskCardInput::person() const
{
    return personBox->currentText();
}

void TeskCardInput::setReason(const QString& text)
{
    reasonEdit->setPlainText(text);
}

QString TeskCardInput::reason() const
{
    return reasonEdit->toPlainText();
}

int TeskCardInput::reasonType(int cardType)
{
    switch (cardType) {
    case YellowCard:
    case YellowRedCard:
    case RedCard:
        // Yellow 3 maps to 1, yellow-red 4 to 2 and red 5 to 3.
        return cardType - 2;
    default:
        return 0;
    }
}

QStringList TeskCardInput::reasonTexts() const
{
    QStringList texts;
    // Without a database there are no prepared reasons, and the picker never opens.
    if (!db)
        return texts;
    GemoDBList<TeskCardReason> reasons;
    // The query follows the type chosen at the moment of the double click, so changing the box
    // changes the offered list.
    db->getCardReasonsByType(reasons, reasonType(type()));
    for (const TeskCardReason& reason : reasons)
        texts << reason.text;
    return texts;
}

void TeskCardInput::editorDoubleClicked(QTextEdit* edit)
{
    if (edit != reasonEdit)
        return;
    const QStringList texts = reasonTexts();
    if (texts.isEmpty())
        return;
    // The picker is a child: should the card go away while the list is open,
    // the card takes the picker with it.
    QPointer<TeskCardReasonPicker> picker = new TeskCardReasonPicker(this, texts);
    connect(picker, &TeskCardReasonPicker::reasonChosen, this, &TeskCardInput::itemInput);
    // exec blocks until the user picks a reason or closes the list; itemInput runs before it
    // returns.
    picker->exec();
    // If the picker is already gone, data() is null and the delete does nothing.
    delete picker.data();
}

void TeskCardInput::itemInput(QListWidgetItem* item)
{
    // A null item leaves the reason text unchanged.
    if (item)
        reasonEdit->setPlainText(item->text());
}
