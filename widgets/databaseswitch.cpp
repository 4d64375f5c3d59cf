#include "widgets/databaseswitch.h"

#include "address/registrationfiletypes.h"
#include "db/filevetting.h"
#include "db/gemodb.h"
#include "db/gemoprops.h"
#include "db/textformat.h"
#include "db/userprompt.h"
#include "db/writefailure.h"
#include "online/httpupdatechecker.h"
#include "widgets/dateidialog.h"
#include "widgets/platformpaths.h"
#include "widgets/saferichtext.h"
#include "widgets/settingsstore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <memory>

// The texts keep the translation context of the application frame, where
// they were first written.

namespace databaseswitch {

// The maker's address for the note on a failed take-over.
const char* const makerMail = "tesk@example.org";

// Open record editors: while one holds a record, the database must not
// change under it.
QWidgetList openEditors()
{
    QWidgetList editors;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (widget->inherits("GemoDialog"))
            editors.append(widget);
    }
    return editors;
}

const char* const alternativeKey = "ALTERNATIVE_DB";

// The choice of this run when the settings store could not keep it: the
// program goes on with the file the user chose (and marks it), while the
// store still holds, or lacks, the previous one.
struct UnstoredChoice
{
    bool active = false;
    QString path;
};

UnstoredChoice& unstoredChoice()
{
    static UnstoredChoice choice;
    return choice;
}

QString storedAlternative()
{
    if (unstoredChoice().active)
        return unstoredChoice().path;
    return SettingsStore::read(QLatin1String(alternativeKey)).toString();
}

// False when the store could not keep the choice; it holds for this run.
bool storeAlternative(const QString& path)
{
    const bool stored = SettingsStore::write(QLatin1String(alternativeKey), path);
    unstoredChoice().active = !stored;
    unstoredChoice().path = stored ? QString() : path;
    return stored;
}

void reportUnstoredChoice(const QString& path)
{
    const QString consequence = path.isEmpty()
        ? QCoreApplication::translate(
              "ApplicationWindow",
              "Bis zum Ende des Programms wird die <b>Standard Datenbank</b> verwendet, aber "
              "<b>beim nächsten Start ist diese Wahl nicht mehr bekannt</b>.")
        : QCoreApplication::translate(
              "ApplicationWindow",
              "Bis zum Ende des Programms wird die alternative Datenbank<br>'%1'<br>verwendet, "
              "aber <b>beim nächsten Start ist diese Wahl nicht mehr bekannt</b>.")
              .arg(QDir::toNativeSeparators(path).toHtmlEscaped());
    SettingsStore::reportWriteFailure(nullptr, consequence);
}

// The standard file's path; its folder is created when missing.
QString standardPath(const QString& file)
{
    const QString folder = platformpaths::databaseFolder();
    QDir().mkpath(folder);
    return folder + file;
}

bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void criticalBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

// A yes/no question with Yes as default; true unless the answer is No.
bool notNo(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() != QMessageBox::No;
}

// Copies from into the save file, which stays uncommitted, with the copy's
// progress.
FileCopy copyWithProgress(const QString& from, QSaveFile& to, QString& why)
{
    const std::unique_ptr<UserPrompt::Progress> progress = UserPrompt::current()->beginProgress(
        QCoreApplication::translate("ApplicationWindow", "Standard Datenbank ersetzen"),
        QCoreApplication::translate("ApplicationWindow",
                                    "Die gewählte Datei wird als Standard Datenbank übernommen."));
    const FileCopy copied = copyInto(from, to, why, [&progress](qint64 done, qint64 total) {
        return progress->step(int(std::min<qint64>(999, done * 1000 / std::max<qint64>(1, total))), 1000);
    });
    if (copied == FileCopy::Changed)
        why = QCoreApplication::translate("ApplicationWindow", "Die Datei wurde während des Kopierens verändert.");
    return copied;
}


// What the window installed last; empty until it did.
DatabaseSwitch::LanguageValues& languageInUse()
{
    static DatabaseSwitch::LanguageValues values;
    return values;
}

// The stored value of key, else the one in use; empty when neither is known.
QString languageValue(const char* key, const QString& inUse)
{
    const QString stored = DatabaseSwitch::storedLanguage(key);
    return stored.isEmpty() ? inUse : stored;
}

} // namespace databaseswitch

