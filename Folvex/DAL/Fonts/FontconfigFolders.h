// The part of fontconfig's configuration that decides which folders it scans
// for fonts and where it keeps their caches, read without having fontconfig
// parse the whole configuration: its match and alias rules, the bulk of the
// files under /etc/fonts, cost the catalogue more than everything else it
// does at start, and the catalogue never asks fontconfig to match a font.
//
// The reader follows the main file and its includes as fontconfig does and
// keeps, in the order fontconfig reads them, the elements that decide the
// folders, their caches and which files are listed: <dir>, <cachedir>,
// <reset-dirs>, <remap-dir>, <selectfont> and the rules applied while a
// folder is scanned (<match target="scan">, whose results a cache stores).
// They are handed back to fontconfig unchanged as one small configuration,
// so that fontconfig itself keeps the meaning of their prefixes, salts and
// remappings and maps the same cache files. Whatever the reader does not
// follow makes it give up, and the caller has fontconfig read the whole
// configuration as before.
#pragma once

#include <optional>
#include <string>

#include <fontconfig/fontconfig.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class FontconfigFolders
{
public:
    // The configuration that gives the same folders, caches and font list
    // as fontconfig's own, as one document for
    // FcConfigParseAndLoadFromMemory; nothing when the configuration holds
    // anything this reader does not follow (an unreadable or missing file,
    // an include fontconfig would refuse, markup it does not know, a path
    // it cannot place). Names of included files are found through the
    // given configuration, as fontconfig finds them.
    static std::optional<std::string> Document(FcConfig* config);
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
