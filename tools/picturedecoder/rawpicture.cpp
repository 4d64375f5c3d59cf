#include "decodedpicture.h"

#include <new>

bool RawPicture::allocate(int w, int h, decodingexchange::PixelLayout l)
{
    width = w;
    height = h;
    layout = l;
    try {
        // Cleared: rows a decoder never reaches (a picture cut short) show
        // nothing of the memory a picture decoded before left behind.
        pixels.assign(size_t(bytesPerLine() * h), 0);
    } catch (const std::bad_alloc&) {
        width = height = 0;
        pixels = std::vector<unsigned char>();
        return false;
    }
    return true;
}
