#include "picturestructure.h"

#include <cstdint>
#include <string>
#include <string_view>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace picturestructure {

using Verdict = PictureStructure::Verdict;

Verdict refused(const char* why)
{
    Verdict verdict;
    verdict.refusal = why;
    return verdict;
}

// The bytes as given stand.
Verdict accepted()
{
    return Verdict();
}

Verdict rewrittenTo(std::string bytes)
{
    Verdict verdict;
    verdict.rewrittenBytes = std::move(bytes);
    verdict.rewritten = true;
    return verdict;
}

std::uint32_t big32(std::string_view bytes, std::int64_t at)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + at;
    return (std::uint32_t(data[0]) << 24) | (std::uint32_t(data[1]) << 16) | (std::uint32_t(data[2]) << 8) | std::uint32_t(data[3]);
}

int big16(std::string_view bytes, std::int64_t at)
{
    return (int(std::uint8_t(bytes[size_t(at)])) << 8) | int(std::uint8_t(bytes[size_t(at + 1)]));
}

int little16(std::string_view bytes, std::int64_t at)
{
    return int(std::uint8_t(bytes[size_t(at)])) | (int(std::uint8_t(bytes[size_t(at + 1)])) << 8);
}

std::uint32_t little32(std::string_view bytes, std::int64_t at)
{
    return std::uint32_t(little16(bytes, at)) | (std::uint32_t(little16(bytes, at + 2)) << 16);
}

const char pngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int pngSignatureLength = 8;

bool isPng(std::string_view bytes, std::int64_t at = 0)
{
    return std::int64_t(bytes.size()) - at >= pngSignatureLength
        && std::memcmp(bytes.data() + at, pngSignature, pngSignatureLength) == 0;
}

// The chunks kept, each up to the longest its content can be (0: any), a
// colour profile up to the size real ones have.
struct KeptChunk
{
    const char* type;
    std::uint32_t longest;
};
const KeptChunk keptChunks[] = {{"IHDR", 13}, {"PLTE", 768}, {"IDAT", 0}, {"IEND", 0},
                                {"tRNS", 256}, {"gAMA", 4},  {"cHRM", 32}, {"sRGB", 1},
                                {"sBIT", 4},   {"bKGD", 6},  {"pHYs", 9},
                                {"iCCP", std::uint32_t(PictureStructure::maxColourProfileBytes)}};

// -1: a chunk the decoder does not need; else whether this one fits.
int keptChunk(const char* type, std::uint32_t length)
{
    for (const KeptChunk& kept : keptChunks)
        if (std::memcmp(type, kept.type, 4) == 0)
            return kept.longest == 0 || length <= kept.longest ? 1 : 0;
    return -1;
}

// The bits of a PNG pixel as its header states them; a combination the
// decoder refuses counts as the widest.
int pngBitsPerPixel(int bitDepth, int colourType)
{
    int samples = 4;
    switch (colourType) {
    case 0: // grey
    case 3: // palette
        samples = 1;
        break;
    case 2: // colour
        samples = 3;
        break;
    case 4: // grey and alpha
        samples = 2;
        break;
    default:
        break;
    }
    const bool knownDepth = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    return samples * (knownDepth ? bitDepth : 16);
}

// The bytes a PNG's rows take once inflated: a filter byte per row, then
// its packed samples; for an interlaced picture those of its seven passes.
// At most the largest std::int64_t, whatever the header states.
std::int64_t pngRowBytes(std::uint32_t width, std::uint32_t height, int bitsPerPixel, bool interlaced)
{
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const auto rows = [bitsPerPixel](std::int64_t columns, std::int64_t count) {
        if (columns <= 0 || count <= 0)
            return std::int64_t(0);
        const std::int64_t row = 1 + (columns * bitsPerPixel + 7) / 8;
        return count > most / row ? most : count * row;
    };
    if (!interlaced)
        return rows(width, height);
    // Each pass: its first column and row, its steps across and down.
    static constexpr int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::int64_t total = 0;
    for (const auto& pass : passes) {
        const std::int64_t columns = (std::int64_t(width) - pass[0] + pass[2] - 1) / pass[2];
        const std::int64_t count = (std::int64_t(height) - pass[1] + pass[3] - 1) / pass[3];
        const std::int64_t bytes = rows(columns, count);
        total = bytes > most - total ? most : total + bytes;
    }
    return total;
}

