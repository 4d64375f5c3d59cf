#pragma once
// The frame of the program's main window: everything of the main window
// that does not depend on the sport. It names the application, builds the
// standard menus (entries numbered by id, captions from the menu-text
// table), switches the language, applies the interface settings, offers
// help and about, and refuses to close while an editor holds unsaved data.
// Its touch-mode and database-location functions (touchMode, getFullDBName
// ... saveAs) keep the names their callers know and forward to TouchMode
// and DatabaseSwitch, which do the work.

#include "artistic/reglementdb.h"
#include "widgets/menutext.h"

#include <QMainWindow>
#include <QString>
#include <QTranslator>

class GemoAction;
class GemoDB;
class OptionalMenus;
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
    // helpPage may be null: then program + "Help.html". rulebook: list only
    // languages with a rulebook (false in this program).
    ApplicationWindow(const QString& program, const QString& version, const char* helpPage,
                      bool rulebook);
    ~ApplicationWindow() override;

    // The caption of a menu id (MenuText::text).
    static QString menuText(int id);

    // Whether the program runs in touch mode.
    static bool touchMode();
    // The maker's and the program's names, which name the settings store;
    // set by the window, and before it by the start.
    static void nameProgram(const QString& program);

    void showAbout(const QString& extra);
    void createLanguageDialog();
    void setLanguageButton(const QString& code, QAbstractButton* button);
    void setupTouchStyle();
    virtual void restoreSettings();

    // Where the database lives and switching it.
    static QString getFullDBName(const char* file);
    static QString packageDBName();
    static bool isAlternativeDB();
    static bool switchDBpossible();
    static bool switchDatabase(GemoDB* db, const QString& alternative, bool force);
    // The "Datenbank öffnen" dialog; true when a switch took place.
    bool openDatabase(GemoDB* db);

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

private:
    // The menus the constructor builds after the file and settings menus,
    // in its order.
    void createFormatMenus();
    void createToolsAndHelpMenus();
    void createHelpEntries();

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
    // The program's and the toolkit's catalogues of a language folder;
    // none for an empty language.
    void installTranslators(const QString& language);

    QMessageBox* m_noticeBox = nullptr;
    // The tools and the application menu: in the bar while they hold entries.
    OptionalMenus* m_optionalMenus = nullptr;
    QString m_currentLanguage;
    QActionGroup* m_nameFormatGroup = nullptr;
    QActionGroup* m_decimalGroup = nullptr;
    QString m_chosenLanguage;
    QDialog* m_languageDialog = nullptr;
    QPushButton* m_languageButton = nullptr;
    bool m_rulebook = false;
    QTranslator m_qtTranslator;
    QTranslator m_programTranslator;
    // The files the translators hold ("" for none): the start loads the
    // settings store's language before the database's, mostly the same.
    QString m_qtFile;
    QString m_programFile;
};
