#pragma once
// A multi-line text field that proposes completions for the word being
// typed from its owner's completer, from the second character of a word
// on.

#include <QTextEdit>

class QCompleter;

class TextEditCompletion : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextEditCompletion(QWidget* parent = nullptr);
    ~TextEditCompletion() override;

    // The owner builds the completer and keeps it; several edits may share
    // one. Null detaches the current one.
    void setCompleter(QCompleter* completer);
    QCompleter* completer() const { return m_completer; }
    // The word at the text cursor.
    QString textUnderCursor() const;

public slots:
    void insertCompletion(const QString& completion);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void updatePlaceholder();

    QCompleter* m_completer = nullptr;
    int m_minimum = 2;
};