// How many bytes a zlib stream fed piece by piece inflates to, counted in
// a small buffer whose contents are dropped, up to a limit. The stream ends
// where the decoder's ends: at its end or at a fault in it.
class InflatedLength
{
public:
    explicit InflatedLength(std::int64_t limit)
        : m_limit(limit)
    {
        // The largest window: no stream the decoder inflates is cut short
        // here by a window smaller than its own.
        m_open = inflateInit2(&m_stream, MAX_WBITS) == Z_OK;
        // Only the length counts here: the check value over the inflated
        // bytes (a fifth of the work) is the decoder's to judge.
        if (m_open)
            inflateValidate(&m_stream, 0);
    }
    ~InflatedLength()
    {
        if (m_open)
            inflateEnd(&m_stream);
    }
    InflatedLength(const InflatedLength&) = delete;
    InflatedLength& operator=(const InflatedLength&) = delete;

    // False as soon as the stream inflates to more than the limit.
    bool feed(const char* data, std::int64_t length)
    {
        while (m_open && length > 0) {
            const uInt piece = uInt(std::min<std::int64_t>(length, std::numeric_limits<int>::max()));
            m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            m_stream.avail_in = piece;
            while (m_open && m_stream.avail_in > 0) {
                m_stream.next_out = m_buffer.data();
                m_stream.avail_out = uInt(m_buffer.size());
                const int result = inflate(&m_stream, Z_NO_FLUSH);
                m_inflated += std::int64_t(m_buffer.size() - m_stream.avail_out);
                if (m_inflated > m_limit)
                    return false;
                if (result != Z_OK) {
                    inflateEnd(&m_stream);
                    m_open = false;
                }
            }
            data += piece;
            length -= piece;
        }
        return true;
    }

private:
    z_stream m_stream{};
    std::array<Bytef, 64 * 1024> m_buffer{};
    std::int64_t m_limit;
    std::int64_t m_inflated = 0;
    bool m_open = false;
};

// A PNG with only the chunks the decoder needs for the pixels (and their
// colours): text and unknown chunks cost a decoder work (compressed text is
// inflated before the first row) and give the program nothing. Its picture
// data inflate to no more than its rows need: the decoder inflates all of
// them, also past the last row.
Verdict vetPng(std::string_view png, bool countData = true)
{
    if (!isPng(png))
        return refused("no PNG signature");
    std::string kept(png.substr(0, pngSignatureLength));
    bool dropped = false;
    // Counting from the first header on: without a header before them, the
    // decoder inflates no picture data.
    std::unique_ptr<InflatedLength> data;
    const auto pictureData = [&data](const char* from, std::int64_t length) {
        return !data || data->feed(from, length);
    };
    std::int64_t at = pngSignatureLength;
    const std::int64_t size = std::int64_t(png.size());
    while (at + 8 <= size) {
        const std::uint32_t length = big32(png, at);
        const char* type = png.data() + at + 4;
        const std::int64_t end = at + 12 + std::int64_t(length);
        const bool critical = (type[0] & 0x20) == 0;
        const int fits = keptChunk(type, length);
        const bool isData = std::memcmp(type, "IDAT", 4) == 0;
        if (critical && fits < 0)
            return refused("PNG chunk the decoder cannot read");
        if (end > size) {
            // Cut short: picture data goes to the decoder as it is, which
            // reads what is there; anything else ends the picture here.
            if (isData) {
                if (!pictureData(type + 4, size - at - 8))
                    return refused("PNG picture data beyond what its rows need");
                kept += png.substr(size_t(at));
            }
            break;
        }
        if (fits == 0 && critical)
            return refused("PNG chunk longer than its content can be");
        if (countData && !data && std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
            const int bits = pngBitsPerPixel(std::uint8_t(type[12]), std::uint8_t(type[13]));
            const std::int64_t rows = pngRowBytes(big32(png, at + 8), big32(png, at + 12), bits, type[16] != 0);
            const std::int64_t most = std::numeric_limits<std::int64_t>::max() - PictureStructure::pngDataSlack;
            data = std::make_unique<InflatedLength>(std::min(rows, most) + PictureStructure::pngDataSlack);
        }
        if (isData && !pictureData(type + 4, length))
            return refused("PNG picture data beyond what its rows need");
        if (fits > 0)
            kept += png.substr(size_t(at), size_t(end - at));
        else
            dropped = true;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        at = end;
    }
    // Whatever follows the end is no part of the picture either.
    dropped = dropped || std::int64_t(kept.size()) != std::int64_t(png.size());
    return dropped ? rewrittenTo(std::move(kept)) : accepted();
}

