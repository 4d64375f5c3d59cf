#include "decodedpicture.h"

#include <new>

bool RawPicture::allocate(int w, int h, decodingexchange::PixelLayout l)
{
    width = w;
    height = h;
    layout = l;
    try {
        pixels.assign(size_t(bytesPerLine() * h), 0);
    } catch (const std::bad_alloc&) {
        width = height = 0;
        pixels = std::vector<unsigned char>();
        return false;
    }
    return true;
}
