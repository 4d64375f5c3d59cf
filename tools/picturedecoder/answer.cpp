/*
 * Runs the decoding program's side of the exchange: serveRequests reads each request with
 * readRequest from standard input, turns its bytes into a picture with requestedPicture and hands
 * that to the caller's decoder. A request the unpacking refuses is answered here, so the decoder
 * only sees a picture. writeAnswer copies the format and reason texts into printable stack
 * buffers, fills an Answer header and sends header, texts, colours and pixel bits with writev,
 * picking up after any partial write. giveUpRightsAndGreet writes a Greeting saying whether the
 * rights were given up.
 */
#include "answer.h"

#include "storedunpack.h"
#include "wholeio.h"

#include <cerrno>
#include <string>
#include <sys/uio.h>

namespace {

// Text from a decoder made printable and cut to its bound, in place.
std::string_view printable(std::string_view text, size_t longest, char* into)
{
    // At most longest bytes are copied. Any byte outside 0x20 to 0x7e becomes '?'; one of 0x80 or
    // above fails the test whether char is signed (below 0x20) or not (above 0x7e).
    const size_t length = text.size() < longest ? text.size() : longest;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        into[i] = c < 0x20 || c > 0x7e ? '?' : c;
    }
    return std::string_view(into, length);
}

} // namespace

bool writeAnswer(int fd, const AnswerParts& parts)
{
    using namespace decodingexchange;
    char formatText[maxFormatLength];
    char reasonText[maxReasonLength];
    const std::string_view format = printable(parts.format, maxFormatLength, formatText);
    const std::string_view reason = printable(parts.refusal, maxReasonLength, reasonText);
    Answer answer;
    answer.outcome = std::uint8_t(parts.outcome);
    answer.formatLength = std::uint8_t(format.size());
    answer.reasonLength = std::uint32_t(reason.size());
    answer.statedWidth = parts.statedWidth;
    answer.statedHeight = parts.statedHeight;
    // Pixel fields are filled only for a read picture with positive sides; otherwise they keep
    // Answer's defaults and the colour and bit pieces below are empty.
    const bool read = parts.outcome == Outcome::Read && parts.width > 0 && parts.height > 0;
    if (read) {
        answer.width = parts.width;
        answer.height = parts.height;
        answer.imageFormat = parts.layout;
        answer.sRgb = parts.sRgb ? 1 : 0;
        answer.colourCount = parts.colourCount;
    }
    // The answer in one call: the program waiting for it wakes once.
    iovec pieces[5] = {
        {&answer, sizeof answer},
        {const_cast<char*>(format.data()), format.size()},
        {const_cast<char*>(reason.data()), reason.size()},
        {const_cast<std::uint32_t*>(read ? parts.colours : nullptr), read ? size_t(parts.colourCount) * 4 : 0},
        {const_cast<unsigned char*>(read ? parts.bits : nullptr), read ? size_t(parts.bitsLength) : 0},
    };
    // Example: with a 40-byte header and a 4-byte format, a writev that puts 42 bytes moves past
    // the header, and the format piece then starts 2 bytes in with 2 left.
    iovec* next = pieces;
    int left = 5;
    while (left > 0) {
        // Empty pieces are skipped first, so a put of zero below always means the output is gone.
        if (next->iov_len == 0) {
            ++next;
            --left;
            continue;
        }
        const ssize_t put = ::writev(fd, next, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        size_t done = size_t(put);
        while (left > 0 && done >= next->iov_len) {
            done -= next->iov_len;
            ++next;
            --left;
        }
        if (left > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    return true;
}

bool giveUpRightsAndGreet(sandbox::Threads threads)
{
    using namespace decodingexchange;
    const sandbox::Outcome outcome = sandbox::giveUpRights(threads);
    if (outcome == sandbox::Outcome::Failed) {
        static const char line[] = "the decoding program could not give up its rights; it decodes nothing\n";
        const ssize_t written = ::write(2, line, sizeof line - 1);
        static_cast<void>(written);
        return false;
    }
    Greeting greeting;
    // Any outcome other than Set, short of Failed, is reported as rights kept.
    greeting.rights = std::uint8_t(outcome == sandbox::Outcome::Set ? Rights::GivenUp : Rights::KeptInSanitizerBuild);
    return wholeio::writeAll(1, reinterpret_cast<const char*>(&greeting), sizeof greeting);
}

bool readRequest(int fd, decodingexchange::Request& request, std::string& bytes, int& end)
{
    using namespace decodingexchange;
    // Reset first, so running out of input ends the program with 0.
    end = 0;
    if (!wholeio::readAll(fd, reinterpret_cast<char*>(&request), sizeof request))
        return false;
    const auto packing = Packing(request.packing);
    // A wrong magic value, an unknown packing or a length beyond that packing's bound ends the
    // program with 2 before any bytes are read.
    if (request.magic != requestMagic
        || (packing != Packing::AsGiven && packing != Packing::Stored && packing != Packing::StoredText)
        || std::int64_t(request.length) > maxRequestBytes(packing)) {
        end = 2;
        return false;
    }
    // resize keeps the room of the largest request so far.
    bytes.resize(request.length);
    return wholeio::readAll(fd, &bytes[0], std::int64_t(bytes.size()));
}

int serveRequests(const std::function<bool(std::string_view picture, const decodingexchange::Request& request)>&
                      decodeAndAnswer)
{
    std::string bytes;
    StoredRooms rooms;
    for (;;) {
        decodingexchange::Request request;
        int end = 0;
        if (!readRequest(0, request, bytes, end))
            return end;
        std::string_view picture;
        // bytes and rooms live outside the loop and are reused for every request.
        const StoredUnpacking unpacking = requestedPicture(decodingexchange::Packing(request.packing), bytes,
                                                           decodingexchange::maxBytes, rooms, picture);
        if (!unpacking.refusal.empty()) {
            AnswerParts refused;
            // A refusal past the size bound is TooLarge; any other is Unreadable. The loop then
            // goes on to the next request.
            refused.outcome
                = unpacking.beyond ? decodingexchange::Outcome::TooLarge : decodingexchange::Outcome::Unreadable;
            refused.refusal = unpacking.refusal;
            if (!writeAnswer(1, refused))
                return 0;
            continue;
        }
        // A false from the decoder means the output is gone: the program ends with 0.
        if (!decodeAndAnswer(picture, request))
            return 0;
    }
}