constexpr int iconHeaderBytes = 6;
constexpr int iconEntryBytes = 16;

// Where an icon entry's picture lies in the file.
struct IconSpan
{
    std::int64_t offset;
    std::int64_t length;
};

// Each entry's picture, within the file and no two sharing bytes; the
// refusal, or nullptr.
const char* iconSpans(std::string_view ico, int count, std::int64_t directoryEnd, std::vector<IconSpan>& spans)
{
    spans.reserve(size_t(count));
    for (int entry = 0; entry < count; ++entry) {
        const std::int64_t at = iconHeaderBytes + std::int64_t(entry) * iconEntryBytes;
        const std::int64_t length = little32(ico, at + 8);
        const std::int64_t offset = little32(ico, at + 12);
        if (offset < directoryEnd || offset + length > std::int64_t(ico.size()))
            return "icon picture beyond the end of the file";
        spans.push_back({offset, length});
    }
    std::vector<IconSpan> byOffset = spans;
    std::sort(byOffset.begin(), byOffset.end(),
              [](const IconSpan& a, const IconSpan& b) { return a.offset < b.offset; });
    for (size_t i = 1; i < byOffset.size(); ++i)
        if (byOffset[i].offset < byOffset[i - 1].offset + byOffset[i - 1].length)
            return "icon entries share their bytes";
    return nullptr;
}

// An icon's bitmap (the header of a device-independent bitmap, whose
// height counts the colour rows and the mask's) of the entry's size; the
// refusal, or nullptr.
const char* iconBitmapRefusal(std::string_view picture, int width, int height)
{
    if (std::int64_t(picture.size()) < 12)
        return "icon bitmap without its header";
    const std::uint32_t headerSize = little32(picture, 0);
    std::int64_t bitmapWidth = 0;
    std::int64_t bitmapHeight = 0;
    if (headerSize == 12) {
        bitmapWidth = little16(picture, 4);
        bitmapHeight = little16(picture, 6);
    } else if (headerSize >= 40 && std::int64_t(picture.size()) >= 16) {
        bitmapWidth = std::int32_t(little32(picture, 4));
        bitmapHeight = std::int32_t(little32(picture, 8));
    } else {
        return "icon bitmap without its header";
    }
    if (bitmapWidth != width || (bitmapHeight != 2 * height && bitmapHeight != height))
        return "icon bitmap of another size than its entry states";
    return nullptr;
}

// One entry's picture judged where it lies: a PNG of the entry's size
// (judged as a PNG, its extras left out), or a bitmap of it.
Verdict vetIconEntry(std::string_view ico, int entry, const IconSpan& span)
{
    const std::int64_t at = iconHeaderBytes + std::int64_t(entry) * iconEntryBytes;
    // A side of 256 is written as 0.
    const int width = std::uint8_t(ico[size_t(at)]) == 0 ? 256 : std::uint8_t(ico[size_t(at)]);
    const int height = std::uint8_t(ico[size_t(at + 1)]) == 0 ? 256 : std::uint8_t(ico[size_t(at + 1)]);
    const std::string_view picture = ico.substr(size_t(span.offset), size_t(span.length));
    if (!isPng(picture)) {
        const char* bitmap = iconBitmapRefusal(picture, width, height);
        return bitmap ? refused(bitmap) : accepted();
    }
    if (std::int64_t(picture.size()) < 24 || std::memcmp(picture.data() + 12, "IHDR", 4) != 0)
        return refused("icon PNG without its header");
    if (big32(picture, 16) != std::uint32_t(width) || big32(picture, 20) != std::uint32_t(height))
        return refused("icon PNG of another size than its entry states");
    return vetPng(picture);
}

