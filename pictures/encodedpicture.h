#pragma once
// A picture from outside carried as text: the Base64 text of a settings
// picture, an inline "data:" address in markup. Such a text can be of any
// length, so its length is judged before anything is decoded; what it
// holds is then read by PictureReader like any other picture from outside.

#include "pictures/picturereader.h"

#include <QString>

class QUrl;

class EncodedPicture
{
public:
    // The Base64 text of the largest picture PictureReader reads.
    static constexpr qint64 maxBase64Length = (PictureReader::maxBytes + 2) / 3 * 4;
    // An inline address: its Base64 text and room for the type before it.
    static constexpr qint64 maxAddressLength = maxBase64Length + 1024;
    // The stored text of a picture column (Base64 of its compressed bytes,
    // which the compression makes at most a little longer than the bytes):
    // a longer stored value is never read.
    static constexpr qint64 maxStoredLength =
        (PictureReader::maxBytes + PictureReader::maxBytes / 1000 + 64 + 2) / 3 * 4;

    // The picture of a Base64 text (line breaks allowed). shownSide as
    // PictureReader::readShown (0: at the picture's own size).
    static PictureReader::Picture fromBase64(const QString& text, const char* what, int shownSide = 0);
    // The bytes of a stored logo or icon (compressed, then Base64), at most
    // PictureReader::maxBytes of them; nothing, with the refusal's log line,
    // for a damaged value or one that would unpack beyond that.
    static QByteArray unpackStored(const QString& text, const char* what);

    // Whether name is an inline "data:" address, as the toolkit reads a
    // picture's name (leading blanks make it a file name there).
    static bool isDataAddress(const QString& name);
    // The picture of an inline address, decoded as the toolkit decodes it
    // for a rich text (percent escapes, then Base64 when the type ends in
    // ";base64"). An address the toolkit would read in another way than
    // this (";BASE64", a host) yields no picture.
    static PictureReader::Picture fromDataAddress(const QString& address, const char* what, int shownSide = 0);
    static PictureReader::Picture fromDataAddress(const QUrl& address, const char* what, int shownSide = 0);
    // The picture's bytes of an inline address, as fromDataAddress reads
    // them, for a road that reads many pictures together; false (with the
    // refusal's log line) where fromDataAddress yields no picture before
    // any decoding.
    static bool dataAddressBytes(const QString& address, const char* what, QByteArray& bytes);
};
