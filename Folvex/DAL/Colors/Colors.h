// The colour manager of one document: the ICC profiles of the six working
// colour spaces, profiles of calibrated, Lab and ICC-based PDF colour spaces,
// and the PDF colour spaces the layer writes for the working spaces.
//
// Built once per document and read-only afterwards: the working profiles are
// shared by every conversion of the document, and two references denote the
// same working profile exactly when they point to the same Profile object
// (the conversions skip the transform then). Its one changing part, the
// cache of precomputed image transforms, locks itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/shared_array.hpp>
#include <lcms2.h>

#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/DAL/Colors/WorkingSpaces.h"
#include "Folvex/DAL/Functions/Functions.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
class Document;
}
namespace DAL {

struct ImageConversion;
class TransformCache;

class Colors : private boost::noncopyable
{
public:
    // One Little CMS profile, always held by std::shared_ptr and never copied;
    // the handle may be empty (an embedded profile the engine cannot read).
    class Profile : private boost::noncopyable
    {
    public:
        // Takes ownership of the handle.
        explicit Profile(cmsHPROFILE handle) : m_Handle(handle) {}
        ~Profile();

        cmsHPROFILE GetHandle() const { return m_Handle; }
        // The component count of the profile's data colour space and whether
        // that space is subtractive (its floating-point values reach the
        // engine in percent). An empty handle is ERR_WRONG_PARAM, a space
        // outside gray, the three-component spaces, LuvK, CMY and CMYK
        // ERR_WRONG_PARAM carrying its signature.
        std::tuple<std::uint8_t, bool> GetInfo() const;
        // The engine's pixel format of doubles in the data colour space (gray,
        // RGB, CMYK, Lab or XYZ), with one extra channel when alpha is set.
        // An empty handle, or another space, fails as GetInfo.
        cmsUInt32Number GetFormatLCMS(bool alpha) const;

    private:
        cmsHPROFILE m_Handle;
    };
    typedef std::shared_ptr<Profile> ProfilePtr;

    // Builds the six working profiles and the three defaults in this order:
    // gray 1.8, gray 2.2, default gray, sRGB, Adobe RGB, Apple RGB, default
    // RGB, CMYK (from the data folder), default CMYK. A profile the engine
    // cannot create is ERR_UNKNOWN; a default gray other than 1 or 2, RGB
    // other than 3 to 5 or CMYK other than 6 is ERR_INCONSISTENCY carrying
    // it; the CMYK profile's look-up and read failures pass on, and data the
    // engine cannot open are ERR_RESOURCE_DAMAGED. The document receives the
    // ICC profile streams that CreateColorSpace makes; the function evaluator
    // (which must outlive this object) evaluates tint transforms.
    Colors(ADP::Document& document, Functions& functions, const ColorDefaults& defaults);
    // The same with the defaults of the library's settings of the moment
    // (GetColorDefaults), read once here.
    Colors(ADP::Document& document, Functions& functions);
    virtual ~Colors();

    const ColorDefaults& GetDefaults() const { return m_Defaults; }
    Functions& GetFunctions() const { return m_Functions; }

    // The working space's own profile (not the default's); a value outside 1
    // to 6 is ERR_INCONSISTENCY carrying it.
    ProfilePtr GetProfile(ColorSpace space) const;
    // Whether the profile is one of the six working profiles (and which,
    // into space when given), without building any of them.
    bool IsWorkingProfile(const Profile* profile, ColorSpace* space = nullptr) const;
    // The profile of a typed PDF colour space: the shared default profile for
    // the device families; a new profile on every call for CalGray, CalRGB,
    // Lab and ICCBased (the last possibly with an empty handle). A CalGray or
    // CalRGB gamma below 1, or a CalRGB matrix column that names no
    // chromaticity, is reported as an ERR_PDF_SYNTAX warning and answered
    // with the default gray or RGB profile. An empty handle is
    // ERR_WRONG_PARAM; Indexed, Pattern, Separation, DeviceN and unknown
    // families are ERR_INCONSISTENCY carrying the family (the conversions
    // reduce those to their base or alternate space first).
    ProfilePtr GetProfile(const ADP::ColorSpacePtr space) const;

    // ---- Colour conversion ----
    // Every form returns true or throws. The last two arguments are the
    // undercolour-removal and black-generation functions of the graphics
    // state in force; they are passed on to nested conversions and never
    // evaluated (conversion into CMYK relies on the ICC transform alone).

