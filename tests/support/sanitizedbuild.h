#pragma once

namespace testsupport {

// True in the AddressSanitizer build: there every allocation records its
// whole stack, so bounds on wall time and memory growth that hold for the
// program say nothing and are not checked.
inline bool sanitizedBuild()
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

} // namespace testsupport
