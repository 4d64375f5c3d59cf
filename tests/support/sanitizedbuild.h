#pragma once

#include "pictures/decodingprogram.h"

namespace testsupport {

// True in the AddressSanitizer build: there every allocation records its
// whole stack, so bounds on wall time and memory growth that hold for the
// program say nothing and are not checked.
inline bool sanitizedBuild()
{
    return DecodingProgram::sanitizedBuild();
}

} // namespace testsupport
