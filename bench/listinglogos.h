#pragma once
// The club listing as the user meets it: the time until it is painted with
// its rows, the time until its last logo is filled in, and the longest the
// window did not answer meanwhile (the longest gap between the ticks of a
// timer of a few milliseconds).

#include "address/ui/vereinlisting.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace bench {

struct ListingTimes
{
    double rowsMs = 0;
    double lastLogoMs = 0;
    double longestWaitMs = 0;
    // The same while the stored logos are read from the file.
    double longestReadingWaitMs = 0;
    // The rows and the logos filled in, as expected.
    bool ok = false;
};

// logos: how many rows show a logo at the end (-1: any number).
inline ListingTimes showListing(AddressDB* db, int rows, int logos, int timeoutMs)
{
    ListingTimes times;
    QElapsedTimer timer;
    timer.start();
    VereinListing listing(nullptr, db);
    listing.resize(600, 800);
    listing.grab();
    times.rowsMs = timer.nsecsElapsed() / 1e6;
    QTreeWidget* tree = listing.findChild<QTreeWidget*>();
    if (!tree || tree->topLevelItemCount() != rows)
        return times;
    constexpr int tickMs = 4;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(tickMs);
    QElapsedTimer sinceTick;
    sinceTick.start();
    bool reading = listing.logosToReadFromFile() > 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const double waitedMs = sinceTick.nsecsElapsed() / 1e6;
        times.longestWaitMs = std::max(times.longestWaitMs, waitedMs);
        if (reading)
            times.longestReadingWaitMs = std::max(times.longestReadingWaitMs, waitedMs);
        reading = listing.logosToReadFromFile() > 0;
        sinceTick.restart();
        if (listing.logosToCome() == 0 || timer.elapsed() > timeoutMs)
            loop.quit();
    });
    tick.start();
    if (listing.logosToCome() > 0)
        loop.exec();
    times.lastLogoMs = timer.nsecsElapsed() / 1e6;
    int shown = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (!tree->topLevelItem(i)->icon(3).isNull())
            ++shown;
    times.ok = listing.logosToCome() == 0 && (logos < 0 || shown == logos);
    return times;
}

} // namespace bench
