// A font descriptor: a font's metrics, style flags and embedded program,
// held as read. Nothing is interpreted here: the bits of Flags are named,
// not read, and no metric or font program is looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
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
    AssignedValue<std::string> FontName;
    AssignedValue<ByteStringPtr> FontFamily;
    // Any name; no list of stretch names is applied.
    AssignedValue<NamePtr> FontStretch;
    AssignedValue<NumberPtr> FontWeight;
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
    AssignedValue<unsigned int> Flags{0};
    AssignedValue<RectanglePtr> FontBBox;
    AssignedValue<NumberPtr> ItalicAngle;
    AssignedValue<NumberPtr> Ascent;
    AssignedValue<NumberPtr> Descent;
    AssignedValue<NumberPtr> Leading;
    AssignedValue<NumberPtr> CapHeight;
    AssignedValue<NumberPtr> XHeight;
    AssignedValue<NumberPtr> StemV;
    AssignedValue<NumberPtr> StemH;
    AssignedValue<NumberPtr> AvgWidth;
    AssignedValue<NumberPtr> MaxWidth;
    AssignedValue<NumberPtr> MissingWidth;
    AssignedValue<Stream_FontFilePtr> FontFile;
    AssignedValue<Stream_FontFilePtr> FontFile2;
    AssignedValue<Stream_FontFilePtr> FontFile3;
    // The string's bytes; written when not empty (an empty one read is kept
    // as it was).
    std::string CharSet;
    AssignedValue<Dictionary_FontDescriptor_CIDFonts_StylePtr> Style;
    AssignedValue<NamePtr> Lang;
    // The descriptors of a CIDFont's glyph classes, by class name.
    AssignedValue<Memory::SwapablePtr<Dictionary<Memory::SwapablePtr<Dictionary_FontDescriptor>>>> FD;
    AssignedValue<StreamPtr> CIDSet;

private:
    static bool ReadCharSet(Dictionary_FontDescriptor& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteCharSet(const Dictionary_FontDescriptor& self, COS::Object& out);
};

typedef Memory::SwapablePtr<Dictionary_FontDescriptor> Dictionary_FontDescriptorPtr;
typedef Dictionary<Dictionary_FontDescriptorPtr> Dictionary_FontDescriptorMap;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
