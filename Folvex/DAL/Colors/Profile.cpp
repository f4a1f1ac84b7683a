/*
 * Closes the Little CMS profile handle it holds when destroyed, and turns the handle's colour
 * space signature into a component count with a flag, or into a pixel format of doubles. Both
 * queries throw ERR_WRONG_PARAM on a null handle or a space they do not list.
 */
#include "Colors.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Colors::Profile::~Profile()
{
    if (m_Handle)
        cmsCloseProfile(m_Handle);
    m_Handle = nullptr;
}

// The flag is true for the two ink spaces, CMY and CMYK, and false for the other listed spaces.
std::tuple<std::uint8_t, bool> Colors::Profile::GetInfo() const
{
    if (!m_Handle)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const cmsColorSpaceSignature signature = cmsGetColorSpace(m_Handle);
    switch (signature) {
    case cmsSigGrayData:
        return std::make_tuple(std::uint8_t(1), false);
    case cmsSigRgbData:
    case cmsSigLabData:
    case cmsSigXYZData:
    case cmsSigLuvData:
    case cmsSigHlsData:
    case cmsSigHsvData:
    case cmsSigYCbCrData:
    case cmsSigYxyData:
        return std::make_tuple(std::uint8_t(3), false);
    case cmsSigLuvKData:
        return std::make_tuple(std::uint8_t(4), false);
    case cmsSigCmyData:
        return std::make_tuple(std::uint8_t(3), true);
    case cmsSigCmykData:
        return std::make_tuple(std::uint8_t(4), true);
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint32_t>(signature));
    }
}

cmsUInt32Number Colors::Profile::GetFormatLCMS(bool alpha) const
{
    if (!m_Handle)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const cmsColorSpaceSignature signature = cmsGetColorSpace(m_Handle);
    cmsUInt32Number format = 0;
    // Takes fewer spaces than GetInfo: CMY, Luv, HSV or YCbCr get a component count there but
    // throw here.
    switch (signature) {
    case cmsSigGrayData:
        format = TYPE_GRAY_DBL;
        break;
    case cmsSigRgbData:
        format = TYPE_RGB_DBL;
        break;
    case cmsSigCmykData:
        format = TYPE_CMYK_DBL;
        break;
    case cmsSigLabData:
        format = TYPE_Lab_DBL;
        break;
    case cmsSigXYZData:
        format = TYPE_XYZ_DBL;
        break;
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint32_t>(signature));
    }
    // The extra channel follows the colour channels, so RGB with alpha is laid out as four doubles
    // a pixel.
    return alpha ? (format | EXTRA_SH(1)) : format;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
