// Names from the database (clubs, persons, teams, venues, competitions,
// match days, matches, officials, cards) that carry markup naming local
// files: every document, export and view that lays them out as rich text
// shows them as their words and opens none of the files.
#include "testmain.h"
#include "dialoganswerer.h"
#include "localfilebait.h"

#include "competitiondocfixture.h"

#include "competition/teskhomepage.h"
#include "competition/teskrankinglist.h"
#include "competition/tesksubstitudelist.h"
#include "db/club.h"
#include "db/competition.h"
#include "documents/ui/teskcompetitioncreator.h"
#include "documents/ui/teskentryfeecreator.h"
#include "documents/ui/tesklicencecreator.h"
#include "documents/ui/teskoverviewcreator.h"
#include "entries/teskmeldung.h"
#include "matchday/ui/teskmatchgroupupdatedialog.h"
#include "matchday/ui/teskscoreboard.h"
#include "matchday/ui/tesksubstitudeviewer.h"
#include "widgets/gemotextview.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

#include <functional>
#include <memory>

using docfixture::Player;
using testsupport::DialogAnswerer;
using testsupport::LocalFileBait;

namespace test_outsidetextdocuments {

// The ways a document creator puts its document out.
enum class Output { Layout, Preview, Pdf, Rtf, Odt, Html, Xlsx, Xls, Csv };

// Routes to a piece of rich text: document() builds the first five through document creators, and
// view() builds the rest from widgets, forms or the homepage HTML. A road that the called function
// does not handle gives an empty string, which fails every name check.
enum class Road {
    Overview,
    Eligibility,
    PlanSwiss,
    PlanBdr,
    EntryFees,
    EntryForm,
    ScoreBoardRanking,
    ScoreBoardMatchName,
    SubstituteView,
    GroupUpdate,
    Homepage,
};

// The creators with their page footer in reach, as the exporters get it.
template <class Creator>
class Open : public Creator
{
public:
    using Creator::Creator;
    // Reads the base creator's m_footer, so that member must be reachable from a derived class;
    // the using-declaration above keeps every Creator constructor usable through Open.
    const QString& footer() const { return this->m_footer; }
};

// A resource request noted without loading anything.
class RecordingDocument : public QTextDocument
{
public:
    // Every resource URL asked for, in the order asked, repeats included; the homepage road
    // compares these against the bait's file names.
    QStringList asked;

protected:
    // Never calls the base loader, so nothing is read from disk. An image request gets a 1x1
    // transparent picture so layout can go on, and any other request (a style sheet, for one) gets
    // an empty string.
    QVariant loadResource(int type, const QUrl& name) override
    {
        asked << name.toString();
        if (type == ImageResource) {
            QImage blank(1, 1, QImage::Format_ARGB32);
            blank.fill(Qt::transparent);
            return blank;
        }
        return QString();
    }
};

// Lays a document out completely: style sheets are read with the HTML,
// pictures and backgrounds while laying out.
QString laidOut(QTextDocument* document)
{
    // documentSize() forces the whole layout, which is when pictures are requested; its value is
    // dropped. In the plain text that follows, an interpreted <img> becomes an object character,
    // so markup survives there only if it was escaped.
    document->documentLayout()->documentSize();
    return document->toPlainText();
}

// A view as the screen shows it: painted, with its pictures.
QString shown(QWidget* view, QTextDocument* document)
{
    // A real size makes grab() paint the widget offscreen, which lays out its document and loads
    // the pictures it names, just as showing it would.
    view->resize(800, 600);
    view->grab();
    return laidOut(document);
}

} // namespace test_outsidetextdocuments

// QFETCH and QTest::addColumn need both enums registered as metatypes.
Q_DECLARE_METATYPE(test_outsidetextdocuments::Output)
Q_DECLARE_METATYPE(test_outsidetextdocuments::Road)


class TestOutsideTextDocuments : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once; init and cleanup wrap every data row, so each row gets a fresh
    // database, answerer and tournament.
    void initTestCase();
    void init();
    void cleanup();

    void documentsShowNamesAsText_data();
    void documentsShowNamesAsText();
    void viewsShowNamesAsText_data();
    void viewsShowNamesAsText();

