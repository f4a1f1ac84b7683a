// Checks and substitutions that every image goes through before it is
// drawn, shared by the Do operator, inline images and the image
// preparation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// The space the document uses for a device family under these resources
// (its Default space); other families as they are.
inline ADP::ColorSpacePtr SubstituteDeviceSpace(const ADP::ColorSpacePtr& space,
                                                ADP::Dictionary_ResourcePtr resources, Core& core)
{
    switch (space->Family)
    {
    case ADP::ColorSpace::Type::DeviceGray:
        return GetDeviceGrayCS(resources, core);
    case ADP::ColorSpace::Type::DeviceRGB:
        return GetDeviceRGBCS(resources, core);
    case ADP::ColorSpace::Type::DeviceCMYK:
        return GetDeviceCMYKCS(resources, core);
    default:
        return space;
    }
}

// The bytes that height rows of width samples of the components and depth
// take, each row on a whole byte, counted in 64 bits. Samples shorter than
// that are damaged and never read: ERR_PDF_STREAM_CORRUPTED with both
// sizes.
inline void CheckSampleLength(std::uint32_t width, std::uint32_t height, std::uint8_t components,
                              std::uint8_t bits, std::size_t length)
{
    std::uint64_t needed = 0;
    if (__builtin_mul_overflow(Helpers::CalcMinStride(width, components, bits), std::uint64_t(height), &needed) ||
        length < needed)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, static_cast<unsigned long long>(length),
                     static_cast<unsigned long long>(needed));
}

// Whether stream data still carry filters that were not undone: such bytes
// are no samples.
inline bool StillEncoded(const ADP::StreamBase& stream)
{
    return stream.keptEntries.Get("Filter") != nullptr;
}

inline const std::uint8_t* Bytes(const std::string& data)
{
    return reinterpret_cast<const std::uint8_t*>(data.data());
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
