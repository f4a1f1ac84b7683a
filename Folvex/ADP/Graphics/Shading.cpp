#include "Folvex/ADP/Graphics/Shading.h"

#include <algorithm>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/ADP/StreamDataHandover.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef enum Shading::ShadingType Type;

const double c_Identity[6] = {1, 0, 0, 1, 0, 0};

[[noreturn]] void Refuse()
{
    FOLVEX_THROW(ERR_PDF_SYNTAX);
}

bool IsMesh(Type type)
{
    return type >= Type::FreeFormGouraud;
}

bool IsAxialOrRadial(Type type)
{
    return type == Type::Axial || type == Type::Radial;
}

// Domain holds two numbers per input: two inputs for type 1, one for 2, 3.
std::size_t DomainCount(Type type)
{
    return type == Type::FunctionBased ? 4 : 2;
}

bool ReadShadingType(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    long long type = 0;
    GetInteger(document, value, type, true);
    if (type < 1 || type > 7)
        Refuse();
    self.ShadingType = static_cast<Type>(type);
    return true;
}

void WriteShadingType(const Shading& self, COS::Object& out)
{
    out.dictItems.Set("ShadingType", MakeInteger(static_cast<unsigned int>(self.ShadingType)));
}

// Background: read leniently, up to the first element that is no number,
// the numbers before it kept; a value not read whole, or an empty one, is
// kept as read and written back while the member holds what was read.
bool ReadBackground(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    return GetArrayOfDouble(document, value, self.Background, false) && !self.Background.empty();
}

void WriteBackground(const Shading& self, COS::Object& out)
{
    if (!self.Background.empty() && !(self.Background.AsRead() && self.keptEntries.Get("Background")))
        out.dictItems.Set("Background", MakeArrayOfDouble(self.Background));
}

// A malformed bounding box is kept as read rather than failing the shading
// (and the pattern or resources that hold it).
bool ReadBBox(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    try {
        self.BBox = Rectangle::Create(document, value, false);
    } catch (const Bastra::Errors&) {
        self.BBox = RectanglePtr();
    }
    return !self.BBox.IsEmpty();
}

void WriteBBox(const Shading& self, COS::Object& out)
{
    Serialize(out, "BBox", self.BBox);
}

bool CheckObjectKind(Shading& self, Document&, const COS::ConstObjectPtr& object)
{
    if (IsMesh(self.ShadingType) != (object->kind == COS::Object::Type::Stream))
        Refuse();
    return true;
}

bool ReadCoords(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!IsAxialOrRadial(self.ShadingType))
        return !value;
    if (!value)
        Refuse();
    GetArrayOfDouble(document, value, self.Coords, true);
    if (self.Coords.size() != (self.ShadingType == Type::Axial ? 4u : 6u))
        Refuse();
    return true;
}

void WriteCoords(const Shading& self, COS::Object& out)
{
    if (IsAxialOrRadial(self.ShadingType) && self.Coords.size() == (self.ShadingType == Type::Axial ? 4u : 6u))
        out.dictItems.Set("Coords", MakeArrayOfDouble(self.Coords));
}

bool IsDefaultDomain(const Shading& self)
{
    static const std::vector<double> c_Defaults[2] = {{0, 1}, {0, 1, 0, 1}};
    return self.Domain == c_Defaults[self.ShadingType == Type::FunctionBased ? 1 : 0];
}

bool ReadDomain(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (IsMesh(self.ShadingType) || !value)
        return !value;
    // The numbers before a bad element count, as other readers take them;
    // the default domain the file spells out, and a value cut short, are
    // kept as read.
    const bool whole = GetArrayOfDouble(document, value, self.Domain, false);
    if (self.Domain.size() != DomainCount(self.ShadingType))
    {
        self.Domain.clear();
        return false;
    }
    return whole && !IsDefaultDomain(self);
}

// Written unless it is the default; a value kept as read stays while the
// member holds what was read (a caller's default drops it).
void WriteDomain(const Shading& self, COS::Object& out)
{
    if (IsMesh(self.ShadingType) || (self.Domain.AsRead() && self.keptEntries.Get("Domain")))
        return;
    if (self.Domain.size() == DomainCount(self.ShadingType) && !IsDefaultDomain(self))
        out.dictItems.Set("Domain", MakeArrayOfDouble(self.Domain));
}

bool ReadMatrix(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.ShadingType != Type::FunctionBased || !value)
        return !value;
    std::vector<double> read;
    if (!GetArrayOfDouble(document, value, read, false) || read.size() != 6)
        return false;
    std::copy(read.begin(), read.end(), self.Matrix.begin());
    // The identity the file spells out is kept as read.
    return !std::equal(self.Matrix.begin(), self.Matrix.end(), c_Identity);
}

