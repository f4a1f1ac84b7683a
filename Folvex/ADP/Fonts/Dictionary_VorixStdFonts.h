// The catalog's record of the font dictionaries the library made for the 14
// standard fonts (catalog key VorixStdFonts), so that later work on the
// document reuses them. A font is standard in the library's sense exactly
// when its dictionary is one of these entries. The keys are the standard
// font names without hyphens, in the order of the standard-font enumeration.
#pragma once

#include <vector>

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

    Dictionary_FontPtr TimesRoman;
    Dictionary_FontPtr TimesBold;
    Dictionary_FontPtr TimesItalic;
    Dictionary_FontPtr TimesBoldItalic;
    Dictionary_FontPtr Helvetica;
    Dictionary_FontPtr HelveticaBold;
    Dictionary_FontPtr HelveticaOblique;
    Dictionary_FontPtr HelveticaBoldOblique;
    Dictionary_FontPtr Courier;
    Dictionary_FontPtr CourierBold;
    Dictionary_FontPtr CourierOblique;
    Dictionary_FontPtr CourierBoldOblique;
    Dictionary_FontPtr Symbol;
    Dictionary_FontPtr ZapfDingbats;
};

typedef Memory::SwapablePtr<Dictionary_VorixStdFonts> Dictionary_VorixStdFontsPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
