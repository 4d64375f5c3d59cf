/*
 * Proposes completions from a completer the edit may share with other edits. The popup appears
 * once the word at the cursor has m_minimum characters, and a chosen entry replaces that word.
 * setCompleter binds the completer and connects its activated signal. focusInEvent binds it again
 * to the focused edit, and insertCompletion acts only for the edit the completer is bound to.
 * keyPressEvent leaves keys the popup uses to the completer, then lets the edit apply the key
 * before it reads the word.
 */
#include "widgets/texteditcompletion.h"

#include "widgets/retexter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

namespace {

// A typed character of these ends the word, and with it the completion.
const QString& endOfWord()
{
    // Only the last character of a key's text is checked against these.
    static const QString characters = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?,./;'[]\\-=");
    return characters;
}

} // namespace

TextEditCompletion::TextEditCompletion(QWidget* parent)
    : QTextEdit(parent)
{
    // The place holder follows a switch of language.
    Retexter::add(this, [this] { updatePlaceholder(); });
}

TextEditCompletion::~TextEditCompletion() = default;

void TextEditCompletion::updatePlaceholder()
{
    // With no completer or no minimum, there is no placeholder.
    if (m_completer && m_minimum > 0)
        setPlaceholderText(tr("ab %1 Zeichen steht pro Wort die Autovervollständigung zur Verfügung")
                               .arg(m_minimum));
    else
        setPlaceholderText(QString());
}

void TextEditCompletion::setCompleter(QCompleter* completer)
{
    // Cuts every connection from the old completer, so its choices no longer reach this edit.
    if (m_completer)
        disconnect(m_completer, nullptr, this, nullptr);
    m_completer = completer;
    updatePlaceholder();
    if (!m_completer)
        return;
    m_completer->setWidget(this);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // The SIGNAL form names the QString overload of activated.
    connect(m_completer, SIGNAL(activated(QString)), this, SLOT(insertCompletion(QString)));
}

QString TextEditCompletion::textUnderCursor() const
{
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    return cursor.selectedText();
}

void TextEditCompletion::insertCompletion(const QString& completion)
{
    // A shared completer's signal reaches every edit that connected it; only the bound one
    // inserts.
    if (!m_completer || m_completer->widget() != this)
        return;
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::StartOfWord);
    // For example, "ab|c" completed to "abcde" becomes "abcde |c". Right and the selection then
    // remove "c", and Left and deleteChar remove the blank, leaving "abcde|".
    cursor.insertText(completion + QLatin1Char(' '));
    // What follows is the rest of the typed word: remove it, then the blank
    // that kept it apart.
    cursor.movePosition(QTextCursor::Right);
    cursor.select(QTextCursor::WordUnderCursor);
    cursor.removeSelectedText();
    cursor.movePosition(QTextCursor::Left);
    cursor.deleteChar();
    setTextCursor(cursor);
}

void TextEditCompletion::focusInEvent(QFocusEvent* e)
{
    if (m_completer)
        m_completer->setWidget(this);
    QTextEdit::focusInEvent(e);
}

void TextEditCompletion::keyPressEvent(QKeyEvent* e)
{
    if (m_completer && m_completer->popup()->isVisible()) {
        switch (e->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // These keys are ignored and never reach the text, so Return or Tab does not change it
            // while the popup is open.
            e->ignore();
            return;
        default:
            break;
        }
    }
    // The key is applied first, so the word read next includes the typed character.
    QTextEdit::keyPressEvent(e);
    if (!m_completer || m_minimum <= 0)
        return;

    const QString word = textUnderCursor();
    const QString typed = e->text();
    // Keys without text (arrows, modifiers) also close the popup. With a minimum of 2, "a" closes
    // it and "ab" opens it.
    if (typed.isEmpty() || word.length() < m_minimum || endOfWord().contains(typed.right(1))) {
        m_completer->popup()->hide();
        return;
    }
    QAbstractItemView* popup = m_completer->popup();
    // The prefix is reset only for a changed word, so the current row is kept otherwise and a new
    // prefix starts at the first row.
    if (word != m_completer->completionPrefix()) {
        m_completer->setCompletionPrefix(word);
        popup->setCurrentIndex(m_completer->completionModel()->index(0, 0));
    }
    QRect box = cursorRect();
    // The popup is as wide as its widest entry plus its scroll bar.
    box.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width());
    m_completer->complete(box);
}