private:
    // The markup a name carries: a picture from each of the bait's files.
    QString bait(const QString& word) const;
    // A tournament whose every name carries bait markup: two teams with
    // players and clubs, a venue, a day, a named match with a result and a
    // card, officials, a substitute, rules and a footer. Stored, running.
    int storeTournament();
    // Runs one output of the creator; the text its documents show.
    template <class Creator>
    QString put(test_outsidetextdocuments::Open<Creator>& creator, test_outsidetextdocuments::Output output, const QString& folder);
    QString document(test_outsidetextdocuments::Road road, test_outsidetextdocuments::Output output, const QString& folder);
    QString view(test_outsidetextdocuments::Road road);

    // Created once for the whole run; each test row clears its record of opened files with reset()
    // before producing output.
    std::unique_ptr<LocalFileBait> m_bait;
    docfixture::CompetitionDb m_data;
    // Fed one handler per dialog the row expects; cleanup fails the row if any handler is left
    // unused.
    std::unique_ptr<DialogAnswerer> m_answerer;
    // IDs of the two stored teams; index 0 is the team whose name and first player carry bait, and
    // the one the substitute joins.
    QList<int> m_teams;
    int m_substituteId = 0;
    // Zero until storeTournament succeeds; init requires a positive ID.
    int m_competitionId = 0;
};

void TestOutsideTextDocuments::initTestCase()
{
    m_bait = std::make_unique<LocalFileBait>();
    // Without working bait files the test cannot tell whether a file was opened, so the whole run
    // is skipped.
    if (!m_bait->valid())
        QSKIP("the local-file bait needs Linux");
}

void TestOutsideTextDocuments::init()
{
    QVERIFY(m_data.open(QStringLiteral("outsidetext")));
    m_answerer = std::make_unique<DialogAnswerer>();
    // Installs a callback that ignores the path it is given, so anything the creators hand to the
    // file opener after writing goes nowhere; cleanup puts back an empty one.
    DocCreator::setFileOpener([](const QString&) {});
    m_competitionId = storeTournament();
    QVERIFY(m_competitionId > 0);
}

void TestOutsideTextDocuments::cleanup()
{
    // A handler still pending means a dialog the row expected, such as a file chooser or the
    // preview, never came up.
    QCOMPARE(m_answerer->pending(), 0);
    m_answerer.reset();
    DocCreator::setFileOpener({});
}

QString TestOutsideTextDocuments::bait(const QString& word) const
{
    // Needs at least three names from the bait, since at() is used on indexes 0 to 2.
    const QStringList files = m_bait->names();
    // Single quotes: the record writers store double ones as single ones.
    return word + QStringLiteral(" <img src='%1'><img src='%2'><img src='%3'>")
                      .arg(files.at(0), files.at(1), files.at(2));
}

