#pragma once
// Reading side of the XML entry file that does not depend on its element
// names: the element search and the walks that collect clubs, persons and
// teams from anywhere in a document. What counts as a club, person or team
// element, and how one is read, the derived converter decides.
//
// The walks do not descend into an element they read, and they stop at a
// nesting depth no file of ours reaches, so a hostile file cannot exhaust
// the stack.

#include "competition/tesklocationdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/competition.h"
#include "db/gemodblist.h"
#include "db/teamdatabase.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QObject>
#include <QString>

class XmlConverter : public QObject
{
public:
    // The deepest nesting the searches and walks look into; the files we
    // write are seven levels deep.
    static const int maxDepth = 32;

    XmlConverter();
    ~XmlConverter() override;

    // The first direct child element with that tag; otherwise the first hit
    // of the same search in each child in order; otherwise a null element.
    QDomElement findElement(const QDomNode& parent, const QString& tag) const;
    // The first direct child element with that tag only, or a null element.
    static QDomElement childElement(const QDomNode& parent, const QString& tag);
    // The text of childElement (empty when there is none).
    static QString childText(const QDomNode& parent, const QString& tag);

    virtual bool checkRoot(const QDomDocument& document) = 0;
    virtual bool readResponsible(const QDomNode& node, Club& club) = 0;
    virtual bool readWettkampf(const QDomNode& node, Competition& event) = 0;
    virtual bool isClub(const QDomNode& node) = 0;
    virtual bool readClub(const QDomNode& node, Club& club, GemoDBList<TeskLocationData>* venues) = 0;
    virtual bool isAthlete(const QDomNode& node) = 0;
    virtual bool readAthlete(const QDomNode& node, const GemoDBList<Club>& clubs, Athlete& person) = 0;
    virtual bool isTeam(const QDomNode& node);
    virtual bool readTeam(const QDomNode& node, const GemoDBList<Club>& clubs,
                          GemoDBList<Athlete>& athletes, TeamDataBase& team);

    // Every club element (long and short form) from node and its following
    // siblings down; clubs of the same name merge into the first. With the
    // document as node the list is emptied first and starts with the
    // responsible person's club (id -1). False at the first club that cannot
    // be read; what was read before stays.
    bool readClubs(const QDomNode& node, GemoDBList<Club>& clubs,
                   GemoDBList<TeskLocationData>& venues);
    // Every person element, each person once, its club resolved by name in
    // clubs. With the document as node the list is emptied first and starts
    // with the responsible person when he is not his club's contact person.
    bool readAthletes(const QDomNode& node, const GemoDBList<Club>& clubs,
                      GemoDBList<Athlete>& athletes);
    // Every team element, each team once (TeamDataBase::isSame; a team that
    // fails readTeam only with the same name); persons met only as
    // substitutes are added to athletes. A team that fails readTeam is
    // listed with its error flags and the reading goes on.
    bool readTeams(const QDomNode& node, const GemoDBList<Club>& clubs,
                   GemoDBList<Athlete>& athletes, GemoDBList<TeamDataBase>& teams);

    // Problem texts of the writers and readers; never cleared by the
    // converter itself.
    QString m_message;

private:
    QDomElement findElement(const QDomNode& parent, const QString& tag, int depth) const;
    // Visits node, its following siblings and, below every node that is not
    // taken, the node's children; take reads a node and gives false to end
    // the walk.
    template <class Take, class Accept>
    static bool walk(const QDomNode& node, Accept accept, Take take);
};
