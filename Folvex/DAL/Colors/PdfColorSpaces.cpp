// The PDF colour spaces that stand for the working spaces, component counts
// and initial colours of typed colour spaces.
#include "Colors.h"

#include <algorithm>
#include <cstddef>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Core/Initialization.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::ColorSpace::Type Family;

// CreateColorSpace writes these three arrays and IsEqualCS compares against them exactly, so
// changing one number stops spaces written earlier from being recognised.
const double WhitePoint[3] = {0.9505, 1.0, 1.089};
const double BlackPoint[3] = {0.0, 0.0, 0.0};
const double CalRGBGamma[3] = {2.2, 2.2, 2.2};

// The XYZ of the red, green and blue primaries of each RGB working space,
// column by column.
const double* CalRGBMatrix(ColorSpace space)
{
    // Each matrix lists X, Y, Z of red, then of green, then of blue. Adding the three entries of
    // one row gives the white point: for sRGB, Y is 0.2126729 + 0.7151522 + 0.072175, about 1.
    static const double sRGB[9] = {0.4124564, 0.2126729, 0.0193339, 0.3575761, 0.7151522,
                                   0.119192,  0.1804375, 0.072175,  0.9503041};
    static const double adobeRGB[9] = {0.5767309, 0.2973769, 0.0270343, 0.185554, 0.6273491,
                                       0.0706872, 0.1881852, 0.0752741, 0.9911085};
    static const double appleRGB[9] = {0.4497288, 0.2446525, 0.0251848, 0.3162486, 0.6720283,
                                       0.1411824, 0.1844926, 0.0833192, 0.9224628};
    // Whatever is neither sRGB nor Adobe RGB gets the Apple matrix, so callers test IsRGB first.
    return space == ColorSpace::SRGB ? sRGB : space == ColorSpace::AdobeRGB ? adobeRGB : appleRGB;
}

double CalGrayGamma(ColorSpace space)
{
    return space == ColorSpace::Gray18 ? 1.8 : 2.2;
}

bool IsWorkingSpace(ColorSpace space)
{
    // This check must come before DefaultOfModel and DeviceFamily, which treat whatever is neither
    // gray nor RGB as CMYK; 0 or 7 would pass there as CMYK.
    return static_cast<int>(space) >= 1 && static_cast<int>(space) <= 6;
}

bool IsGray(ColorSpace space)
{
    return space == ColorSpace::Gray18 || space == ColorSpace::Gray22;
}

bool IsRGB(ColorSpace space)
{
    return space == ColorSpace::SRGB || space == ColorSpace::AdobeRGB || space == ColorSpace::AppleRGB;
}

// The default of the space's colour model, and the device family standing
// for it.
ColorSpace DefaultOfModel(const ColorDefaults& defaults, ColorSpace space)
{
    return IsGray(space) ? defaults.gray : IsRGB(space) ? defaults.rgb : defaults.cmyk;
}

Family DeviceFamily(ColorSpace space)
{
    return IsGray(space) ? Family::DeviceGray : IsRGB(space) ? Family::DeviceRGB : Family::DeviceCMYK;
}

bool Same(const double* a, const double* b, std::size_t count)
{
    // Exact comparison without a tolerance: 1.0891 does not match 1.089.
    return std::equal(a, a + count, b);
}

// An empty range list and one of 0 1 pairs mean the same: the file's reader
// fills an absent Range with those pairs.
bool IsDefaultRange(const std::vector<double>& range)
{
    if (range.empty())
        return true;
    // An odd count cannot be made of pairs, and refusing it here keeps range[i + 1] inside the
    // list in the loop below.
    if (range.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < range.size(); i += 2)
        if (range[i] != 0.0 || range[i + 1] != 1.0)
            return false;
    return true;
}