// Returns 0 as soon as any lookup or the save fails, which init turns into a failed row.
int TestOutsideTextDocuments::storeTournament()
{
    const QDate born(2001, 6, 1);
    // Only some names carry bait, e.g. Team1 and its first player's surname but neither of Team2's
    // players, so each expected-name list below names exactly the baited words a document should
    // show.
    m_teams = {
        m_data.addTeam(bait(QStringLiteral("Team1")), 1,
                       { { QStringLiteral("Anna"), bait(QStringLiteral("Spieler1")), QString(), born },
                         { QStringLiteral("Bernd"), QStringLiteral("Alpha"), QString(), born } }),
        m_data.addTeam(bait(QStringLiteral("Team2")), 1,
                       { { QStringLiteral("Carla"), QStringLiteral("Beta"), QString(), born },
                         { QStringLiteral("Dirk"), QStringLiteral("Beta"), QString(), born } }),
    };
    // The substitute comes from a club of his own and belongs to neither team.
    m_substituteId = m_data.addPlayer({ QStringLiteral("Emil"), bait(QStringLiteral("Ersatz")), QString(), born },
                                      m_data.addClub(QStringLiteral("Ersatzverein")));
    TeskTeamData first;
    // The substitution below replaces the first regular player of team 1, so that team must load
    // and have at least one regular.
    if (!m_data.db->getTeam(first, m_teams.at(0)) || first.regulars.isEmpty())
        return 0;

    TeskCompetition c(m_data.db.get(), bait(QStringLiteral("Wettbewerb")));
    c.type = 2;
    c.state = 3;
    c.discipline = 1;
    c.regularTime = 7;
    c.competitionClass = bait(QStringLiteral("Klasse"));
    c.remark = bait(QStringLiteral("Regel"));
    c.footer = bait(QStringLiteral("Fusszeile"));
    c.setTeamId(1, m_teams.at(0));
    c.setTeamId(2, m_teams.at(1));
    TeskMatch named = docfixture::match(1, 1, 2, QStringLiteral("3:1"));
    // The named match carries bait both in its name and in the card's two texts, which the BDR
    // plan and the group update must show.
    named.m_name = bait(QStringLiteral("Spiel"));
    named.m_cards1.append(TeskMatchCard(1, bait(QStringLiteral("Karte")), bait(QStringLiteral("Grund"))));
    // The indexing of m_matchDays[0] and m_groups[0] below depends on this call having created the
    // first day and its first group.
    c.addMatch(1, 1, named);
    c.m_matchDays[0].setName(bait(QStringLiteral("Tag")));
    TeskMatchGroup& group = c.m_matchDays[0].m_groups[0];
    group.dateTime = QDateTime(QDate(2026, 3, 14), QTime(10, 30));
    group.location = m_data.addVenue(bait(QStringLiteral("Halle")), bait(QStringLiteral("Weg")),
                                     QStringLiteral("12345"), bait(QStringLiteral("Stadt")));
    group.setChief(bait(QStringLiteral("Chief")));
    // Two jury names separated by a line break; each must appear whole in the output, so a break
    // that cut or dropped a name fails the check.
    group.jury = bait(QStringLiteral("Jury1")) + QLatin1Char('\n') + bait(QStringLiteral("Jury2"));
    // Puts the substitute in place of team 1's first regular, which is why the eligibility sheet
    // expects "Ersatz".
    group.substitutes.append(TeskSubstitude(m_teams.at(0), first.regulars.at(0), m_substituteId));
    if (!c.save())
        return 0;
    return c.ID;
}

// Runs one output, then returns the laid-out header followed by the laid-out body, whatever the
// output was. The name checks therefore read the creator's own documents, while the bait catches
// any file opened while exporting.
template <class Creator>
QString TestOutsideTextDocuments::put(test_outsidetextdocuments::Open<Creator>& creator, test_outsidetextdocuments::Output output, const QString& folder)
{
    // Queues an answer that picks folder/out.<suffix> in the next dialog, runs the export slot,
    // and counts success as that file existing. Several suffixes share one slot, so the chosen
    // file name is all that differs between them.
    const auto toFile = [&](const QString& suffix, void (DocCreator::*slot)()) {
        const QString file = QDir(folder).filePath(QStringLiteral("out.") + suffix);
        m_answerer->handleNext([file](QWidget* w) { DialogAnswerer::chooseFile(w, file); });
        (creator.*slot)();
        return QFile::exists(file);
    };
    bool written = true;
    switch (output) {
    case test_outsidetextdocuments::Output::Layout:
        creator.createDocument();
        break;
    case test_outsidetextdocuments::Output::Preview:
        // Forces the preview to paint its pages, then closes the dialog. The close is queued so
        // reject runs from the dialog's own event loop after this handler returns.
        m_answerer->handleNext([](QWidget* w) {
            // The pages are painted before the window is closed.
            if (auto* pages = w->findChild<QPrintPreviewWidget*>())
                pages->updatePreview();
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        });
        creator.preview();
        break;
    case test_outsidetextdocuments::Output::Pdf: written = toFile(QStringLiteral("pdf"), &DocCreator::pdf); break;
    case test_outsidetextdocuments::Output::Rtf: written = toFile(QStringLiteral("rtf"), &DocCreator::word); break;
    case test_outsidetextdocuments::Output::Odt: written = toFile(QStringLiteral("odt"), &DocCreator::word); break;
    case test_outsidetextdocuments::Output::Html: written = toFile(QStringLiteral("html"), &DocCreator::word); break;
    case test_outsidetextdocuments::Output::Xlsx: written = toFile(QStringLiteral("xlsx"), &DocCreator::excel); break;
    case test_outsidetextdocuments::Output::Xls: written = toFile(QStringLiteral("xls"), &DocCreator::excel); break;
    case test_outsidetextdocuments::Output::Csv: written = toFile(QStringLiteral("csv"), &DocCreator::excel); break;
    }
    // Contains no bait word, so every name check fails and prints this marker as the text.
    if (!written)
        return QStringLiteral("(nothing written)");
    return test_outsidetextdocuments::laidOut(creator.header()) + QLatin1Char('\n')
        + test_outsidetextdocuments::laidOut(creator.document());
}

