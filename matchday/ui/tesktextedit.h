#pragma once
// A text edit that reports double clicks, so a card's reason field can open
// the list of prepared reasons.

#include <QTextEdit>

class TeskTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TeskTextEdit(QWidget* parent = nullptr);

signals:
    void doubleClicked(QTextEdit* edit);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
