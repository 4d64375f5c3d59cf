#pragma once
// A stored picture value unpacked in the decoding program, within its
// limits: the packed form the program stores a logo or an icon in (the
// picture's length in four bytes, most significant first, then a zlib
// stream; what the toolkit's qCompress writes). The stated length is
// judged, never allocated: the bytes grow as they inflate and stop at the
// bound, so a value of a few kilobytes that states or unpacks to
// gigabytes costs no more than the bound.

#include <cstdint>
#include <string>
#include <string_view>

struct StoredUnpacking
{
    // Why the value yields no picture's bytes; empty when it does.
    std::string refusal;
    // Refused for unpacking beyond the bound or its stated length (else:
    // damaged).
    bool beyond = false;
};

// The picture's bytes go to bytes (its room kept from picture to picture).
StoredUnpacking unpackStoredValue(std::string_view packed, std::int64_t maxBytes, std::string& bytes);