QString TestOutsideTextDocuments::document(test_outsidetextdocuments::Road road, test_outsidetextdocuments::Output output, const QString& folder)
{
    using test_outsidetextdocuments::Open;
    TeskDB* db = m_data.db.get();
    switch (road) {
    case test_outsidetextdocuments::Road::Overview: {
        Open<TeskOverviewCreator> creator(db, m_competitionId);
        return put(creator, output, folder);
    }
    case test_outsidetextdocuments::Road::Eligibility: {
        Open<TeskLicenceCreator> creator(db, m_competitionId);
        return put(creator, output, folder);
    }
    case test_outsidetextdocuments::Road::PlanSwiss:
    case test_outsidetextdocuments::Road::PlanBdr: {
        // The layout choice is stored in the shared properties before the creator is built, and it
        // stays there after the row.
        GemoProps::instance()->setInt("TeskDocumentLayout",
                                      road == test_outsidetextdocuments::Road::PlanBdr ? BdrLayout : SwissIucLayout);
        Open<TeskCompetitionCreator> creator(db, m_competitionId);
        return put(creator, output, folder);
    }
    case test_outsidetextdocuments::Road::EntryFees: {
        Open<TeskEntryFeeCreator> creator(db, m_competitionId);
        // The options widget is built under a stack parent before output, and is destroyed when
        // this case returns, after put.
        QWidget parent;
        creator.optionsWidget(&parent);
        return put(creator, output, folder);
    }
    default:
        break;
    }
    return QString();
}

QString TestOutsideTextDocuments::view(test_outsidetextdocuments::Road road)
{
    using test_outsidetextdocuments::laidOut;
    TeskDB* db = m_data.db.get();
    TeskCompetition competition;
    // Reloads the tournament from the database, so the views see the names as save() stored them
    // rather than as they were built in memory.
    if (!TeskCompetition::load(db, competition, m_competitionId))
        return QStringLiteral("(not loaded)");
    const TeskMatchGroup& group = competition.m_matchDays.at(0).m_groups.at(0);
    switch (road) {
    case test_outsidetextdocuments::Road::EntryForm: {
        TeskMeldung form(db);
        Competition event;
        event.name = competition.name;
        Club club;
        db->getVerein(club, 1);
        form.buildTournamentForm(competition.teamList(true, false), club, event);
        // form() gives a const document, but laying it out needs a non-const pointer.
        return laidOut(const_cast<QTextDocument*>(&form.form()));
    }
    case test_outsidetextdocuments::Road::ScoreBoardRanking:
    case test_outsidetextdocuments::Road::ScoreBoardMatchName: {
        TeskScoreBoard board(0);
        // Both score-board roads read the pane named "rankingView", so the match name must appear
        // in that same pane.
        auto* pane = board.findChild<GemoTextView*>(QStringLiteral("rankingView"));
        if (!pane)
            return QStringLiteral("(no pane)");
        if (road == test_outsidetextdocuments::Road::ScoreBoardMatchName) {
            board.enableMatchName(true);
            board.setMatchname(group.m_matchList.at(0).m_name);
        } else {
            TeskRankingList ranking;
            competition.ranking(ranking);
            QString html;
            const TeskRankingPoints noPoints;
            ranking.toHtml(html, m_teams.at(0), -1, &noPoints);
            board.setRanking(html, ranking.size());
        }
        return test_outsidetextdocuments::shown(&board, pane->document());
    }
    case test_outsidetextdocuments::Road::SubstituteView: {
        TeskSubstitudeViewer viewer(db, nullptr);
        viewer.setSubstitutes(group.substitutes);
        return test_outsidetextdocuments::shown(&viewer, viewer.document());
    }
    case test_outsidetextdocuments::Road::GroupUpdate: {
        // The update brings officials, a substitute and a card the program
        // did not have.
        TeskMatchGroup mine = group;
        // Stripping the chief, the jury, the substitutes and the card leaves the stored group as
        // an update that brings all of them, so differences() has something to report.
        mine.setChief(QString());
        mine.jury.clear();
        mine.substitutes.clear();
        mine.m_matchList[0].m_cards1.clear();
        QString original;
        QString updated;
        if (!TeskMatchGroupUpdateDialog::differences(mine, group, original, updated))
            return QStringLiteral("(no differences)");
        TeskMatchGroupUpdateDialog dialog(nullptr, mine, original, updated);
        QString text;
        // Each browser's text is taken after a fresh grab of the whole dialog, and the texts are
        // joined with line breaks.
        for (QTextBrowser* browser : dialog.findChildren<QTextBrowser*>())
            text += test_outsidetextdocuments::shown(&dialog, browser->document()) + QLatin1Char('\n');
        return text;
    }
    case test_outsidetextdocuments::Road::Homepage: {
        // Written for browsers, which load what it names: its names must
        // name nothing.
        test_outsidetextdocuments::RecordingDocument page;
        page.setHtml(TeskHomepage::html(competition, QString(), QString(), QDate(2026, 3, 15)));
        const QString text = laidOut(&page);
        for (const QString& asked : qAsConst(page.asked))
            for (const QString& file : m_bait->names())
                if (!asked.isEmpty() && (asked.contains(file) || file.contains(asked)))
                    return QStringLiteral("(names a resource: %1)").arg(asked);
        return text;
    }
    default:
        break;
    }
    return QString();
}

