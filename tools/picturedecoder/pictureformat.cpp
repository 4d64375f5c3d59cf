/*
 * Names a picture's format from its leading bytes, through PictureHeader::formatOf.
 */
#include "pictureformat.h"

#include "pictures/pictureheader.h"

std::string pictureFormat(std::string_view bytes)
{
    return PictureHeader::formatOf(bytes);
}
