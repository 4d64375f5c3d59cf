#pragma once
// The decoding program's rights, given up once it has loaded what decoding
// needs: a decoder taken over by a crafted picture can then only answer
// wrongly (which the program checks), not read or write the user's files,
// start programs or open connections.

namespace sandbox {

enum class Outcome { Set, SkippedInSanitizerBuild, Failed };

// Whether the program runs threads: the toolkit's decoding program does
// (the toolkit converts and scales on threads of its own); the lean one
// never starts one.
enum class Threads { None, Toolkit };

// From here on the process may only read its requests (standard input),
// write its answers and warnings (standard output and error), manage its
// memory, read the clocks and end, and with Threads::Toolkit start, wait on
// and wake threads of its own (under the same rights). It may not make
// memory executable (no mapping or change of protection with PROT_EXEC: a
// decoder taken over cannot run code it wrote) nor map anything shared.
// Any other call fails with EPERM. Called once, after its decoders
// are loaded. The sanitizer build sets no filter (see sandbox.cpp).
Outcome giveUpRights(Threads threads = Threads::Toolkit);

} // namespace sandbox
