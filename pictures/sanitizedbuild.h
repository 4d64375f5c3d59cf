#pragma once
// Whether the code is built with AddressSanitizer. The sanitizer reserves
// terabytes of shadow memory and needs files and a symbolizer of its own,
// so the decoding program's address-space limit and its filter of system
// calls cannot hold there; both ends ask this one question.

namespace picturesbuild {

constexpr bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace picturesbuild
