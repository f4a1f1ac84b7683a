// Stubs for one form of an entry that may hold several kinds of value (a
// field's value as a signature dictionary beside a name or a text, optional
// content as a group or a membership), while their classes are not modelled
// here: the stub takes only its own kind, so at most one form is set.
#pragma once

#include "Folvex/ADP/Stub.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace FormStubs {

// A stub of a direct object of the kind (a dictionary whose /Type is the
// name given, where one is given), or of a reference whose target is such
// an object; without check, of any reference. Anything else, a target that
// cannot be read included, gives an empty handle; nothing is thrown.
StubPtr OfKind(Document& document, const COS::ConstObjectPtr& value, bool check, COS::Object::Type kind,
               const char* type = nullptr);

} // namespace FormStubs
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
