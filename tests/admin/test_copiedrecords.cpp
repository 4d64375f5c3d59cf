// A copy is a new record whatever its name becomes: saved under the name of
// a stored record of its kind (the original's, typed back, or an earlier
// copy's kept "Kopie: " name) it meets the "existiert bereits" box like any
// new record, and no second record of that name is stored. For every kind
// whose editor checks names before it stores: clubs, persons and teams.

#include "testmain.h"
#include "dialoganswerer.h"
#include "matchdaydb.h"
#include "recordingprompt.h"

#include "address/ui/sportleredit.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinview.h"
#include "admin/ui/teskteamedit.h"
#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodblist.h"

#include <QDate>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::RecordingPrompt;

namespace {

// The first box said that a record of the kind exists already.
bool saidExists(const RecordingPrompt& prompt, const QString& kind)
{
    if (prompt.seen().isEmpty())
        return false;
    const QString first = prompt.seen().first();
    return first.startsWith(QStringLiteral("findSame|%1 '").arg(kind))
           && first.endsWith(QStringLiteral("' existiert bereits!\n"));
}

// An editor window that goes without questions when the row ends.
template <typename Editor>
struct Closing
{
    explicit Closing(Editor* e) : editor(e) {}
    ~Closing()
    {
        if (editor) {
            editor->setAttribute(Qt::WA_DeleteOnClose, false);
            delete editor.data();
        }
    }
    Closing(const Closing&) = delete;
    Closing& operator=(const Closing&) = delete;
    QPointer<Editor> editor;
};

Athlete person(const QString& first, const QString& last, int club)
{
    Athlete p;
    p.setFirstName(first);
    p.setLastName(last);
    p.clubId = club;
    p.attributes = Athlete::RoleAthlete;
    p.birthDate = QDate(1990, 5, 17);
    p.gender = 1;
    p.nation = QStringLiteral("GER");
    p.uciId = QStringLiteral("10012345678");
    return p;
}

int storeClub(TeskDB& db, const QString& name)
{
    Club club;
    club.setName(name);
    club.nation = QStringLiteral("GER");
    return db.insertVerein(club);
}

int storeTeam(TeskDB& db, const QString& name, const QList<int>& regulars)
{
    TeskTeamData team;
    team.setName(name);
    team.discipline = 1;
    team.ageClass = 6;
    team.regulars = regulars;
    return db.insertTeam(team);
}

int clubsNamed(TeskDB& db, const QString& name)
{
    GemoDBList<Club> clubs;
    db.getVereine(clubs, nullptr, 0);
    int count = 0;
    for (const Club& club : qAsConst(clubs))
        count += club.name == name ? 1 : 0;
    return count;
}

int personsNamed(TeskDB& db, const QString& first, const QString& last)
{
    GemoDBList<Athlete> persons;
    db.getPersons(persons, nullptr, 0);
    int count = 0;
    for (const Athlete& p : qAsConst(persons))
        count += p.firstName == first && p.lastName == last ? 1 : 0;
    return count;
}

int teamsNamed(TeskDB& db, const QString& name)
{
    GemoDBList<TeskTeamData> teams;
    db.getTeams(teams, nullptr);
    int count = 0;
    for (const TeskTeamData& team : qAsConst(teams))
        count += team.name == name ? 1 : 0;
    return count;
}

} // namespace

class TestCopiedRecords : public QObject
{
    Q_OBJECT

private slots:
    void copyUnderAStoredNameIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("typedBack");
        for (const char* kind : {"club", "person", "team"}) {
            QTest::addRow("%s, renamed back to the original's name", kind) << QString::fromLatin1(kind) << true;
            QTest::addRow("%s, kept under an earlier copy's name", kind) << QString::fromLatin1(kind) << false;
        }
    }

    void copyUnderAStoredNameIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, typedBack);
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        const QString copyPrefix = QStringLiteral("Kopie: ");
        RecordingPrompt prompt;
        DialogAnswerer answerer;

        if (kind == QLatin1String("club")) {
            const QString name = QStringLiteral("Plain");
            const int id = storeClub(*db, name);
            const QString taken = typedBack ? name : copyPrefix + name;
            if (!typedBack)
                QVERIFY(storeClub(*db, taken) > 0);
            Closing<VereinEdit> copy(VereinEdit::openEditor(db.get(), 0, id, true));
            QCOMPARE(copy.editor->vereinView()->nameEdit()->text(), copyPrefix + name);
            if (typedBack)
                copy.editor->vereinView()->nameEdit()->setText(name);
            // The editor turns into the stored club; nothing is written.
            copy.editor->save();
            QVERIFY2(saidExists(prompt, QStringLiteral("Verein")), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
            QCOMPARE(clubsNamed(*db, taken), 1);
        } else if (kind == QLatin1String("person")) {
            const int club = storeClub(*db, QStringLiteral("RV Nord"));
            Athlete original = person(QStringLiteral("Karl"), QStringLiteral("Klon"), club);
            const int id = db->insertAthlete(original);
            QVERIFY(id > 0);
            const QString first = typedBack ? QStringLiteral("Karl") : copyPrefix + QStringLiteral("Karl");
            const QString last = typedBack ? QStringLiteral("Klon") : copyPrefix + QStringLiteral("Klon");
            if (!typedBack) {
                Athlete earlier = person(first, last, club);
                QVERIFY(db->insertAthlete(earlier) > 0);
            }
            Closing<SportlerEdit> copy(SportlerEdit::openEditor(db.get(), nullptr, id, true, 0));
            QCOMPARE(copy.editor->lastNameEdit()->text(), copyPrefix + QStringLiteral("Klon"));
            if (typedBack) {
                copy.editor->firstNameEdit()->setText(first);
                copy.editor->lastNameEdit()->setText(last);
            }
            // Not the same person: nothing is stored.
            prompt.answerNo();
            QVERIFY(!copy.editor->save());
            QVERIFY2(saidExists(prompt, QStringLiteral("Sportler")), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
            QCOMPARE(personsNamed(*db, first, last), 1);
            QCOMPARE(prompt.pending(), 0);
        } else {
            const int club = storeClub(*db, QStringLiteral("RV Nord"));
            Athlete a = person(QStringLiteral("Anna"), QStringLiteral("Nord"), club);
            Athlete b = person(QStringLiteral("Bert"), QStringLiteral("Nord"), club);
            const QList<int> regulars{db->insertAthlete(a), db->insertAthlete(b)};
            const QString name = QStringLiteral("Nord 1");
            const int id = storeTeam(*db, name, regulars);
            const QString taken = typedBack ? name : copyPrefix + name;
            if (!typedBack)
                QVERIFY(storeTeam(*db, taken, regulars) > 0);
            Closing<TeskTeamEdit> copy(TeskTeamEdit::openEditor(db.get(), id, true));
            QCOMPARE(copy.editor->nameEdit()->text(), copyPrefix + name);
            if (typedBack)
                copy.editor->nameEdit()->setText(name);
            // Not merged: nothing is stored.
            answerer.answer(QMessageBox::No);
            QVERIFY(!copy.editor->save());
            QVERIFY2(saidExists(prompt, QStringLiteral("Team")), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
            QCOMPARE(teamsNamed(*db, taken), 1);
            QCOMPARE(answerer.pending(), 0);
        }
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestCopiedRecords>(argc, argv); }
#include "test_copiedrecords.moc"
