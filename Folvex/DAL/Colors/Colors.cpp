/*
 * Supplies the Little CMS profiles that colour conversion runs on. The constructor fixes the
 * default gray and RGB profiles and loads the CMYK one, while the other gray and RGB working
 * profiles are built on demand in slots that threads share. A typed PDF space is answered with a
 * shared default for the device families and with a newly made profile for the calibrated, Lab and
 * ICC-based ones. Because working profiles are recognised by address, code here must hand out the
 * stored object and never an equal copy.
 */
#include "Colors.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Colors/TransformCache.h"
#include "Folvex/DAL/Core/CoreServices.h"
#include "Folvex/DAL/Core/Initialization.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Lets a curve be freed on each way out, including a throw while a profile is being made from it;
// unique_ptr does not call it for null.
struct ToneCurveDeleter
{
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
typedef std::unique_ptr<cmsToneCurve, ToneCurveDeleter> ToneCurve;

ToneCurve BuildGamma(double gamma)
{
    ToneCurve curve(cmsBuildGamma(nullptr, gamma));
    if (!curve)
        FOLVEX_THROW(ERR_UNKNOWN);
    return curve;
}

// Takes over the handle and turns a failed creation into an exception, so a profile from here
// always has a handle. Code that must tolerate an empty handle has to construct Profile itself.
Colors::ProfilePtr Wrap(cmsHPROFILE handle)
{
    if (!handle)
        FOLVEX_THROW(ERR_UNKNOWN);
    return std::make_shared<Colors::Profile>(handle);
}

cmsCIExyY D65()
{
    cmsCIExyY whitePoint;
    if (!cmsWhitePointFromTemp(&whitePoint, 6504))
        FOLVEX_THROW(ERR_UNKNOWN);
    return whitePoint;
}

Colors::ProfilePtr GrayProfile(double gamma)
{
    const cmsCIExyY whitePoint = D65();
    const ToneCurve curve = BuildGamma(gamma);
    // The profile keeps its own copy of the curve, so the local one may be freed on return.
    return Wrap(cmsCreateGrayProfile(&whitePoint, curve.get()));
}

// An RGB profile of D65 white and one tone curve for all three channels.
Colors::ProfilePtr RGBProfile(const cmsCIExyYTRIPLE& primaries, double gamma)
{
    const cmsCIExyY whitePoint = D65();
    const ToneCurve curve = BuildGamma(gamma);
    // The three entries borrow one pointer; ownership stays with curve, which frees it once.
    cmsToneCurve* const curves[3] = {curve.get(), curve.get(), curve.get()};
    return Wrap(cmsCreateRGBProfile(&whitePoint, &primaries, curves));
}

// The chromaticity of an XYZ value; false when it names none (a sum of 0 or
// less, or values that are not finite), which would make the engine divide
// by zero.
bool ToxyY(const double* xyz, cmsCIExyY& xyY)
{
    // For X 0.9505, Y 1, Z 1.089 the sum is 3.0395, giving x = 0.9505 / 3.0395 = 0.3127 and y = 1
    // / 3.0395 = 0.3290, with Y kept at 1.
    const double sum = xyz[0] + xyz[1] + xyz[2];
    if (!std::isfinite(sum) || !(sum > 0.0))
        return false;
    const cmsCIEXYZ value = {xyz[0], xyz[1], xyz[2]};
    cmsXYZ2xyY(&xyY, &value);
    // A positive but extremely small sum passes the first test, yet its reciprocal can overflow to
    // infinity, so the results are tested as well.
    return std::isfinite(xyY.x) && std::isfinite(xyY.y) && std::isfinite(xyY.Y);
}

// Reports the offending numbers as a syntax warning and returns, leaving the caller to go on with
// a default profile.
template <class... Values>
void Warn(Values... values)
{
    COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, values...)));
}

} // namespace

Colors::Colors(ADP::Document& document, Functions& functions) : Colors(document, functions, GetColorDefaults())
{
}

namespace {

void DeleteColorManager(Colors* colors)
{
    delete colors;
}

} // namespace

CoreService<Colors> MakeColorManager(ADP::Document& document, Functions& functions)
{
    return CoreService<Colors>(new Colors(document, functions), &DeleteColorManager);
}

