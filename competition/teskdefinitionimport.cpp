#include "competition/teskdefinitionimport.h"

#include "competition/teskcompetition.h"
#include "competition/tesklimits.h"
#include "competition/teskmatch.h"
#include "competition/teskmatchday.h"
#include "db/chosenfile.h"
#include "db/readfailure.h"
#include "db/textformat.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace {

// A definition is a few hundred short lines; anything much larger is not
// one, and reading it whole would cost seconds and memory for nothing.
const qint64 maxFileSize = 1024 * 1024;

const char headerTournament[] = "Quenlo-Turniersystem";
const char headerRounds[] = "Tesk-complex";

// Where a match of the preliminary and final round goes: groups A to E of
// day 1, or the final group F (day 2, group 1).
bool roundPlace(const QString& field, int* day, int* group)
{
    // "ABCDE" contains the empty text too; a missing group letter is a fault
    // of the file, not group A.
    if (field.isEmpty())
        return false;
    static const QString letters = QStringLiteral("ABCDE");
    if (letters.contains(field)) {
        *day = 1;
        *group = field.at(0).unicode() - 'A' + 1;
        return true;
    }
    if (field == QLatin1String("F")) {
        *day = 2;
        *group = 1;
        return true;
    }
    return false;
}

// Matches are stored under their number: a second match with the same number
// would be lost on saving.
bool addMatch(TeskCompetition& competition, int day, int group, const TeskMatch& match,
              QString* message)
{
    if (competition.hasMatch(match.m_number)) {
        *message = TeskCompetition::tr("Spielnummer %1 doppelt vergeben").arg(match.m_number);
        return false;
    }
    return competition.addMatch(day, group, match);
}

// A row of the preliminary and final round: a round match (with its name as
// fifth field) or a final-ranking entry of the final group.
bool addRoundRow(TeskCompetition& competition, const QStringList& fields, QString* message)
{
    if (fields.at(1) == QLatin1String("R")) {
        if (competition.m_matchDays.size() < 2 || competition.m_matchDays.at(1).groupCount() < 1) {
            *message = TeskCompetition::tr("Ranglisten definition müssen am Ende stehen!");
            return false;
        }
        const int place = textToInt(fields.at(2));
        if (place == 0 || place > TeskLimits::maxRankingPlace) {
            *message = TeskCompetition::tr("Fehler Rang");
            return false;
        }
        // A place without a team would silently stay empty.
        if (TeskMatch::parseTeamRef(fields.at(3)) == 0) {
            *message = TeskCompetition::tr("Fehler Mannschaft");
            return false;
        }
        return competition.m_matchDays[1].setSpecialRanking(1, place, fields.at(3));
    }
    TeskMatch match;
    if (!match.setFromText(fields.at(1), fields.at(2), fields.at(3), fields.value(4)))
        return false;
    int day = 0;
    int group = 0;
    if (!roundPlace(fields.at(0), &day, &group))
        return false;
    return addMatch(competition, day, group, match, message);
}

bool addLeagueRow(TeskCompetition& competition, const QStringList& fields, QString* message)
{
    TeskMatch match;
    if (!match.setFromText(fields.at(2), fields.at(3), fields.at(4), QString()))
        return false;
    return addMatch(competition, textToInt(fields.at(0)), textToInt(fields.at(1)), match, message);
}

// One row; false on an error, with the row's own message where it has one.
bool parseRow(TeskCompetition& competition, const QStringList& fields, QString* message)
{
    int& type = competition.type;
    switch (fields.size()) {
    case 4:
        if (type == 0)
            type = 3;
        if (type != 3)
            return false;
        return addRoundRow(competition, fields, message);
    case 5:
        if (type == 0)
            type = 1;
        if (type == 2)
            return false;
        if (type == 3)
            return addRoundRow(competition, fields, message);
        return addLeagueRow(competition, fields, message);
    case 3: {
        if (type == 0)
            type = 2;
        if (type != 2)
            return false;
        TeskMatch match;
        if (!match.setFromText(fields.at(0), fields.at(1), fields.at(2), QString()))
            return false;
        return addMatch(competition, 1, 1, match, message);
    }
    default:
        break;
    }
    // A header, which may only come before the type is fixed.
    if (fields.isEmpty() || type != 0) {
        *message = TeskCompetition::tr("falsches Dateiformat");
        return false;
    }
    if (fields.at(0) == QLatin1String(headerTournament)) {
        type = 2;
        return true;
    }
    if (fields.at(0) == QLatin1String(headerRounds)) {
        type = 3;
        return true;
    }
    *message = TeskCompetition::tr("falsches Dateiformat");
    return false;
}

