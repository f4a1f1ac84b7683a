// The content text of default appearances and generated appearance
// streams: operators written in the document's PDF version with the one
// set of compression settings every field writer uses.
#pragma once

#include <string>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The operators as content text, each token followed by one space.
std::string WriteFieldContent(Core& core, ADP::Content::Operators& operators);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
