/*
 * Offers three-letter nation codes in a combo box whose entries keep the order of m_codes. An
 * editable box gets a capitalising validator that turns its field red while the code is
 * incomplete, and a case-insensitive completer. A box that takes no typing shows an unlisted code
 * as one extra entry after the built-in ones.
 */
#include "address/ui/nationselector.h"

#include "db/nations.h"

#include <QCompleter>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>

NationSelector::Validator::Validator(QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z]{3}")), parent)
{
}

QValidator::State NationSelector::Validator::validate(QString& input, int& pos) const
{
    // Upper-casing before matching lets typed "ger" pass as "GER"; a shorter input such as "GE" is
    // only Intermediate and keeps the red.
    input = input.toUpper();
    const State state = QRegularExpressionValidator::validate(input, pos);
    if (auto* owner = qobject_cast<QWidget*>(parent())) {
        if (state == Acceptable) {
            owner->setPalette(QPalette());
        } else {
            QPalette warning = owner->palette();
            // Setting all three groups shows the red whether the field is active, inactive or
            // disabled.
            for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
                warning.setColor(group, owner->foregroundRole(), Qt::red);
            owner->setPalette(warning);
        }
    }
    return state;
}

NationSelector::NationSelector(QWidget* parent, const char* nation)
    : NationSelector(true, parent, nation)
{
}

NationSelector::NationSelector(QWidget* parent, const QString& nation)
    : NationSelector(true, parent, nation)
{
}

NationSelector::NationSelector(bool editable, QWidget* parent, const char* nation)
    : QComboBox(parent)
{
    setEditable(editable);
    setUp();
    setNation(nation);
}

NationSelector::NationSelector(bool editable, QWidget* parent, const QString& nation)
    : QComboBox(parent)
{
    setEditable(editable);
    setUp();
    setNation(nation);
}

NationSelector::~NationSelector() = default;

void NationSelector::setUp()
{
    Nations::defaultCodes(m_codes);
    addItems(m_codes);
    // Only editable boxes have a line edit, so a box that takes no typing gets no validator and no
    // completer.
    if (QLineEdit* edit = lineEdit()) {
        // Typing never adds an entry: a code outside the list is shown, not
        // offered to other records.
        setInsertPolicy(QComboBox::NoInsert);
        edit->setMaxLength(3);
        m_validator = new Validator(edit);
        edit->setValidator(m_validator);
        auto* completer = new QCompleter(m_codes, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        setCompleter(completer);
    }
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhPreferUppercase);
}

void NationSelector::setNation(const char* code)
{
    if (code)
        setNation(QString::fromUtf8(code));
}

void NationSelector::setNation(const QString& code)
{
    // The match is case-sensitive: "ger" is not found, so it is treated like any unlisted code.
    const int index = m_codes.indexOf(code);
    if (index >= 0) {
        setCurrentIndex(index);
        // The entry may already be current while the field shows something
        // typed since.
        if (isEditable() && currentText() != code)
            setEditText(code);
    } else if (isEditable()) {
        setCurrentIndex(-1);
        setEditText(code);
    } else if (code.isEmpty()) {
        setCurrentIndex(-1);
    } else {
        // A code outside the list gets one extra entry behind the built-in
        // ones, so that it can be shown in a box that takes no typing.
        if (count() > m_codes.size())
            setItemText(m_codes.size(), code);
        else
            addItem(code);
        // Item index m_codes.size() is the single extra slot; with 200 built-in codes it is index
        // 200.
        setCurrentIndex(m_codes.size());
    }
    if (m_validator) {
        // Runs the validator on a copy of the shown text only to recolour the field after a code
        // set from code; the copy's capitals never reach the field.
        QString shown = lineEdit()->text();
        int pos = 0;
        m_validator->validate(shown, pos);
    }
}

QString NationSelector::nation() const
{
    return currentText();
}
