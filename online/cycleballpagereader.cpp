// Reading the results service's pages: the JSON answers of its interface
// into the client's records, and the federation links of its start page.

#include "online/cycleballpagereader.h"

#include "db/foreignhtmldocument.h"
#include "online/competitionpage.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTextBlock>
#include <QTextFrame>
#include <limits>
#include <optional>

namespace cycleballpagereader {

// readTeams takes this mark out of the name of every team whose nonCompetitive is true.
// QString::remove drops each occurrence, not only one at the end.
const QString outOfCompetitionMark = QStringLiteral(" a.K.");

// A string of the object, "*" read as empty.
QString stringOf(const QJsonObject& object, const QString& key)
{
    // A missing key or a value that is not a string also reads as empty, because
    // QJsonValue::toString returns an empty string for them.
    return CycleballEU::emptyIfStar(object.value(key).toString());
}

// A missing or non-numeric count gives -1, so a caller can tell it from a real 0. For example, an
// absent "goalsAHalf" reads as -1.
int count(const QJsonObject& object, const QString& key)
{
    return object.value(key).toInt(-1);
}

// A game's key on the service: a whole number of 0 or more, else -1.
int gameNumber(const QJsonValue& value)
{
    // JSON numbers arrive as doubles. A string such as "7" is not taken as a number.
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    // 7.0 gives 7, while -1, 2.5 and 3e9 all give -1. The range is checked before the cast because
    // converting a double outside int's range is undefined.
    if (number < 0 || number > std::numeric_limits<int>::max() || number != int(number))
        return -1;
    return int(number);
}

// Every field is set, so a key the object lacks clears what the person held. An empty object, such
// as a missing or non-object "manager", empties them all.
void fillPerson(Person& person, const QJsonObject& object)
{
    person.setName(stringOf(object, QStringLiteral("name")));
    person.setEmail(stringOf(object, QStringLiteral("email")));
    person.setStreet(stringOf(object, QStringLiteral("street")));
    person.setPostcode(stringOf(object, QStringLiteral("zip")));
    person.setCity(stringOf(object, QStringLiteral("city")));
    person.setPhone(stringOf(object, QStringLiteral("phone")));
    person.setFax(stringOf(object, QStringLiteral("fax")));
}

// Reads the document of a page; false after debug lines on why not.
bool readDocument(const QString& reply, QJsonDocument& document, QJsonParseError& error)
{
    // The page is encoded as UTF-8 for the parser, so error.offset counts bytes of that encoding,
    // not characters.
    document = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError)
        return true;
    qDebug() << error.errorString() << "offset=" << error.offset << "code=" << error.error;
    // The whole page follows unquoted, so the log shows what came back in place of JSON.
    qDebug().noquote() << reply;
    return false;
}

// What a page is that needs no reading to tell: empty, or a web page.
std::optional<CycleballPageReader::Stray> strayBeforeReading(const QString& page)
{
    // Surrounding blanks are ignored, so " <html>" counts as a web page and a page of blanks
    // counts as empty.
    const QString start = page.trimmed();
    if (start.isEmpty())
        return CycleballPageReader::Stray::Empty;
    // Any page whose first non-blank character is '<' is taken as HTML without looking further.
    if (start.startsWith(QLatin1Char('<')))
        return CycleballPageReader::Stray::WebPage;
    return std::nullopt;
}

// The objects of the list in order; other values are passed over.
QList<QJsonObject> objectsOf(const QJsonArray& list)
{
    QList<QJsonObject> objects;
    // Numbers, strings and nested lists among the entries are dropped without a word. For example,
    // [1, {…}] yields one object.
    for (const QJsonValue& value : list) {
        if (value.isObject())
            objects << value.toObject();
    }
    return objects;
}

// The objects of a page that is a JSON list; false for any other page.
bool listPage(const QString& page, QList<QJsonObject>& objects)
{
    QJsonDocument document;
    QJsonParseError error;
    // A JSON object is refused here, even one that holds a list.
    if (!readDocument(page, document, error) || !document.isArray())
        return false;
    // objects is replaced, not appended to; the readers append from it into their own lists.
    objects = objectsOf(document.array());
    return true;
}

// Every text fragment of the frame in document order, nested frames in place.
void collectFragments(QTextFrame* frame, QList<QTextFragment>& fragments)
{
    // Each child frame, such as a table's cells, is walked where it sits, so its links keep their
    // order relative to the text around them.
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            collectFragments(child, fragments);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        for (QTextBlock::iterator part = block.begin(); !part.atEnd(); ++part)
            if (part.fragment().isValid())
                fragments << part.fragment();
    }
}

} // namespace cycleballpagereader

