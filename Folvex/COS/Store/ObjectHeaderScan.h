// The scan that finds indirect objects in a damaged file by their
// "N G obj" headers, shared by the stores' repair.
#pragma once

#include <cstdint>
#include <functional>

#include "Folvex/COS/ObjID.h"
#include "Folvex/IO/InputStream.h"

namespace Vantrelle {
namespace Bastra {
class ProgressReporter;
}
namespace Folvex {
namespace COS {

// Looks at every byte of the stream for "obj" between a white-space byte
// and a white-space byte, "<", "[" or "/", preceded by an object number and
// a generation separated by white space, and calls found with the header's
// start and id, in file order. Headers whose number lies outside 1 to
// ObjID::MaxObjNo, or whose generation is above 65,534, name no object and
// are passed over. The stream is read in blocks, so memory stays bounded.
// Progress, over the positions [0, length - 5], starts at 0 and is set to
// the parser's position after each header read.
void ScanObjectHeaders(const IO::InputStream::ConstPtr& stream, Bastra::ProgressReporter& progress,
                       const std::function<void(std::int64_t start, const ObjID& id)>& found);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
