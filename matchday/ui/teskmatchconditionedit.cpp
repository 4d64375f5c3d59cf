/*
 * Edits one team's side of a match: two mutually exclusive condition toggles, three buttons that
 * add card inputs, and a vertical list of those inputs. setMatch() reads the team's fields, chosen
 * by firstTeam, into the controls, and writeTo() writes them back. Each toggle, added card and
 * card type change emits changed(). The toggle icon sizes are file statics shared by every
 * instance.
 */
#include "matchday/ui/teskmatchconditionedit.h"

#include "address/debugprintf.h"
#include "competition/teskteam.h"
#include "matchday/ui/teskcardinput.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Codes of the two condition toggles (the card codes follow them).
enum ConditionCode { NoCondition = 0, Condition1 = 1, Condition2 = 2 };

// Both the condition toggles and the card buttons carry their code under this property; addCard()
// reads it back from the sender.
const char* const conditionProperty = "condition";

// The icon sizes of a toggle, shared by every condition editor: taken from
// the first toggle that changes, the checked one shown at twice the size.
QSize normalToggleSize;
QSize largeToggleSize;

} // namespace

// The constructor ends with setMatch(), so a stored condition already checks its toggle and emits
// changed() during construction.
TeskMatchConditionEdit::TeskMatchConditionEdit(QWidget* parent, const TeskMatch& m, bool first)
    : QWidget(parent)
    , match(m)
    , firstTeam(first)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    layout->addLayout(row, 132);
    row->addStretch(10);
    conditionButton1 = makeConditionButton(Condition1);
    conditionButton2 = makeConditionButton(Condition2);
    row->addWidget(conditionButton1);
    row->addWidget(conditionButton2);
    row->addSpacing(20);
    // Each card button carries its card code, so one addCard slot serves all three.
    for (int code : {TeskCardInput::YellowCard, TeskCardInput::YellowRedCard, TeskCardInput::RedCard})
        row->addWidget(makeCardButton(code));
    row->addStretch(10);

    cardLayout = new QVBoxLayout;
    cardLayout->setSpacing(10);
    cardLayout->setContentsMargins(0, 10, 0, 0);
    layout->addLayout(cardLayout, 0);
    layout->addStretch(10);

    setMatch(m);
}

QToolButton* TeskMatchConditionEdit::makeConditionButton(int code)
{
    const QImage colour = TeskMatch::cardIcon(code);
    // The unchecked state shows the picture in grey, with the same outline.
    QPixmap grey = QPixmap::fromImage(colour.convertToFormat(QImage::Format_Grayscale8));
    grey.setMask(QPixmap::fromImage(colour).mask());
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(colour), QIcon::Normal, QIcon::On);
    icon.addPixmap(grey, QIcon::Normal, QIcon::Off);

    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->setIcon(icon);
    button->setProperty(conditionProperty, code);
    connect(button, &QToolButton::toggled, this, &TeskMatchConditionEdit::toggled);
    return button;
}

QToolButton* TeskMatchConditionEdit::makeCardButton(int code)
{
    auto* button = new QToolButton(this);
    button->setIcon(QIcon(QPixmap::fromImage(TeskMatch::cardIcon(code))));
    button->setProperty(conditionProperty, code);
    button->setObjectName(QStringLiteral("addCard%1").arg(code));
    connect(button, &QToolButton::clicked, this, &TeskMatchConditionEdit::addCard);
    return button;
}

