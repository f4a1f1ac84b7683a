// The /Intent entry of optional-content groups and configurations: one name
// or an array of names, held as a list of names without their slash. The
// intent View is what an absent entry means, so a list of View alone is not
// written.
#pragma once

#include <string>
#include <vector>

#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

namespace OptionalContentIntents {

// Clears out, then reads a name (or a reference to one) as a list of one, or
// an array of names (or a reference to one) up to its first element that is
// not a name (an element by reference is the object it names). True when the
// whole value was taken. A value of another kind answers false and leaves
// the list empty.
bool Read(Document& document, const COS::ConstObjectPtr& value, std::vector<std::string>& out);

// The value written for a list: null for an empty list or for View alone, a
// name for one name, an array of names for several.
COS::ObjectPtr Make(const std::vector<std::string>& intents);

// The name View, what an absent entry means.
COS::ObjectPtr MakeDefault();

// The Custom row hooks of a class whose member `intents` is an
// AssignedValue, its row keeping the value as read (KeepsAsRead). A value
// not read whole, or not in the form the list is written in (View alone
// spelled out, [/Design] for /Design, a reference), is kept as read and
// written back so while the list holds what was read; a list a caller
// assigns or changes in place then replaces it.
template <class X>
bool ReadRow(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!Read(document, value, self.intents))
        return false;
    const COS::ObjectPtr made = Make(self.intents);
    return made && made->IsEqual(*value);
}

template <class X>
void WriteRow(const X& self, COS::Object& out)
{
    if (self.intents.AsRead() && self.keptEntries.Get("Intent"))
        return;
    const COS::ObjectPtr value = Make(self.intents);
    if (value)
        out.dictItems.Set("Intent", value);
}

} // namespace OptionalContentIntents
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
