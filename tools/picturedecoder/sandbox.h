#pragma once
// The decoding program's rights, given up once it has loaded what decoding
// needs: a decoder taken over by a crafted picture can then only answer
// wrongly (which the program checks), not read or write the user's files,
// start programs or open connections.

namespace sandbox {

enum class Outcome { Set, SkippedInSanitizerBuild, Failed };

// Whether the program runs threads: the toolkit's decoding program does
// (the toolkit converts colours on threads of its own, all started before
// its rights are given up: see conversionThreads); the lean one has none.
enum class Threads { None, Toolkit };

// The toolkit's threads for converting colours, at most (its global pool,
// started whole before the filter and kept for the program's life).
// Measured: its decoders and picture plugins start no thread (BMP of
// 10,000 x 3,200, GIF, icons, JPEG: the program stays at one thread); the
// colour conversion of a large picture (a PNG of 2,000 x 2,000 of wide
// primaries shown whole) spreads over the pool, one thread a core (8 on a
// machine of 8 cores, 9 threads in all). Four keep most of that speed.
constexpr int conversionThreads = 4;

// From here on the process may only read its requests (standard input),
// write its answers and warnings (standard output and error), manage its
// memory, read the clocks and end, and with Threads::Toolkit wait on and
// wake the threads it runs already. It starts no thread and no process:
// a decoder taken over cannot keep thousands of sleeping threads (which
// use no processor time, so no limit of it would end them). It may not make
// memory executable (no mapping or change of protection with PROT_EXEC: a
// decoder taken over cannot run code it wrote) nor map anything shared.
// Any other call fails with EPERM. Called once, after its decoders
// are loaded. The sanitizer build sets no filter (see sandbox.cpp).
Outcome giveUpRights(Threads threads = Threads::Toolkit);

} // namespace sandbox
