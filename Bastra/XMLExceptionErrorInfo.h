// The error record for an exception that a caller of the XML handles caught:
// what the library throws names only its class in what(), so its message (a
// parse error's line and column) goes with it.
#pragma once

#include <exception>

#include "Errors.h"

namespace Vantrelle {
namespace Bastra {
namespace XML {

// The CPPErrorInfo record of the exception; for one of the XML library's
// exceptions, its message follows as a further data item.
CPPErrorInfo ExceptionErrorInfo(const std::exception& e);

} // namespace XML
} // namespace Bastra
} // namespace Vantrelle
