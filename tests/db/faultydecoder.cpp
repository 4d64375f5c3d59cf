// A decoding program that misbehaves when a picture's bytes ask it to: the
// tests of PictureDecoder's limits start it in place of the real one. Its
// limits are the ones the program sets for any decoding program; it sets
// none of its own.
//
//   "crash"     ends by a signal
//   "spin"      works without end (the processor-time limit ends it)
//   "hang"      waits without end (the wall-clock limit ends it)
//   "memory"    asks for 4 GB and uses them (the memory limit ends it)
//   "garbage"   answers what is no answer
//   "oversized" answers a picture larger than asked
//   "cut"       answers half a picture, then ends
//   "wait:PATH" (up to a line end; anything may follow) waits until the file
//               PATH exists, then answers the red picture: a test holds the
//               decoding until it has seen a window without its pictures
//   anything else: a red picture of 2 x 2

#include "pictures/picturedecoder.h"
#include "tools/picturedecoder/wholeio.h"

#include <QImage>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool writeAll(const void* data, qint64 length)
{
    return wholeio::writeAll(1, static_cast<const char*>(data), length);
}

bool answerPicture(const QImage& image, bool whole)
{
    PictureDecoder::Answer answer;
    answer.outcome = quint8(PictureReader::Outcome::Read);
    answer.formatLength = 3;
    answer.statedWidth = answer.width = image.width();
    answer.statedHeight = answer.height = image.height();
    answer.imageFormat = qint32(image.format());
    if (!writeAll(&answer, sizeof answer) || !writeAll("png", 3))
        return false;
    return writeAll(image.constBits(), whole ? image.sizeInBytes() : image.sizeInBytes() / 2);
}

} // namespace

int main()
{
    for (;;) {
        PictureDecoder::Request request;
        if (!wholeio::readAll(0, reinterpret_cast<char*>(&request), sizeof request) || request.length > 1024)
            return 0;
        QByteArray bytes(int(request.length), Qt::Uninitialized);
        if (!wholeio::readAll(0, bytes.data(), bytes.size()))
            return 0;
        // A record's stored value, as the program stores it.
        if (request.packing == quint8(RecordPicture::Packing::Stored))
            bytes = qUncompress(bytes);
        if (bytes == "crash") {
            ::raise(SIGSEGV);
        } else if (bytes == "spin") {
            for (volatile unsigned long i = 0;; i = i + 1) {
            }
        } else if (bytes == "hang") {
            for (;;)
                ::pause();
        } else if (bytes == "memory") {
            const size_t size = size_t(4) << 30;
            char* block = static_cast<char*>(std::malloc(size));
            if (!block)
                std::abort();
            std::memset(block, 1, size);
            QImage red(2, 2, QImage::Format_RGB32);
            red.fill(qRgb(block[size - 1] == 1 ? 255 : 0, 0, 0));
            std::free(block);
            if (!answerPicture(red, true))
                return 0;
        } else if (bytes == "garbage") {
            const char noise[sizeof(PictureDecoder::Answer)] = "no answer at all";
            if (!writeAll(noise, sizeof noise))
                return 0;
        } else if (bytes.startsWith("wait:")) {
            const int end = bytes.indexOf('\n');
            const QByteArray gate = bytes.mid(5, end < 0 ? -1 : end - 5);
            while (::access(gate.constData(), F_OK) != 0)
                ::usleep(10 * 1000);
            QImage red(2, 2, QImage::Format_RGB32);
            red.fill(Qt::red);
            if (!answerPicture(red, true))
                return 0;
        } else if (bytes == "oversized") {
            QImage large(request.shownSide + 1, 1, QImage::Format_RGB32);
            large.fill(Qt::red);
            if (!answerPicture(large, true))
                return 0;
        } else if (bytes == "cut") {
            QImage red(64, 64, QImage::Format_RGB32);
            red.fill(Qt::red);
            answerPicture(red, false);
            return 0;
        } else {
            QImage red(2, 2, QImage::Format_RGB32);
            red.fill(Qt::red);
            if (!answerPicture(red, true))
                return 0;
        }
    }
}