QString DatabaseSwitch::getFullDBName(const char* file)
{
    const QString alternative = databaseswitch::storedAlternative();
    if (!alternative.isEmpty()) {
        if (QFileInfo::exists(alternative)) {
            QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                            QCoreApplication::translate("ApplicationWindow", "Hinweis:<p>Sie verwenden die <b>alternative Datenbank</b><br>'%1'")
                                .arg(alternative.toHtmlEscaped()),
                            QMessageBox::Ok, nullptr);
            box.exec();
            return alternative;
        }
        // A vanished file (a removed stick, a deleted folder) must not come
        // back as an empty database that the user takes for his data: it is
        // reported and the standard database is used until the user opens
        // the file again.
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                        QCoreApplication::translate("ApplicationWindow", "Die <b>alternative Datenbank</b><br>'%1'<br>wurde nicht gefunden.<p>"
                           "Es wird die <b>Standard Datenbank</b> verwendet.")
                            .arg(alternative.toHtmlEscaped()),
                        QMessageBox::Ok, nullptr);
        box.exec();
        if (!databaseswitch::storeAlternative(QString()))
            databaseswitch::reportUnstoredChoice(QString());
    }

    qDebug("getFullDBName for package %s", qPrintable(QCoreApplication::applicationName()));
    const QString name = QString::fromUtf8(file);
    const QString path = databaseswitch::standardPath(name);
    if (!QFile::exists(path))
        takeOverOldInstallation(path, name, platformpaths::windowsVersion());
    return path;
}

QString DatabaseSwitch::packageDBName()
{
    qDebug("getFullDBName for package %s", qPrintable(QCoreApplication::applicationName()));
    const QByteArray file = (QCoreApplication::applicationName() + QStringLiteral(".ldb")).toUtf8();
    return getFullDBName(file.constData());
}

bool DatabaseSwitch::takeOverOldInstallation(const QString& target, const QString& file,
                                                int windowsVersion)
{
    const QString note = HttpUpdateChecker::updateFolder() + QStringLiteral("oldPath_Olvin-Qt.txt");
    if (!QFile::exists(note))
        return false;

    QString text;
    {
        QFile noteFile(note);
        if (noteFile.open(QIODevice::ReadOnly)) {
            QByteArray line = noteFile.readLine();
            const int nul = line.indexOf('\0');
            if (nul >= 0)
                line.truncate(nul);
            text = QString::fromUtf8(line);
            noteFile.close();
        }
    }
    // The note is used once: it moves aside even when its text is useless.
    QFile::remove(note + QStringLiteral(".txt"));
    QFile::rename(note, note + QStringLiteral(".txt"));
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    text.remove(QLatin1Char('\n'));
    // A note written on Windows ends its line with a carriage return too.
    text.remove(QLatin1Char('\r'));
    if (text.isEmpty())
        return false;
    qDebug("Windows version: %d", windowsVersion);

    QString source;
    if (text.contains(QLatin1String("C:/program"), Qt::CaseInsensitive)
        && platformpaths::hasVirtualStore(windowsVersion)) {
        const QString candidate = QDir::cleanPath(platformpaths::virtualStoreFolder()
                                                  + text.mid(text.indexOf(QLatin1Char('/')))
                                                  + QLatin1Char('/') + file);
        if (QFileInfo(candidate).exists() && QFileInfo(candidate).size() > 2048)
            source = candidate;
    }
    if (source.isEmpty())
        source = text + QLatin1Char('/') + file;

    const QFileInfo info(source);
    if (info.exists() && info.size() >= 2048 && QFile::copy(source, target))
        return true;

    const QString body = QString::fromLatin1(
        QUrl::toPercentEncoding(QStringLiteral("alte Installation:%1").arg(source)));
    const QString mail = QString::fromLatin1(databaseswitch::makerMail);
    const QString link = SafeRichText::ownLink(
        QStringLiteral("mailto:%1?subject=Windows%20Migration&body=%2").arg(mail, body), mail);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Windows Migration"),
                    QCoreApplication::translate("ApplicationWindow", "Bei der <b> Übernahme </b>der Daten Ihrer bisherigen Installation ist ein "
                       "<b>Problem</b> aufgetreten!<br>Die Daten konnten nicht von: <b>'%1'</b> "
                       "übernommen werden.<p>Bitte setzen Sie sich mit dem Hersteller in Verbindung ")
                            .arg(source.toHtmlEscaped())
                        + link,
                    QMessageBox::Ok, nullptr);
    box.exec();
    return false;
}

bool DatabaseSwitch::isAlternativeDB()
{
    return !databaseswitch::storedAlternative().isEmpty();
}