bool CycleballPageReader::readLeagues(const QString& page, QList<CycleballEU::League>& leagues)
{
    QList<QJsonObject> objects;
    if (!cycleballpagereader::listPage(page, objects))
        return false;
    // Appends to what leagues already holds; a refused page returns before anything is added.
    for (const QJsonObject& object : qAsConst(objects)) {
        CycleballEU::League league;
        league.longName = cycleballpagereader::stringOf(object, QStringLiteral("longName"));
        league.shortName = cycleballpagereader::stringOf(object, QStringLiteral("shortName"));
        league.season = cycleballpagereader::stringOf(object, QStringLiteral("season"));
        // A missing or malformed lastImport leaves an invalid QDateTime instead of refusing the
        // page.
        league.lastImport =
            QDateTime::fromString(object.value(QStringLiteral("lastImport")).toString(), Qt::ISODate);
        // A rule that is not a string becomes an empty entry rather than being skipped.
        for (const QJsonValue& rule : object.value(QStringLiteral("rules")).toArray())
            league.rules << CycleballEU::emptyIfStar(rule.toString());
        cycleballpagereader::fillPerson(league.manager, object.value(QStringLiteral("manager")).toObject());
        leagues << league;
    }
    return true;
}

bool CycleballPageReader::readTeams(const QString& page, QList<CycleballEU::Team>& teams)
{
    QJsonDocument document;
    QJsonParseError error;
    if (!cycleballpagereader::readDocument(page, document, error))
        return false;
    // For an array document, document.object() is empty and held is undefined, so the array branch
    // decides.
    const QJsonValue held = document.object().value(QStringLiteral("teams"));
    if (!document.isArray() && !held.isArray())
        return false;
    const QJsonArray list = document.isArray() ? document.array() : held.toArray();
    for (const QJsonObject& object : cycleballpagereader::objectsOf(list)) {
        CycleballEU::Team team;
        team.name = cycleballpagereader::stringOf(object, QStringLiteral("name"));
        // A missing flag counts as competitive.
        team.nonCompetitive = object.value(QStringLiteral("nonCompetitive")).toBool(false);
        if (team.nonCompetitive)
            team.name.remove(cycleballpagereader::outOfCompetitionMark);
        // A trailing team number ("... 2") is not part of the club's name.
        const QString trimmed = team.name.trimmed();
        // "Club 2": the blank is at 4 and "2" is a number, so the club is "Club". For "Team",
        // blank is -1, "Team" is no number, and the club stays "Team".
        const int blank = trimmed.lastIndexOf(QLatin1Char(' '));
        bool isNumber = false;
        // A trailing "0" does not count as a team number: "Club 0" keeps the 0 in the club's name.
        const int number = trimmed.mid(blank + 1).trimmed().toInt(&isNumber);
        // qMax keeps left() from getting -1, which would return the whole string; a name "2" alone
        // gives an empty club.
        team.club = isNumber && number != 0 ? trimmed.left(qMax(blank, 0)).trimmed() : trimmed;
        // A player entry that is not an object still adds an athlete, with an empty name. Gym
        // entries, by contrast, are skipped.
        for (const QJsonValue& player : object.value(QStringLiteral("players")).toArray()) {
            Athlete athlete;
            athlete.setName(cycleballpagereader::stringOf(player.toObject(), QStringLiteral("name")));
            team.players.append(athlete);
        }
        qDebug() << "  team" << team.name << "club" << team.club;
        teams << team;
    }
    return true;
}

bool CycleballPageReader::readClubs(const QString& page, const QString& nation,
                                    GemoDBList<Club>& clubs, QList<CycleballEU::Gym>& gyms)
{
    QList<QJsonObject> objects;
    if (!cycleballpagereader::listPage(page, objects))
        return false;
    for (const QJsonObject& object : qAsConst(objects)) {
        Club club;
        club.setName(cycleballpagereader::stringOf(object, QStringLiteral("name")));
        club.nation = nation;
        cycleballpagereader::fillPerson(club.contact, object.value(QStringLiteral("contact")).toObject());
        clubs.append(club);
        for (const QJsonObject& venue : cycleballpagereader::objectsOf(object.value(QStringLiteral("gyms")).toArray())) {
            CycleballEU::Gym gym;
            // club.name is read after setName, so each gym carries the club's name as the club
            // stores it.
            gym.clubName = club.name;
            gym.venue.setName(cycleballpagereader::stringOf(venue, QStringLiteral("name")));
            gym.venue.setStreet(cycleballpagereader::stringOf(venue, QStringLiteral("street")));
            gym.venue.setCode(cycleballpagereader::stringOf(venue, QStringLiteral("zip")));
            gym.venue.setCity(cycleballpagereader::stringOf(venue, QStringLiteral("city")));
            gym.venue.setPhone(cycleballpagereader::stringOf(venue, QStringLiteral("phone")));
            gyms << gym;
        }
    }
    return true;
}