// The icon laid out anew: its directory, then each entry's picture, the
// rewritten PNGs in place of theirs. No more bytes than the file and the
// rewritten PNGs: no two entries share theirs.
std::string laidOutIcon(std::string_view ico, std::int64_t directoryEnd, const std::vector<IconSpan>& spans,
                        const std::vector<Verdict>& entries)
{
    std::string laidOut(ico.substr(0, size_t(directoryEnd)));
    for (size_t entry = 0; entry < spans.size(); ++entry) {
        const size_t at = iconHeaderBytes + entry * iconEntryBytes;
        const IconSpan& span = spans[entry];
        const Verdict& verdict = entries[entry];
        const bool own = !verdict.rewritten;
        const std::uint32_t length = std::uint32_t(own ? span.length : verdict.rewrittenBytes.size());
        const std::uint32_t offset = std::uint32_t(std::int64_t(laidOut.size()));
        for (size_t i = 0; i < 4; ++i) {
            laidOut[at + 8 + i] = char((length >> (8 * i)) & 0xff);
            laidOut[at + 12 + i] = char((offset >> (8 * i)) & 0xff);
        }
        if (own)
            laidOut.append(ico.data() + span.offset, size_t(span.length));
        else
            laidOut += verdict.rewrittenBytes;
    }
    return laidOut;
}

// An icon or cursor: each directory entry's picture (a PNG or a BMP
// without its file header) must be the size the entry states, as the
// toolkit takes the entry's size for the picture's; the PNGs go without
// their extras, the file laid out anew around them. Each entry's bytes are
// its own: entries naming the same bytes would have them judged (and the
// decoder decode them) once per entry.
Verdict vetIco(std::string_view ico)
{
    if (std::int64_t(ico.size()) < iconHeaderBytes)
        return refused("icon without its header");
    const int count = little16(ico, 4);
    const std::int64_t directoryEnd = iconHeaderBytes + std::int64_t(count) * iconEntryBytes;
    if (count == 0 || directoryEnd > std::int64_t(ico.size()))
        return refused("icon directory beyond the end of the file");
    if (count > PictureStructure::maxIconEntries)
        return refused("more icon entries than an icon has");
    std::vector<IconSpan> spans;
    if (const char* refusal = iconSpans(ico, count, directoryEnd, spans))
        return refused(refusal);

    // Judged where they lie; only a PNG that loses parts is copied.
    std::vector<Verdict> entries(spans.size());
    bool rewritten = false;
    for (int entry = 0; entry < count; ++entry) {
        Verdict verdict = vetIconEntry(ico, entry, spans[size_t(entry)]);
        if (!verdict.sound())
            return verdict;
        rewritten = rewritten || verdict.rewritten;
        entries[size_t(entry)] = std::move(verdict);
    }
    return rewritten ? rewrittenTo(laidOutIcon(ico, directoryEnd, spans, entries)) : accepted();
}

// The data sub-blocks from at: their bytes without the length bytes;
// at moves past the terminating empty block (or to the end).
std::int64_t subBlocks(std::string_view gif, std::int64_t& at)
{
    std::int64_t total = 0;
    while (at < std::int64_t(gif.size())) {
        const int length = std::uint8_t(gif[size_t(at)]);
        ++at;
        if (length == 0)
            break;
        total += length;
        at += length;
    }
    return total;
}

