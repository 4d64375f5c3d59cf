#include "leandecoding.h"

#include "colourprofile.h"
#include "jpegdecoder.h"
#include "pictureformat.h"
#include "picturestructure.h"
#include "pngstream.h"
#include "smallpictures.h"

namespace {

using decodingexchange::Outcome;

DecodedPicture refused(DecodedPicture picture, Outcome outcome, const char* why)
{
    picture.outcome = outcome;
    picture.image = RawPicture();
    picture.refusal = why;
    return picture;
}

// A PNG's pixels kept as they are where its colours are sRGB's or unstated;
// any other goes to the toolkit's decoding program, which converts them.
DecodedPicture judgedColours(DecodedPicture picture, const pngstream::Colours& colours)
{
    using Kind = pngstream::Colours::Kind;
    switch (colours.kind) {
    case Kind::Unstated:
        return picture;
    case Kind::SRgb:
        picture.sRgb = true;
        return picture;
    case Kind::Profile:
        switch (judgeProfile(colours.profile)) {
        case ProfileColours::SRgb:
            picture.sRgb = true;
            return picture;
        case ProfileColours::SRgbPrimaries:
            return picture;
        case ProfileColours::Other:
            break;
        }
        break;
    case Kind::Primaries:
        break;
    }
    return refused(std::move(picture), Outcome::ForToolkit, "PNG colours to convert");
}

} // namespace

DecodedPicture decodeLean(std::string_view bytes, int longestSide, int shownSide)
{
    DecodedPicture picture;
    if (bytes.empty()) {
        picture.outcome = Outcome::Empty;
        return picture;
    }
    if (std::int64_t(bytes.size()) > decodingexchange::maxBytes)
        return refused(picture, Outcome::TooLarge, "more bytes than a picture may have");
    // The format from the content alone: a file name or suffix decides
    // nothing.
    picture.format = pictureFormat(bytes);
    if (picture.format.empty())
        return refused(picture, Outcome::Unreadable, "no known picture format");
    if (!decodingexchange::isRasterFormat(picture.format))
        return refused(picture, Outcome::NotRaster, "not a raster picture");
    const bool png = picture.format == "png";
    if (!png && picture.format != "jpeg")
        return refused(picture, Outcome::ForToolkit, "a format for the toolkit");
    // The container before the decoder. The PNG decoder counts the picture
    // data itself as it inflates them.
    const PictureStructure::Verdict structure = PictureStructure::vet(
        picture.format, bytes, png ? PictureStructure::PngData::CountedByDecoder : PictureStructure::PngData::CountedHere);
    if (!structure.sound())
        return refused(picture, Outcome::Overworked, structure.refusal);
    if (!png)
        return jpegdecoder::decode(structure.bytes(bytes), longestSide, shownSide);
    pngstream::Colours colours;
    picture = pngstream::decode(structure.bytes(bytes), longestSide, shownSide, colours);
    if (picture.outcome != Outcome::Read)
        return picture;
    return judgedColours(std::move(picture), colours);
}

void loadLeanDecoders()
{
    prepareProfiles();
    // A small picture of each kind once, shown and at its own size: the
    // libraries make their tables on first use.
    static const unsigned char png[] = {
        0x89, 'P',  'N',  'G',  '\r', '\n', 0x1a, '\n', 0x00, 0x00, 0x00, 0x0d, 'I',  'H',  'D',
        'R',  0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
        0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 'I',  'D',  'A',  'T',  0x78, 0x9c, 0x63, 0x38,
        0x21, 0x22, 0xd2, 0x00, 0xc2, 0x0c, 0x30, 0x06, 0x00, 0x35, 0x82, 0x05, 0xc1, 0xe3, 0x01,
        0x15, 0x39, 0x00, 0x00, 0x00, 0x00, 'I',  'E',  'N',  'D',  0xae, 0x42, 0x60, 0x82};
    const std::string_view pngBytes(reinterpret_cast<const char*>(png), sizeof png);
    decodeLean(pngBytes, decodingexchange::maxSide, 1);
    decodeLean(pngBytes, decodingexchange::maxSide, 0);
    decodeLean(smallpictures::jpeg, decodingexchange::maxSide, 1);
    decodeLean(smallpictures::jpeg, decodingexchange::maxSide, 0);
}
