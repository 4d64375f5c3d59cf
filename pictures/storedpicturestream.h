#pragma once
// A stored picture value unpacked piece by piece, for a road that writes the
// picture's own bytes out (an export): the value's text (the Base64 of the
// packed bytes, as its column holds it) is undone and inflated a piece at a
// time and each piece handed on, so a value that unpacks to the 32 MB a
// picture may have costs the program a piece, not the picture. Undone and
// unpacked as the decoding program does it (tools/picturedecoder/
// storedunpack): every character outside the Base64 alphabet is passed
// over, the stated length is judged and never allocated, and the stream
// must end within it.

#include <QByteArray>

#include <functional>

class StoredPictureStream
{
public:
    // The bytes handed on at a time (the last piece may be shorter): a
    // multiple of 3, so that the Base64 of the pieces, joined, is the Base64
    // of the whole picture.
    static constexpr int pieceBytes = 3 * 16 * 1024;
    // The first piece's bytes where unpack is asked for a short one (a
    // reader that judges the picture's start before it unpacks the rest):
    // a picture's header and the marks of its format.
    static constexpr int headPieceBytes = 3 * 1024;

    enum class Outcome {
        // Every byte handed on.
        Whole,
        // The value of no picture (empty, or a stated length of 0).
        NoPicture,
        // Damaged, or unpacking beyond maxBytes or its stated length; the
        // pieces handed on before stay handed on.
        Damaged,
        // take asked to stop.
        Stopped,
    };

    // The picture's length the stored text states (its first four packed
    // bytes), read as unpack reads it; -1 while the text holds fewer.
    static qint64 statedBytes(const QByteArray& storedText);
    // The packed bytes the stored text holds, its stated length among
    // them (characters outside the alphabet passed over, as unpack does).
    static qint64 packedBytes(const QByteArray& storedText);

    // Hands the picture's bytes of the stored text to take (a piece and its
    // length; false stops the unpacking); the first piece headPieceBytes
    // long where shortHead is set.
    static Outcome unpack(const QByteArray& storedText, qint64 maxBytes,
                          const std::function<bool(const char*, int)>& take, bool shortHead = false);
};
