#pragma once
// A fresh application database per test function, in the test's own HOME.

#include "testmain.h"

#include "competition/teskdb.h"

#include <QDir>
#include <QFile>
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

} // namespace matchday
