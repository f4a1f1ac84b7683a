/*
 * Stateless helpers that turn font data and distances into the numbers TJ editing needs; an
 * unusable value counts as no spaces in SpacesIn but is refused in Adjustment.
 */
#include "Folvex/DAL/Content/Text/TextEditing.h"

#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace TextEditing {

std::size_t CodeLength(const Helpers::BasicFont& font, const std::string& bytes, std::size_t at)
{
    return font.CodeLengthAt(bytes, at);
}

double SpaceWidth(const Helpers::BasicFont& font, double fallback, std::string& spaceCode)
{
    spaceCode.clear();
    try {
        font.GetCharCode(std::u16string(1, u' '), spaceCode);
    } catch (const Bastra::Errors& errors) {
        if (errors.empty() || errors.back().code != GetErrorCodeString(ERR_CANNOT_MAP_CHARACTER))
            throw;
        spaceCode.clear();
        return fallback;
    }
    if (spaceCode.empty())
        return fallback;
    return font.GetWidth(spaceCode);
}

std::size_t SpacesIn(double gap, double space)
{
    // The negated comparisons also catch a gap that is not a number, which gives 0.
    if (!std::isfinite(space) || !(space > 0.0) || !(gap >= space))
        return 0;
    const double count = std::floor(gap / space);
    // Compared before the cast, since converting an infinite or oversized double to an integer is
    // undefined.
    if (!(count < static_cast<double>(MaxSpacesPerGap)))
        return MaxSpacesPerGap;
    return static_cast<std::size_t>(count);
}

double Adjustment(double distance, double size, double scaling)
{
    const double divisor = size * scaling;
    // NAN lets one test refuse a zero divisor and an overflow alike. Distance 5 at size 10 and
    // scaling 0.5 gives 1.
    const double a = divisor == 0.0 ? NAN : distance / divisor;
    if (!std::isfinite(a))
        FOLVEX_THROW(ERR_WRONG_PARAM, distance, size, scaling);
    return a;
}

} // namespace TextEditing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
