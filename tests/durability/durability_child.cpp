// A program that stores results into a competition file until it is killed.
// Arguments: the file, the competition's ID, and "match" (each result stored
// by the match-group panel as a match editor hands it over) or
// "competition" (each result typed and the competition saved).

#include "durabilitywriter.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/teskmatchgroupedit.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Standard output carries the program's trace; the reports get the
    // descriptor the test reads, and the trace goes nowhere.
    const int reportChannel = ::dup(STDOUT_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    if (reportChannel < 0 || nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0) {
        std::perror("durability_child");
        return 2;
    }
    ::close(nowhere);

    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: durability_child FILE COMPETITION_ID match|competition\n", stderr);
        return 2;
    }
    const bool wholeCompetition = args.at(3) == QLatin1String("competition");

    TeskDB db;
    if (!db.open(args.at(1), false)) {
        std::fputs("durability_child: cannot open the file\n", stderr);
        return 1;
    }
    TeskCompetition competition;
    if (!TeskCompetition::load(&db, competition, args.at(2).toInt())
        || competition.m_matchDays.isEmpty() || competition.m_matchDays.at(0).m_groups.isEmpty()) {
        std::fputs("durability_child: cannot load the competition\n", stderr);
        return 1;
    }
    TeskMatchGroupEdit panel(nullptr, competition.m_matchDays.at(0).m_groups.at(0), competition.type,
                             competition.state);
    panel.setCompetition(&competition);
    panel.show();

    DurabilityWriter writer(&competition, &panel, wholeCompetition, reportChannel);
    writer.start();
    return app.exec();
}
