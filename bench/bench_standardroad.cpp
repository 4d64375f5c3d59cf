// The "Standard" road of "Öffnen..." with a large file from elsewhere: a
// file of about 1 GB on pages of 512 bytes, chosen, checked, then copied
// over the standard database. Measured: the full checks on the road, the
// time from the click on "Standard" to the open standard database, and the
// longest wait after that click with no progress window on screen (a
// progress window shows once its work has run half a second). One round:
// the file is large. Before the road, the copy alone against the system's
// `cp` and then `sync` of the copy (both end with the copy on the disk):
// the median of three rounds each, in turns, goal within 1.5 times.
//
// Arguments: the size of the file in MB (default 1000).

#include "benchsupport.h"
#include "dialoganswerer.h"
#include "quietlog.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "app/applicationwindow.h"
#include "competition/teskdb.h"
#include "address/registrationfiletypes.h"
#include "db/gemoprops.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace bench_standardroad {

// The file: persons on pages of 512 bytes, in batches until it holds at
// least bytes.
bool makeFile(const QString& path, qint64 bytes)
{
    QFile::remove(path);
    sqlite3* handle = nullptr;
    const bool made = sqlite3_open(path.toUtf8().constData(), &handle) == SQLITE_OK
        && sqlite3_exec(handle, "PRAGMA page_size = 512; CREATE TABLE made (a); DROP TABLE made;", nullptr,
                        nullptr, nullptr)
            == SQLITE_OK;
    sqlite3_close(handle);
    TeskDB db;
    if (!made || !db.open(path, false))
        return false;
    const int batch = 500000;
    for (int first = 1; QFileInfo(path).size() < bytes; first += batch) {
        const bool filled = db.exec(
            QStringLiteral("INSERT INTO sportler (Verein, ID, Jahrgang, Lizense, Vorname, Nachname, m_w, PLZ, Ort, "
                           "Str, Tel, Email, Nation, Language, POC, EmergencyPhone, Attributes, Fax) WITH RECURSIVE "
                           "n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) SELECT 1 + i % 3000, i, "
                           "1960 + i % 50, 'L' || i, 'Vorname ' || i, 'Nachname ' || (i / 7), 1 + i % 2, "
                           "10000 + i % 9000, 'Stadt ' || (i % 300), 'Weg ' || i, '0123 ' || i, "
                           "'p' || i || '@example.org', 'GER', 'de', '', '', 'A', '' FROM n;")
                .arg(first)
                .arg(first + batch - 1));
        if (!filled)
            return false;
    }
    return true;
}

