#pragma once
// The help window: local HTML pages of the current language folder, with
// back, forward, home and a text search. One viewer per process, created
// on first need and only hidden when closed.

#include <QFrame>
#include <QString>
#include <QStringList>

#include <vector>

class QLineEdit;
class QPushButton;
class QTextBrowser;
class QUrl;

class HelpViewer : public QFrame
{
    Q_OBJECT
public:
    // Shows the viewer, scrolled to the anchor (a window's class name) when
    // one is given.
    static void showHelp(const QString& anchor);
    static void showHelp(const char* anchor);
    // Sets the language folder searched first and the page; creates the
    // viewer hidden when there is none yet. The page is read when it is
    // first needed (shown, looked at): at start nobody looks at it yet.
    static void setSource(const QString& folder, const QString& file);
    // The process's viewer, or nullptr before the first use.
    static HelpViewer* instance();

    ~HelpViewer() override;

    // With the page read.
    QTextBrowser* browser();
    QLineEdit* searchField() const { return m_search; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* forwardButton() const { return m_forward; }

public slots:
    void setBackwardAvailable(bool available);
    void setForwardAvailable(bool available);
    void search();
    void checkAnchorClicked(const QUrl& anchor);

protected:
    void changeEvent(QEvent* event) override;

private:
    HelpViewer();
    static HelpViewer* viewer();
    void applySource(const QString& folder, const QString& file);
    // Reads the pages asked for since the last reading, in their order (a
    // detour through another page makes the browser read a page anew).
    void loadPending();
    QString currentFile();

    struct Source
    {
        QStringList searchPaths;
        QString file;
    };
    std::vector<Source> m_pending;

    QTextBrowser* m_browser = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QLineEdit* m_search = nullptr;
};
