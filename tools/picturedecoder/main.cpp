// The lean decoding program: reads pictures from its input, one request at
// a time, and writes each one's pixels at the size asked, or its refusal,
// or "for the toolkit", to its output (the exchange:
// pictures/decodingexchange.h). It links no part of the toolkit (it starts
// in a few milliseconds) and decodes everyday PNGs and JPEGs; the program
// hands the others to the toolkit's decoding program (toolkitmain.cpp). It
// ends at the end of its input; the program that started it set its
// limits. Once it has loaded its decoders it gives up every other right
// (sandbox.h).

#include "answer.h"
#include "leandecoding.h"

#include <string>
#include <unistd.h>

namespace {

using decodingexchange::Outcome;

bool answer(const DecodedPicture& picture)
{
    AnswerParts parts;
    parts.outcome = picture.outcome;
    parts.format = picture.format;
    parts.refusal = picture.refusal;
    parts.statedWidth = picture.statedWidth;
    parts.statedHeight = picture.statedHeight;
    parts.sRgb = picture.sRgb;
    const RawPicture& image = picture.image;
    if (picture.outcome == Outcome::Read && !image.isNull()) {
        parts.width = image.width;
        parts.height = image.height;
        parts.layout = std::int32_t(image.layout);
        parts.colours = image.colours.data();
        parts.colourCount = std::uint32_t(image.colours.size());
        parts.bits = image.pixels.data();
        parts.bitsLength = std::int64_t(image.pixels.size());
    }
    return writeAnswer(1, parts);
}

} // namespace

int main()
{
    loadLeanDecoders();
    // Never a picture decoded with the rights kept.
    if (!giveUpRightsAndGreet(sandbox::Threads::None))
        return decodingexchange::noRightsGivenUpExit;
    return serveRequests([](std::string_view picture, const decodingexchange::Request& request) {
        return answer(decodeLean(picture, request.longestSide, request.shownSide));
    });
}
