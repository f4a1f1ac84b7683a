// A tiling pattern: a content stream painted at fixed steps over the area
// it fills. The data are the content that paints one tile.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Resource;

class Stream_Pattern_Type1 : public TypedDictionary<Stream_Pattern_Type1, StreamBase>
{
public:
    // One below the PDF values.
    enum class PaintType : std::int32_t
    {
        Colored = 0,  // 1: the tile's content gives its colours
        Uncolored = 1 // 2: the colour comes with the pattern's use
    };
    enum class TilingType : std::int32_t
    {
        ConstantSpacing = 0,            // 1
        NoDistortion = 1,               // 2
        ConstantSpacingFasterTiling = 2 // 3
    };

    Stream_Pattern_Type1();
    // /Type, when present, must be Pattern; PatternType (1), PaintType (1 or
    // 2), TilingType (1 to 3), BBox (four numbers), XStep, YStep and
    // Resources are required, Matrix is six numbers when present: all
    // ERR_PDF_SYNTAX, or ERR_OUT_OF_RANGE for a type outside 0 to 255.
    Stream_Pattern_Type1(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_Pattern_Type1() override;

    // A pattern without resources, or with a paint or tiling type outside
    // its table, would not read back: ERR_INCONSISTENCY (with the key and
    // value for the types).
    COS::ObjectPtr SaveSerialize() const override;
    // A stream whose /Type is absent or Pattern; for a reference, with
    // check, its target read without its data.
    static Memory::SwapablePtr<Stream_Pattern_Type1> Create(Document& document, const COS::ConstObjectPtr& object,
                                                            bool check);
    static const FieldTable<Stream_Pattern_Type1>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    AssignedValue<enum Stream_Pattern_Type1::PaintType> PaintType{Stream_Pattern_Type1::PaintType::Colored};
    AssignedValue<enum Stream_Pattern_Type1::TilingType> TilingType{Stream_Pattern_Type1::TilingType::ConstantSpacing};
    AssignedValue<Box4> BBox{Box4{0, 0, 0, 0}}; // in the order of the array
    AssignedValue<double> XStep{0};
    AssignedValue<double> YStep{0};
    AssignedValue<Memory::SwapablePtr<Dictionary_Resource>> Resources;
    AssignedValue<Matrix6> Matrix{IdentityMatrix6}; // written unless the identity
};

typedef Memory::SwapablePtr<Stream_Pattern_Type1> Stream_Pattern_Type1Ptr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
