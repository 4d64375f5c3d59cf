#pragma once
// Application-wide event filter that keeps rich text which would load a
// file (markup in a name, a file's content, a server's or a database's
// message) from being laid out as it is: a tool tip is shown as its words
// when it is asked for, a label (a message box's text too) gets its words
// when it is first shown, before the toolkit lays it out. A label that
// opens its links itself (a message box's) would hand any clicked address
// to the desktop: from its first showing the filter opens them instead,
// and only what SafeRichText::opensLink allows. Other texts take the
// toolkit's own way. Installed by the program at start, before any window
// and its tooltip eater, so that switched-off tooltips stay swallowed.

#include <QObject>

class QHelpEvent;
class QLabel;
class QWidget;

class SafeRichTextFilter : public QObject
{
    Q_OBJECT
public:
    explicit SafeRichTextFilter(QObject* parent = nullptr);

    bool eventFilter(QObject* object, QEvent* event) override;

    // The text the toolkit would show as tool tip of widget at the event's
    // position: an item's, a header section's, a tab's or the widget's own.
    static QString toolTipAt(QWidget* widget, const QHelpEvent& event);
    // Sets label's text as the guard lets it be shown: loading nothing but
    // the program's own pictures, with no link but harmless ones. The one
    // way for every label whose text from outside changes while it is
    // shown (the filter sees a label's text only at its first showing).
    static void setLabelText(QLabel* label, const QString& text);
    // Opens a link clicked in a label the filter took over: a web address
    // or a link the program wrote; anything else opens nothing.
    static void openLink(const QString& target);

private:
    bool showToolTip(QWidget* widget, const QHelpEvent& event);
};