    // One colour of a typed space into a working space; output is resized
    // to the target's component count first, so an input of more than one
    // colour fails the capacity check.
    bool ConvertColor(const ADP::ColorSpacePtr source, const std::vector<double>& input, ColorSpace target,
                      std::vector<double>& output, const ADP::FunctionPtr undercolorRemoval,
                      const ADP::FunctionPtr blackGeneration) const;
    // inputCount / (source components) colours lying one after the other
    // into outputCapacity values of the target. Indexed colours are looked
    // up, Separation and DeviceN colours reduced by their colorants or tint
    // transform, and each converted from its base or alternate space; the
    // other families go through one transform between the two profiles (or
    // are copied when both are the same profile). Lab and ICC-based values
    // are clamped to their ranges first. An ICC-based space whose profile is
    // unusable is reported as an ERR_PDF_STRUCTURE warning and converted
    // through its Alternate, else the device space of its component count.
    // Nothing is written to output before the last step.
    bool ConvertColor(const ADP::ColorSpacePtr source, const double* input, std::uint32_t inputCount,
                      ColorSpace target, double* output, std::uint32_t outputCapacity,
                      const ADP::FunctionPtr undercolorRemoval, const ADP::FunctionPtr blackGeneration) const;
    // One colour of a working space into a device, calibrated, Lab or
    // ICC-based space; output is cleared first.
    bool ConvertColor(ColorSpace source, const std::vector<double>& input, const ADP::ColorSpacePtr target,
                      std::vector<double>& output, const ADP::FunctionPtr undercolorRemoval,
                      const ADP::FunctionPtr blackGeneration) const;

    // ---- PDF colour spaces of the working spaces ----

    // A new, unregistered typed colour space for the working space: the
    // device space when matching is on and the value is the default of its
    // colour model; else CalGray, CalRGB or, for CMYK, an ICCBased space
    // whose new profile stream (the data folder's profile, N 4, alternate
    // DeviceCMYK) is registered with the document on every call. A value
    // outside 1 to 6 is ERR_WRONG_PARAM carrying it.
    ADP::ColorSpacePtr CreateColorSpace(ColorSpace space) const;
    // Whether the typed colour space is the device space or the space that
    // CreateColorSpace makes for the working space under the given settings
    // (exact comparison of every number; for CMYK the profile's bytes, read
    // afresh only when everything else matches). A profile stream whose
    // range list is empty or four 0 1 pairs counts alike, so a space this
    // layer wrote is recognised again after reading. An empty handle or a
    // value outside 1 to 6 is ERR_WRONG_PARAM.
    static bool IsEqualCS(const ColorDefaults& settings, ColorSpace space, ADP::ColorSpacePtr pdfSpace);
    // The same under the library's settings of the moment (GetColorDefaults).
    static bool IsEqualCS(ColorSpace space, ADP::ColorSpacePtr pdfSpace);
    // The colour component count of a typed colour space (1, 3 or 4, N of an
    // ICC profile stream, the colorant count of DeviceN). An empty handle
    // fails in typed access; Pattern is ERR_WRONG_PARAM; more than 255
    // DeviceN colorants ERR_PDF_STRUCTURE carrying the count; an unknown
    // family ERR_INCONSISTENCY carrying it.
    static std::uint8_t GetCompNum(const ADP::ColorSpacePtr space);
    // 1, 3 or 4 by colour model; a value outside 1 to 6 is
    // ERR_INCONSISTENCY carrying it.
    static std::uint8_t GetCompNum(ColorSpace space);
    // Replaces color with the initial colour of the space (0 for gray and
    // index spaces, black for RGB and CMYK, full tint for Separation and
    // DeviceN, and the value nearest to 0 within each range for Lab and
    // ICCBased). An empty handle is ERR_WRONG_PARAM, Pattern
    // ERR_NOT_IMPLEMENTED, an unknown family ERR_INCONSISTENCY carrying it;
    // color is left empty after a failure.
    static void GetDefaultColor(ADP::ColorSpacePtr space, std::vector<double>& color);

    // ---- Image colour conversion ----

    // Converts the region of columns x0 to x0 + cx - 1 and rows y0 to y0 +
    // cy - 1 of a width x height image in the typed colour space (samples of
    // bpc bits, rows stride bytes apart, an alpha sample after the colour of
    // each pixel when sourceAlpha is set) into the output, which holds the
    // region alone: cy rows outputStride bytes apart of the target's
    // components at bpcOut (8 or 16) bits, with an alpha sample when
    // outputAlpha is set. The Decode array is empty or holds one pair per
    // source sample. Only the magnitudes of the strides count: rows run
    // towards higher addresses. The undercolour-removal and black-generation
    // functions are handed to nested conversions, never evaluated.
    //
    // cache is the caller's lookup table of images of at most 256 colours:
    // filled when empty, read when not. It carries no key, so a caller keeps
    // it only for the same source space, depth, Decode array and target.
    //
    // 8-bit samples decoded as they are (no Decode array, or (0, 1) pairs)
    // into 8-bit gray or RGB output go through a transform worked out once
    // per colour manager and shared by its threads (PrecomputedTransform):
    // each pixel within one step of 8 bits of the transform of doubles that
    // every other conversion uses.
    //
    // Returns true; every failure throws. Argument faults are ERR_WRONG_PARAM
    // (carrying the Decode length, bpcOut or the output stride where it is
    // the fault) and nothing is written; an output shorter than the region's
    // rows is ERR_SMALL_BUFFER carrying its size; a space without profile
    // data, or an ICC profile that does not fit its stream, converts through
    // the alternate space after a warning. Failures of single rows are
    // collected and thrown together after the last row, the other rows
    // staying written. Nested conversions deeper than the layer's link limit
    // are ERR_PDF_STRUCTURE.
    bool ConvertImage(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t cx, std::uint32_t y0,
                      std::uint32_t cy, const ADP::ColorSpacePtr space, bool sourceAlpha, std::vector<double> decode,
                      std::uint8_t bpc, std::int32_t stride, const std::uint8_t* source, ColorSpace target,
                      bool outputAlpha, std::uint8_t bpcOut, std::int32_t outputStride, std::uint8_t* output,
                      size_t outputSize, ADP::FunctionPtr undercolorRemoval, ADP::FunctionPtr blackGeneration,
                      boost::shared_array<std::uint8_t>& cache) const;
    // The region form over the whole image.
    bool ConvertImage(std::uint32_t width, std::uint32_t height, const ADP::ColorSpacePtr space, bool sourceAlpha,
                      const std::vector<double>& decode, std::uint8_t bpc, std::int32_t stride,
                      const std::uint8_t* source, ColorSpace target, bool outputAlpha, std::uint8_t bpcOut,
                      std::int32_t outputStride, std::uint8_t* output, size_t outputSize,
                      ADP::FunctionPtr undercolorRemoval, ADP::FunctionPtr blackGeneration,
                      boost::shared_array<std::uint8_t>& cache) const;

