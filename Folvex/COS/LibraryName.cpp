/*
 * Builds the producer text from the three version constants.
 */
#include "LibraryName.h"

#include <sstream>

#include "Bastra/Initialization.h"

namespace Vantrelle {
namespace Folvex {

namespace {
const int kMajor = 3;
const int kMinor = 0;
const int kBuild = 39;
} // namespace

std::string GetLibraryNameVersionString()
{
    std::ostringstream stream;
    // A new stream takes the global C++ locale, which may group digits.
    Bastra::InitStreamStdLocale(stream);
    stream << "Vantrelle Inc. PDF Library " << kMajor << '.' << kMinor << '.' << kBuild;
    return stream.str();
}

} // namespace Folvex
} // namespace Vantrelle
