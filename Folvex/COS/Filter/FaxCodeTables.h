// The run-length codes of fax coding: terminating codes for runs of 0 to 63
// pixels and make-up codes for multiples of 64 up to 2560, per colour.
#pragma once

#include <cstdint>

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {
namespace Fax {

struct RunCode
{
    std::uint16_t run;    // pixels the code stands for
    std::uint8_t length;  // code length in bits, 2 to 13
    std::uint16_t bits;   // the code, right-aligned, first bit most significant
};

// Index i holds the code of run i.
extern const RunCode WhiteTerminatingCodes[64];
extern const RunCode BlackTerminatingCodes[64];
// Index i holds the code of run 64 × (i + 1).
extern const RunCode WhiteMakeUpCodes[40];
extern const RunCode BlackMakeUpCodes[40];

constexpr int MaxMakeUpRun = 2560;

} // namespace Fax
} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
