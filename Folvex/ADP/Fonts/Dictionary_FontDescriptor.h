// A font descriptor: a font's metrics, style flags and embedded program,
// held as read. Nothing is interpreted here: the bits of Flags are named,
// not read, and no metric or font program is looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Fonts/Dictionary_FontDescriptor_CIDFonts_Style.h"
#include "Folvex/ADP/Fonts/Stream_FontFile.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_FontDescriptor : public TypedDictionary<Dictionary_FontDescriptor>
{
public:
    Dictionary_FontDescriptor();
    // A /Type, when present, must be the name FontDescriptor (else
    // ERR_PDF_SYNTAX). Flags is required (ERR_PDF_SYNTAX) and must fit 32
    // unsigned bits (ERR_OUT_OF_RANGE); a FontName that is no name or a
    // CharSet that is no string is ERR_PDF_SYNTAX. Any other entry of the
    // wrong kind, or a direct value its class cannot parse, leaves its member
    // empty and is kept as it was read.
    Dictionary_FontDescriptor(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_FontDescriptor() override;

    // A direct dictionary, or with check a reference to one, whose /Type is
    // the name FontDescriptor; a reference without check is bound unread.
    static Memory::SwapablePtr<Dictionary_FontDescriptor> Create(Document& document,
                                                                 const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_FontDescriptor>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written always, as the empty name when none was read.
    std::string FontName;
    ByteStringPtr FontFamily;
    // Any name; no list of stretch names is applied.
    NamePtr FontStretch;
    NumberPtr FontWeight;
    // The bits of Flags by name, for those who ask the font about one of
    // them. The member Flags below hides the type, which is written
    // "enum Dictionary_FontDescriptor::Flags". A fixed underlying type: any
    // value reaches the checks of those who refuse the others.
    enum Flags : std::uint32_t
    {
        FixedPitch = 1,
        Serif = 2,
        Symbolic = 4,
        Script = 8,
        Nonsymbolic = 32,
        Italic = 64,
        AllCap = 65536,
        SmallCap = 131072,
        ForceBold = 262144
    };
    // The raw bits.
    unsigned int Flags = 0;
    RectanglePtr FontBBox;
    NumberPtr ItalicAngle;
    NumberPtr Ascent;
    NumberPtr Descent;
    NumberPtr Leading;
    NumberPtr CapHeight;
    NumberPtr XHeight;
    NumberPtr StemV;
    NumberPtr StemH;
    NumberPtr AvgWidth;
    NumberPtr MaxWidth;
    NumberPtr MissingWidth;
    Stream_FontFilePtr FontFile;
    Stream_FontFilePtr FontFile2;
    Stream_FontFilePtr FontFile3;
    // The string's bytes; written when not empty (an empty one read is kept
    // as it was).
    std::string CharSet;
    Dictionary_FontDescriptor_CIDFonts_StylePtr Style;
    NamePtr Lang;
    // The descriptors of a CIDFont's glyph classes, by class name.
    Memory::SwapablePtr<Dictionary<Memory::SwapablePtr<Dictionary_FontDescriptor>>> FD;
    StreamPtr CIDSet;

private:
    static bool ReadCharSet(Dictionary_FontDescriptor& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteCharSet(const Dictionary_FontDescriptor& self, COS::Object& out);
};

typedef Memory::SwapablePtr<Dictionary_FontDescriptor> Dictionary_FontDescriptorPtr;
typedef Dictionary<Dictionary_FontDescriptorPtr> Dictionary_FontDescriptorMap;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