void WriteMatrix(const Shading& self, COS::Object& out)
{
    if (self.ShadingType == Type::FunctionBased && !std::equal(self.Matrix.begin(), self.Matrix.end(), c_Identity))
        out.dictItems.Set("Matrix", MakeArrayOfDouble(self.Matrix.data(), 6));
}

// A required bit count of a mesh, one of the allowed values.
bool ReadBits(Document& document, const COS::ConstObjectPtr& value, std::uint8_t& member,
              std::initializer_list<int> allowed)
{
    if (!value)
        Refuse();
    std::uint8_t bits = 0;
    GetInteger(document, value, bits, true);
    if (std::find(allowed.begin(), allowed.end(), bits) == allowed.end())
        Refuse();
    member = bits;
    return true;
}

bool ReadBitsPerCoordinate(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!IsMesh(self.ShadingType))
        return !value;
    return ReadBits(document, value, self.BitsPerCoordinate, {1, 2, 4, 8, 12, 16, 24, 32});
}

void WriteBitsPerCoordinate(const Shading& self, COS::Object& out)
{
    if (IsMesh(self.ShadingType))
        out.dictItems.Set("BitsPerCoordinate", MakeInteger(self.BitsPerCoordinate));
}

bool ReadBitsPerComponent(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!IsMesh(self.ShadingType))
        return !value;
    return ReadBits(document, value, self.BitsPerComponent, {1, 2, 4, 8, 12, 16});
}

void WriteBitsPerComponent(const Shading& self, COS::Object& out)
{
    if (IsMesh(self.ShadingType))
        out.dictItems.Set("BitsPerComponent", MakeInteger(self.BitsPerComponent));
}

bool HasFlags(Type type)
{
    return IsMesh(type) && type != Type::LatticeFormGouraud;
}

bool ReadBitsPerFlag(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!HasFlags(self.ShadingType))
        return !value;
    return ReadBits(document, value, self.BitsPerFlag, {2, 4, 8});
}

void WriteBitsPerFlag(const Shading& self, COS::Object& out)
{
    if (HasFlags(self.ShadingType))
        out.dictItems.Set("BitsPerFlag", MakeInteger(self.BitsPerFlag));
}

bool ReadVerticesPerRow(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.ShadingType != Type::LatticeFormGouraud)
        return !value;
    if (!value)
        Refuse();
    GetInteger(document, value, self.VerticesPerRow, true);
    if (self.VerticesPerRow < 2)
        Refuse();
    return true;
}

void WriteVerticesPerRow(const Shading& self, COS::Object& out)
{
    if (self.ShadingType == Type::LatticeFormGouraud)
        out.dictItems.Set("VerticesPerRow", MakeInteger(self.VerticesPerRow));
}

bool ReadDecode(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!IsMesh(self.ShadingType))
        return !value;
    if (!value)
        Refuse();
    GetArrayOfDouble(document, value, self.Decode, true);
    if (self.Decode.size() % 2 != 0)
        Refuse();
    return true;
}

// Always, an empty one too: a mesh without Decode would not parse again.
void WriteDecode(const Shading& self, COS::Object& out)
{
    if (IsMesh(self.ShadingType))
        out.dictItems.Set("Decode", DictionaryOrStream::ArrayOf(self.Decode));
}

// Offered to both members with check, so that a reference fills the one
// whose kind its target has.
bool ReadFunction(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value) {
        if (!IsMesh(self.ShadingType))
            Refuse();
        return true;
    }
    self.Function_Function = Function::Create(document, value, true);
    self.Function_Array = Array<FunctionPtr>::Create(document, value, true);
    return !self.Function_Function.IsEmpty() || !self.Function_Array.IsEmpty();
}

// Set in place: with both members set the array's value is the one written.
void WriteFunction(const Shading& self, COS::Object& out)
{
    Serialize(out, "Function", self.Function_Function);
    Serialize(out, "Function", self.Function_Array);
}

bool ReadExtend(Shading& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!IsAxialOrRadial(self.ShadingType) || !value)
        return !value;
    // The flags before a bad element count, the others stay false, as
    // other readers take them; a value cut short, and [false false] as the
    // file spells it out, are kept as read.
    bool read[2] = {false, false};
    const bool whole = GetArrayOfBoolean(document, value, read, 2, false);
    self.Extend[0] = read[0];
    self.Extend[1] = read[1];
    return whole && (read[0] || read[1]);
}

