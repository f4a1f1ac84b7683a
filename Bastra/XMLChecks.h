// Rules that keep the XML handles from building a tree they cannot free or
// writing a file they cannot read back.
#pragma once

#include <cstddef>
#include <string>

namespace Vantrelle {
namespace Bastra {
namespace XML {

// The deepest element nesting accepted from a text. The DOM frees and writes
// its tree recursively, so a hostile file of a few megabytes of "<a>" would
// otherwise overflow the stack; real option files nest a few levels.
constexpr std::size_t kMaxElementDepth = 512;

// True when the name is an element or attribute name the parser accepts back:
// an XML name without a colon, or two such names joined by one colon
// (prefix:local).
bool IsQualifiedName(const std::wstring& name);

// Runs the text once through the parser, with the features the DOM parser
// uses, without building a tree. Malformed text raises the parser's own
// exception; elements nested deeper than kMaxElementDepth raise
// "Bastra::wrongFormat" with the limit as data item.
void CheckParsable(const std::string& text);

} // namespace XML
} // namespace Bastra
} // namespace Vantrelle