Colors::Colors(ADP::Document& document, Functions& functions, const ColorDefaults& defaults)
    : m_Document(document), m_Functions(functions), m_Defaults(defaults), m_Transforms(new TransformCache())
{
    // Checked before Working is called, which would accept any working space, even an RGB one, as
    // the default gray.
    if (m_Defaults.gray != ColorSpace::Gray22 && m_Defaults.gray != ColorSpace::Gray18)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(m_Defaults.gray));
    // Shares the slot's own object, so the default and the working space of the same name compare
    // equal by address. With Gray22 as default, the Gray18 slot stays unbuilt.
    m_DefaultGray = Working(m_Defaults.gray);

    if (m_Defaults.rgb != ColorSpace::AppleRGB && m_Defaults.rgb != ColorSpace::AdobeRGB &&
        m_Defaults.rgb != ColorSpace::SRGB)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(m_Defaults.rgb));
    m_DefaultRGB = Working(m_Defaults.rgb);

    // The CMYK profile comes from a file, whose absence or damage must show
    // when the document opens: it is read here.
    const std::string bytes = ReadCMYKProfileStream();
    // The engine takes a 32-bit length; without this test a size of 2^32 + 100 would be passed on
    // as 100.
    if (bytes.size() > std::numeric_limits<cmsUInt32Number>::max())
        FOLVEX_THROW(ERR_RESOURCE_DAMAGED);
    // The engine copies the block it opens for reading, so bytes need not outlive the constructor.
    cmsHPROFILE cmyk = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    if (!cmyk)
        FOLVEX_THROW(ERR_RESOURCE_DAMAGED);
    m_CMYK = std::make_shared<Profile>(cmyk);
    if (m_Defaults.cmyk != ColorSpace::CMYK)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(m_Defaults.cmyk));
    m_DefaultCMYK = m_CMYK;
}

// Defined here because destroying m_Transforms needs the complete TransformCache, which the header
// only declares.
Colors::~Colors() = default;

// Picks the slot and a builder for it, then runs the builder at most once to success, with
// concurrent callers waiting for the result. The reference returned is to a member and lives no
// longer than this object.
const Colors::ProfilePtr& Colors::Working(ColorSpace space) const
{
    LazyProfile* slot = nullptr;
    ProfilePtr (*build)() = nullptr;
    switch (space) {
    case ColorSpace::Gray18:
        slot = &m_Gray18;
        build = [] { return GrayProfile(1.8); };
        break;
    case ColorSpace::Gray22:
        slot = &m_Gray22;
        build = [] { return GrayProfile(2.2); };
        break;
    case ColorSpace::SRGB:
        slot = &m_SRGB;
        build = [] { return Wrap(cmsCreate_sRGBProfile()); };
        break;
    case ColorSpace::AdobeRGB:
        slot = &m_AdobeRGB;
        build = [] {
            // Each triple is x, y and Y, in the order red, green, blue.
            return RGBProfile({{0.64, 0.33, 0.297361}, {0.21, 0.71, 0.627355}, {0.15, 0.06, 0.075285}}, 2.19921875);
        };
        break;
    case ColorSpace::AppleRGB:
        slot = &m_AppleRGB;
        build = [] {
            return RGBProfile({{0.625, 0.34, 0.244634}, {0.28, 0.595, 0.672034}, {0.155, 0.07, 0.083332}}, 1.8);
        };
        break;
    case ColorSpace::CMYK:
        // Loaded by the constructor and not lazily, so there is no slot to fill; before that load
        // this would be null.
        return m_CMYK;
    }
    if (slot == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(space));
    // A build that throws leaves the slot empty for the next use to try again.
    std::call_once(slot->once, [slot, build] {
        slot->profile = build();
        // Published only after profile is set. The release store pairs with the acquire load in
        // IsWorkingProfile, which reads without going through the once flag.
        slot->built.store(slot->profile.get(), std::memory_order_release);
    });
    return slot->profile;
}

bool Colors::IsWorkingProfile(const Profile* profile, ColorSpace* space) const
{
    // An unbuilt slot holds null, so a null argument would otherwise match it.
    if (profile == nullptr)
        return false;
    const std::pair<const LazyProfile*, ColorSpace> slots[] = {
        {&m_Gray18, ColorSpace::Gray18}, {&m_Gray22, ColorSpace::Gray22}, {&m_SRGB, ColorSpace::SRGB},
        {&m_AdobeRGB, ColorSpace::AdobeRGB}, {&m_AppleRGB, ColorSpace::AppleRGB}};
    ColorSpace found = ColorSpace::CMYK;
    bool working = profile == m_CMYK.get();
    // Skipping unbuilt slots loses nothing: nobody can hold a pointer to a profile that does not
    // exist yet. When nothing matches, space is left untouched.
    for (const auto& slot : slots)
        if (!working && slot.first->built.load(std::memory_order_acquire) == profile) {
            found = slot.second;
            working = true;
        }
    if (working && space != nullptr)
        *space = found;
    return working;
}