void TeskMatchConditionEdit::setMatch(const TeskMatch& m)
{
    match = m;
    // The stored condition, not the effective one: a yellow-red or red card
    // outranks the toggles in the ranking, but must not erase them when the
    // match is saved again.
    const int stored = firstTeam ? m.m_condition1 : m.m_condition2;
    // setChecked(true) runs toggled(), which enlarges the icon and unchecks the other toggle; an
    // unchanged state emits nothing.
    conditionButton1->setChecked(stored == Condition1);
    conditionButton2->setChecked(stored == Condition2);

    // The old inputs are deleted at once here, unlike removeCard, which defers the deletion.
    while (QLayoutItem* item = cardLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<TeskMatchCard>& cards = firstTeam ? m.m_cards1 : m.m_cards2;
    for (const TeskMatchCard& card : cards) {
        // Each input starts as a yellow card and then takes the stored type; every added card
        // emits changed().
        TeskCardInput* input = addCardOfType(TeskCardInput::YellowCard);
        input->setType(card.type);
        input->setPerson(card.person);
        input->setReason(card.reason);
    }
}

void TeskMatchConditionEdit::writeTo(TeskMatch& m) const
{
    int condition = NoCondition;
    // The first toggle wins if both are checked; toggled() normally keeps only one checked.
    if (conditionButton1->isChecked())
        condition = Condition1;
    else if (conditionButton2->isChecked())
        condition = Condition2;
    QList<TeskMatchCard> cardList;
    for (const TeskCardInput* input : cards())
        cardList.append(TeskMatchCard(input->type(), input->person(), input->reason()));
    if (firstTeam) {
        m.m_condition1 = condition;
        m.m_cards1 = cardList;
    } else {
        m.m_condition2 = condition;
        m.m_cards2 = cardList;
    }
}

QList<TeskCardInput*> TeskMatchConditionEdit::cards() const
{
    QList<TeskCardInput*> out;
    for (int i = 0; i < cardLayout->count(); ++i) {
        // qobject_cast skips any layout item that is not a card input.
        if (auto* input = qobject_cast<TeskCardInput*>(cardLayout->itemAt(i)->widget()))
            out.append(input);
    }
    return out;
}

QStringList TeskMatchConditionEdit::persons() const
{
    // The team is looked up again for each call: its regulars first, then its substitutes.
    const TeskTeam team(match.m_db, firstTeam ? match.teamId1() : match.teamId2());
    return team.base.athleteNames(TeamBase::Regulars) + team.base.athleteNames(TeamBase::Substitutes);
}

TeskCardInput* TeskMatchConditionEdit::addCard()
{
    const QObject* source = sender();
    // Without a sender, for example when the method is called directly, a yellow card is added.
    return addCardOfType(source ? source->property(conditionProperty).toInt()
                                : int(TeskCardInput::YellowCard));
}

TeskCardInput* TeskMatchConditionEdit::addCardOfType(int type)
{
    auto* input = new TeskCardInput(this, type, match.m_db);
    input->setPersons(persons());
    cardLayout->addWidget(input);
    connect(input, &TeskCardInput::typeChanged, this, &TeskMatchConditionEdit::changed);
    emit changed();
    return input;
}

void TeskMatchConditionEdit::removeCard()
{
    auto* source = qobject_cast<QWidget*>(sender());
    if (!source) {
        debugPrintf("removeCard %p --> %p\n", static_cast<void*>(sender()), nullptr);
        emit changed();
        return;
    }
    // The sender is taken to be a widget inside the card, such as its delete button, and its
    // parent is taken to be the card.
    QWidget* card = source->parentWidget();
    debugPrintf("removeCard %p --> %p\n", static_cast<void*>(source), static_cast<void*>(card));
    if (!card) {
        emit changed();
        return;
    }
    for (int i = 0; i < cardLayout->count(); ++i) {
        if (cardLayout->itemAt(i)->widget() == card) {
            // Deleting the layout item leaves the widget alive; the widget itself is handled
            // below.
            delete cardLayout->takeAt(i);
            // The card's own delete button is still inside its click: the
            // card leaves the list now and is destroyed back in the event loop.
            card->hide();
            card->deleteLater();
            break;
        }
    }
    emit changed();
}

void TeskMatchConditionEdit::toggled()
{
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!button) {
        emit changed();
        return;
    }
    // The sizes are taken once, from whichever toggle changes first, and every instance then uses
    // them: the large size is twice the normal one.
    if (!normalToggleSize.isValid()) {
        normalToggleSize = button->iconSize();
        largeToggleSize = normalToggleSize * 2;
    }
    if (button->isChecked()) {
        button->setIconSize(largeToggleSize);
        // Unchecking the other toggle runs toggled() again for it, so one click can emit changed()
        // twice.
        if (button == conditionButton1)
            conditionButton2->setChecked(false);
        else if (button == conditionButton2)
            conditionButton1->setChecked(false);
    } else {
        button->setIconSize(normalToggleSize);
    }
    emit changed();
}
