// The device line with which the backend tells the print system which of
// its installed printers it serves.
#pragma once

#include <cups/cups.h>
#include <string>

namespace Vantrelle {
namespace Spoolfeed {

// The line for the first destination whose device URI agrees with the
// program name (compared over the shorter of the two lengths), without a
// trailing newline; empty when no destination agrees. Option names agree
// with a key over the shorter of the two lengths as well.
std::string DiscoveryLine(const std::string& programName, int count, const cups_dest_t* dests);

} // namespace Spoolfeed
} // namespace Vantrelle
