// The Style dictionary of a CIDFont's descriptor: the font's Panose class.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_FontDescriptor_CIDFonts_Style : public TypedDictionary<Dictionary_FontDescriptor_CIDFonts_Style>
{
public:
    Dictionary_FontDescriptor_CIDFonts_Style();
    Dictionary_FontDescriptor_CIDFonts_Style(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_FontDescriptor_CIDFonts_Style() override;

    static const FieldTable<Dictionary_FontDescriptor_CIDFonts_Style>& Fields();

    // Twelve bytes in a valid file; the length is not checked.
    AssignedValue<StringPtr> Panose;
};

typedef Memory::SwapablePtr<Dictionary_FontDescriptor_CIDFonts_Style> Dictionary_FontDescriptor_CIDFonts_StylePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
