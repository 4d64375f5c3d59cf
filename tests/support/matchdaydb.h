#pragma once
// A fresh application database per test function, in the test's own HOME.

#include "testmain.h"

#include "competition/teskdb.h"
#include "db/club.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

namespace matchday {

inline std::unique_ptr<TeskDB> openFreshDb()
{
    auto db = std::make_unique<TeskDB>();
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
    QFile::remove(path);
    if (!db->open(path, false))
        return nullptr;
    return db;
}

// The names of the stored clubs, sorted.
inline QStringList storedClubNames(AddressDB* db)
{
    GemoDBList<Club> clubs;
    db->getVereine(clubs, nullptr, 0);
    QStringList names;
    for (const Club& c : qAsConst(clubs))
        names << c.name;
    names.sort();
    return names;
}

} // namespace matchday
