// Shared pieces of the stamp and watermark tests: hand-written form
// XObjects and the modification date as text.
#pragma once

#include <string>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class TurnedAppearanceTest : public AnnotationsTest
{
protected:
    // A form object of the box (four numbers) with the extra entries and
    // content; by default a small blue square.
    static std::string Form(const std::string& box, const std::string& extra = std::string(),
                            const std::string& content = "0 0 1 rg 0 0 10 10 re f")
    {
        return "<< /Type /XObject /Subtype /Form /BBox [" + box + "] " + extra + " /Length " +
               std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    // /M as a date or as its text, to see whether a call stamped it.
    static std::string ModDate(const Annotation& annotation)
    {
        Date date;
        std::wstring text;
        annotation.GetModificationDate(date, text);
        return date.ToString() + std::string(text.begin(), text.end());
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