Colors::ProfilePtr Colors::GetProfile(ColorSpace space) const
{
    return Working(space);
}

Colors::ProfilePtr Colors::GetProfile(const ADP::ColorSpacePtr space) const
{
    if (space.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::ColorSpace& typed = *space.operator->();
    switch (typed.Family) {
    case ADP::ColorSpace::Type::DeviceGray:
        return m_DefaultGray;
    case ADP::ColorSpace::Type::DeviceRGB:
        return m_DefaultRGB;
    case ADP::ColorSpace::Type::DeviceCMYK:
        return m_DefaultCMYK;
    case ADP::ColorSpace::Type::CalGray:
        return GetProfileOfCalGray(typed);
    case ADP::ColorSpace::Type::CalRGB:
        return GetProfileOfCalRGB(typed);
    case ADP::ColorSpace::Type::Lab: {
        cmsCIExyY whitePoint;
        // Nothing replaces an unusable white point: it throws, here and for the calibrated spaces,
        // whereas a bad gamma only warns.
        if (!ToxyY(typed.LabParams.WhitePoint, whitePoint))
            FOLVEX_THROW(ERR_UNKNOWN);
        return Wrap(cmsCreateLab4Profile(&whitePoint));
    }
    case ADP::ColorSpace::Type::ICCBased: {
        // A profile the engine cannot read comes back with an empty handle;
        // the conversions fall back to the alternate space then.
        const std::string& data = typed.ICCBasedParams.Profile->data;
        cmsHPROFILE handle = nullptr;
        if (!data.empty() && data.size() <= std::numeric_limits<cmsUInt32Number>::max())
            handle = cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size()));
        // Bypasses Wrap, which would throw on the empty handle. Even data identical to the CMYK
        // working profile yields a new object, which IsWorkingProfile does not recognise.
        return std::make_shared<Profile>(handle);
    }
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(typed.Family));
    }
}

Colors::ProfilePtr Colors::GetProfileOfCalGray(const ADP::ColorSpace& space) const
{
    const double gamma = space.CalGrayParams.Gamma;
    // Written as a negation so that NaN is caught too; 1.0 passes and 0.9 does not. As this comes
    // first, a space with both a bad gamma and a bad white point gets the default gray instead of
    // an exception.
    if (!(gamma >= 1.0)) {
        Warn(gamma);
        return m_DefaultGray;
    }
    cmsCIExyY whitePoint;
    if (!ToxyY(space.CalGrayParams.WhitePoint, whitePoint))
        FOLVEX_THROW(ERR_UNKNOWN);
    const ToneCurve curve = BuildGamma(gamma);
    return Wrap(cmsCreateGrayProfile(&whitePoint, curve.get()));
}

Colors::ProfilePtr Colors::GetProfileOfCalRGB(const ADP::ColorSpace& space) const
{
    const ADP::ColorSpace::CalRGB& params = space.CalRGBParams;
    // One bad channel discards the whole space: gammas 2.2, 2.2 and 0.5 give the default RGB
    // profile.
    if (!(params.Gamma[0] >= 1.0 && params.Gamma[1] >= 1.0 && params.Gamma[2] >= 1.0)) {
        Warn(params.Gamma[0], params.Gamma[1], params.Gamma[2]);
        return m_DefaultRGB;
    }
    // A matrix column that names no chromaticity (all zero, say) would give
    // the engine primaries that are not numbers.
    cmsCIExyYTRIPLE primaries;
    // The nine numbers are three consecutive XYZ triples, for red, green and blue. A red of
    // 0.4124, 0.2126, 0.0193 sums to 0.6443 and becomes x 0.6401, y 0.3300.
    if (!ToxyY(params.Matrix, primaries.Red) || !ToxyY(params.Matrix + 3, primaries.Green) ||
        !ToxyY(params.Matrix + 6, primaries.Blue)) {
        const double* m = params.Matrix;
        Warn(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
        return m_DefaultRGB;
    }
    cmsCIExyY whitePoint;
    if (!ToxyY(params.WhitePoint, whitePoint))
        FOLVEX_THROW(ERR_UNKNOWN);
    const ToneCurve red = BuildGamma(params.Gamma[0]);
    const ToneCurve green = BuildGamma(params.Gamma[1]);
    const ToneCurve blue = BuildGamma(params.Gamma[2]);
    // Borrowed pointers again: the three owners must stay in scope until the profile has been
    // created.
    cmsToneCurve* const curves[3] = {red.get(), green.get(), blue.get()};
    return Wrap(cmsCreateRGBProfile(&whitePoint, &primaries, curves));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
