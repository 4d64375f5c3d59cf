/*
 * Reads clubs with their venues, athletes and teams from an XML entry document into lists, leaving
 * out duplicates. Each reader can start on the document node, which clears its list and, for clubs
 * and athletes, first places the file's responsible person. Started on a subtree, a reader only
 * adds to its list. walk runs the depth-limited traversal that hands each club, athlete or team
 * node to a reading step, and findElement searches for one tag. readAthletes and readTeams take
 * the club list that readClubs builds.
 */
#include "entries/xmlconverter.h"

#include <QVector>

#include <vector>

XmlConverter::XmlConverter() = default;

XmlConverter::~XmlConverter() = default;

QDomElement XmlConverter::findElement(const QDomNode& parent, const QString& tag) const
{
    return findElement(parent, tag, 0);
}

// Checks parent's direct children first, then searches each child's subtree in order. Once depth
// reaches maxDepth only direct children are checked, and a null element means no match.
QDomElement XmlConverter::findElement(const QDomNode& parent, const QString& tag, int depth) const
{
    const QDomElement direct = childElement(parent, tag);
    if (!direct.isNull() || depth >= maxDepth)
        return direct;
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QDomElement found = findElement(child, tag, depth + 1);
        if (!found.isNull())
            return found;
    }
    return QDomElement();
}

QDomElement XmlConverter::childElement(const QDomNode& parent, const QString& tag)
{
    return parent.firstChildElement(tag);
}

QString XmlConverter::childText(const QDomNode& parent, const QString& tag)
{
    return childElement(parent, tag).text();
}

bool XmlConverter::isTeam(const QDomNode&)
{
    return true;
}

bool XmlConverter::readTeam(const QDomNode&, const GemoDBList<Club>&, GemoDBList<Athlete>&,
                            TeamDataBase&)
{
    return true;
}

// Iterative depth-first traversal in which pending holds, for each level, the next sibling to
// visit. An accepted node goes to take and its subtree is skipped; other nodes are entered while
// fewer than maxDepth levels are pending. With a maxDepth of 3, the start node, its children and
// its grandchildren are seen. Siblings after the start node are visited too, and a take returning
// false stops the walk with false.
template <class Take, class Accept>
bool XmlConverter::walk(const QDomNode& node, Accept accept, Take take)
{
    // Each entry is the next node to visit on its level.
    std::vector<QDomNode> pending { node };
    while (!pending.empty()) {
        const QDomNode current = pending.back();
        // A null entry means its level is done; popping it returns to the parent level, whose next
        // sibling is already stored.
        if (current.isNull()) {
            pending.pop_back();
            continue;
        }
        // The sibling is stored before the children are pushed, so this level resumes there once
        // the subtree is finished.
        pending.back() = current.nextSibling();
        if (accept(current)) {
            if (!take(current))
                return false;
        } else if (pending.size() < size_t(maxDepth)) {
            pending.push_back(current.firstChild());
        }
    }
    return true;
}

bool XmlConverter::readClubs(const QDomNode& node, GemoDBList<Club>& clubs,
                             GemoDBList<TeskLocationData>& venues)
{
    if (node.isDocument()) {
        clubs.clear();
        Club responsibleClub;
        if (!readResponsible(node, responsibleClub))
            return false;
        const int roles = responsibleClub.contact.attributes;
        // A responsible person who is not also the contact is dropped from the club here;
        // readAthletes adds that person as an athlete instead.
        if ((roles & Athlete::RoleResponsible) && !(roles & Athlete::RoleContact))
            responsibleClub.contact = Athlete();
        clubs.append(responsibleClub);
    }
    return walk(
        node, [this](const QDomNode& n) { return isClub(n); },
        [&](const QDomNode& n) {
            GemoDBList<TeskLocationData> own;
            Club club;
            if (!readClub(n, club, &own))
                return false;
            // A nonzero id means the club is already listed: that entry takes the new data, and
            // the venues read inside the club go to the same id.
            int id = clubs.findId(club, false);
            if (id != 0) {
                for (Club& listed : clubs) {
                    if (listed.id == id) {
                        listed.merge(club, false, nullptr);
                        break;
                    }
                }
            } else {
                clubs.append(club);
                id = clubs.last().id;
            }
            for (TeskLocationData venue : qAsConst(own)) {
                venue.setClub(id);
                venues.append(venue);
            }
            return true;
        });
}

bool XmlConverter::readAthletes(const QDomNode& node, const GemoDBList<Club>& clubs,
                                GemoDBList<Athlete>& athletes)
{
    if (node.isDocument()) {
        athletes.clear();
        Club responsibleClub;
        // Unlike in readClubs, a failing readResponsible here does not stop the read.
        if (readResponsible(node, responsibleClub)) {
            Athlete responsible = responsibleClub.contact;
            if ((responsible.attributes & Athlete::RoleResponsible)
                && !(responsible.attributes & Athlete::RoleContact)) {
                // The responsible person's club is the first of readClubs.
                responsible.clubId = -1;
                athletes.append(responsible);
            }
        }
    }
    return walk(
        node, [this](const QDomNode& n) { return isAthlete(n); },
        [&](const QDomNode& n) {
            Athlete person;
            if (!readAthlete(n, clubs, person))
                return false;
            if (athletes.findId(person, false) == 0)
                athletes.append(person);
            return true;
        });
}

bool XmlConverter::readTeams(const QDomNode& node, const GemoDBList<Club>& clubs,
                             GemoDBList<Athlete>& athletes, GemoDBList<TeamDataBase>& teams)
{
    if (node.isDocument())
        teams.clear();
    // Whether each listed team passed readTeam; those listed before count
    // as read.
    QVector<bool> complete(teams.size(), true);
    return walk(
        node, [this](const QDomNode& n) { return isTeam(n); },
        [&](const QDomNode& n) {
            // A team that fails its check is kept with its error flags: the
            // import names it with the reason, or hands it to its editor,
            // and the other teams of the file still come in.
            TeamDataBase team;
            const bool read = readTeam(n, clubs, athletes, team);
            for (int i = 0; i < teams.size(); ++i) {
                // An incomplete team may lack what tells teams apart
                // (players, discipline): it is the same only as one of the
                // same name.
                const bool bothRead = read && complete.at(i);
                // For example, a failed team that isSame as a listed one is dropped only when both
                // names are equal; with another name it is appended.
                if (teams.at(i).isSame(team) && (bothRead || teams.at(i).name == team.name))
                    return true;
            }
            teams.append(team);
            // Kept in step with teams, so complete.at(i) belongs to teams.at(i).
            complete.append(read);
            return true;
        });
}
