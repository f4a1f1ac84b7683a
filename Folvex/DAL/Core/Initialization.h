// Reference-counted start and stop of the whole PDF library, and the five
// process-wide settings the document access layer reads: the default gray,
// RGB and CMYK working spaces, whether new colour spaces equal to a default
// are written as device colour spaces, and the minimum number of system
// fonts.
//
// Only the first successful start does real work and stores the settings;
// only the last stop shuts the layers below down. The settings keep their
// values after the last stop.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <boost/thread/mutex.hpp>

#include "Bastra/DataDirs.h"
#include "Bastra/Errors.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Core/ColorSettings.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Guards the start count and the settings. Taken before the typed object
// model's lock, never after it; not recursive, so neither handler given to
// Initialize may call back into this unit while it runs.
extern boost::mutex l_Lock;

// The first call starts the typed object model (and the object layer below
// it) with the data folders, the temporary folder (empty: a working folder of
// its own), and the two handlers, which the caller keeps alive until the
// last UnInitialize; then stores the settings and starts the image library.
// Later calls only count, ignoring their arguments. A default outside 1 to 6
// is refused with ERR_WRONG_PARAM carrying it, before anything starts. A
// failing first call leaves nothing started and nothing stored. Returns the
// failures; never throws (out of memory: ERR_NOT_ENOUGH_MEMORY, anything
// unexpected: ERR_UNKNOWN).
Bastra::Errors Initialize(const std::vector<std::wstring>& dataDirs, const std::wstring& tempPath,
                          Bastra::MissingResourceHandler* const missingResourceHandler,
                          COS::WarningHandler* const warningHandler, ColorSpace defaultGray,
                          ColorSpace defaultRGB, ColorSpace defaultCMYK, bool matchNewCSToDeviceCS,
                          const std::size_t minSysFontsNum);

// Counts one start down. The last one stops the typed object model, and then
// the image library; while typed documents are still open the model refuses
// with ERR_OBJECT_BUSY and everything stays started. Not started:
// ERR_NOT_INITIALIZED. Never throws.
Bastra::Errors UnInitialize();

// True while started; false also when the lock cannot be taken.
bool IsInitialized() noexcept;

// The settings of the last first start (their initial values before any):
// gray 1.8, sRGB, the CMYK working profile, matching on, no minimum. Only a
// failure to lock escapes.
ColorSpace GetDefaultGrayCS();
ColorSpace GetDefaultRGBCS();
ColorSpace GetDefaultCMYKCS();
bool MatchNewCSToDeviceCS();
std::size_t GetMinSysFontsNum();
// The three defaults and the matching flag, read under one hold of the lock,
// as a colour manager takes them.
ColorDefaults GetColorDefaults();

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