// Crosses every document with every output, except that outputs marked spreadsheetOnly go only to
// documents flagged spreadsheet. That gives nine rows each for the four spreadsheet documents and
// three for entry fees, named e.g. "overview, pdf".
void TestOutsideTextDocuments::documentsShowNamesAsText_data()
{
    QTest::addColumn<test_outsidetextdocuments::Road>("road");
    QTest::addColumn<test_outsidetextdocuments::Output>("output");
    QTest::addColumn<QStringList>("names");

    // The tournament name, team 1 and its baited player, shared by three of the document kinds.
    const QStringList common{ QStringLiteral("Wettbewerb"), QStringLiteral("Team1"),
                              QStringLiteral("Spieler1") };
    const struct
    {
        const char* name;
        test_outsidetextdocuments::Road road;
        QStringList names;
        bool spreadsheet;
    } documents[] = {
        { "overview", test_outsidetextdocuments::Road::Overview,
          common + QStringList{ QStringLiteral("Team2"), QStringLiteral("Tag"), QStringLiteral("Halle"),
                                QStringLiteral("Regel") },
          true },
        // The sheet names the substitute in the place of the player he replaces.
        { "eligibility sheet", test_outsidetextdocuments::Road::Eligibility,
          QStringList{ QStringLiteral("Wettbewerb"), QStringLiteral("Team1"), QStringLiteral("Ersatz"),
                       QStringLiteral("Halle") },
          true },
        { "match plan swiss-iuc", test_outsidetextdocuments::Road::PlanSwiss,
          common + QStringList{ QStringLiteral("Tag"), QStringLiteral("Halle"), QStringLiteral("Spiel"),
                                QStringLiteral("Regel") },
          true },
        { "match plan BDR", test_outsidetextdocuments::Road::PlanBdr,
          common + QStringList{ QStringLiteral("Tag"), QStringLiteral("Halle"), QStringLiteral("Spiel"),
                                QStringLiteral("Klasse"), QStringLiteral("Chief"), QStringLiteral("Jury1"),
                                QStringLiteral("Jury2"), QStringLiteral("Karte"), QStringLiteral("Grund"),
                                QStringLiteral("Ersatz") },
          true },
        { "entry fees", test_outsidetextdocuments::Road::EntryFees,
          QStringList{ QStringLiteral("Wettbewerb"), QStringLiteral("Team1") }, false },
    };
    const struct
    {
        const char* name;
        test_outsidetextdocuments::Output output;
        bool spreadsheetOnly;
    } outputs[] = {
        { "layout", test_outsidetextdocuments::Output::Layout, false }, { "preview", test_outsidetextdocuments::Output::Preview, false },
        { "pdf", test_outsidetextdocuments::Output::Pdf, false },       { "rtf", test_outsidetextdocuments::Output::Rtf, true },
        { "odt", test_outsidetextdocuments::Output::Odt, true },        { "html", test_outsidetextdocuments::Output::Html, true },
        { "xlsx", test_outsidetextdocuments::Output::Xlsx, true },      { "xls", test_outsidetextdocuments::Output::Xls, true },
        { "csv", test_outsidetextdocuments::Output::Csv, true },
    };
    for (const auto& doc : documents)
        for (const auto& out : outputs) {
            if (out.spreadsheetOnly && !doc.spreadsheet)
                continue;
            QTest::addRow("%s, %s", doc.name, out.name) << doc.road << out.output << doc.names;
        }
}

