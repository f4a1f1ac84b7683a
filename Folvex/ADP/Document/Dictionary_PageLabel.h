// A page label dictionary: the numbering style, prefix and start value of
// the labels of one range of pages (a value of the page-label number tree).
// This class reads and writes it; it does not compute label texts.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_PageLabel : public TypedDictionary<Dictionary_PageLabel>
{
public:
    // The numbering style (/S).
    enum class Style
    {
        None,         // labels without a number
        Decimal,      // D
        UpperRoman,   // R
        LowerRoman,   // r
        UpperLetters, // A
        LowerLetters  // a
    };

    // No style, no prefix, start 1; written with /Type only.
    Dictionary_PageLabel();
    // A null object is ERR_WRONG_PARAM; anything but a dictionary, or a
    // /Type other than PageLabel (absent is accepted), ERR_PDF_SYNTAX.
    // Nothing else fails: an unknown style, a prefix that is no string and a
    // start value outside 1 to 4294967295 leave their defaults (and their
    // entries are kept and written back as they were).
    Dictionary_PageLabel(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_PageLabel() override;

    // A direct dictionary whose /Type is absent or PageLabel; a reference,
    // with check only when it names such a dictionary.
    static Memory::SwapablePtr<Dictionary_PageLabel> Create(Document& document, const COS::ConstObjectPtr& object,
                                                            bool check);
    static const FieldTable<Dictionary_PageLabel>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    AssignedValue<Style> style{Style::None}; // S, written when not None
    AssignedValue<TextStringPtr> prefix;      // P
    AssignedValue<std::uint32_t> start{1};   // St, written when 2 or more

private:
    static bool ReadStart(Dictionary_PageLabel& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteStart(const Dictionary_PageLabel& self, COS::Object& out);
};

typedef Memory::SwapablePtr<Dictionary_PageLabel> Dictionary_PageLabelPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
