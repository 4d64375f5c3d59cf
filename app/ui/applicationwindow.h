#pragma once
// The frame of the program's main window: everything of the main window
// that does not depend on the sport. It names the application, builds the
// standard menus (entries numbered by id, captions from the menu-text
// table), switches the language, applies the interface settings, offers
// help and about, and refuses to close while an editor holds unsaved data.

#include "artistic/reglementdb.h"

#include <QFont>
#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QTranslator>

class GemoAction;
class GemoDB;
class QAbstractButton;
class QAction;
class QActionGroup;
class QDialog;
class QMenu;
class QMessageBox;
class QPushButton;

class ApplicationWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Menu ids of the frame's own menus and entries.
    enum MenuId {
        FileMenuId = 0,
        FileSeparatorId = 98,
        QuitId = 99,
        SettingsMenuId = 100,
        FontId = 101,
        StyleMenuId = 103,
        FileEndSeparatorId = 109,
        LanguageId = 110,
        NameFormatMenuId = 140,
        FirstNameFirstId = 141,
        LastNameFirstId = 142,
        DecimalMenuId = 145,
        DecimalCommaId = 146,
        DecimalPointId = 147,
        SettingsSeparatorId = 179,
        ToolsMenuId = 200,
        ApplicationMenuId = 300,
        HelpMenuId = 900,
        HelpId = 901,
        AboutId = 912,
        AboutProgramId = 913,
        TutorialsId = 980,
        AboutQtId = 990,
        TooltipsId = 991,
        LanguageNoticeId = 1000
    };

    // helpPage may be null: then program + "Help.html". rulebook: list only
    // languages with a rulebook (false in this program).
    ApplicationWindow(const QString& program, const QString& version, const char* helpPage,
                      bool rulebook);
    ~ApplicationWindow() override;

    // The caption of a menu id in the current language; "unknown id" for
    // an id without a row.
    static QString menuText(int id);

    // Whether the program runs in touch mode; decided once per process.
    static bool touchMode();
    // Touch look: the finger size (5 mm) for a screen's dots per inch, the
    // font grown (at most 10 points) to that height, and the style sheet.
    static QSize fingerSize(qreal dpiX, qreal dpiY);
    static QFont touchFont(QFont font, int fingerHeight);
    static QString touchStyleSheet(int w, int h);

    void showAbout(const QString& extra);
    void createLanguageDialog();
    void setLanguageButton(const QString& code, QAbstractButton* button);
    void setupTouchStyle();
    virtual void restoreSettings();

    // The database file to use: the alternative database chosen by the
    // user, or file in the standard database folder (created when missing,
    // with the data of an old installation taken over once).
    static QString getFullDBName(const char* file);
    // This program's database: getFullDBName of the application's ".ldb".
    static QString packageDBName();
    static bool isAlternativeDB();
    // False, after telling the user, while an editor dialog is open.
    static bool switchDBpossible();
    // Makes alternative (empty: the standard database) the database in use
    // and opens it on db. A failed switch keeps the previous database open
    // and the previous choice stored. force skips the editor check.
    static bool switchDatabase(GemoDB* db, const QString& alternative, bool force);
    // The "Datenbank öffnen" dialog; true when a switch took place.
    bool openDatabase(GemoDB* db);
    // Copies the database of an old installation (named by the installer's
    // note in the update folder) to target, once. windowsVersion decides
    // whether the virtual store is looked at.
    static bool takeOverOldInstallation(const QString& target, const QString& file,
                                        int windowsVersion);

    const QString& helpPage() const { return m_helpPage; }
    const QString& currentLanguage() const { return m_currentLanguage; }
    const QString& databaseFile() const { return m_databaseFile; }
    ReglementDB* rulebook() { return &m_rulebookDB; }

    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* settingsMenu() const { return m_settingsMenu; }
    QMenu* toolsMenu() const { return m_toolsMenu; }
    QMenu* applicationMenu() const { return m_applicationMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QMenu* nameFormatMenu() const { return m_nameFormatMenu; }
    QMenu* decimalMenu() const { return m_decimalMenu; }
    QAction* tooltipAction() const { return m_tooltipAction; }
    GemoAction* aboutAction() const { return m_aboutAction; }
    QMessageBox* noticeBox() const { return m_noticeBox; }
    QDialog* languageDialog() const { return m_languageDialog; }
    QPushButton* languageButton() const { return m_languageButton; }

public slots:
    void setLanguage(const QString* lang);
    virtual void languageChanged();
    void help();
    virtual void about();
    void aboutQt();
    void tutorials();
    void setupColors();
    // Copies the open database file to a file the user names.
    bool saveAs();

protected slots:
    void toggleFullScreen();
    virtual void chooseFont();

private slots:
    void styleSelected(QAction* action);
    void setLanguage();
    void tellCloseFailed();
    void nameFormatSelected(QAction* action);
    void dezimalTrennerSelected(QAction* action);
    void signal_handler(int fd);
    void languageSelected(QAbstractButton* button);
    void chooseLang();
    void toggleVirtualStore();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    QMenu* m_helpMenu = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_settingsMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_applicationMenu = nullptr;
    QMenu* m_nameFormatMenu = nullptr;
    QMenu* m_decimalMenu = nullptr;
    ReglementDB m_rulebookDB;
    QString m_helpPage;
    QAction* m_tooltipAction = nullptr;
    GemoAction* m_aboutAction = nullptr;
    QString m_databaseFile;

private:
    // The user's language settings, carried from one database to the next.
    struct LanguageValues
    {
        QString language;
        QString fbsLanguage;
    };
    static LanguageValues readLanguageValues();
    static bool switchTo(GemoDB* db, const QString& alternative, const LanguageValues& values,
                         const QString& previousFile);
    bool replaceStandardDB(GemoDB* db, const QString& chosen, const LanguageValues& values);

    QMessageBox* m_noticeBox = nullptr;
    QString m_currentLanguage;
    QActionGroup* m_nameFormatGroup = nullptr;
    QActionGroup* m_decimalGroup = nullptr;
    QString m_chosenLanguage;
    QDialog* m_languageDialog = nullptr;
    QPushButton* m_languageButton = nullptr;
    bool m_rulebook = false;
    QTranslator m_qtTranslator;
    QTranslator m_programTranslator;
};
