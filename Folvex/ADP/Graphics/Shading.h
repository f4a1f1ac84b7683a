// A shading of any of the seven PDF types: a dictionary for types 1 to 3
// (function-based, axial, radial), a stream for the meshes (types 4 to 7),
// whose data this class keeps undecoded as mesh data. The renderer reads the
// members; nothing here evaluates or draws.
#pragma once

#include <array>

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/DictionaryOrStream.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Rectangle.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Shading : public DictionaryOrStream
{
public:
    // The PDF ShadingType numbers.
    enum class ShadingType : std::uint32_t
    {
        FunctionBased = 1,
        Axial = 2,
        Radial = 3,
        FreeFormGouraud = 4,
        LatticeFormGouraud = 5,
        CoonsPatch = 6,
        TensorProductPatch = 7
    };

    // Every member at its default; the type is not checked.
    explicit Shading(enum ShadingType type = ShadingType::FunctionBased);
    // ERR_PDF_SYNTAX for: neither a dictionary nor a stream; ShadingType
    // absent or outside 1 to 7; ColorSpace absent; types 1 to 3 as a stream
    // or 4 to 7 as a dictionary; Function absent for types 1 to 3; Coords
    // absent or of other than 4 (axial) or 6 (radial) numbers; a mesh
    // without BitsPerCoordinate, BitsPerComponent or Decode, without
    // BitsPerFlag (types 4, 6, 7) or VerticesPerRow (type 5); a bit count
    // outside its set, an odd Decode, VerticesPerRow below 2. The strict
    // readers add ERR_OUT_OF_RANGE for a bit count above 255 or a
    // VerticesPerRow beyond 32 bits. Function is offered to both of its
    // members with check, so a reference fills the one its target fits. An
    // optional entry of the wrong kind or count (Background, BBox,
    // AntiAlias, Domain, Matrix, Extend), a ColorSpace or Function that
    // neither member takes, and the keys of other types are kept as read.
    Shading(Document& document, const COS::ConstObjectPtr& object);
    ~Shading() override;

    // A dictionary (types 1 to 3) or a stream of Data (4 to 7): ShadingType,
    // ColorSpace, Background when not empty, BBox, AntiAlias always, then
    // the entries of the type, defaults left out (Domain 0 1, Matrix
    // identity, Extend false false), Decode of a mesh always; then the kept
    // entries.
    COS::ObjectPtr SaveSerialize() const override;
    // A direct dictionary or stream gives a shading parsed at once; a
    // reference the document's lazy handle, with check only when it names a
    // dictionary or a stream; anything else an empty handle.
    static Memory::SwapablePtr<Shading> Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Shading>& Fields();
    COS::ObjectPtr StartObject() const;

    // Whether the counts that depend on the colour space fit it: Background
    // empty or one value per component; a mesh's Decode four values plus a
    // pair per component (one pair when a function gives the colour); an
    // array of functions one per component. False when the space's
    // component count is unknown (no space, an Other family). Nothing checks
    // them on reading, so a reader asks this before it indexes by them.
    // Loads the colour space; fails as ColorSpace::ComponentCount.
    bool LengthsMatchColorSpace() const;

    // A value kept as read is written back until a caller assigns or
    // changes its member, the default included.
    enum ShadingType ShadingType;
    AssignedValue<ColorSpacePtr> ColorSpace;
    AssignedValue<std::vector<double>> Background;
    AssignedValue<RectanglePtr> BBox;
    AssignedValue<bool> AntiAlias{false};
    AssignedValue<std::vector<double>> Domain; // empty: the default, [0 1 0 1] or [0 1]
    AssignedValue<std::array<double, 6>> Matrix{std::array<double, 6>{{1, 0, 0, 1, 0, 0}}};
    AssignedValue<FunctionPtr> Function_Function;
    AssignedValue<Memory::SwapablePtr<Array<FunctionPtr>>> Function_Array;
    std::vector<double> Coords;
    AssignedValue<std::array<bool, 2>> Extend{std::array<bool, 2>{{false, false}}};
    std::uint8_t BitsPerCoordinate = 1;
    std::uint8_t BitsPerComponent = 1;
    std::uint8_t BitsPerFlag = 0;
    std::vector<double> Decode;
    std::uint32_t VerticesPerRow = 2;
    std::string Data; // the mesh data of types 4 to 7, decoded
};

typedef Memory::SwapablePtr<Shading> ShadingPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