// Each document kind, laid out and put out in every way its creator
// offers: with no bait file opened, every name shown as written.
void TestOutsideTextDocuments::documentsShowNamesAsText()
{
    QFETCH(test_outsidetextdocuments::Road, road);
    QFETCH(test_outsidetextdocuments::Output, output);
    QFETCH(QStringList, names);
    // Made under the test home path; the folder and any exported file are removed when the row
    // ends.
    QTemporaryDir folder(testsupport::homePath() + QStringLiteral("/out-XXXXXX"));
    QVERIFY(folder.isValid());

    // Clears earlier opens, so only files opened while building this row's output count.
    m_bait->reset();
    const QString text = document(road, output, folder.path());
    QVERIFY2(m_bait->opened().isEmpty(), qPrintable(m_bait->opened()));
    // Each name must appear with its markup as literal text, so markup that had been interpreted
    // as HTML fails here even when no file was opened.
    for (const QString& name : qAsConst(names))
        QVERIFY2(text.contains(bait(name)), qPrintable(bait(name) + QStringLiteral("\n--- in ---\n") + text));
}

void TestOutsideTextDocuments::viewsShowNamesAsText_data()
{
    // One row per view road, each listing the baited words that view shows.
    QTest::addColumn<test_outsidetextdocuments::Road>("road");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("entry form") << test_outsidetextdocuments::Road::EntryForm
                                << QStringList{ QStringLiteral("Wettbewerb"), QStringLiteral("Team1"),
                                                QStringLiteral("Spieler1") };
    QTest::newRow("score board ranking") << test_outsidetextdocuments::Road::ScoreBoardRanking
                                         << QStringList{ QStringLiteral("Team1"), QStringLiteral("Team2") };
    QTest::newRow("score board match name") << test_outsidetextdocuments::Road::ScoreBoardMatchName
                                            << QStringList{ QStringLiteral("Spiel") };
    QTest::newRow("substitute view") << test_outsidetextdocuments::Road::SubstituteView
                                     << QStringList{ QStringLiteral("Ersatz"), QStringLiteral("Team1") };
    QTest::newRow("group update")
        << test_outsidetextdocuments::Road::GroupUpdate
        << QStringList{ QStringLiteral("Chief"), QStringLiteral("Jury1"), QStringLiteral("Jury2"),
                        QStringLiteral("Karte"), QStringLiteral("Grund"), QStringLiteral("Ersatz") };
    QTest::newRow("homepage")
        << test_outsidetextdocuments::Road::Homepage
        << QStringList{ QStringLiteral("Wettbewerb"), QStringLiteral("Team1"), QStringLiteral("Tag"),
                        QStringLiteral("Halle"), QStringLiteral("Spiel"), QStringLiteral("Regel") };
}

// The views of the match day and the forms outside the print dialog that
// show HTML built from the same records.
void TestOutsideTextDocuments::viewsShowNamesAsText()
{
    QFETCH(test_outsidetextdocuments::Road, road);
    QFETCH(QStringList, names);

    m_bait->reset();
    const QString text = view(road);
    QVERIFY2(m_bait->opened().isEmpty(), qPrintable(m_bait->opened()));
    for (const QString& name : qAsConst(names))
        QVERIFY2(text.contains(bait(name)), qPrintable(bait(name) + QStringLiteral("\n--- in ---\n") + text));
}

// Runs the test object through the shared test runner with the command-line arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestOutsideTextDocuments>(argc, argv); }

#include "test_outsidetextdocuments.moc"
