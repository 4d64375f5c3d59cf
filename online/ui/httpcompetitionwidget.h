#pragma once
// The window of the competition calendars: it asks every calendar reader
// for the competitions around a date and lists each site's answer on a tab
// of its own, with links to the announcements, start lists or results. An
// entry's "OK" button hands its date, place and name on as a Competition
// and closes the window, which stays for the next search.
//
// Names, places and links come from pages nobody here controls: they are
// shown as escaped text, names and places cut to a length any real event
// keeps within, and only http and https links are ever opened.

#include "db/competition.h"
#include "online/httpcompetition.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

class CompetitionNoticeBox;
class HttpCompetitionReader;
class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QUrl;

class HttpCompetitionWidget : public QDialog
{
    Q_OBJECT
public:
    enum Mode { Announcements = 0, StartLists = 1, Results = 2 };

    // Opens a web address; the program's is the desktop's browser.
    using LinkOpener = std::function<void(const QUrl&)>;
    // Replaces the opener of every window and returns the one before.
    static LinkOpener setLinkOpener(LinkOpener opener);

    explicit HttpCompetitionWidget(QWidget* parent);
    ~HttpCompetitionWidget() override;

    // Clears the tabs, shows the window, tests the connection to the maker's
    // calendar and asks every reader for the period.
    void readFromHttp(const QDate& from, const QDate& to, int mode);

    int mode() const { return m_mode; }
    QTabWidget* tabs() const { return m_tabs; }
    QComboBox* modeBox() const { return m_modeBox; }
    QDateEdit* dateEdit() const { return m_dateEdit; }
    QLabel* header() const { return m_header; }
    const std::vector<std::unique_ptr<HttpCompetitionReader>>& readers() const
    {
        return m_readers;
    }

signals:
    void WettkampfSelected(const Competition& wettkampf);

public slots:
    void updateFromHttp(QList<HttpCompetition>& result);
    void clicked();
    void go();
    // Opens link when it is a web address; anything else is dropped.
    void openLink(const QString& link);

private:
    // False when the user gave up after a failed connection test.
    bool connectionUsable();

    std::vector<std::unique_ptr<HttpCompetitionReader>> m_readers;
    std::unique_ptr<CompetitionNoticeBox> m_notice;
    int m_mode = Announcements;
    QLabel* m_header = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_modeBox = nullptr;
    QDateEdit* m_dateEdit = nullptr;
};