// Records when each progress window would be on screen: from half a second
// after its beginning to its end.
class WindowPrompt : public testsupport::RecordingPrompt
{
public:
    const QElapsedTimer* clock = nullptr;
    struct Shown
    {
        double from;
        double to;
    };
    std::vector<Shown> shown;

protected:
    std::unique_ptr<Progress> showProgress(const QString& title, const QString& text) override
    {
        RecordingPrompt::showProgress(title, text);
        class Timed : public Progress
        {
        public:
            explicit Timed(WindowPrompt& prompt)
                : m_prompt(prompt)
                , m_begin(prompt.clock->nsecsElapsed() / 1e6)
            {
            }
            ~Timed() override
            {
                const double end = m_prompt.clock->nsecsElapsed() / 1e6;
                if (end - m_begin > 500)
                    m_prompt.shown.push_back({m_begin + 500, end});
            }
            bool step(int, int) override { return true; }

        private:
            WindowPrompt& m_prompt;
            double m_begin;
        };
        return std::make_unique<Timed>(*this);
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The copy of the road (whole, with its progress steps, committed with its
// data on the disk) and `cp` + `sync` of the same file, in ms; false when
// one failed.
bool timeCopies(const QString& path, double& own, double& system)
{
    const QString target = path + QStringLiteral(".copy");
    std::vector<double> owns;
    std::vector<double> systems;
    for (int round = 0; round < 3; ++round) {
        QFile::remove(target);
        QElapsedTimer clock;
        clock.start();
        if (QProcess::execute(QStringLiteral("cp"), {path, target}) != 0
            || QProcess::execute(QStringLiteral("sync"), {target}) != 0)
            return false;
        systems.push_back(clock.nsecsElapsed() / 1e6);
        QFile::remove(target);
        clock.start();
        QSaveFile to(target);
        QString why;
        qint64 steps = 0;
        const FileCopy copied = copyInto(path, to, why, [&steps](qint64, qint64) { return ++steps > 0; });
        if (copied != FileCopy::Complete || !to.commit()) {
            std::fprintf(stderr, "the copy failed: %s\n", qPrintable(why));
            return false;
        }
        owns.push_back(clock.nsecsElapsed() / 1e6);
    }
    QFile::remove(target);
    own = median(owns);
    system = median(systems);
    return true;
}

} // namespace bench_standardroad

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const QStringList arguments = QCoreApplication::arguments();
    const qint64 megabytes = arguments.size() > 1 ? arguments.at(1).toLongLong() : 1000;

    ApplicationWindow frame(QStringLiteral("Tesk"), QStringLiteral("1.2.4.3"), "TeskHelp.html", false);
    TeskDB db;
    if (!db.open(ApplicationWindow::getFullDBName("Tesk.ldb"), false))
        return 1;
    GemoProps::instance()->setDB(&db);
    const QString path = QDir(home.path()).filePath(QStringLiteral("chosen.ldb"));
    if (!bench_standardroad::makeFile(path, megabytes * 1000 * 1000)) {
        std::fprintf(stderr, "cannot make the file\n");
        return 1;
    }
    {
        double own = 0;
        double system = 0;
        if (!bench_standardroad::timeCopies(path, own, system))
            return 1;
        const QString copy = QStringLiteral("\"Standard\" copy of a %1 MB file").arg(QFileInfo(path).size() / 1e6, 0, 'f', 0);
        std::printf("%s: %.0f ms, cp + sync %.0f ms\n", qPrintable(copy), own, system);
        bench::recordFree(copy, own, "ms", 0);
        bench::recordFree(copy + QStringLiteral(", cp + sync"), system, "ms", 0);
        bench::report(copy + QStringLiteral(" against cp + sync"), own / system, 1.5, "x", 2);
    }
    {
        // Changed since the program closed it: a file from elsewhere.
        QFile touched(path);
        if (!touched.open(QIODevice::ReadWrite)
            || !touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
            return 1;
    }

    QElapsedTimer clock;
    bench_standardroad::WindowPrompt prompt;
    prompt.clock = &clock;
    int checks = 0;
    db.setStatementHook([&checks](const QString& sql) {
        if (sql == QLatin1String("PRAGMA integrity_check(1);"))
            ++checks;
    });
    testsupport::DialogAnswerer answerer;
    answerer.handleNext([&path](QWidget* w) { testsupport::DialogAnswerer::chooseFile(w, path); });
    double clicked = -1;
    answerer.handleNext([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>())
            if (button->text() == QLatin1String("Standard")) {
                clicked = clock.nsecsElapsed() / 1e6;
                button->click();
            }
    });
    clock.start();
    const bool switched = frame.openDatabase(&db);
    const double end = clock.nsecsElapsed() / 1e6;
    db.setStatementHook(nullptr);
    if (!switched || clicked < 0 || db.count("sportler") == 0) {
        std::fprintf(stderr, "the road did not end on the copied file: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    // The longest stretch after the click not covered by a window.
    double longest = 0;
    double from = clicked;
    for (const auto& window : prompt.shown) {
        if (window.to <= from)
            continue;
        longest = std::max(longest, window.from - from);
        from = std::max(from, window.to);
    }
    longest = std::max(longest, end - from);
    const QString figure = QStringLiteral("\"Standard\" road, %1 MB file of 512-byte pages")
                               .arg(QFileInfo(path).size() / 1e6, 0, 'f', 0);
    std::printf("%s: %d full check(s); after \"Standard\" %.0f ms to the open database, longest wait without "
                "a window %.0f ms\n",
                qPrintable(figure), checks, end - clicked, longest);
    bench::recordFree(figure + QStringLiteral(", after \"Standard\""), end - clicked, "ms", 0);
    bench::recordFree(figure + QStringLiteral(", longest wait without a window"), longest, "ms", 0);
    GemoProps::instance()->setDB(nullptr);
    return 0;
}
