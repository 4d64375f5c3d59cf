#pragma once
// How long a test waits for another process (its start, a line it writes,
// its end) or for work that goes at the machine's pace (a server of the
// test's own, a decoding program): far beyond what it takes on an idle
// machine, so that the sanitized build on a busy machine passes, and below
// the test's own time-out, so that a hang still fails with the test's own
// message. A wait for what must not happen is no such wait.

namespace testsupport {

constexpr int machineWaitMs = 180 * 1000;

} // namespace testsupport
