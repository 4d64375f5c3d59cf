/*
 * Reads the next part of a stored picture's Base64 text through GemoDB::readStoredPart, passing
 * the length already held as the offset, and maps the outcome onto LogoPart. A value stored anew
 * since the earlier parts is read once more from offset 0 in the same call.
 */
#include "db/storedpicturepart.h"

#include "db/gemodb.h"
#include "pictures/encodedpicture.h"
#include "pictures/picturereader.h"

LogoPart readStoredPicturePart(GemoDB* db, const StoredPictureCell& cell, int maxBytes, StoredPictureText& read)
{
    if (!db || cell.id == 0)
        return LogoPart::None;
    QByteArray& text = read.text;
    qint64 total = 0;
    GemoDB::StoredPart part = db->readStoredPart(cell.table.constData(), cell.column.constData(), cell.id,
                                                 text.size(), maxBytes, EncodedPicture::maxStoredLength, text,
                                                 total, read.readIn);
    // If the restart reports Changed again, the switch below returns Failed, so a single call
    // restarts at most once.
    if (part == GemoDB::StoredPart::Changed) {
        // Stored anew meanwhile: from the start again.
        text.clear();
        part = db->readStoredPart(cell.table.constData(), cell.column.constData(), cell.id, 0, maxBytes,
                                  EncodedPicture::maxStoredLength, text, total, read.readIn);
    }
    switch (part) {
    case GemoDB::StoredPart::NoValue: read.clear(); return LogoPart::None;
    case GemoDB::StoredPart::Changed:
    case GemoDB::StoredPart::Failed: return LogoPart::Failed;
    case GemoDB::StoredPart::Read: break;
    }
    // total is the stored value's full length. The check comes after a successful read, so clear()
    // drops any part that was already appended.
    if (total > EncodedPicture::maxStoredLength) {
        read.clear();
        PictureReader::logRefusal(cell.what, "stored value longer than a picture may have");
        return LogoPart::TooLong;
    }
    // For example, total 5000 with 4096 bytes now held gives More, and the next call reads from
    // offset 4096.
    return text.size() < total ? LogoPart::More : LogoPart::Whole;
}