void nameDays(TeskCompetition& competition)
{
    QVector<TeskMatchDay>& days = competition.m_matchDays;
    for (int d = 0; d < days.size(); ++d) {
        if (competition.type == 1)
            days[d].setName(TeskCompetition::tr("%1. Spieltag").arg(d + 1));
        else if (competition.type == 3)
            days[d].setName(d == 0 ? TeskCompetition::tr("Vorrunde") : TeskCompetition::tr("Finale"));
    }
}

} // namespace

QStringList TeskDefinitionImport::splitLine(const QByteArray& line)
{
    QByteArray bytes = line;
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    static const QRegularExpression separators(QStringLiteral("[;,:]"));
    QStringList fields = QString::fromUtf8(bytes).trimmed().split(separators);
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

bool TeskDefinitionImport::importDefinition(TeskCompetition& competition, const QString& fileName)
{
    if (!QFile::exists(fileName)) {
        competition.lastError = TeskCompetition::tr("Die Datei existiert nicht");
        return false;
    }
    // Only a stored file is read: a named pipe would hold the window in its
    // open until another program wrote into it, a device may never end.
    QFile file(fileName);
    ChosenFile chosen(fileName);
    if (chosen.kind() != ChosenFile::Kind::Regular && chosen.kind() != ChosenFile::Kind::NotOpened) {
        competition.lastError = chosen.refusal();
        return false;
    }
    if (!chosen.openInto(file)) {
        competition.lastError = TeskCompetition::tr("Die Datei kann nicht gelesen werden!");
        return false;
    }
    const QString tooLarge = TeskCompetition::tr("Die Datei ist zu groß! Eine Turnierdefinition "
                                                 "darf höchstens 1 MB umfassen.");
    if (file.size() > maxFileSize) {
        competition.lastError = tooLarge;
        return false;
    }
    qDebug().noquote() << "import:" << fileName;
    if (competition.name.isEmpty())
        competition.setName(QFileInfo(fileName).baseName());

    QList<QStringList> rows;
    qint64 total = 0;
    while (!file.atEnd()) {
        // Bounded also where the size is not known in advance (a pipe).
        errno = 0;
        const QByteArray line = file.readLine(maxFileSize + 1);
        const int reason = errno;
        total += line.size();
        if (total > maxFileSize) {
            competition.lastError = tooLarge;
            return false;
        }
        // Every line read has at least its line end or a character; nothing
        // read before the end is a read error, not an empty line.
        if (line.isEmpty()) {
            competition.lastError = ReadFailure::notReadToEnd(fileName, reason);
            return false;
        }
        rows << splitLine(line);
    }
    return parseDefinition(competition, rows);
}

bool TeskDefinitionImport::parseDefinition(TeskCompetition& competition, const QList<QStringList>& rows)
{
    competition.clear();
    bool ok = true;
    int done = 0;
    for (const QStringList& fields : rows) {
        const int rowNumber = done + 1;
        qDebug().noquote() << "definition row" << done << fields.join(QLatin1Char('|'));
        QString message;
        if (!parseRow(competition, fields, &message)) {
            if (!message.isEmpty())
                competition.lastError = message;
            competition.lastError += QLatin1Char('\n')
                + TeskCompetition::tr("fehlerhafter Eintrag auf Zeile %1").arg(rowNumber);
            ok = false;
            break;
        }
        ++done;
    }
    // Without a single typed row there is no game system to open; the
    // competition would carry no type at all.
    if (ok && competition.type == 0) {
        competition.lastError = TeskCompetition::tr("falsches Dateiformat");
        ok = false;
    }
    if (ok)
        nameDays(competition);
    qDebug().noquote() << "definition parsed:" << (ok ? "true" : "false") << done << competition.lastError;
    competition.dump();
    return ok;
}
