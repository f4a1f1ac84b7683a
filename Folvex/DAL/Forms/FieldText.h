// The text of a generated field appearance: laid out by the type setter in
// the field layout's box and text style (FieldStreamSupport.h).
#pragma once

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/DAL/Forms/FieldStreamSupport.h"
#include "Folvex/DAL/Forms/TypeSetter.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Type-setter options for the layout's text in its box, inset by the
// margins (added corner by corner: positive at the lower left, negative at
// the upper right), unwrapped, top and left aligned.
Helpers::TypeSetter::Options FieldTextOptions(const FieldLayout& layout, double left, double bottom, double right,
                                              double top);
// Appends the text the options lay out, or nothing when the margins leave
// no text area (a border that takes the whole field) or the size is not
// above 0.
void AppendFieldText(const Helpers::TypeSetter::Options& options, ADP::Content::Operators& ops);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
