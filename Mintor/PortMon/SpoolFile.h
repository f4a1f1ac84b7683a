// The spool files the print-system backend leaves in the spool folder:
// "<user>_<job number>.ps", handed to the user at mode 0600 once complete,
// with the job title on line 2 after "%%Vorix: ".
#pragma once

#include <string>
#include <sys/types.h>

namespace Vantrelle {
namespace Mintor {
namespace PortMon {

// The job number of a spool file name of the user: the user name, "_", one
// or more decimal digits and ".ps". 0 when the name is no such name or its
// number is 0 or does not fit a signed 32-bit number.
int ParseJobFileName(const std::string& name, const std::string& userName);

// Opens the file for reading when it is ready to be handed on: a regular
// file (a link is not followed), owned by `owner`, with one name and mode
// 0600. Returns the descriptor, or -1 when the file is not (yet) ready.
int OpenReadySpoolFile(const std::string& path, uid_t owner);

// The title from line 2 of the open file; false when line 2 is missing or
// does not begin with the prefix. Lines are read up to a bounded length.
bool ReadSpoolTitle(int fd, std::string& title);

} // namespace PortMon
} // namespace Mintor
} // namespace Vantrelle