// True when the embedded profile is byte for byte the CMYK working profile and is described as
// CreateColorSpace describes it. The cheap tests of N, Alternate and Range come first, so the
// profile file is read only when they all pass; a failure to read it leaves as an exception, not
// as false.
bool IsOwnCMYKProfile(const ADP::ColorSpace& space)
{
    if (space.ICCBasedParams.Profile.IsEmpty())
        return false;
    // Kept in memory while its alternate space is loaded.
    const ADP::Memory::AutoLockPtr pin(space.ICCBasedParams.Profile);
    const ADP::Stream_ICC_Profile& profile = *space.ICCBasedParams.Profile.operator->();
    if (profile.N != 4 || profile.Alternate.IsEmpty() || profile.Alternate->Family != Family::DeviceCMYK ||
        !IsDefaultRange(profile.Range))
        return false;
    return profile.data == ReadCMYKProfile();
}

// The value of [low, high] nearest to 0.
double NearestToZero(double low, double high)
{
    // The interval 20 to 100 gives 20, -100 to -10 gives -10, and -128 to 127 gives 0.
    if (low >= 0.0)
        return low;
    if (high <= 0.0)
        return high;
    return 0.0;
}

} // namespace

ADP::ColorSpacePtr Colors::CreateColorSpace(ColorSpace space) const
{
    if (!IsWorkingSpace(space))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(space));
    // The matching switch was read with the defaults, in one hold of the
    // settings: the library changes both only when it is initialised again.
    if (m_Defaults.matchNewToDevice && DefaultOfModel(m_Defaults, space) == space)
        return ADP::ColorSpacePtr(new ADP::ColorSpace(DeviceFamily(space)));

    // The black point is left as the constructor sets it. IsEqualCS expects it to be 0 0 0, so the
    // two depend on that default here and in the RGB branch.
    if (IsGray(space)) {
        ADP::ColorSpacePtr result(new ADP::ColorSpace(Family::CalGray));
        std::copy(WhitePoint, WhitePoint + 3, result->CalGrayParams.WhitePoint);
        result->CalGrayParams.Gamma = CalGrayGamma(space);
        return result;
    }
    if (IsRGB(space)) {
        ADP::ColorSpacePtr result(new ADP::ColorSpace(Family::CalRGB));
        ADP::ColorSpace::CalRGB& params = result->CalRGBParams;
        std::copy(WhitePoint, WhitePoint + 3, params.WhitePoint);
        std::copy(CalRGBGamma, CalRGBGamma + 3, params.Gamma);
        const double* matrix = CalRGBMatrix(space);
        std::copy(matrix, matrix + 9, params.Matrix);
        return result;
    }

    // The profile is read before the stream is registered, so that a
    // missing profile leaves the document as it was.
    ADP::Stream_ICC_ProfilePtr profile(new ADP::Stream_ICC_Profile());
    profile->data = ReadCMYKProfile();
    // N, Alternate and the untouched Range are what IsOwnCMYKProfile tests; a change here needs
    // the same change there.
    profile->N = 4;
    profile->Alternate = ADP::ColorSpacePtr(new ADP::ColorSpace(Family::DeviceCMYK));
    ADP::ColorSpacePtr result(new ADP::ColorSpace(Family::ICCBased));
    // Registered before it is stored in the space, so that the space holds the profile as an
    // indirect object. The space itself is not registered and stays direct.
    m_Document.AddNewObject(profile);
    result->ICCBasedParams.Profile = profile;
    return result;
}

bool Colors::IsEqualCS(ColorSpace space, ADP::ColorSpacePtr pdfSpace)
{
    // Uses what GetColorDefaults returns, not the defaults a manager was built with. To judge a
    // space made by a particular manager, pass that manager's defaults to the other overload.
    return IsEqualCS(GetColorDefaults(), space, pdfSpace);
}

