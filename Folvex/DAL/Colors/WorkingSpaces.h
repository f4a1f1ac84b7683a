// Where the CMYK working profile lives; the working colour spaces and the
// library defaults a colour manager copies are the core's settings
// (Folvex/DAL/Core/ColorSettings.h).
#pragma once

#include <string>

#include "Folvex/DAL/Core/ColorSettings.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The CMYK working profile's path relative to the data folders,
// "ICCs/ISOcoated_v2_bas.ICC". The build copies a CMYK profile of the
// platform under this name into share/vantrelle/ beside its outputs and
// installs it into the data folder.
std::wstring CMYKProfileRelativePath();
// Its full path in the first data folder that holds it (the object layer's
// resource look-up, without asking the missing-resource handler); that
// look-up's failures pass on.
std::wstring CMYKProfilePath();
// The whole content of the profile; failures to find or read it pass on.
std::string ReadCMYKProfile();
// The same read through a file stream of the library, as the colour manager
// takes its working profile: failures to find, open or read it are the
// resource look-up's and the stream's (errno records with the path).
std::string ReadCMYKProfileStream();

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
