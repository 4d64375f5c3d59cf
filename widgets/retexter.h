#pragma once
// Texts that follow a switch of language. Each text of a window is given as
// a setter (a lambda that calls tr() and sets the text); it runs at once and
// again whenever the language changes, so a window left open reads as one
// opened in the new language. The setters belong to the widget they were
// added for and run while it lives.

#include <QObject>

#include <functional>
#include <vector>

class QEvent;
class QLabel;
class QString;
class QWidget;

class Retexter : public QObject
{
    Q_OBJECT
public:
    // Runs setter now and on every language change that reaches owner.
    static void add(QWidget* owner, std::function<void()> setter);
    // A label whose text is text() in the current language.
    static QLabel* label(QWidget* parent, std::function<QString()> text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Retexter(QWidget* owner);

    std::vector<std::function<void()>> m_setters;
};
