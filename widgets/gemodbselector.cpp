/*
 * Shows database records in a combo box and keeps a copy of them, so that index i of entries and
 * item i of the box are always the same record, with the record id stored as item data. Every
 * choice passes through selected(), which sets currentText and reports the entry and its id to the
 * owner. Typing and activation overwrite currentText, which save() then compares with the chosen
 * entry's stored text. Changes to the entries block the box's signals, and TypedText puts back a
 * typed text that such a change would replace. Storing and removing are left to the owner: it runs
 * them in slots connected to the signals with a text argument, and the selector shows any message
 * written back into that text.
 */
#include "widgets/gemodbselector.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemocombobox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

// The second parameter is not read.
GemoDBSelector::GemoDBSelector(QWidget* parent, int, int width)
    : QWidget(parent)
    , sourceList(nullptr)
    , combo(nullptr)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    combo = new GemoComboBox(true, this, nullptr);
    // With NoInsert, insertAllowed() is false until the owner sets another policy, so setEntries
    // adds no leading empty entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEditable(false);
    combo->setDuplicatesEnabled(true);
    combo->setInputMethodHints(Qt::ImhNoPredictiveText);
    layout->addWidget(combo);

    // A choice made by the user reaches selected() and so the owner; activation and typing both
    // only overwrite currentText.
    connect(combo, SIGNAL(currentIndexChanged(int)), this, SLOT(selected(int)));
    connect(combo, SIGNAL(textActivated(QString)), this, SLOT(editTextChanged(QString)));
    connect(combo, SIGNAL(editTextChanged(QString)), this, SLOT(editTextChanged(QString)));

    // A width below 1 means the default: -1 gives 200 pixels.
    combo->setMinimumWidth(width < 1 ? 200 : width);
}

GemoDBSelector::~GemoDBSelector() = default;

bool GemoDBSelector::insertAllowed() const
{
    // Any policy other than NoInsert counts, so the owner can allow new records by setting, for
    // example, InsertAtTop.
    return combo->insertPolicy() != QComboBox::NoInsert;
}

void GemoDBSelector::setEntries(const QList<GemoDBString>& list)
{
    // The text is taken before clear() empties the box, so the same entry can be found again by
    // its text.
    const QString shown = combo->currentText();
    // The list may be this selector's own entries, as entryList() returns them; the copy is
    // skipped then.
    if (&list != &entries)
        entries = list;
    // The empty entry with id 0 at index 0 is the slot that setCurrentText(text, true) writes a
    // new text into.
    if (insertAllowed())
        entries.prepend(GemoDBString(QString(), 0));

    // Without the blocker, clear() and each addItem() could emit currentIndexChanged and report
    // passing choices to the owner.
    QSignalBlocker block(combo);
    combo->clear();
    // The id goes in under Qt::UserRole, where currentId() reads it back.
    for (const GemoDBString& entry : qAsConst(entries))
        combo->addItem(entry.text, entry.id);
    // The owner hears which entry is current now.
    setCurrentText(shown, false);
}

void GemoDBSelector::retextEntries(const QList<GemoDBString>& list)
{
    // Read before the loop so currentText can follow the chosen entry's new text.
    const int current = combo->currentIndex();
    QSignalBlocker block(combo);
    for (int i = 0; i < entries.size(); ++i) {
        for (const GemoDBString& entry : list) {
            // Each entry takes the text of the first list entry with its id. Entries with an empty
            // text, such as the leading blank one, keep it.
            if (entry.id != entries.at(i).id || entries.at(i).text.isEmpty())
                continue;
            entries[i].text = entry.text;
            combo->setItemText(i, entry.text);
            if (i == current)
                currentText = entry.text;
            break;
        }
    }
    // The box still holds widths measured for the old texts.
    combo->remeasure();
}

void GemoDBSelector::setEntryList(const QList<GemoDBString>* list)
{
    // Only the pointer is kept, so the list must stay valid while it is set; nullptr makes
    // reloadEntries() do nothing.
    sourceList = list;
    reloadEntries();
}

void GemoDBSelector::reloadEntries()
{
    if (sourceList)
        setEntries(*sourceList);
}