// Written when a flag is true; a value kept as read stays while the flags
// hold what was read (a caller's default drops it).
void WriteExtend(const Shading& self, COS::Object& out)
{
    if (IsAxialOrRadial(self.ShadingType) && !(self.Extend.AsRead() && self.keptEntries.Get("Extend")) &&
        (self.Extend[0] || self.Extend[1]))
        out.dictItems.Set("Extend", MakeArrayOfBoolean(self.Extend.data(), 2));
}

// The rows of some types only: for the others their keys are kept as read.
template <bool (*Of)(Type)>
bool OfTypes(const Shading& self)
{
    return Of(self.ShadingType);
}

bool IsNotMesh(Type type)
{
    return !IsMesh(type);
}

bool IsFunctionBased(Type type)
{
    return type == Type::FunctionBased;
}

bool IsLattice(Type type)
{
    return type == Type::LatticeFormGouraud;
}

} // namespace

Shading::Shading(enum ShadingType type) : ShadingType(type) {}

Shading::Shading(Document& document, const COS::ConstObjectPtr& object)
    : DictionaryOrStream(document, object), ShadingType(ShadingType::FunctionBased)
{
    ReadEntries(*this, document, object);
    if (IsMesh(ShadingType))
        Data = TakeStreamData(object);
}

Shading::~Shading() = default;

COS::ObjectPtr Shading::StartObject() const
{
    return NewObject(IsMesh(ShadingType), Data);
}

COS::ObjectPtr Shading::SaveSerialize() const
{
    return WriteFields(*this);
}

Memory::SwapablePtr<Shading> Shading::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Shading>(document, object, check);
}

// In the order the entries are read and written, which is that of the
// member table apart from the keys each type reads in an order of its own
// (Coords before Domain; the bit counts, VerticesPerRow and Decode before
// Function).
const FieldTable<Shading>& Shading::Fields()
{
    typedef Shading X;
    static const FieldTable<X> table = {
        Field::Custom<X>("ShadingType", &ReadShadingType, &WriteShadingType).Required(ERR_PDF_SYNTAX),
        Field::Handle<&X::ColorSpace>("ColorSpace").Check().Required(ERR_PDF_SYNTAX),
        Field::Custom<X>("Background", &ReadBackground, &WriteBackground).KeepsAsRead<&X::Background>(),
        Field::Custom<X>("BBox", &ReadBBox, &WriteBBox).KeepsAsRead<&X::BBox>(),
        Field::Plain<&X::AntiAlias>("AntiAlias").Always(),
        Field::Custom<X>(nullptr, &CheckObjectKind, nullptr),
        Field::Custom<X>("Coords", &ReadCoords, &WriteCoords).When(&OfTypes<IsAxialOrRadial>),
        Field::Custom<X>("Domain", &ReadDomain, &WriteDomain).When(&OfTypes<IsNotMesh>).KeepsAsRead<&X::Domain>(),
        Field::Custom<X>("Matrix", &ReadMatrix, &WriteMatrix)
            .When(&OfTypes<IsFunctionBased>)
            .KeepsAsRead<&X::Matrix>(),
        Field::Custom<X>("BitsPerCoordinate", &ReadBitsPerCoordinate, &WriteBitsPerCoordinate)
            .When(&OfTypes<IsMesh>),
        Field::Custom<X>("BitsPerComponent", &ReadBitsPerComponent, &WriteBitsPerComponent).When(&OfTypes<IsMesh>),
        Field::Custom<X>("BitsPerFlag", &ReadBitsPerFlag, &WriteBitsPerFlag).When(&OfTypes<HasFlags>),
        Field::Custom<X>("VerticesPerRow", &ReadVerticesPerRow, &WriteVerticesPerRow).When(&OfTypes<IsLattice>),
        Field::Custom<X>("Decode", &ReadDecode, &WriteDecode).When(&OfTypes<IsMesh>),
        Field::Custom<X>("Function", &ReadFunction, &WriteFunction)
            .KeepsAsRead<&X::Function_Function, &X::Function_Array>(),
        Field::Custom<X>("Extend", &ReadExtend, &WriteExtend)
            .When(&OfTypes<IsAxialOrRadial>)
            .KeepsAsRead<&X::Extend>(),
    };
    return table;
}

bool Shading::LengthsMatchColorSpace() const
{
    const std::size_t components = ADP::ColorSpace::ComponentCount(ColorSpace);
    if (components == 0)
        return false;
    if (!Background.empty() && Background.size() != components)
        return false;
    const bool byFunction = !Function_Function.IsEmpty() || !Function_Array.IsEmpty();
    if (IsMesh(ShadingType) && Decode.size() != 4 + 2 * (byFunction ? 1 : components))
        return false;
    if (!Function_Array.IsEmpty() && Function_Array->size() != components)
        return false;
    return true;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
