// The words the structure tree keeps of marked content: a redaction that
// takes text out of a page must take them out too, or the saved file still
// spells out what the page no longer shows.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Folvex/ADP/Document.h"
#include "Folvex/DAL/Content/Editor/RedactionLeftover.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Takes /ActualText, /Alt and /E out of every structure element of the
// document's tree that owns marked content of content with one of the ids
// (an /MCID kid on the content's page, or a marked-content reference on
// that page or in the content's form stream), and out of every element
// above it, whose words take that content in. A tree that cannot be read
// is reported (RedactionLeftover::StructureTree) and stays as it is; the
// elements changed before the failure stay changed.
void DropStructureAlternateTexts(ADP::Document& document, Content& content, const std::set<std::int64_t>& ids,
                                 std::vector<RedactionLeftover>& leftovers);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