bool DatabaseSwitch::isStandardFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString standard = platformpaths::databaseFolder() + QCoreApplication::applicationName()
                             + QStringLiteral(".ldb");
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()) == QDir::cleanPath(standard)
           || databaseswitch::sameFile(path, standard);
}

bool DatabaseSwitch::switchDBpossible()
{
    const QWidgetList editors = databaseswitch::openEditors();
    if (editors.isEmpty())
        return true;
    qDebug("switchDBpossible - found %s", editors.first()->metaObject()->className());
    QMessageBox box(QMessageBox::Critical, QString(),
                    QCoreApplication::translate("ApplicationWindow", "Wechsel der Datenbank nicht möglich!<p>Schließen Sie alle offenen Dialoge "
                       "und führen danach den Datenbankwechsel aus."),
                    QMessageBox::Ok, nullptr);
    box.exec();
    return false;
}

QString DatabaseSwitch::storedLanguage(const char* key)
{
    // Without a default, a missing key reads as empty, like an empty value.
    return GemoProps::instance()->get(key, nullptr);
}

void DatabaseSwitch::setLanguageInUse(const LanguageValues& values)
{
    databaseswitch::languageInUse() = values;
}

DatabaseSwitch::LanguageValues DatabaseSwitch::readLanguageValues()
{
    const LanguageValues& inUse = databaseswitch::languageInUse();
    LanguageValues values;
    values.fbsLanguage = databaseswitch::languageValue("FBS_LANGUAGE", inUse.fbsLanguage);
    values.language = databaseswitch::languageValue("LANGUAGE", inUse.language);
    return values;
}

bool DatabaseSwitch::switchDatabase(GemoDB* db, const QString& alternative, bool force)
{
    if (!db)
        return false;
    if (!force && !switchDBpossible())
        return false;
    // Read while the old database is still open: the user keeps his language.
    const LanguageValues values = readLanguageValues();
    return switchTo(db, alternative, values, db->isOpen() ? db->fileName() : QString());
}

bool DatabaseSwitch::switchTo(GemoDB* db, const QString& alternative,
                                 const LanguageValues& values, const QString& previousFile)
{
    if (!alternative.isEmpty() && !QFileInfo::exists(alternative)) {
        databaseswitch::criticalBox(
            nullptr, QString(),
            QCoreApplication::translate("ApplicationWindow",
                                        "Die Datei <b>'%1'</b> existiert nicht.")
                .arg(alternative.toHtmlEscaped()));
        return false;
    }
    const QString previousChoice = databaseswitch::storedAlternative();
    const bool remembered = databaseswitch::storeAlternative(alternative);
    const QString path = packageDBName();

    if (db->open(path, false)) {
        // Every database gets its settings table, so later settings writes
        // cannot fail on a file that has none.
        GemoProps::instance()->setDB(db);
        // A value nobody knows leaves the file's own: an empty one would
        // name no language, and a made-up one not the user's.
        if (!values.language.isEmpty())
            GemoProps::instance()->set("LANGUAGE", values.language);
        if (!values.fbsLanguage.isEmpty())
            GemoProps::instance()->set("FBS_LANGUAGE", values.fbsLanguage);
        if (!remembered)
            databaseswitch::reportUnstoredChoice(alternative);
        return true;
    }

    // The bad choice is not kept, and the user goes on with his previous
    // data instead of a closed database: a refused file leaves the previous
    // one open, only a file that failed later closed it.
    const QString error = db->lastError();
    const bool cancelled = db->openCancelled();
    databaseswitch::storeAlternative(previousChoice);
    // Never the file that just failed again ("Standard" replaced the
    // previous file by it): its open would ask the same once more.
    if (!previousFile.isEmpty() && !(db->isOpen() && db->fileName() == previousFile)
        && !databaseswitch::sameFile(previousFile, path)) {
        if (db->open(previousFile, false))
            GemoProps::instance()->setDB(db);
    }
    // The user stopped the check himself: nothing to report.
    if (cancelled)
        return false;
    QMessageBox box(QMessageBox::Critical, QString(), error, QMessageBox::Abort, nullptr);
    // The database's own words, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Abort);
    box.exec();
    return false;
}