bool CycleballPageReader::readMatchday(const QString& page, CycleballEU::Matchday& matchday,
                                       Stray* stray)
{
    QJsonDocument document;
    QJsonParseError error;
    if (!cycleballpagereader::readDocument(page, document, error)) {
        if (stray)
            *stray = cycleballpagereader::strayBeforeReading(page).value_or(Stray::Unreadable);
        return false;
    }
    if (stray)
        *stray = Stray::OtherForm;
    // Any other JSON (an empty object above all) would read as a match
    // day without games, which the service sends only as such.
    const QJsonObject object = document.object();
    if (!document.isObject() || !object.value(QStringLiteral("games")).isArray()) {
        qDebug().noquote() << "not a match day:" << page.left(200);
        return false;
    }
    const QJsonArray games = object.value(QStringLiteral("games")).toArray();
    const QJsonValue teams = object.value(QStringLiteral("teams"));
    // teams only counts toward the limit; a "teams" that is not a list counts as 0.
    const int teamCount = teams.isArray() ? teams.toArray().size() : 0;
    // Read game by game, a list beyond any match day would hold the window
    // for many seconds.
    if (games.size() > CycleballEU::maxMatchdayGames || teamCount > CycleballEU::maxMatchdayTeams) {
        qDebug("not a match day: %d games (at most %d), %d teams (at most %d)", int(games.size()),
               CycleballEU::maxMatchdayGames, teamCount, CycleballEU::maxMatchdayTeams);
        return false;
    }
    // The reset happens only after every check has passed. Fields the page lacks keep Matchday's
    // defaults rather than earlier values.
    matchday = CycleballEU::Matchday();
    matchday.start =
        QDateTime::fromString(cycleballpagereader::stringOf(object, QStringLiteral("start")), Qt::ISODate);
    for (const QJsonObject& fields : cycleballpagereader::objectsOf(games)) {
        CycleballEU::Game game;
        // A missing, negative or fractional number leaves -1; the game is still added.
        game.number = cycleballpagereader::gameNumber(fields.value(QStringLiteral("number")));
        game.teamA = cycleballpagereader::stringOf(fields, QStringLiteral("teamA"));
        game.teamB = cycleballpagereader::stringOf(fields, QStringLiteral("teamB"));
        game.goalsA = cycleballpagereader::count(fields, QStringLiteral("goalsA"));
        game.goalsB = cycleballpagereader::count(fields, QStringLiteral("goalsB"));
        game.goalsAHalf = cycleballpagereader::count(fields, QStringLiteral("goalsAHalf"));
        game.goalsBHalf = cycleballpagereader::count(fields, QStringLiteral("goalsBHalf"));
        // A missing flag reads as false.
        game.bothLost = fields.value(QStringLiteral("bothLost")).toBool(false);
        matchday.games << game;
    }
    // One line a match day, not one a game: the live link reads it every
    // minute.
    qDebug("match day read: %d games", int(matchday.games.size()));
    return true;
}

CycleballPageReader::Stray CycleballPageReader::strayOf(const QString& page)
{
    // Empty and web pages are told apart without parsing. Any page that parses, whatever its
    // shape, is OtherForm.
    if (const auto seen = cycleballpagereader::strayBeforeReading(page))
        return *seen;
    QJsonParseError error;
    QJsonDocument::fromJson(page.toUtf8(), &error);
    return error.error == QJsonParseError::NoError ? Stray::OtherForm : Stray::Unreadable;
}

QStringList CycleballPageReader::federationChoices(const QString& html)
{
    // A page beyond what a document can take quickly would freeze the window.
    if (!pageRefusal(html).isEmpty())
        return {};
    ForeignHtmlDocument document(html);
    QList<QTextFragment> fragments;
    cycleballpagereader::collectFragments(document.rootFrame(), fragments);

    QStringList choices;
    QString label;
    // Plain text of up to three characters leaves the label as it was, and longer text replaces
    // it. A link therefore takes the last long plain text before it, or an empty label if there is
    // none.
    for (const QTextFragment& fragment : fragments) {
        const QString target = fragment.charFormat().anchorHref().trimmed();
        const QString text = fragment.text().trimmed();
        if (target.isEmpty()) {
            if (text.size() > 3)
                label = text;
            continue;
        }
        // Strict mode marks an address with stray characters as invalid instead of repairing it.
        QUrl address(target, QUrl::StrictMode);
        if (!CycleballEU::isFederationAddress(address))
            continue;
        QString path = address.path();
        if (!path.endsWith(QLatin1Char('/')))
            address.setPath(path + QLatin1Char('/'));
        // Encoded, the address holds no "|" that could split the choice.
        choices << label + QLatin1Char('|') + address.toString(QUrl::FullyEncoded);
    }
    return choices;
}
