#include "Folvex/DAL/Core/Initialization.h"

#include <cstdint>
#include <new>

#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {

// The image library is started and stopped with the access layer wherever a
// program links its import or export (whose units hold these two); the
// weak references alone do not link them in, so a program that never reads
// or writes image files (a renderer) does not load the library and the many
// libraries of its formats at every start.
namespace FreeImage {
__attribute__((weak)) void Init();
__attribute__((weak)) void UnInit();
} // namespace FreeImage

namespace DAL {

namespace {

bool ImageLibraryLinked()
{
    return FreeImage::Init != nullptr && FreeImage::UnInit != nullptr;
}

} // namespace

// Built before main runs; a system that cannot make a mutex stops there with
// boost::thread_resource_error.
boost::mutex l_Lock;

namespace {

typedef boost::unique_lock<boost::mutex> Guard;

// Changed only under l_Lock.
std::uint64_t l_InitCount = 0;
ColorSpace l_DefaultGrayCS = ColorSpace::Gray18;
ColorSpace l_DefaultRGBCS = ColorSpace::SRGB;
ColorSpace l_DefaultCMYKCS = ColorSpace::CMYK;
bool l_MatchNewCSToDeviceCS = true;
std::size_t l_MinSysFontsNum = 0;

bool IsWorkingSpace(ColorSpace space)
{
    const std::int32_t value = static_cast<std::int32_t>(space);
    return value >= static_cast<std::int32_t>(ColorSpace::Gray18) && value <= static_cast<std::int32_t>(ColorSpace::CMYK);
}

} // namespace

// Start and stop hand every failure back in their list: the callers collect
// those lists, and an exception leaving here would skip their own clean-up.
#define DAL_RETURN_FAILURES()                                                                        \
    catch (const Bastra::Errors& errors) { return errors; }                                        \
    catch (const std::bad_alloc&) { return Bastra::Errors(FOLVEX_ERROR(ERR_NOT_ENOUGH_MEMORY)); } \
    catch (...) { return Bastra::Errors(FOLVEX_ERROR(ERR_UNKNOWN)); }

Bastra::Errors Initialize(const std::vector<std::wstring>& dataDirs, const std::wstring& tempPath,
                          Bastra::MissingResourceHandler* const missingResourceHandler,
                          COS::WarningHandler* const warningHandler, ColorSpace defaultGray,
                          ColorSpace defaultRGB, ColorSpace defaultCMYK, bool matchNewCSToDeviceCS,
                          const std::size_t minSysFontsNum)
{
    try {
        Guard guard(l_Lock);
        if (l_InitCount != 0) {
            ++l_InitCount;
            return Bastra::Errors();
        }
        // Checked before anything starts: a default outside the working
        // spaces would only surface later, as every document failing to open.
        for (ColorSpace space : {defaultGray, defaultRGB, defaultCMYK})
            if (!IsWorkingSpace(space))
                return Bastra::Errors(FOLVEX_ERROR(ERR_WRONG_PARAM, static_cast<std::int32_t>(space)));
        // Held across the typed object model's start, which takes its own
        // lock inside: the order is always ours first.
        Bastra::Errors errors = ADP::Initialize(dataDirs, tempPath, missingResourceHandler, warningHandler);
        if (!errors.empty())
            return errors;
        // Nothing below can fail: a first call that fails never leaves the
        // model started and counted without a stop that would balance it.
        l_DefaultGrayCS = defaultGray;
        l_DefaultRGBCS = defaultRGB;
        l_DefaultCMYKCS = defaultCMYK;
        l_MatchNewCSToDeviceCS = matchNewCSToDeviceCS;
        l_MinSysFontsNum = minSysFontsNum;
        // Debian's shared FreeImage has already initialised itself when it
        // was loaded; this only moves its own count. A program without the
        // image units imports no images and has none to start.
        if (ImageLibraryLinked())
            FreeImage::Init();
        l_InitCount = 1;
        return Bastra::Errors();
    }
    DAL_RETURN_FAILURES()
}

Bastra::Errors UnInitialize()
{
    try {
        Guard guard(l_Lock);
        if (l_InitCount == 0)
            return Bastra::Errors(FOLVEX_ERROR(ERR_NOT_INITIALIZED));
        if (l_InitCount > 1) {
            --l_InitCount;
            return Bastra::Errors();
        }
        // The typed object model stops first: while documents are still open
        // it refuses, and everything, image import included, stays usable.
        Bastra::Errors errors = ADP::UnInitialize();
        if (!errors.empty())
            return errors;
        if (ImageLibraryLinked())
            FreeImage::UnInit();
        l_InitCount = 0;
        return Bastra::Errors();
    }
    DAL_RETURN_FAILURES()
}

#undef DAL_RETURN_FAILURES

bool IsInitialized() noexcept
{
    try {
        Guard guard(l_Lock);
        return l_InitCount != 0;
    } catch (...) {
        return false;
    }
}

ColorSpace GetDefaultGrayCS()
{
    Guard guard(l_Lock);
    return l_DefaultGrayCS;
}

ColorSpace GetDefaultRGBCS()
{
    Guard guard(l_Lock);
    return l_DefaultRGBCS;
}

ColorSpace GetDefaultCMYKCS()
{
    Guard guard(l_Lock);
    return l_DefaultCMYKCS;
}

bool MatchNewCSToDeviceCS()
{
    Guard guard(l_Lock);
    return l_MatchNewCSToDeviceCS;
}

std::size_t GetMinSysFontsNum()
{
    Guard guard(l_Lock);
    return l_MinSysFontsNum;
}

ColorDefaults GetColorDefaults()
{
    Guard guard(l_Lock);
    ColorDefaults defaults;
    defaults.gray = l_DefaultGrayCS;
    defaults.rgb = l_DefaultRGBCS;
    defaults.cmyk = l_DefaultCMYKCS;
    defaults.matchNewToDevice = l_MatchNewCSToDeviceCS;
    return defaults;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
