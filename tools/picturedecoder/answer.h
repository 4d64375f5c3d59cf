#pragma once
// A decoding program's answer to one request (pictures/decodingexchange.h),
// written in one call from where its parts lie: no message is put together
// (and allocated, and given back) per picture.

#include "pictures/decodingexchange.h"

#include <cstdint>
#include <string_view>

struct AnswerParts
{
    decodingexchange::Outcome outcome = decodingexchange::Outcome::Empty;
    std::string_view format;
    std::string_view refusal;
    int statedWidth = -1;
    int statedHeight = -1;
    bool sRgb = false;
    // A read picture's pixels (the rows as the layout lays them out).
    int width = 0;
    int height = 0;
    std::int32_t layout = 0;
    const std::uint32_t* colours = nullptr;
    std::uint32_t colourCount = 0;
    const unsigned char* bits = nullptr;
    std::int64_t bitsLength = 0;
};

// False when the output is gone.
bool writeAnswer(int fd, const AnswerParts& parts);

// Reads the next request's header and bytes into bytes (its room kept from
// picture to picture); false at the end of the input or when the request
// is out of order (end: 0 or 2, what the program then ends with).
bool readRequest(int fd, decodingexchange::Request& request, std::string& bytes, int& end);
