// The catalog's record of the font dictionaries the library made for the 14
// standard fonts (catalog key VorixStdFonts), so that later work on the
// document reuses them. A font is standard in the library's sense exactly
// when its dictionary is one of these entries. The keys are the standard
// font names without hyphens, in the order of the standard-font enumeration.
#pragma once

#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_VorixStdFonts : public TypedDictionary<Dictionary_VorixStdFonts>
{
public:
    Dictionary_VorixStdFonts();
    // /Type must be the name VorixStdFonts (absent: ERR_PDF_OBJECT_DAMAGED,
    // another value: ERR_PDF_SYNTAX). An entry that gives no font is kept as
    // it was read.
    Dictionary_VorixStdFonts(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_VorixStdFonts() override;

    // A direct dictionary, or with check a reference to one, whose /Type is
    // the name VorixStdFonts.
    static Memory::SwapablePtr<Dictionary_VorixStdFonts> Create(Document& document,
                                                                const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_VorixStdFonts>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    AssignedValue<Dictionary_FontPtr> TimesRoman;
    AssignedValue<Dictionary_FontPtr> TimesBold;
    AssignedValue<Dictionary_FontPtr> TimesItalic;
    AssignedValue<Dictionary_FontPtr> TimesBoldItalic;
    AssignedValue<Dictionary_FontPtr> Helvetica;
    AssignedValue<Dictionary_FontPtr> HelveticaBold;
    AssignedValue<Dictionary_FontPtr> HelveticaOblique;
    AssignedValue<Dictionary_FontPtr> HelveticaBoldOblique;
    AssignedValue<Dictionary_FontPtr> Courier;
    AssignedValue<Dictionary_FontPtr> CourierBold;
    AssignedValue<Dictionary_FontPtr> CourierOblique;
    AssignedValue<Dictionary_FontPtr> CourierBoldOblique;
    AssignedValue<Dictionary_FontPtr> Symbol;
    AssignedValue<Dictionary_FontPtr> ZapfDingbats;
};

typedef Memory::SwapablePtr<Dictionary_VorixStdFonts> Dictionary_VorixStdFontsPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
