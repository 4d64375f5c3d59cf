#pragma once
// Where the program's database lives and switching it: the standard file in
// the user's database folder or an alternative file the user chose (kept in
// the settings store), the switch between them while no editor is open,
// replacing the standard database by a chosen file and copying the open
// database to a file the user names. A failed switch keeps the previous
// database open and the previous choice stored.

#include <QString>

class GemoDB;
class QWidget;

class DatabaseSwitch
{
public:
    // The user's language settings, carried from one database to the next.
    struct LanguageValues
    {
        QString language;
        QString fbsLanguage;
    };
    // The language the program speaks now and the one that fills the gaps
    // of its translation (the window tells them whenever it installs its
    // translations): a switch carries them on where the open file holds
    // none of its own, so the user keeps what he reads.
    static void setLanguageInUse(const LanguageValues& values);
    // A language setting of the open database (key "LANGUAGE" or
    // "FBS_LANGUAGE"); empty when the file holds none or an empty one, which
    // names no language on every road: at start as on a switch.
    static QString storedLanguage(const char* key);

    // The database file to use: the alternative database chosen by the
    // user, or file in the standard database folder (created when missing,
    // with the data of an old installation taken over once).
    static QString getFullDBName(const char* file);
    // This program's database: getFullDBName of the application's ".ldb".
    static QString packageDBName();
    static bool isAlternativeDB();
    // Whether path is the standard file of this program's database; false
    // for an empty path.
    static bool isStandardFile(const QString& path);
    // False, after telling the user, while an editor dialog is open.
    static bool switchDBpossible();
    // Makes alternative (empty: the standard database) the database in use
    // and opens it on db. force skips the editor check.
    static bool switchDatabase(GemoDB* db, const QString& alternative, bool force);
    // The "Datenbank öffnen" dialog over window; true when a switch took place.
    static bool openDatabase(QWidget* window, GemoDB* db);
    // Copies the open database file to a file the user names.
    static bool saveAs(QWidget* window, const QString& databaseFile);
    // Copies the database of an old installation (named by the installer's
    // note in the update folder) to target, once. windowsVersion decides
    // whether the virtual store is looked at.
    static bool takeOverOldInstallation(const QString& target, const QString& file,
                                        int windowsVersion);

private:
    static LanguageValues readLanguageValues();
    static bool switchTo(GemoDB* db, const QString& alternative, const LanguageValues& values,
                         const QString& previousFile);
    static bool replaceStandardDB(QWidget* window, GemoDB* db, const QString& chosen,
                                  const LanguageValues& values);
};