// Whether a GIF frame's codes make no more than the frame's pixels and a
// few codes after its last one. The codes run through the code table as
// the toolkit's decoder runs them, keeping the length of each string, not
// its pixels. A code the table did not hold when it was made counts as
// the most one code makes in the decoder (its stack of two tables' worth);
// no encoder writes one.
bool gifCodesWithinFrame(std::string_view gif, std::int64_t at, int smallestCodeSize, std::int64_t framePixels)
{
    constexpr int tableSize = 4096;
    constexpr int mostPerCode = 2 * tableSize;
    const int clear = 1 << smallestCodeSize;
    const int end = clear + 1;
    int width = smallestCodeSize + 1;
    int widthLimit = 2 * clear;
    int next = clear + 2;
    bool first = true;
    int previous = 0;
    // The length of each string the table holds (0: not known).
    std::vector<int> lengths(tableSize, 0);
    const auto lengthOf = [&](int code) { return code < clear ? 1 : code < next ? lengths[size_t(code)] : 0; };
    std::int64_t pixels = 0;
    int codesPast = 0;
    std::uint32_t bits = 0;
    int bitCount = 0;
    const std::int64_t size = std::int64_t(gif.size());
    while (at < size) {
        const int block = std::uint8_t(gif[size_t(at)]);
        ++at;
        if (block == 0)
            break;
        for (const std::int64_t blockEnd = std::min(size, at + block); at < blockEnd; ++at) {
            bits |= std::uint32_t(std::uint8_t(gif[size_t(at)])) << bitCount;
            bitCount += 8;
            while (bitCount >= width) {
                const int code = int(bits & ((1u << width) - 1));
                bits >>= width;
                bitCount -= width;
                if (code == clear) {
                    width = smallestCodeSize + 1;
                    widthLimit = 2 * clear;
                    next = clear + 2;
                    first = true;
                    continue;
                }
                // The decoder reads nothing of the frame after its end.
                if (code == end)
                    return true;
                if (pixels >= framePixels && ++codesPast > PictureStructure::maxGifCodesPastFrame)
                    return false;
                if (first) {
                    ++pixels;
                    previous = code;
                    first = false;
                    continue;
                }
                // A code the table does not hold yet stands for the string
                // it learns now: the previous one and its first pixel.
                const int made = code < next ? lengthOf(code) : (lengthOf(previous) > 0 ? lengthOf(previous) + 1 : 0);
                pixels += made > 0 ? made : mostPerCode;
                if (next < tableSize) {
                    const int learnt = lengthOf(previous);
                    lengths[size_t(next)] = learnt > 0 ? learnt + 1 : 0;
                    ++next;
                    if (next >= widthLimit && widthLimit < tableSize) {
                        widthLimit *= 2;
                        ++width;
                    }
                }
                previous = code;
            }
        }
    }
    return true;
}

// A GIF: every frame within the logical screen, no more frames than any
// animation has, no frame with more code bytes than its pixels can need,
// and no frame whose codes make more pixels than it has (the toolkit's
// decoder runs every code, also those past the frame's end, and each code
// may stand for up to 4,096 pixels).
Verdict vetGif(std::string_view gif)
{
    constexpr int screenBytes = 13;
    constexpr int mostCodeBits = 12;
    if (std::int64_t(gif.size()) < screenBytes)
        return accepted();
    const int screenWidth = little16(gif, 6);
    const int screenHeight = little16(gif, 8);
    const int screenFlags = std::uint8_t(gif[10]);
    std::int64_t at = screenBytes;
    if (screenFlags & 0x80)
        at += 3 * (2 << (screenFlags & 7));
    int frames = 0;
    while (at < std::int64_t(gif.size())) {
        const int block = std::uint8_t(gif[size_t(at)]);
        if (block == 0x3b)
            break;
        if (block == 0x21) {
            at += 2;
            subBlocks(gif, at);
            continue;
        }
        if (block != 0x2c || at + 10 > std::int64_t(gif.size()))
            break; // the decoder ends the picture there
        const int left = little16(gif, at + 1);
        const int top = little16(gif, at + 3);
        const int width = little16(gif, at + 5);
        const int height = little16(gif, at + 7);
        const int flags = std::uint8_t(gif[size_t(at + 9)]);
        if (left + width > screenWidth || top + height > screenHeight)
            return refused("GIF frame beyond its screen");
        if (++frames > PictureStructure::maxGifFrames)
            return refused("more GIF frames than an animation has");
        at += 10;
        if (flags & 0x80)
            at += 3 * (2 << (flags & 7));
        if (at >= std::int64_t(gif.size()))
            break;
        const int smallestCodeSize = std::uint8_t(gif[size_t(at)]);
        ++at;
        // The decoder stops at a wider code.
        if (smallestCodeSize > mostCodeBits)
            break;
        const std::int64_t codesAt = at;
        const std::int64_t codeBytes = subBlocks(gif, at);
        const std::int64_t pixels = std::int64_t(width) * height;
        if (codeBytes > pixels * PictureStructure::maxGifCodeBytesPerPixel + PictureStructure::gifCodeBytesSlack)
            return refused("more GIF codes than the frame's pixels need");
        if (!gifCodesWithinFrame(gif, codesAt, smallestCodeSize, pixels))
            return refused("GIF codes past the frame's pixels");
    }
    return accepted();
}

