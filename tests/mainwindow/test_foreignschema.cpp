// A database file holds only what the program writes. A file whose schema
// carries statements or expressions of its maker (triggers, views, virtual
// tables, CHECK constraints, generated columns, defaults and indexes on
// expressions, partial indexes) is refused on every road that opens such a
// file: the application database, an alternative database, the test open of
// "Open ..." before "Standard" copies anything, and a rulebook. Each road
// refuses at once with the wrong-type message and leaves the file as it
// was. Every file the program makes itself, new or upgraded, still opens.

#include "testmain.h"

#include "appdbfixture.h"
#include "dbtesthelpers.h"
#include "recordingprompt.h"
#include "../artistic/rulebookfixture.h"

#include "app/applicationwindow.h"
#include "artistic/reglementdb.h"
#include "competition/teskdb.h"
#include "db/gemoprops.h"

#include <QElapsedTimer>
#include <memory>

using testsupport::DialogAnswerer;

namespace test_foreignschema {

// The tables a crafted shape works on: first a table without rows (so that
// crafting it evaluates nothing) with one of its columns, then a second
// table and a third one whose rows a trigger could remove.
struct Tables
{
    QString first;
    QString column;
    QString second;
    QString third;
};

const Tables applicationTables{QStringLiteral("vereine"), QStringLiteral("Name"),
                               QStringLiteral("TeskTeams"), QStringLiteral("sportler")};
const Tables rulebookTables{QStringLiteral("uebungen"), QStringLiteral("Nr"),
                            QStringLiteral("Figures"), QStringLiteral("Disziplinen")};

// The statements that turn a file of the program into the shape, with
// {first}, {column}, {second} and {third} for the tables and the column,
// {create} for the first table's CREATE text without its closing bracket
// (for shapes the engine cannot add later), and {huge} for an expression
// that takes seconds and hundreds of megabytes each time it runs.
QString shapeStatements(const QString& shape)
{
    const QString endless =
        QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) ");
    if (shape == QLatin1String("trigger cross-joining the schema eight times")) {
        QStringList from;
        for (int i = 1; i <= 8; ++i)
            from << QStringLiteral("sqlite_master m%1").arg(i);
        return QStringLiteral("CREATE TRIGGER t AFTER INSERT ON {first} BEGIN SELECT count(*) FROM ")
            + from.join(QStringLiteral(", ")) + QStringLiteral("; END;");
    }
    if (shape == QLatin1String("AFTER INSERT trigger emptying another table"))
        return QStringLiteral("CREATE TRIGGER t AFTER INSERT ON {second} BEGIN DELETE FROM {third}; END;");
    if (shape == QLatin1String("BEFORE INSERT trigger"))
        return QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON {first} BEGIN DELETE FROM {third}; END;");
    if (shape == QLatin1String("UPDATE trigger"))
        return QStringLiteral("CREATE TRIGGER t BEFORE UPDATE ON {third} BEGIN DELETE FROM {third}; END;");
    if (shape == QLatin1String("DELETE trigger"))
        return QStringLiteral("CREATE TRIGGER t AFTER DELETE ON {second} BEGIN DELETE FROM {third}; END;");
    if (shape == QLatin1String("endless view in place of a table"))
        return QStringLiteral("ALTER TABLE {first} RENAME TO stored_rows; CREATE VIEW {first} AS ")
            + endless + QStringLiteral("SELECT stored_rows.* FROM r LEFT JOIN stored_rows;");
    if (shape == QLatin1String("endless view beside the tables"))
        return QStringLiteral("CREATE VIEW beside AS ") + endless + QStringLiteral("SELECT n FROM r;");
    if (shape == QLatin1String("virtual table beside the tables"))
        return QStringLiteral("CREATE VIRTUAL TABLE notes USING fts5(x);");
    if (shape == QLatin1String("index on an expression"))
        return QStringLiteral("CREATE INDEX big ON {first} ({huge});");
    if (shape == QLatin1String("partial index"))
        return QStringLiteral("CREATE INDEX part ON {first} ({column}) WHERE {huge} > 0;");
    if (shape == QLatin1String("CHECK building a 1 GB text"))
        return QStringLiteral("DROP TABLE {first}; {create}, CHECK (length(hex(zeroblob(500000000))) > 0));");
    if (shape == QLatin1String("named check in lower case behind a comment"))
        return QStringLiteral("DROP TABLE {first}; {create}, /* ) */ constraint c check({huge} > 0));");
    if (shape == QLatin1String("generated column"))
        return QStringLiteral("ALTER TABLE {first} ADD COLUMN g AS ({huge});");
    if (shape == QLatin1String("stored generated column"))
        return QStringLiteral("DROP TABLE {first}; {create}, g INTEGER GENERATED ALWAYS AS ({huge}) STORED);");
    if (shape == QLatin1String("default that is an expression"))
        return QStringLiteral("DROP TABLE {first}; {create}, d DEFAULT ({huge}));");
    return QString();
}

