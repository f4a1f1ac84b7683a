// Helpers that the colour conversion of single colours and the conversion of
// whole images share: the colours of the special colorants "All" and "None",
// the direct mapping of process colorants, and the guards that keep chains
// of base and alternate spaces finite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/DAL/Colors/WorkingSpaces.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The colour of each tint of the colorant "All" in the target: 1 − t for
// gray, 1 − t three times for RGB, t four times for CMYK, unclamped. Writes
// count × the target's component count values. A target outside the six
// working spaces is ERR_INCONSISTENCY carrying it.
void GetTint(ColorSpace target, const double* tints, std::uint32_t count, double* output);

// Fills count values with the colour of the colorant "None": 1.0 for gray
// and RGB, 0.0 for CMYK. A target outside the six working spaces is
// ERR_INCONSISTENCY carrying it.
void GetNone(ColorSpace target, double* output, std::size_t count);

// True when every name is a process colorant ("Cyan", "Magenta", "Yellow",
// "Black", exact case), with the process index 0 to 3 of each name in
// order; false, with an empty list, at the first other name. No names give
// true and an empty list.
bool GetCMYKColorants(const std::vector<std::string>& names, std::vector<int>& indices);

// How deep conversions may nest through base and alternate spaces. A
// well-formed chain is at most a few levels deep (Indexed, then a
// Separation base, then an ICC-based alternate and its own alternate).
constexpr unsigned MaxColorSpaceNesting = 16;

// Counts one level of nested conversion on this thread for its lifetime;
// the level beyond MaxColorSpaceNesting is ERR_PDF_STRUCTURE carrying the
// depth. Every conversion that descends into a base or alternate space
// holds one, so a space that names itself, however indirectly, ends in an
// error instead of exhausting the stack.
class ColorSpaceNesting
{
public:
    ColorSpaceNesting();
    ~ColorSpaceNesting();
    ColorSpaceNesting(const ColorSpaceNesting&) = delete;
    ColorSpaceNesting& operator=(const ColorSpaceNesting&) = delete;
};

// Checks the base of an Indexed space or the alternate of a Separation,
// DeviceN or ICC-based space before a conversion descends into it. An empty
// handle, an Indexed space whose base is Pattern or Indexed, a Separation
// or DeviceN space whose alternate is a special family (Indexed, Pattern,
// Separation, DeviceN) and an ICC-based space whose alternate is Pattern are
// ERR_PDF_STRUCTURE carrying the two families.
void CheckNestedSpace(ADP::ColorSpace::Type parent, const ADP::ColorSpacePtr& nested);

// The lookup table of an Indexed space: the data of its stream when it has
// one (pin the stream while the result is in use), else its byte string.
const std::string& IndexedLookup(const ADP::ColorSpace& space);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
