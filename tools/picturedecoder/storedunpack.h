#pragma once
// A stored picture value unpacked in the decoding program, within its
// limits: the packed form the program stores a logo or an icon in (the
// picture's length in four bytes, most significant first, then a zlib
// stream; what the toolkit's qCompress writes). The stated length is
// judged, never allocated: the bytes grow as they inflate and stop at the
// bound, so a value of a few kilobytes that states or unpacks to
// gigabytes costs no more than the bound.

#include "pictures/decodingexchange.h"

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

// The Base64 of a stored value's text undone as the toolkit undoes it
// (QByteArray::fromBase64): every character of the alphabet gives its six
// bits, every other one (line breaks, padding wherever it stands) is passed
// over. The bytes go to bytes (its room kept).
void undoBase64(std::string_view text, std::string& bytes);

// What a request carries, made the picture's bytes: as given, or a stored
// value (from its text where the program sent that) unpacked within
// maxBytes. A stored value of no picture gives no bytes and no refusal.
// The rooms are kept from picture to picture; picture points into them or
// into sent.
struct StoredRooms
{
    std::string packed;
    std::string unpacked;
};
StoredUnpacking requestedPicture(decodingexchange::Packing packing, std::string_view sent, std::int64_t maxBytes,
                                 StoredRooms& rooms, std::string_view& picture);