namespace {

// What the user typed into an editable box stays while its entries change
// (the box would show the text of the entry it then stands on).
class TypedText
{
public:
    // An editable box showing "Meyer" while the chosen entry is stored as "Meier" counts as typed;
    // a non-editable box never does.
    TypedText(QComboBox* combo, const QString& entryText)
        : m_combo(combo)
        , m_text(combo->currentText())
        , m_typed(combo->isEditable() && m_text != entryText)
    {
    }
    // Runs after the change. Blocking keeps editTextChanged from running, so currentText keeps the
    // typed text it already holds.
    ~TypedText()
    {
        if (!m_typed || m_combo->currentText() == m_text)
            return;
        QSignalBlocker block(m_combo);
        m_combo->setEditText(m_text);
    }
    // The destructor acts on the box, so a copy would restore the text twice.
    TypedText(const TypedText&) = delete;
    TypedText& operator=(const TypedText&) = delete;

    bool typed() const { return m_typed; }
    const QString& text() const { return m_text; }

private:
    QComboBox* m_combo;
    QString m_text;
    bool m_typed;
};

} // namespace

void GemoDBSelector::removeEntryAt(int index)
{
    // An index outside the list changes nothing.
    if (index < 0 || index >= entries.size())
        return;
    // Declared before the blocker, so it takes the text before the change and is destroyed after
    // the blocker, restoring the text once the item is gone.
    const TypedText typed(combo, currentEntryText());
    entries.removeAt(index);
    QSignalBlocker block(combo);
    combo->removeItem(index);
}

void GemoDBSelector::insertEntryAt(int index, const GemoDBString& entry)
{
    // Out-of-range places are clamped: with 5 entries, -3 becomes 0 and 9 becomes 5, an append.
    index = qBound(0, index, entries.size());
    const TypedText typed(combo, currentEntryText());
    entries.insert(index, entry);
    QSignalBlocker block(combo);
    combo->insertItem(index, entry.text, entry.id);
}

void GemoDBSelector::renewEntryAt(int from, int to, const GemoDBString& entry)
{
    if (from < 0 || from >= entries.size())
        return;
    // The place counts in the list without the entry, so its last place is size - 1: with 5
    // entries, 9 becomes 4.
    to = qBound(0, to, entries.size() - 1);
    // Read before removeItem, which moves the box's current index.
    const bool chosen = combo->currentIndex() == from;
    const TypedText typed(combo, currentEntryText());
    QSignalBlocker block(combo);
    // Rewritten in place, the item keeps the current index.
    if (to == from) {
        entries[from] = entry;
        combo->setItemText(from, entry.text);
        combo->setItemData(from, entry.id);
    } else {
        entries.removeAt(from);
        entries.insert(to, entry);
        // Entries that are not chosen keep the choice where it is.
        combo->removeItem(from);
        combo->insertItem(to, entry.text, entry.id);
        // Removing the chosen item moved the choice elsewhere; this puts it back on the moved
        // entry.
        if (chosen)
            combo->setCurrentIndex(to);
    }
    // When the user had typed over the chosen entry, currentText keeps the typed text.
    if (chosen && !typed.typed())
        currentText = entry.text;
}

void GemoDBSelector::setCurrentText(const QString& text, bool allowNew)
{
    // Matching is exact and case-sensitive. Duplicate texts are allowed, so the first match wins.
    if (!entries.isEmpty() && !text.isEmpty()) {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).text == text) {
                {
                    // Blocked so that selected() runs exactly once, below, even when the index
                    // does not change and the box would emit nothing.
                    QSignalBlocker block(combo);
                    combo->setCurrentIndex(i);
                }
                selected(i);
                return;
            }
        }
    }
    // Index 0 is the blank entry setEntries prepends when insertion is allowed. These calls are
    // not blocked: editTextChanged sets currentText to text, while entries[0] stays empty, so
    // save() sees the text as changed.
    if (allowNew && insertAllowed() && !entries.isEmpty()) {
        combo->setCurrentIndex(0);
        combo->setItemText(0, text);
        combo->setEditText(text);
        return;
    }
    // Otherwise the first entry is chosen. With no entries, selected(0) reports nullptr and id 0.
    if (!entries.isEmpty()) {
        QSignalBlocker block(combo);
        combo->setCurrentIndex(0);
    }
    selected(0);
}

void GemoDBSelector::setCurrentId(int id)
{
    // An unknown id changes nothing, and nobody hears of it.
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).id == id) {
            {
                QSignalBlocker block(combo);
                combo->setCurrentIndex(i);
            }
            selected(i);
            return;
        }
    }
}

