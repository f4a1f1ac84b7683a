// A page's Bates number is text the content keeps apart from the page's own:
// a marked-content section tagged "Folvex::BatesNumber" holds its text
// object. The token view leaves the text of such sections out, and the
// content editor finds, adds and deletes the number (BatesNumbers.cpp).
//
// Sections are told by the nesting of marked content: a BMC of exactly
// that tag outside any section opens one, and inside a section every BMC
// and BDC opens a nested level that its own EMC closes. The section ends
// with the EMC that brings the nesting back to the outside, so a section
// whose nested marked content is left open is never complete.
#pragma once

#include <cstddef>

#include "Folvex/ADP/Content/ContentOperators.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

extern const char* const kBatesNumberTag;

class BatesDepth
{
public:
    enum Step
    {
        Other,  // the operator did not open or close a section
        Opened, // a BMC of the tag opened a section
        Closed  // an EMC closed the open section
    };

    // Takes note of op's marked-content nesting.
    Step Count(const ADP::Content::Operator& op);
    // 0 outside a section.
    std::size_t Get() const { return m_Depth; }
    void Reset() { m_Depth = 0; }

private:
    std::size_t m_Depth = 0;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