// Where the decoder finds the next marker (after a segment, in or after a
// scan's data), read as libjpeg reads it: any byte but 0xff is skipped, a
// run of 0xff ends in the marker's code, and 0xff 0x00 is no marker (in a
// scan's data a stuffed zero, elsewhere skipped as well). The position of
// the code, or the end.
std::int64_t nextMarkerCode(std::string_view jpeg, std::int64_t at)
{
    const char* data = jpeg.data();
    const std::int64_t size = std::int64_t(jpeg.size());
    while (at < size) {
        const void* found = std::memchr(data + at, 0xff, size_t(size - at));
        if (!found)
            return size;
        at = static_cast<const char*>(found) - data + 1;
        while (at < size && std::uint8_t(data[at]) == 0xff)
            ++at;
        if (at >= size || data[at] != 0)
            return at;
        ++at;
    }
    return size;
}

// A JPEG: its markers found as the decoder finds them, its segments walked
// by their lengths; no more scans than a real progressive picture has.
Verdict vetJpeg(std::string_view jpeg)
{
    if (std::int64_t(jpeg.size()) < 4 || std::uint8_t(jpeg[0]) != 0xff || std::uint8_t(jpeg[1]) != 0xd8)
        return accepted();
    const std::int64_t size = std::int64_t(jpeg.size());
    int scans = 0;
    std::int64_t at = 2;
    while ((at = nextMarkerCode(jpeg, at)) < size) {
        const int marker = std::uint8_t(jpeg[size_t(at)]);
        ++at;
        if (marker == 0xd9)
            break;
        // Markers without a length: restarts, a start, and the codes below
        // the frames' (0x01 to 0xbf), at which the decoder stops or which,
        // met at a restart, it skips to the next marker. Walked over, so no
        // scan behind them goes uncounted.
        if (marker < 0xc0 || (marker >= 0xd0 && marker <= 0xd8))
            continue;
        if (at + 2 > size)
            break;
        // The length counts its own two bytes. The decoder reads a shorter
        // one as the length field alone and reads on from there.
        const int length = big16(jpeg, at);
        if (length < 2)
            return refused("JPEG segment shorter than its length field");
        if (at + length > size)
            break; // cut short: the decoder reads what is there
        at += length;
        if (marker == 0xda && ++scans > PictureStructure::maxJpegScans)
            return refused("more JPEG scans than a real picture has");
    }
    return accepted();
}

} // namespace picturestructure

PictureStructure::Verdict PictureStructure::vet(std::string_view format, std::string_view bytes, PngData pngData)
{
    std::string lower(format);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    if (lower == "png")
        return picturestructure::vetPng(bytes, pngData == PngData::CountedHere);
    if (lower == "ico" || lower == "cur")
        return picturestructure::vetIco(bytes);
    if (lower == "gif")
        return picturestructure::vetGif(bytes);
    if (lower == "jpeg" || lower == "jpg")
        return picturestructure::vetJpeg(bytes);
    return picturestructure::accepted();
}
