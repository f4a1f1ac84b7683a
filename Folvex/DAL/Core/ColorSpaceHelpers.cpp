/*
 * Settles colour-space questions from the family of a space and, where needed, its component
 * count. The three device getters share one search, GetDeviceCS, steered by a small constant
 * record per model: resources first, then the catalog, then a new device space. GetBestCSMatch
 * follows Indexed bases down to another family and maps that to a working space, taking the
 * library defaults for device families. The two comparisons at the end need neither a document nor
 * the library settings.
 */
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"

#include <cstddef>

#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/Initialization.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

std::uint8_t ColorSpaceComponents(const ADP::ColorSpacePtr space)
{
    const ADP::ColorSpace::Type family = space->Family;
    if (family == ADP::ColorSpace::Type::Pattern)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Compared as unsigned, so a negative code would also land above the last known family and be
    // refused.
    if (static_cast<std::uint32_t>(family) > static_cast<std::uint32_t>(ADP::ColorSpace::Type::DeviceN))
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(family));
    // An 8-bit count cannot hold more colorants: refused, never wrapped.
    const std::size_t count = ADP::ColorSpace::ComponentCount(space);
    // Without this test the cast would turn 256 into 0 and 259 into 3, which could pass for an RGB
    // space.
    if (count > 255)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(count));
    return static_cast<std::uint8_t>(count);
}

namespace {

typedef ADP::ColorSpace::Type Family;

// What tells the three Default entries apart.
struct DefaultEntry
{
    const char* name;                                         // in the resources' ColorSpace map
    // A pointer to member, so one search can read whichever catalog entry the record names.
    ADP::AssignedValue<ADP::ColorSpacePtr> ADP::Dictionary_Catalog::*catalogEntry; // the catalog's entry of the same name
    std::uint8_t components;
    Family device; // made when no entry qualifies
};

const DefaultEntry DefaultGray{"DefaultGray", &ADP::Dictionary_Catalog::defaultGray, 1, Family::DeviceGray};
const DefaultEntry DefaultRGB{"DefaultRGB", &ADP::Dictionary_Catalog::defaultRGB, 3, Family::DeviceRGB};
const DefaultEntry DefaultCMYK{"DefaultCMYK", &ADP::Dictionary_Catalog::defaultCMYK, 4, Family::DeviceCMYK};

// The family is tested first, so that a Pattern space is never counted. A
// family the layer does not know cannot be counted either and is passed
// over like them, so a damaged entry does not fail the page.
bool Qualifies(const ADP::ColorSpacePtr& candidate, std::uint8_t components)
{
    if (candidate.IsEmpty())
        return false;
    const Family family = candidate->Family;
    if (family == Family::Lab || family == Family::Indexed || family == Family::Pattern || family == Family::Other)
        return false;
    // Errors of the count are not caught here, so they reach the caller instead of moving the
    // search on to the next candidate.
    return ColorSpaceComponents(candidate) == components;
}

// Each step is tried only when the one before gave nothing that qualifies: a three-component
// DefaultGray in the resources is skipped and the catalog's is tested next.
ADP::ColorSpacePtr GetDeviceCS(const ADP::Dictionary_ResourcePtr& resources, Core& core, const DefaultEntry& entry)
{
    if (!resources.IsEmpty()) {
        const auto& spaces = resources->colorSpace.values;
        const auto found = spaces.find(entry.name);
        if (found != spaces.end() && Qualifies(found->second, entry.components))
            return found->second;
    }
    if (!core.m_Catalog.IsEmpty()) {
        const ADP::ColorSpacePtr candidate = (*core.m_Catalog).*entry.catalogEntry;
        if (Qualifies(candidate, entry.components))
            return candidate;
    }
    return ADP::ColorSpacePtr(new ADP::ColorSpace(entry.device));
}

Family RequireFamily(const ADP::ColorSpacePtr& space)
{
    if (space.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return space->Family;
}

} // namespace

ADP::ColorSpacePtr GetDeviceGrayCS(ADP::Dictionary_ResourcePtr resources, Core& core)
{
    return GetDeviceCS(resources, core, DefaultGray);
}

ADP::ColorSpacePtr GetDeviceRGBCS(ADP::Dictionary_ResourcePtr resources, Core& core)
{
    return GetDeviceCS(resources, core, DefaultRGB);
}

ADP::ColorSpacePtr GetDeviceCMYKCS(ADP::Dictionary_ResourcePtr resources, Core& core)
{
    return GetDeviceCS(resources, core, DefaultCMYK);
}

bool IsDeviceColorSpace(ADP::ColorSpacePtr space)
{
    const Family family = RequireFamily(space);
    return family == Family::DeviceGray || family == Family::DeviceRGB || family == Family::DeviceCMYK;
}

bool IsSpecialColorSpace(const ADP::ColorSpacePtr space)
{
    const Family family = RequireFamily(space);
    return family == Family::Indexed || family == Family::Pattern || family == Family::Separation ||
           family == Family::DeviceN;
}

bool GetBestCSMatch(ADP::ColorSpacePtr space, ColorSpace& match)
{
    // An Indexed space answers as its base; bases come from the file, so the
    // chain is guarded like every other walk.
    ADP::TreeNodes::VisitedNodes visited;
    for (std::size_t depth = 0;; ++depth) {
        // Runs for each base too, so an Indexed space without a base fails here on the next round.
        const Family family = RequireFamily(space);
        if (family != Family::Indexed)
            break;
        // Entered before the step to the base, so a chain that comes back to an earlier space is
        // stopped with an error rather than followed for ever.
        visited.Enter(space, depth);
        space = space->IndexedParams.Base;
    }
    const Family family = space->Family;
    // The result is written only once a family is accepted; the two throwing cases leave the
    // caller's value as it was.
    switch (family) {
    case Family::DeviceGray:
        match = GetDefaultGrayCS();
        return true;
    case Family::DeviceRGB:
        match = GetDefaultRGBCS();
        return true;
    case Family::DeviceCMYK:
        match = GetDefaultCMYKCS();
        return true;
    case Family::CalGray:
        match = ColorSpace::Gray18;
        return false;
    case Family::CalRGB:
    case Family::Lab:
    case Family::ICCBased:
    case Family::Separation:
    case Family::DeviceN:
        match = ColorSpace::SRGB;
        return false;
    case Family::Pattern:
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint32_t>(family));
    }
}

ColorModel GetColorModel(const ColorSpace space)
{
    switch (space) {
    case ColorSpace::Gray18:
    case ColorSpace::Gray22:
        return ColorModel::Gray;
    case ColorSpace::SRGB:
    case ColorSpace::AdobeRGB:
    case ColorSpace::AppleRGB:
        return ColorModel::RGB;
    case ColorSpace::CMYK:
        return ColorModel::CMYK;
    }
    // An enum can hold a cast number such as 7, which matches no case and ends up here.
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(space));
}

bool IsEqualModeAndColor(bool mode1, const std::vector<double>& color1, bool mode2,
                         const std::vector<double>& color2)
{
    // Must come before the general comparison, which would call two unused paints different when
    // their leftover colours are, say, {1} and {0}.
    if (!mode1 && !mode2)
        return true;
    // Element-wise ==, so NaN equals nothing.
    return mode1 == mode2 && color1 == color2;
}

bool IsEqualModeAndColor(FillMode mode1, const std::vector<double>& color1, FillMode mode2,
                         const std::vector<double>& color2)
{
    if (mode1 == FillMode::None && mode2 == FillMode::None)
        return true;
    // EvenOdd and NonZeroWinding are both on yet differ, so equal colours do not make them equal.
    return mode1 == mode2 && color1 == color2;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
