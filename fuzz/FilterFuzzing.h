// Shared by the fuzz targets that run stream filters: the check that the
// calling thread's filter buffer was given back after an input.
#pragma once

#include <cstdlib>

#include "Folvex/COS/Filter/FilterCommon.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Fuzzing {

// Aborts unless no holder on this thread has its filter buffer and the
// buffer is not left larger than its standing size.
inline void CheckFilterBufferGivenBack()
{
    if (Filter::IsThreadBufferHeld() || Filter::GetThreadBufferSize() > Filter::GetThreadBufferStandingSize())
        std::abort();
}

} // namespace Fuzzing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