const char* const shapes[] = {
    "trigger cross-joining the schema eight times",
    "AFTER INSERT trigger emptying another table",
    "BEFORE INSERT trigger",
    "UPDATE trigger",
    "DELETE trigger",
    "endless view in place of a table",
    "endless view beside the tables",
    "virtual table beside the tables",
    "index on an expression",
    "partial index",
    "CHECK building a 1 GB text",
    "named check in lower case behind a comment",
    "generated column",
    "stored generated column",
    "default that is an expression",
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A button of the next box: "Standard" where the box offers it (the test
// open let the file through), otherwise its default.
DialogAnswerer::Handler standardOrDefault()
{
    return [](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QLatin1String("Standard")) {
                    button->click();
                    return;
                }
            }
        }
        dbtest::defaultButton()(w);
    };
}

} // namespace test_foreignschema

class ForeignSchemaTest : public QObject
{
    Q_OBJECT

private:
    DialogAnswerer m_answerer;
    std::unique_ptr<ApplicationWindow> m_frame;
    std::unique_ptr<TeskDB> m_db;
    QString m_folder;

    QString file(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

    // A file the program made: its tables with their default rows and one
    // person, no club and no team.
    QString applicationFile(const QString& name)
    {
        static QString made;
        if (made.isEmpty()) {
            made = file(QStringLiteral("made-by-program.ldb"));
            QFile::remove(made);
            TeskDB db;
            testsupport::RecordingPrompt prompt;
            if (!db.open(made, false)
                || appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Adler"), 0) < 1)
                return QString();
        }
        const QString path = file(name);
        QFile::remove(path);
        return QFile::copy(made, path) ? path : QString();
    }

    // A complete rulebook whose exercise table has no rows.
    QString rulebookFile(const QString& name)
    {
        const QString path = file(name);
        testsupport::RulebookFixture rulebook(path);
        if (!rulebook.standardTables() || !rulebook.exec(QStringLiteral("DELETE FROM uebungen;")))
            return QString();
        rulebook.close();
        return path;
    }

    // Turns the file at path into the shape; false when the engine cannot
    // make it.
    static bool craft(const QString& path, const QString& shape, const test_foreignschema::Tables& t)
    {
        QString create = appdb::rawColumn(
                             path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1';").arg(t.first))
                             .value(0);
        create.truncate(create.lastIndexOf(QLatin1Char(')')));
        const QString sql = test_foreignschema::shapeStatements(shape)
                                .replace(QLatin1String("{huge}"), QLatin1String("length(hex(zeroblob(250000000)))"))
                                .replace(QLatin1String("{first}"), t.first)
                                .replace(QLatin1String("{column}"), t.column)
                                .replace(QLatin1String("{second}"), t.second)
                                .replace(QLatin1String("{third}"), t.third)
                                .replace(QLatin1String("{create}"), create);
        return !create.isEmpty() && appdb::rawExec(path, sql);
    }

    static void unchanged(const QString& path, const QByteArray& before)
    {
        QVERIFY(test_foreignschema::fileBytes(path) == before);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        m_frame.reset(new ApplicationWindow(QStringLiteral("Tesk"), QStringLiteral("1.2.4.3"),
                                            "TeskHelp.html", false));
        m_folder = QDir::currentPath() + QStringLiteral("/files");
        QDir().mkpath(m_folder);
    }

    // Every test starts on the standard database.
    void init()
    {
        dbtest::setAlternative(QString());
        m_db.reset(new TeskDB);
        testsupport::RecordingPrompt prompt;
        QVERIFY(m_db->open(ApplicationWindow::getFullDBName("Tesk.ldb"), false));
        GemoProps::instance()->setDB(m_db.get());
        QVERIFY(GemoProps::instance()->set("MARK", "standard"));
        m_answerer.clearSeen();
    }

    void cleanup()
    {
        m_answerer.clearPending();
        GemoProps::instance()->setDB(nullptr);
        m_db.reset();
    }

    void refusedOnEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("shape");
        for (const char* road : {"application", "alternative", "test open before Standard", "rulebook"})
            for (const char* shape : test_foreignschema::shapes)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(road), QLatin1String(shape))))
                    << QString::fromLatin1(road) << QString::fromLatin1(shape);
    }

    void refusedOnEveryRoad()
    {
        QFETCH(QString, road);
        QFETCH(QString, shape);
        const bool rulebook = road == QLatin1String("rulebook");
        const QString path = rulebook ? rulebookFile(QStringLiteral("crafted-rulebook.ldb"))
                                      : applicationFile(QStringLiteral("crafted.ldb"));
        QVERIFY(!path.isEmpty());
        if (!craft(path, shape, rulebook ? test_foreignschema::rulebookTables : test_foreignschema::applicationTables)) {
            if (shape.startsWith(QLatin1String("virtual")))
                QSKIP("the SQLite library has no fts5");
            QFAIL("the crafted file could not be made");
        }
        const QByteArray before = test_foreignschema::fileBytes(path);
        const QString standard = dbtest::standardFile();
        const QByteArray standardBefore = test_foreignschema::fileBytes(standard);
        QVERIFY(!standardBefore.isEmpty());
        const QString wrongType = GemoDB::errorText(8);
        const QString report = path.toHtmlEscaped() + QStringLiteral("<br>") + wrongType;

        testsupport::RecordingPrompt prompt;
        QElapsedTimer clock;
        clock.start();
        if (road == QLatin1String("application")) {
            // As the main window opens its database at start.
            TeskDB db;
            QVERIFY(!db.open(path, false));
            QVERIFY(!db.isOpen());
        } else if (rulebook) {
            ReglementDB db;
            QVERIFY(!db.open(path, true));
            QVERIFY(!db.isOpen());
            QVERIFY(db.getDisziplinen().size() > 0); // the built-in ones
        } else if (road == QLatin1String("alternative")) {
            m_answerer.answer(QMessageBox::Ok); // the alternative notice
            m_answerer.handleNext(dbtest::defaultButton()); // the failed switch
            QVERIFY(!ApplicationWindow::switchDatabase(m_db.get(), path, false));
            QCOMPARE(m_answerer.lastText(), QStringLiteral("|") + wrongType);
            QVERIFY(!ApplicationWindow::isAlternativeDB());
        } else {
            m_answerer.handleNext(dbtest::chooseFile(path));
            m_answerer.handleNext(test_foreignschema::standardOrDefault());
            QVERIFY(!m_frame->openDatabase(m_db.get()));
            QCOMPARE(m_answerer.lastText(),
                     m_frame->windowTitle() + QStringLiteral("|Die angegebenen Datei kann nicht verwendet werden!<br><b>")
                         + wrongType.toHtmlEscaped() + QStringLiteral("</b>"));
            QVERIFY(!ApplicationWindow::isAlternativeDB());
        }
        // Generous for a loaded machine; most shapes never end once they run.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY2(prompt.seen().size() == 1 && prompt.seen().first().endsWith(QLatin1Char('|') + report),
                 qPrintable(prompt.seen().join(QLatin1Char('\n'))));
        QVERIFY(prompt.levels() == QList<UserPrompt::Level>{UserPrompt::Critical});
        unchanged(path, before);
        if (QTest::currentTestFailed())
            return;
        // The database in use stays the standard one, as it was.
        unchanged(standard, standardBefore);
        QVERIFY(m_db->isOpen());
        QCOMPARE(m_db->fileName(), standard);
    }

    // The files the program makes itself: a new one with rows in every
    // kind of table, an older one upgraded at its first opening, and the
    // same files opened again, writable, for the test open and as the
    // alternative database; a rulebook as its makers write it.
    void ownFilesStillOpen()
    {
        testsupport::RecordingPrompt prompt;
        const QString fresh = file(QStringLiteral("own-new.ldb"));
        QFile::remove(fresh);
        {
            TeskDB db;
            QVERIFY(db.open(fresh, false));
            const int club = appdb::addClub(db, QStringLiteral("RV Nord"));
            const int person = appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Adler"), club);
            TeskTeamData team = appdb::makeTeam(QStringLiteral("Nord 1"), 1, {person, person});
            const int teamId = db.insertTeam(team);
            QVERIFY(teamId > 0);
            appdb::addCompetitionWithTeam(db, 1, 2, teamId);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO MATCH_DATA (competition, match) VALUES (1, 1);")));
        }
        // An older file: columns and tables that later versions added are
        // missing; the first opening adds them.
        const QString older = file(QStringLiteral("own-older.ldb"));
        QFile::remove(older);
        QVERIFY(QFile::copy(fresh, older));
        QVERIFY(appdb::rawExec(older, QStringLiteral(
            "DROP TABLE namen; DROP TABLE CardReason; DROP INDEX MATCH_DATA_key; "
            "ALTER TABLE TESK_COMPETITIONS DROP COLUMN uuid; ALTER TABLE TESK_SKELETON DROP COLUMN seqnum; "
            "ALTER TABLE TeskTeams DROP COLUMN r4; ALTER TABLE vereine DROP COLUMN Logo; "
            "ALTER TABLE sportler DROP COLUMN Fax;")));
        {
            TeskDB db;
            QVERIFY(db.open(older, false));
            QVERIFY(appdb::columns(db, "TESK_COMPETITIONS").contains(QStringLiteral("uuid")));
            QCOMPARE(db.count("CardReason"), 14);
        }
        for (const QString& path : {fresh, older}) {
            TeskDB db;
            QVERIFY2(db.open(path, false), qPrintable(path));
            QVERIFY2(db.open(path, true), qPrintable(path));
            QCOMPARE(db.count("vereine"), 1);
            db.close();
            m_answerer.handleNext(dbtest::chooseFile(path));
            m_answerer.answerWithText(QStringLiteral("alternativ"));
            m_answerer.answer(QMessageBox::Ok); // the alternative notice
            QVERIFY2(m_frame->openDatabase(m_db.get()), qPrintable(path));
            QCOMPARE(m_db->fileName(), path);
            QCOMPARE(m_db->count("sportler"), 1);
            QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), QString(), false));
            QCOMPARE(m_answerer.pending(), 0);
        }
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));

        const QString rulebookPath = file(QStringLiteral("own-rulebook.ldb"));
        {
            testsupport::RulebookFixture rulebook(rulebookPath);
            QVERIFY(rulebook.standardTables());
            QVERIFY(rulebook.exec(QStringLiteral("CREATE INDEX byNumber ON uebungen (Nr);")));
        }
        ReglementDB rulebook;
        QVERIFY(rulebook.open(rulebookPath, true));
        QCOMPARE(rulebook.getDisziplinen().size(), 6);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<ForeignSchemaTest>(argc, argv); }

#include "test_foreignschema.moc"
