// The text the stores write for objects.
#pragma once

#include <string>

#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The object's text as the writer gives it, ending with the writer's space.
std::string SerialiseObject(const Object& object, PDFVersion version);

// An indirect object as it stands in a file: "n g obj", CR LF, the object's
// text, CR LF, "endobj", CR LF. Built whole, so that a failure while
// serialising leaves nothing half-written.
std::string IndirectObjectText(const ObjID& id, const Object& object, PDFVersion version);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
