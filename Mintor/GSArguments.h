// Ghostscript's command line for one conversion, built from the creation
// options, and the library-folder list for a configured Ghostscript.
#pragma once

#include <string>
#include <vector>

#include "Options.h"

namespace Vantrelle {
namespace Mintor {

// The arguments after the executable path, up to and including the four
// words "-c save pop -f" (the input files follow them). Every entry is one
// argument for the child, never split or quoted again. "-dSAFER" follows the
// fixed switches of the device, before the output file and any PostScript.
//
// The PostScript blocks that set JPEG quality and font embedding through
// setdistillerparams stand after the device and the output file: run before
// "-sDEVICE=pdfwrite" they would open the default display device instead.
std::vector<std::wstring> MakeGSArguments(const Options& options, const std::wstring& outputPath);

// The PostScript text that fills the always-embed and never-embed lists, or
// empty when both lists hold no name. Each name is a PostScript string, so a
// name with blanks, slashes or brackets stays one name.
std::wstring MakeGSFontBlock(const std::wstring& useAlwaysList, const std::wstring& useNeverList);

// GS_LIB for a Ghostscript below baseDirPath (with its trailing slash):
// its "lib" folder, then "fonts" and "Resource" where they exist.
std::wstring MakeGSLibPath(const std::wstring& baseDirPath);

} // namespace Mintor
} // namespace Vantrelle
