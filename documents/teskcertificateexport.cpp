#include "documents/teskcertificateexport.h"

#include "competition/teambase.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskrankinglist.h"
#include "competition/teskteamdata.h"
#include "db/userprompt.h"
#include "db/writefailure.h"

#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <cstdlib>

namespace {

const QString separator = QStringLiteral(";");
const QString lineBreak = QStringLiteral("<br>");

// Only running (3) and finished (4) competitions have a ranking worth a
// certificate.
constexpr int firstCertifiedState = 3;

} // namespace

QString TeskCertificateExport::field(const QString& text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TeskCertificateExport::certificateText(const TeskCompetition& competition)
{
    QString text = QStringLiteral(
        "Wettbewerb;Name;Verein;Disziplin;Platz;Sportler1;Sportler2;Sportler3;Sportler4;"
        "Sportler5;Sportler6\n");
    TeskDB* db = competition.db;
    if (!db)
        return text;

    const QString discipline = db->disciplineName(competition.discipline) + QLatin1Char(' ')
                               + TeskDB::ageClassName(std::abs(competition.ageClass));
    // The ranking is computed on a copy: computing it caches the ranking
    // points in the competition.
    TeskCompetition ranked(competition);
    TeskRankingList ranking;
    ranked.ranking(ranking);

    for (const TeskRanking& entry : qAsConst(ranking)) {
        TeskTeamData team;
        if (!db->getTeam(team, entry.teamId))
            continue;
        const TeamBase base(db, &team);
        const QString start = QStringList { field(competition.name), field(entry.name),
                                            field(base.getClubs(TeamBase::Regulars)
                                                      .join(QStringLiteral(" / "))),
                                            field(discipline), QString::number(entry.rank) }
                                  .join(separator);
        const QStringList players = base.athleteNames(TeamBase::Regulars);
        const int count = players.size();
        for (int i = 0; i < count; ++i) {
            text += start;
            for (int k = 0; k < count; ++k)
                text += separator + field(players.at((i + k) % count));
            for (int k = count; k < headerPlayers; ++k)
                text += separator;
            text += QLatin1Char('\n');
        }
    }
    return text;
}

bool TeskCertificateExport::writeCertificates(const TeskCompetition& competition,
                                              const QString& fileName)
{
    QString errors;
    if (fileName.isEmpty())
        errors += tr("Kein Dateiname angegeben") + lineBreak;
    if (!competition.db || competition.state < firstCertifiedState)
        errors += tr("Ungültige Wettbewerbsdaten") + lineBreak;

    if (!errors.isEmpty()) {
        UserPrompt::current()->inform(UserPrompt::Critical, QString(), errors, Qt::RichText);
        return false;
    }

    // The old file stays untouched until the new one is complete, so a full
    // disk never leaves a shortened list behind. Unbuffered, so that a short
    // write shows in the count written.
    QSaveFile file(fileName);
    QString unwritten;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        unwritten = WriteFailure::text(file);
    } else {
        const QByteArray content = certificateText(competition).toUtf8();
        // The system's reason of a write cut short (a full disk, a limit of
        // the file size) is known only right after it.
        errno = 0;
        if (file.write(content) != content.size() || !file.commit())
            unwritten = WriteFailure::text(file, errno);
    }
    if (unwritten.isEmpty())
        return true;
    UserPrompt::current()->inform(UserPrompt::Critical, WriteFailure::title(), unwritten, Qt::PlainText);
    return false;
}
