// The spool files the print-system backend leaves in the spool folder:
// "<user>_<job number>.ps", handed to the user at mode 0600 once complete,
// with the job title on line 2 after "%%Vorix: ".
#pragma once

#include <string>
#include <sys/types.h>

namespace Vantrelle {
namespace Mintor {
namespace PortMon {

// What the tests of a spool file name found, in the order they run: the
// length (room for the user name, "_", a digit and ".ps"), the user name in
// front, ".ps" at the end, the underscore after the name, a job number
// above 0 (the digits after the underscore up to the first "."; a number
// that does not fit a signed 32-bit number counts as 0), and nothing but
// ".ps" after it.
struct JobFileName
{
    enum Fault
    {
        None,
        Length,
        Prefix,
        Suffix,
        Underscore,
        Number,
        Format
    };
    Fault fault = None;
    // Set from the number test on: the text after the underscore, the
    // number (0 when it is none), and the text from the "." after it on.
    std::string numberText;
    int jobId = 0;
    std::string remained;
};
JobFileName ExamineJobFileName(const std::string& name, const std::string& userName);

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