bool DatabaseSwitch::openDatabase(QWidget* window, GemoDB* db)
{
    if (!db || !switchDBpossible())
        return false;

    const QString remembered = db->isOpen() ? db->fileName() : QString();
    QFileDialog dialog(window, QCoreApplication::translate("ApplicationWindow", "Datenbank öffnen"), QString(), QCoreApplication::translate("ApplicationWindow", "Datenbank (*.ldb)"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    QString chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first();
    qDebug("openDatabase: '%s'", qPrintable(chosen));

    if (chosen.isEmpty()) {
        if (isAlternativeDB()
            && databaseswitch::notNo(
                window, window->windowTitle(),
                QCoreApplication::translate(
                    "ApplicationWindow",
                    "Sie haben keine Datei ausgewählt.<p>Wollen Sie auf die <b>Standard "
                    "Datenbank</b> wechseln?")))
            return switchDatabase(db, QString(), false);
        return false;
    }

    if (QFileInfo::exists(chosen)) {
        // The test open closes the database in use: its language is read first.
        const LanguageValues values = readLanguageValues();
        const bool usable = db->open(chosen, true);
        const QString error = db->lastError();
        const bool cancelled = db->openCancelled();
        // A refused file left the database in use open.
        if (remembered.isEmpty())
            db->close();
        else if (!(db->isOpen() && db->fileName() == remembered && !usable))
            db->open(remembered, false);
        // The user stopped the check himself: nothing to report.
        if (cancelled)
            return false;
        if (!usable) {
            databaseswitch::criticalBox(
                window, window->windowTitle(),
                QCoreApplication::translate(
                    "ApplicationWindow",
                    "Die angegebenen Datei kann nicht verwendet werden!<br><b>%1</b>")
                    .arg(error.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))));
            return false;
        }
        QMessageBox box(QMessageBox::Question, window->windowTitle(),
                        QCoreApplication::translate("ApplicationWindow", "Wie wollen Sie die Datenbank verwenden?<ul><li><b>Alternative "
                           "Datenbank:</b><br>Die Datenbank wird anstelle der Standard Datenbank "
                           "verwendet.<br>Die alternative Datenbank sollte sich <b>niemals auf "
                           "einem Wechseldatenträger</b> befinden!<br></li><li><b>Standard "
                           "Datenbank:</b><br>Die Standard Datenbank wird ersetzt. Dabei werden "
                           "<b>die derzeitigen Daten überschrieben!</b><br>(z.B. Einspielen "
                           "Datensicherung oder Export)</li></ul>"),
                        QMessageBox::NoButton, window);
        QPushButton* alternativeButton = box.addButton(QCoreApplication::translate("ApplicationWindow", "alternativ"), QMessageBox::ActionRole);
        QPushButton* standardButton = box.addButton(QCoreApplication::translate("ApplicationWindow", "Standard"), QMessageBox::ActionRole);
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(cancel);
        box.exec();
        if (box.clickedButton() == alternativeButton)
            return switchDatabase(db, chosen, false);
        if (box.clickedButton() == standardButton)
            return replaceStandardDB(window, db, chosen, values);
        return false;
    }

    ensureSuffix(chosen, QStringLiteral("ldb"));
    if (!databaseswitch::notNo(
            window, window->windowTitle(),
            QCoreApplication::translate(
                "ApplicationWindow",
                "Die Datei '%1' existiert nicht.<p><b>Soll sie neu angelegt und verwendet "
                "werden?</b>")
                .arg(chosen.toHtmlEscaped())))
        return false;
    // The file is created here, so the switch opens a file that exists;
    // a missing alternative file is never created behind the user's back.
    bool created = false;
    if (!QFileInfo::exists(chosen)) {
        QFile file(chosen);
        if (!file.open(QIODevice::WriteOnly)) {
            databaseswitch::criticalBox(
                window, window->windowTitle(),
                QCoreApplication::translate(
                    "ApplicationWindow", "Die Datei '%1' kann nicht angelegt werden!<br><b>%2</b>")
                    .arg(chosen.toHtmlEscaped(), WriteFailure::text(file).toHtmlEscaped()));
            return false;
        }
        file.close();
        created = true;
    }
    const bool ok = switchDatabase(db, chosen, false);
    if (!ok && created && QFileInfo(chosen).size() == 0)
        QFile::remove(chosen);
    return ok;
}

