#pragma once
// One competition in memory. Everything inside a competition (matches,
// rankings, match groups) names a team only by its slot; the members here say
// which team plays in which slot, under which name and logo it is shown and
// which slots play out of competition ("AK", außer Konkurrenz).

#include <QImage>
#include <QList>
#include <QString>
#include <QVector>

class TeskDB;

class TeskCompetition
{
public:
    explicit TeskCompetition(TeskDB* db = nullptr, const QString& name = QString());

    // Back to defaults; name and database stay.
    void clear();

    // Team slots. A slot n is named by the team reference -n; slot n is
    // element n-1 of the per-slot vectors.
    int teamId(int ref) const;
    void setTeamId(int slot, int teamId);
    void setTeamName(int slot, const QString& name);
    void updateDisplayNames(int slot);
    void updateLogos(int slot);
    QString teamName(int ref);
    QImage teamLogo(int ref);

    void setOutOfCompetition(const QList<int>& slotNumbers);
    void unsetOutOfCompetition(const QList<int>& slotNumbers);
    // With always false the editor's switch to ignore the marks is honoured.
    bool isOutOfCompetition(int ref, bool always) const;

    TeskDB* db = nullptr;
    int ID = 0;
    QString name;

    // Caches of the shown name and logo per slot, built lazily for the mode
    // they were built with (-1 = not built).
    QVector<QString> displayNames;
    int displayNamesMode = -1;
    QVector<QImage> logos;
    int logosMode = -1;

    // 0 team name, 1 nation, 2 nation long, 3 club, 4 federation.
    int displayNameType = 0;
    // 0 no logo, 1 club, 2 federation, 3 nation.
    int logoType = 0;

    QVector<int> teamIds;
    QVector<QString> teamNames;
    QList<int> outOfCompetition;
    // Not stored and not compared: a view switch of the editor.
    bool ignoreOutOfCompetition = false;

private:
    // The slot range of a cache rebuild: slot 0 means every slot.
    void slotRange(int slot, int* first, int* last) const;
    QString slotDisplayName(int slot) const;
    QImage slotLogo(int slot) const;
};
