#pragma once
// The names and logos under which competitions show the teams of one
// application database, with const access for views (a table model's
// data()). fill() reads every team record in one query; the name or logo of
// a display mode is derived from the record on first use and kept. A team
// changed through the database is read again when next asked for (one
// removed is known as gone), and generation() tells the holders of derived
// texts to take them anew when one was derived from it.
//
// One cache per database, owned by it as a child object.

#include "competition/teskteamdata.h"
#include "pictures/recordpicture.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QList>
#include <QString>

#include <functional>

class TeskDB;

class TeskTeamNameCache : public QObject
{
    Q_OBJECT
public:
    explicit TeskTeamNameCache(TeskDB* db);
    ~TeskTeamNameCache() override;

    // The cache of the database, made on first use; null without database.
    static TeskTeamNameCache* of(TeskDB* db);

    // Reads all team records anew in one query and forgets what was derived
    // from the old ones (club and nation names may have changed as well).
    bool fill();

    // Team ids below 1 and ids without record are unknown.
    bool hasTeam(int id) const;
    // TeamBase::displayName of the team in that mode; empty when unknown.
    QString displayName(int id, int mode) const;
    // TeamBase::logo of the team in that mode; null when unknown.
    QImage logo(int id, int mode) const;
    // TeamBase::logoPicture of the team in that mode (read anew, not kept);
    // none when unknown.
    RecordPicture logoPicture(int id, int mode) const;
    // Reads the logos in that mode of those teams that are not kept yet and
    // keeps them; logo then answers from what is kept. Their stored values
    // are read from the file in parts and decoded together away from the
    // calling thread (PictureLoader::readAll); waiting(done, total) is asked
    // throughout, from the first parts read on. False when waiting stopped
    // them: nothing more is kept.
    bool readLogos(const QList<int>& ids, int mode, const std::function<bool(int, int)>& waiting) const;

    // Grows with every change of what the cache answers.
    quint64 generation() const { return m_generation; }

private:
    struct Entry
    {
        bool known = false;
        TeskTeamData record;
        QHash<int, QString> names;
        QHash<int, QImage> logos;
    };

    bool readAll() const;
    void teamChanged(int id);
    // Whether a name or logo was derived from the team, or it was asked
    // for and unknown.
    bool derivedFrom(int id) const;
    void teamRemoved(int id);
    // The entry of a team, read on its own when the fill did not hold it.
    Entry& entry(int id) const;
    Entry readEntry(int id) const;

    TeskDB* m_db;
    // Derived values are added from const access; the records only change
    // through fill() and the team signals.
    mutable QHash<int, Entry> m_entries;
    mutable bool m_filled = false;
    quint64 m_generation = 0;
    // Raised by every change of the records (a team stored or removed,
    // another file, a fill), whatever was derived from them: a logo read
    // that let events in is kept only where none came meanwhile.
    quint64 m_recordChanges = 0;
};
