#pragma once
// The decoding program's rights, given up once it has loaded what decoding
// needs: a decoder taken over by a crafted picture can then only answer
// wrongly (which the program checks), not read or write the user's files,
// start programs or open connections.

namespace sandbox {

enum class Outcome { Set, SkippedInSanitizerBuild, Failed };

// From here on the process may only read its requests (standard input),
// write its answers and warnings (standard output and error), manage its
// memory, start, wait on and wake threads of its own (under the same
// rights), read the clocks and end. Any other call fails with EPERM. Called once, after loadDecoders().
Outcome giveUpRights();

} // namespace sandbox
