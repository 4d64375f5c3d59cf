#pragma once
// A decoding program's answer to one request (pictures/decodingexchange.h),
// written in one call from where its parts lie: no message is put together
// (and allocated, and given back) per picture.

#include "pictures/decodingexchange.h"
#include "sandbox.h"

#include <cstdint>
#include <functional>
#include <string>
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

// Gives up the program's rights (sandbox.h) and says so in its greeting on
// standard output; where the filter did not load it says why on standard
// error and the program ends (with decodingexchange::noRightsGivenUpExit)
// before it reads anything. Returns whether it may go on.
bool giveUpRightsAndGreet(sandbox::Threads threads);

// Reads the next request's header and bytes into bytes (its room kept from
// picture to picture); false at the end of the input or when the request
// is out of order (end: 0 or 2, what the program then ends with).
bool readRequest(int fd, decodingexchange::Request& request, std::string& bytes, int& end);

// Answers the requests on standard input until its end, as both decoding
// programs do: each request's picture (a stored value's text undone and its
// value unpacked first, within a picture's bound; a value that yields none
// is refused here) goes to decodeAndAnswer, false when the output is gone.
// The rooms for the bytes are kept from picture to picture. Returns what
// the program ends with.
int serveRequests(const std::function<bool(std::string_view picture, const decodingexchange::Request& request)>&
                      decodeAndAnswer);