// "Standard": the chosen file's data become the standard database. The
// test open before the question checked the file; the copy is made beside
// the standard file, with its progress, and replaces it in one step only
// when it is complete and the chosen file is still the one checked. So the
// copy needs no check of its own, and a Cancel or a failure before the
// replacement leaves the standard database as it was, and open.
bool DatabaseSwitch::replaceStandardDB(QWidget* window, GemoDB* db, const QString& chosen,
                                          const LanguageValues& values)
{
    const QByteArray file = (QCoreApplication::applicationName() + QStringLiteral(".ldb")).toUtf8();
    const QString target = databaseswitch::standardPath(QString::fromUtf8(file));
    if (databaseswitch::sameFile(chosen, target)) {
        databaseswitch::criticalBox(
            window, window->windowTitle(),
            QCoreApplication::translate(
                "ApplicationWindow",
                "Die gewählte Datei ist die <b>Standard Datenbank</b> selbst.<br>"
                "Sie kann nicht durch sich selbst ersetzt werden."));
        return false;
    }
    const auto refuse = [&](const QString& why) {
        databaseswitch::criticalBox(
            window, window->windowTitle(),
            QCoreApplication::translate(
                "ApplicationWindow",
                "Die Datei konnte <b>nicht</b> als Standard Datenbank übernommen werden!"
                "<br>Die bisherigen Daten bleiben unverändert.")
                + QStringLiteral("<br><b>") + why.toHtmlEscaped() + QStringLiteral("</b>"));
        return false;
    };
    const QString changed = QCoreApplication::translate(
        "ApplicationWindow",
        "Die Datei wurde seit ihrer Prüfung verändert, oder ein anderes Programm verwendet sie "
        "gerade. Öffnen Sie sie noch einmal.");
    // The state the test open checked: the program closed the file itself
    // and nothing changed it since.
    const QByteArray checked = FileVetting::ownUnchangedState(chosen);
    if (checked.isEmpty())
        return refuse(changed);

    QSaveFile copy(target);
    QString why;
    switch (databaseswitch::copyWithProgress(chosen, copy, why)) {
    case FileCopy::Stopped:
        // The user's own choice, told all the same: the Cancel may stand
        // for the closing of the program, which follows once it is read.
        UserPrompt::current()->inform(
            UserPrompt::Information, window->windowTitle(),
            QCoreApplication::translate("ApplicationWindow",
                                        "Das Ersetzen der <b>Standard Datenbank</b> wurde abgebrochen.<br>Die "
                                        "bisherigen Daten bleiben unverändert."),
            Qt::RichText);
        return false;
    case FileCopy::Changed:
    case FileCopy::Failed:
        return refuse(why);
    case FileCopy::Complete:
        break;
    }
    if (FileVetting::ownUnchangedState(chosen) != checked)
        return refuse(changed);

    const QString previous = db->isOpen() ? db->fileName() : QString();
    db->close();
    errno = 0;
    if (!copy.commit()) {
        const QString failure = WriteFailure::notCommitted(copy, errno);
        if (!previous.isEmpty() && db->open(previous, false))
            GemoProps::instance()->setDB(db);
        return refuse(failure);
    }
    // The program made the copy itself from a file it had checked: the
    // open trusts it as a file it closed itself.
    FileVetting::recordOwnCopy(target);
    return switchTo(db, QString(), values, previous);
}

bool DatabaseSwitch::saveAs(QWidget* window, const QString& databaseFile)
{
    if (databaseFile.isEmpty())
        return false;
    const QByteArray label =
        QCoreApplication::translate("ApplicationWindow", "Olvin-Qt Datenbank").toUtf8();
    const DateiDialog::Format formats[] = {{label.constData(), 10}, {nullptr, 0}};
    DateiDialog dialog(window, false, formats, 5, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString name = dialog.getFilename();
    if (name.isEmpty())
        return false;
    // Copying over the open file itself would leave the connection on a
    // replaced file, and later changes would be lost.
    if (databaseswitch::sameFile(name, databaseFile)) {
        databaseswitch::criticalBox(
            window, window->windowTitle(),
            QCoreApplication::translate("ApplicationWindow",
                                        "Die Sicherung ist fehlgeschlagen!<br><br><b>%1</b>")
                .arg(QCoreApplication::translate(
                    "ApplicationWindow",
                    "Die Datenbank kann nicht auf sich selbst kopiert werden.")));
        return false;
    }
    qDebug("copy file to %s ...", qPrintable(name));
    QString reason;
    const bool ok = copyFileReplacing(databaseFile, name, &reason);
    if (!ok) {
        if (reason.isEmpty())
            reason = QCoreApplication::translate("ApplicationWindow", "unbekannter Fehler");
        databaseswitch::criticalBox(
            window, window->windowTitle(),
            QCoreApplication::translate("ApplicationWindow",
                                        "Die Sicherung ist fehlgeschlagen!<br><br><b>%1</b>")
                .arg(reason.toHtmlEscaped()));
    }
    return ok;
}