    // One row of width pixels (bpc-bit samples from source) into one output
    // row: the region form with a one-row image, both strides the minimal
    // ones (alpha samples counted). Only a first column of 0 fits the
    // region; any other is ERR_WRONG_PARAM. The Separation and DeviceN
    // image paths convert their alternate rows with it.
    bool ConvertImageRow(std::uint32_t firstColumn, std::uint32_t width, const ADP::ColorSpacePtr space,
                         bool sourceAlpha, const std::vector<double>& decode, std::uint8_t bpc,
                         const std::uint8_t* source, ColorSpace target, bool outputAlpha, std::uint8_t bpcOut,
                         std::uint8_t* output, size_t outputSize, const ADP::FunctionPtr undercolorRemoval,
                         const ADP::FunctionPtr blackGeneration, boost::shared_array<std::uint8_t>& cache) const;

private:
    // The profile step of the buffer form: one transform (or a copy) from
    // the source space's profile to the target's; an unusable ICC-based
    // profile takes the fallback instead.
    void ConvertThroughProfiles(const ADP::ColorSpacePtr& source, const double* values, std::uint32_t count,
                                std::uint32_t colours, ColorSpace target, double* output,
                                std::uint32_t outputCapacity, const ADP::FunctionPtr& undercolorRemoval,
                                const ADP::FunctionPtr& blackGeneration) const;
    void ConvertSpecial(const ADP::ColorSpacePtr& source, const double* input, std::uint32_t inputCount,
                        std::uint32_t colours, ColorSpace target, double* output, std::uint32_t outputCapacity,
                        const ADP::FunctionPtr& undercolorRemoval, const ADP::FunctionPtr& blackGeneration) const;
    // Converts values through a tint transform into the alternate space and
    // from there into the target.
    void ConvertThroughTintTransform(const ADP::ColorSpacePtr& alternate, const ADP::FunctionPtr& tintTransform,
                                     const double* input, std::uint32_t inputCount, std::uint32_t components,
                                     std::uint32_t colours, ColorSpace target, double* output,
                                     std::uint32_t outputCapacity, const ADP::FunctionPtr& undercolorRemoval,
                                     const ADP::FunctionPtr& blackGeneration) const;
    // The paths of the image conversion, after its checks: device,
    // calibrated, Lab and ICC-based sources through their profiles; Indexed,
    // Separation and DeviceN sources reduced to another space first.
    void ConvertImageWithProfile(const ImageConversion& request) const;
    void ConvertImageIndexed(const ImageConversion& request) const;
    void ConvertImageSeparation(const ImageConversion& request) const;
    void ConvertImageDeviceN(const ImageConversion& request) const;

    ProfilePtr GetProfileOfCalGray(const ADP::ColorSpace& space) const;
    ProfilePtr GetProfileOfCalRGB(const ADP::ColorSpace& space) const;

    ADP::Document& m_Document;
    Functions& m_Functions;
    const ColorDefaults m_Defaults;
    // The working gray and RGB profiles no default names are built on their
    // first use, once (and for every thread alike): a document that never
    // converts into or out of them does not pay for their tone curves. Only
    // an exhausted heap can fail building them.
    struct LazyProfile
    {
        std::once_flag once;
        ProfilePtr profile;
        // The profile once built, for readers that must not build it.
        std::atomic<const Profile*> built{nullptr};
    };
    const ProfilePtr& Working(ColorSpace space) const;

    mutable LazyProfile m_Gray18;
    mutable LazyProfile m_Gray22;
    ProfilePtr m_DefaultGray;
    mutable LazyProfile m_SRGB;
    mutable LazyProfile m_AdobeRGB;
    mutable LazyProfile m_AppleRGB;
    ProfilePtr m_DefaultRGB;
    ProfilePtr m_CMYK;
    ProfilePtr m_DefaultCMYK;
    // 8-bit image transforms between the profiles above and those of the
    // document's colour spaces, made once for all conversions.
    const std::unique_ptr<TransformCache> m_Transforms;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
