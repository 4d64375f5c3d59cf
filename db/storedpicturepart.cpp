#include "db/storedpicturepart.h"

#include "db/gemodb.h"
#include "pictures/encodedpicture.h"
#include "pictures/picturereader.h"

LogoPart readStoredPicturePart(GemoDB* db, const StoredPictureCell& cell, int maxBytes, QByteArray& text)
{
    if (!db || cell.id == 0)
        return LogoPart::None;
    qint64 total = 0;
    const int before = text.size();
    GemoDB::StoredPart read = db->readStoredPart(cell.table.constData(), cell.column.constData(), cell.id, before,
                                                 maxBytes, EncodedPicture::maxStoredLength, text, total);
    if (read == GemoDB::StoredPart::Read && total < before) {
        // Stored anew, shorter: from the start again.
        text.clear();
        read = db->readStoredPart(cell.table.constData(), cell.column.constData(), cell.id, 0, maxBytes,
                                  EncodedPicture::maxStoredLength, text, total);
    }
    switch (read) {
    case GemoDB::StoredPart::NoValue: text.clear(); return LogoPart::None;
    case GemoDB::StoredPart::Failed: return LogoPart::Failed;
    case GemoDB::StoredPart::Read: break;
    }
    if (total > EncodedPicture::maxStoredLength) {
        text.clear();
        PictureReader::logRefusal(cell.what, "stored value longer than a picture may have");
        return LogoPart::TooLong;
    }
    return text.size() < total ? LogoPart::More : LogoPart::Whole;
}