bool Colors::IsEqualCS(const ColorDefaults& settings, ColorSpace space, ADP::ColorSpacePtr pdfSpace)
{
    if (pdfSpace.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!IsWorkingSpace(space))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(space));
    const ADP::ColorSpace& typed = *pdfSpace.operator->();
    // With matching on and sRGB as the RGB default, DeviceRGB counts as sRGB; with Adobe RGB as
    // the default it does not. A failed match is not final: the calibrated or ICC form of the same
    // space is still accepted below.
    if (settings.matchNewToDevice && DefaultOfModel(settings, space) == space && typed.Family == DeviceFamily(space))
        return true;

    if (IsGray(space)) {
        const ADP::ColorSpace::CalGray& params = typed.CalGrayParams;
        // The family is tested first, so the parameters count only in a space of their own family.
        return typed.Family == Family::CalGray && params.Gamma == CalGrayGamma(space) &&
               Same(params.WhitePoint, WhitePoint, 3) && Same(params.BlackPoint, BlackPoint, 3);
    }
    if (IsRGB(space)) {
        const ADP::ColorSpace::CalRGB& params = typed.CalRGBParams;
        return typed.Family == Family::CalRGB && Same(params.Gamma, CalRGBGamma, 3) &&
               Same(params.WhitePoint, WhitePoint, 3) && Same(params.BlackPoint, BlackPoint, 3) &&
               Same(params.Matrix, CalRGBMatrix(space), 9);
    }
    return typed.Family == Family::ICCBased && IsOwnCMYKProfile(typed);
}

std::uint8_t Colors::GetCompNum(const ADP::ColorSpacePtr space)
{
    return ColorSpaceComponents(space);
}

std::uint8_t Colors::GetCompNum(ColorSpace space)
{
    // A value outside the six working spaces fails in the colour model.
    const ColorModel model = GetColorModel(space);
    // An out-of-range value is reported by GetColorModel as an inconsistency, whereas
    // CreateColorSpace and IsEqualCS report a wrong parameter.
    return model == ColorModel::Gray ? 1 : model == ColorModel::RGB ? 3 : 4;
}

// Builds the colour in a local vector and swaps it in at the end. As color is cleared before the
// first check, a failure leaves it empty, never with old or partial components.
void Colors::GetDefaultColor(ADP::ColorSpacePtr space, std::vector<double>& color)
{
    color.clear();
    if (space.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::ColorSpace& typed = *space.operator->();
    std::vector<double> initial;
    switch (typed.Family) {
    case Family::DeviceGray:
    case Family::CalGray:
    case Family::Indexed:
        initial = {0.0};
        break;
    case Family::DeviceRGB:
    case Family::CalRGB:
        initial = {0.0, 0.0, 0.0};
        break;
    case Family::DeviceCMYK:
        initial = {0.0, 0.0, 0.0, 1.0};
        break;
    case Family::Separation:
        initial = {1.0};
        break;
    case Family::DeviceN:
        // One full tint for each colorant, in line with the single 1 of Separation.
        initial.assign(typed.DeviceNParams.ColorantNames.size(), 1.0);
        break;
    case Family::Lab: {
        const double* range = typed.LabParams.Range;
        // The range holds the lowest and highest a, then the lowest and highest b. Lightness
        // starts at 0, while a and b move to the nearest allowed value when 0 is outside their
        // range.
        initial = {0.0, NearestToZero(range[0], range[1]), NearestToZero(range[2], range[3])};
        break;
    }
    case Family::ICCBased: {
        const ADP::Stream_ICC_Profile& profile = *typed.ICCBasedParams.Profile.operator->();
        initial.assign(profile.N, 0.0);
        // Components without a complete pair in Range keep 0. With N = 3 and the range 0 100 -128
        // 127 5 6 the colour is 0 0 5.
        for (std::size_t i = 0; i < initial.size() && 2 * i + 1 < profile.Range.size(); ++i)
            initial[i] = NearestToZero(profile.Range[2 * i], profile.Range[2 * i + 1]);
        break;
    }
    case Family::Pattern:
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(typed.Family));
    }
    color.swap(initial);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
