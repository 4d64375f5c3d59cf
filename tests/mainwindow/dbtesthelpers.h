#pragma once
// Small helpers of the database-switch and main-window tests: answering
// file dialogs and boxes, and reading a file's settings without disturbing
// the database under test.

#include "dialoganswerer.h"
#include "filesizelimit.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <csignal>
#include <sys/resource.h>

namespace dbtest {

inline QString standardFile()
{
    return QDir::homePath() + QStringLiteral("/AppData/Local/Dufa_Olvin/databases/Tesk.ldb");
}

inline void setAlternative(const QString& path)
{
    QSettings settings;
    settings.setValue(QStringLiteral("ALTERNATIVE_DB"), path);
    settings.sync();
}

inline QString alternative()
{
    return QSettings().value(QStringLiteral("ALTERNATIVE_DB")).toString();
}

// The value of a settings key in a database file, read through a
// connection of its own ("<none>" when the key is missing).
inline QString valueIn(const QString& path, const char* key)
{
    if (!QFile::exists(path))
        return QStringLiteral("<no file>");
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        sqlite3_close(handle);
        return QStringLiteral("<not opened>");
    }
    QString value = QStringLiteral("<no table>");
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT value FROM GemoProps WHERE key = ?1;", -1, &statement,
                           nullptr)
        == SQLITE_OK) {
        const QByteArray k(key);
        sqlite3_bind_text(statement, 1, k.constData(), k.size(), SQLITE_TRANSIENT);
        value = QStringLiteral("<none>");
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return value;
}

inline bool hasSettingsTable(const QString& path)
{
    return valueIn(path, "no such key") == QStringLiteral("<none>");
}

// Chooses this file in the next file dialog; an empty path cancels it.
inline testsupport::DialogAnswerer::Handler chooseFile(const QString& path)
{
    return [path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            if (auto* other = qobject_cast<QDialog*>(w))
                other->reject();
            return;
        }
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        testsupport::DialogAnswerer::chooseFile(dialog, path);
    };
}

// Closes the next box with its default button (or its only one).
inline testsupport::DialogAnswerer::Handler defaultButton()
{
    return [](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            QAbstractButton* button = box->defaultButton();
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().first();
            if (button) {
                button->click();
                return;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    };
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using testsupport::FileSizeLimit;

inline bool writeBytes(const QString& path, int size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(QByteArray(size, 'x')) == size;
}

} // namespace dbtest
