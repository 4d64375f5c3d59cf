// A window left open through switches of language sizes itself as a window
// opened in the language of the moment: it takes the room the new texts
// need and gives it back, and never grows from one switch to the next.

#include "competitiondocfixture.h"
#include "languageswitch.h"
#include "programfolder.h"
#include "testmain.h"

#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/tesklocationedit.h"
#include "admin/ui/teskteamedit.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "widgets/helpviewer.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

#include <memory>

using testsupport::copyFolder;

namespace {

// The windows whose width follows their texts.
enum class Kind {
    Competition,
    RunningCompetition,
    BlankCompetition,
    CompetitionAdmin,
    ClubDataAdmin,
    Team,
    Location,
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class SwitchWidthTest : public QObject
{
    Q_OBJECT

private:
    languageswitch::Speaker m_speaker;
    docfixture::CompetitionDb m_data;
    TeskCompetition m_cup;

    // The windows size themselves on the events the switch posts.
    void speak(bool inEnglish)
    {
        m_speaker.speak(inEnglish, m_data.db.get());
        QCoreApplication::sendPostedEvents();
    }

    QWidget* build(Kind kind)
    {
        TeskDB* db = m_data.db.get();
        switch (kind) {
        case Kind::Competition:
            return new TeskCompetitionEdit(db, m_cup);
        case Kind::RunningCompetition: {
            TeskCompetition running = m_cup;
            running.ID = 0;
            running.state = TeskCompetitionEdit::Current;
            return new TeskCompetitionEdit(db, running);
        }
        case Kind::BlankCompetition: {
            TeskCompetition blank(db, QStringLiteral("Neu"));
            blank.state = TeskCompetitionEdit::Preparation;
            return new TeskCompetitionEdit(db, blank);
        }
        case Kind::CompetitionAdmin:
            return new TeskCompetitionAdmin(nullptr, db);
        case Kind::ClubDataAdmin:
            return new TeskClubDataAdmin(nullptr, db);
        case Kind::Team:
            return new TeskTeamEdit(db, m_cup.teamIds.value(0), false);
        case Kind::Location:
            return new TeskLocationEdit(db, 0, false);
        }
        return nullptr;
    }

    // A window opened in the language of the moment, shown, and settled:
    // a running competition folds its options away a moment after it
    // opened.
    std::unique_ptr<QWidget> open(Kind kind)
    {
        std::unique_ptr<QWidget> window(build(kind));
        if (!window)
            return window;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        if (kind == Kind::RunningCompetition) {
            const auto* options = window->findChild<QWidget*>(QStringLiteral("optionsBody"));
            if (!options || !QTest::qWaitFor([options] { return options->isHidden(); }))
                return nullptr;
        }
        return window;
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        // Small letters: the windows stay narrower than the test screen
        // (800 pixels), which would bound them.
        QFont font = QApplication::font();
        font.setPixelSize(8);
        QApplication::setFont(font);
        const QString program = testsupport::programDir();
        QVERIFY(copyFolder(program + QStringLiteral("/DE"), QStringLiteral("DE")));
        QVERIFY(copyFolder(program + QStringLiteral("/EN"), QStringLiteral("EN")));
        QVERIFY(m_speaker.load());
        QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
        QVERIFY(m_data.open(QStringLiteral("switchwidth")));
        const int cup = languageswitch::storeCup(m_data, 1);
        QVERIFY(cup > 0);
        QVERIFY(TeskCompetition::load(m_data.db.get(), m_cup, cup));
        QVERIFY(m_cup.teamIds.value(0) > 0);
    }

    void switchesKeepTheFreshWidth_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("inEnglish");
        // Whether each switch gives the width of a window opened in the
        // new language. A running competition folded its options away
        // since it opened; the competitions' pages not shown yet fit their
        // columns at a switch, a new window's when first shown.
        QTest::addColumn<bool>("asOpened");
        const struct
        {
            const char* name;
            Kind kind;
            bool asOpened;
        } kinds[] = {
            {"competition", Kind::Competition, true},
            {"running competition", Kind::RunningCompetition, false},
            {"competition without discipline", Kind::BlankCompetition, true},
            {"competitions", Kind::CompetitionAdmin, false},
            {"club data", Kind::ClubDataAdmin, true},
            {"team", Kind::Team, true},
            {"location", Kind::Location, true},
        };
        for (const auto& kind : kinds) {
            QTest::addRow("%s opened in German", kind.name) << kind.kind << false << kind.asOpened;
            QTest::addRow("%s opened in English", kind.name) << kind.kind << true << kind.asOpened;
        }
    }

    // Ten switches back and forth: the window never grows from one switch
    // to the next and ends as wide as it was opened.
    void switchesKeepTheFreshWidth()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, inEnglish);
        QFETCH(bool, asOpened);
        const auto german = qScopeGuard([this] { speak(false); });
        int opened[2] = {0, 0};
        for (bool english : {false, true}) {
            speak(english);
            const std::unique_ptr<QWidget> fresh = open(kind);
            QVERIFY(fresh);
            opened[english] = fresh->width();
        }

        speak(inEnglish);
        const std::unique_ptr<QWidget> window = open(kind);
        QVERIFY(window);
        QCOMPARE(window->width(), opened[inEnglish]);
        int switched[2] = {0, 0};
        switched[inEnglish] = opened[inEnglish];
        bool english = inEnglish;
        for (int i = 1; i <= 10; ++i) {
            english = !english;
            speak(english);
            const int width = window->width();
            if (asOpened)
                QCOMPARE(width, opened[english]);
            if (switched[english] != 0)
                QCOMPARE(width, switched[english]);
            switched[english] = width;
        }
        QCOMPARE(english, inEnglish);
        QCOMPARE(window->width(), opened[inEnglish]);
    }

    void cleanupTestCase() { delete HelpViewer::instance(); }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<SwitchWidthTest>(argc, argv);
}

#include "test_switchwidth.moc"