int GemoDBSelector::currentId() const
{
    // No current item gives an invalid value and so 0, as does the leading blank entry.
    const QVariant data = combo->currentData(Qt::UserRole);
    return data.isValid() ? data.toInt() : 0;
}

QString GemoDBSelector::currentEntryText() const
{
    const int index = combo->currentIndex();
    // An empty box has index -1.
    if (index < 0 || index >= entries.size())
        return QString();
    return entries.at(index).text;
}

void GemoDBSelector::selected(int index)
{
    if (index >= 0 && index < entries.size()) {
        currentText = entries.at(index).text;
        // The pointer is into entries, so it may become invalid once the entries change; slots
        // must not keep it.
        const GemoDBString* entry = &entries.at(index);
        // Copied first, so a slot of entrySelected that changes the entries cannot change the id
        // reported next.
        const int id = entry->id;
        emit entrySelected(entry);
        emit idSelected(id);
    } else {
        currentText.clear();
        emit entrySelected(nullptr);
        emit idSelected(0);
    }
}

void GemoDBSelector::editTextChanged(const QString& newText)
{
    currentText = newText;
}

void GemoDBSelector::showWarning(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

void GemoDBSelector::remove()
{
    // Id 0 is the blank entry or one never stored.
    if (currentId() == 0) {
        QMessageBox box(QMessageBox::Information, windowTitle(),
                        tr("Der Eintrag befindet sich noch nicht in der Datenbank"),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    QMessageBox question(QMessageBox::Question, windowTitle(),
                         GemoBaseText::text(GemoBaseText::DeleteQuestion).arg(currentEntryText()),
                         QMessageBox::Yes | QMessageBox::No, this);
    // Only an explicit Yes removes.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    QString errText;
    emit removeCurrentEntry(errText);
    if (!errText.isEmpty())
        showWarning(errText);
}

void GemoDBSelector::save()
{
    QString errText;
    QString changeText = currentText;
    const int index = combo->currentIndex();
    if (changeText.isEmpty())
        errText = tr("Ein leerer Eintrag kann nicht gespeichert werden!");
    else if (index < 0 || index >= entries.size())
        errText = tr("Der Eintrag ist unbekannt!");
    else
        emit checkEntryValid(errText);
    if (!errText.isEmpty()) {
        showWarning(errText);
        return;
    }

    // Reused as the text the owner may write back from the signals below.
    changeText.clear();
    // Copies: the owner may renew the entries while handling a signal.
    const QString stored = entries.at(index).text;
    const QString typed = currentText;
    bool ask = true;
    // For an unchanged text, the owner may still describe a change, which then leads to the
    // question.
    if (typed == stored) {
        emit checkEntryChanged(changeText);
    } else if (insertAllowed()) {
        changeText = tr("<html>Sie haben den Eintrag<br><b>%1</b> geändert in <b>%2</b>.")
                         .arg(stored, typed);
    } else {
        // Without insertion a changed text goes to the owner as an update
        // first; a text it writes back turns into the question below.
        emit updateCurrentEntry(changeText);
        // The owner stored the update without a message, so only the item text follows.
        if (changeText.isEmpty()) {
            combo->setItemText(combo->currentIndex(), typed);
            ask = false;
        }
    }

    if (ask && !changeText.isEmpty()) {
        // A record not yet stored is inserted without asking.
        if (currentId() == 0) {
            emit insertCurrentEntry(errText);
        } else {
            QMessageBox question(QMessageBox::Question, windowTitle(),
                                 changeText + QStringLiteral("<br><br>") + tr("Was wollen Sie tun?"),
                                 QMessageBox::Cancel, this);
            question.setDefaultButton(QMessageBox::Cancel);
            QPushButton* overwrite = question.addButton(tr("überschreiben"), QMessageBox::ActionRole);
            QPushButton* create = nullptr;
            if (insertAllowed())
                create = question.addButton(tr("neu anlegen"), QMessageBox::ActionRole);
            question.exec();
            // Cancel, or closing the box, does nothing.
            if (question.clickedButton() == overwrite) {
                emit updateCurrentEntry(errText);
                if (errText.isEmpty())
                    combo->setItemText(combo->currentIndex(), typed);
            } else if (create && question.clickedButton() == create) {
                emit insertCurrentEntry(errText);
            }
        }
    }
    // Shows what the insert or update wrote back.
    if (!errText.isEmpty())
        showWarning(errText);
}
