// A halftone dictionary or stream, the value of a graphics state's HT. The
// halftone is kept as read and written back as read: its type and name are
// members, every other entry (screens, spot and transfer functions,
// colorant halftones, threshold sizes) and a stream's threshold data are
// kept unchanged. The handles of the per-type entries are for callers
// that build a halftone; parsing leaves them empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Graphics/DictionaryOrStream.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Halftone : public DictionaryOrStream
{
public:
    // The entries of a type 1 (screen) halftone.
    struct TType1
    {
        NumberPtr Frequency;
        NumberPtr Angle;
        FunctionPtr SpotFunction_Function;
        NamePtr SpotFunction_Name;
        BooleanPtr AccurateScreens;
        FunctionPtr TransferFunction_Function;
        NamePtr TransferFunction_Name;
    };
    // The entries of a type 16 (threshold rectangles) halftone.
    struct TType16
    {
        IntegerPtr Width;
        IntegerPtr Height;
        IntegerPtr Width2;
        IntegerPtr Height2;
        FunctionPtr TransferFunction_Function;
        NamePtr TransferFunction_Name;
    };

    // HalftoneType 0 (none), every handle empty: written as a dictionary.
    Halftone();
    // A dictionary or stream (else ERR_PDF_SYNTAX) whose Type is absent or
    // Halftone (another value: ERR_PDF_SYNTAX). A HalftoneType of 1, 5, 6,
    // 10 or 16 is taken; another value, or one of another kind, leaves the
    // member 0 and is kept as read, like every entry of a halftone we do
    // not model. A HalftoneName that is no string is kept the same way.
    Halftone(Document& document, const COS::ConstObjectPtr& object);
    ~Halftone() override;

    // Type Halftone first, HalftoneType when not 0, HalftoneName when set,
    // the per-type handles a caller set (those of HalftoneType's type;
    // Type5_Colorants gives one entry per colorant), then the kept entries;
    // a stream of StreamData when the halftone was read from a stream.
    COS::ObjectPtr SaveSerialize() const override;
    // A direct dictionary or stream whose Type is absent or Halftone gives a
    // halftone parsed at once; a reference the document's lazy handle, with
    // check only when it names such a dictionary or stream; anything else an
    // empty handle.
    static Memory::SwapablePtr<Halftone> Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Halftone>& Fields();
    static const std::vector<COS::NameString>& TypeNames();
    COS::ObjectPtr StartObject() const;

    AssignedValue<std::uint32_t> HalftoneType{0}; // 0 when the halftone gives none we know
    AssignedValue<ByteStringPtr> HalftoneName;
    TType1 Type1;
    Memory::SwapablePtr<Dictionary<Memory::SwapablePtr<Halftone>>> Type5_Colorants;
    Memory::SwapablePtr<Halftone> Type5_Default;
    IntegerPtr Type6_Width;
    IntegerPtr Type6_Height;
    FunctionPtr Type6_TransferFunction_Function;
    NamePtr Type6_TransferFunction_Name;
    IntegerPtr Type10_Xsquare;
    IntegerPtr Type10_Ysquare;
    FunctionPtr Type10_TransferFunction_Function;
    NamePtr Type10_TransferFunction_Name;
    TType16 Type16;
    // The threshold data of a halftone stream (types 6, 10 and 16), decoded.
    std::string StreamData;
    bool FromStream = false;
};

typedef Memory::SwapablePtr<Halftone> HalftonePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
