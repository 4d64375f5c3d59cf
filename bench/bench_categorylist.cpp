// The category list of a rulebook far beyond any real one: 200,000
// disciplines and 200,000 age classes (seven classes in long runs, each row
// for one discipline code or for all), which makes 14 entries for every
// discipline.
// Goal: the list < 1 s, it is built when a rulebook is opened and the
// program must answer at once.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"
#include "tests/artistic/rulebookfixture.h"

#include "artistic/reglementdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

const int disciplineCount = 200000;
const int ageClassCount = 200000;
const int rounds = 3;
const double goalMs = 1000;

bool writeRulebook(const QString& path)
{
    testsupport::RulebookFixture file(path);
    testsupport::RulebookFixture::Rows disciplines;
    disciplines.reserve(disciplineCount);
    for (int i = 0; i < disciplineCount; ++i)
        disciplines << QVariantList{QString::number(1 + i % 7), QStringLiteral("Disziplin %1").arg(i)};
    testsupport::RulebookFixture::Rows ageClasses;
    ageClasses.reserve(ageClassCount);
    for (int i = 0; i < ageClassCount; ++i) {
        const int ageClass = 1 + int(qint64(i) * 7 / ageClassCount);
        ageClasses << QVariantList{QString::number(ageClass), 6 + 2 * ageClass, 7 + 2 * ageClass, 0, 0,
                                   QStringLiteral("Klasse %1 m").arg(i), QStringLiteral("Klasse %1 w").arg(i),
                                   QString::number(i % 8)};
    }
    file.disciplines(disciplines);
    file.altersklassen(ageClasses);
    const bool ok = file.ok();
    file.close();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QCoreApplication app(argc, argv);
    testsupport::installQuietLog();
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("Reglement.ldb"));
    if (!writeRulebook(path)) {
        std::fprintf(stderr, "category list: cannot write the rulebook\n");
        return 1;
    }
    ReglementDB rulebook;
    if (!rulebook.open(path, true)) {
        std::fprintf(stderr, "category list: cannot open the rulebook: %s\n", qPrintable(rulebook.lastError()));
        return 1;
    }
    // The best of a few rounds, each from a new open (the disciplines are
    // read once per open) to the finished list; giving the list back is no
    // part of opening it.
    bool ok = true;
    int entries = 0;
    double ms = 1e12;
    for (int round = 0; round < rounds; ++round) {
        ItemList<GemoDBString> list;
        QElapsedTimer timer;
        timer.start();
        ok = rulebook.open(path, true) && ok;
        rulebook.categoryList(list);
        ms = std::min(ms, timer.nsecsElapsed() / 1e6);
        entries = list.size();
        ok = ok && entries == disciplineCount * 14;
    }
    bench::report(QStringLiteral("category list of a rulebook with 200,000 disciplines and 200,000 age classes"),
                  ms, goalMs);
    std::printf("category list: %d entries\n", entries);
    if (!ok)
        std::fprintf(stderr, "category list: a round failed\n");
    return ok ? 0 : 1;
}
