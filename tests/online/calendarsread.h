#pragma once
// What the calendar readers keep for the whole run (the entries read and
// the days or years answered), emptied so that each test starts afresh.

#include "online/httphongkongreader.h"
#include "online/httppankracreader.h"
#include "online/httpswissreader.h"
#include "online/httptarvikreader.h"
#include "online/httpzododoreatreader.h"

namespace testsupport {

inline void forgetCalendarsRead()
{
    HttpTarvikReader::cache().clear();
    HttpTarvikReader::answeredDays().clear();
    HttpSwissReader::cache().clear();
    HttpSwissReader::answeredYears().clear();
    HttpZododoreAtReader::cache().clear();
    HttpPankracReader::cache().clear();
    HttpPankracReader::answeredYears().clear();
    HttpHongKongReader::cache().clear();
}

} // namespace testsupport
