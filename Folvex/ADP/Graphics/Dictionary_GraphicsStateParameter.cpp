#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"

#include <unordered_set>

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/ObjectResolution.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_GraphicsStateParameter X;

// Whether a container read from an array of `count` elements holds every
// one of them in its class: an element its class turns down leaves an
// empty handle (the container keeps the value as read).
template <class T>
bool HoldsAll(const ArrayOfHandles<T>& read, std::size_t count)
{
    if (read.size() != count)
        return false;
    for (const T& element : read)
        if (element.IsEmpty())
            return false;
    return true;
}

// A pair array makes an item only of a pair both classes take.
template <class T1, class T2>
bool HoldsAll(const FixedArray2<T1, T2>& read, std::size_t count)
{
    return read.size() * 2 == count;
}

// An array form taken only when its class holds every element, so that an
// array of other values (a function array with a name in it, a font that
// is none) is kept and written back as read rather than losing elements.
template <auto P>
struct WholeArray
{
    static constexpr auto member = P;

    template <class Self>
    static bool Read(Self& self, Document& document, const COS::ConstObjectPtr& value)
    {
        const COS::ConstObjectPtr array = XObjectRows::KindOf(document, value);
        if (!array || array->kind != COS::Object::Type::Array)
            return false;
        // An element its class cannot parse (a direct dictionary that is no
        // function) throws while the array is read: not this form either.
        bool whole = false;
        try {
            if (!XObjectRows::Typed<P>::template Read<Self>(self, document, value))
                return false;
            const Memory::AutoLockPtr pin(self.*P);
            whole = HoldsAll(*(self.*P), array->arrayItems.Size());
        } catch (const Bastra::Errors&) {
        }
        if (!whole)
            self.*P = FieldDetail::TypeOf<P>();
        return whole;
    }
};

} // namespace

// BM: a name, or an array of names in the order a reader tries them. Names
// are kept in that order, each once, up to the first element that is no
// name: what follows it is lost, as other readers lose it, and the array
// read only in part is kept as read and written back as the file has it
// while BM holds what was read. A value without any name is turned down, so
// it is written back as read.
bool Dictionary_GraphicsStateParameter::ReadBlendModes(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    const COS::ConstObjectPtr kind = XObjectRows::KindOf(document, value);
    if (!kind)
        return false;
    std::vector<std::string> modes;
    std::string name;
    bool whole = true;
    if (kind->kind == COS::Object::Type::Name) {
        if (GetName(document, value, name, false))
            modes.push_back(name);
    } else if (kind->kind == COS::Object::Type::Array) {
        const COS::ConstObjectPtr array = ReadObject(document, value, false);
        if (!array || array->kind != COS::Object::Type::Array)
            return false;
        std::unordered_set<std::string> seen;
        for (std::size_t i = 0; i < array->arrayItems.Size(); ++i) {
            if (!GetName(document, array->arrayItems[i], name, false)) {
                whole = false;
                break;
            }
            if (seen.insert(name).second)
                modes.push_back(name);
        }
    }
    if (modes.empty())
        return false;
    self.BM.Take(modes);
    return whole;
}

// One mode as a name, several as an array in their order.
void Dictionary_GraphicsStateParameter::WriteBlendModes(const X& self, COS::Object& out)
{
    if (self.BM.empty() || (self.BM.AsRead() && self.keptEntries.Get("BM")))
        return;
    out.dictItems.Set("BM", self.BM.size() == 1 ? MakeName(self.BM.front()) : MakeArrayOfName(self.BM));
}

Dictionary_GraphicsStateParameter::Dictionary_GraphicsStateParameter() : TypedDictionary(TypeNames(), true) {}

Dictionary_GraphicsStateParameter::Dictionary_GraphicsStateParameter(Document& document,
                                                                     const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    // /Type says nothing a graphics state needs: one read without it is
    // written back without it, so that resources round trip unchanged.
    KeepTypeAsRead(object);
    ReadFields(*this, document, object);
}

Dictionary_GraphicsStateParameter::~Dictionary_GraphicsStateParameter() = default;

Memory::SwapablePtr<Dictionary_GraphicsStateParameter>
Dictionary_GraphicsStateParameter::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_GraphicsStateParameter>(document, object, check,
                                                          AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_GraphicsStateParameter::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("ExtGState")};
    return names;
}

const std::string& Dictionary_GraphicsStateParameter::GetBlendMode() const
{
    static const std::string* const known[] = {
        &BlendMode::normal,     &BlendMode::multiply,  &BlendMode::screen,     &BlendMode::overlay,
        &BlendMode::darken,     &BlendMode::lighten,   &BlendMode::colorDodge, &BlendMode::colorBurn,
        &BlendMode::hardLight,  &BlendMode::softLight, &BlendMode::difference, &BlendMode::exclusion,
        &BlendMode::hue,        &BlendMode::saturation, &BlendMode::color,     &BlendMode::luminocity,
    };
    for (const std::string& mode : BM) {
        if (mode == BlendMode::compatible)
            return BlendMode::normal;
        for (const std::string* name : known)
            if (mode == *name)
                return *name;
    }
    return BlendMode::normal;
}

const FieldTable<Dictionary_GraphicsStateParameter>& Dictionary_GraphicsStateParameter::Fields()
{
    using namespace XObjectRows;
    static const FieldTable<X> table = {
        Field::Handle<&X::LW>("LW"),
        Field::Handle<&X::LC>("LC"),
        Field::Handle<&X::LJ>("LJ"),
        Field::Handle<&X::ML>("ML"),
        Field::Handle<&X::D>("D"),
        Field::Handle<&X::RI>("RI"),
        Field::Handle<&X::OP>("OP"),
        Field::Handle<&X::op>("op"),
        Field::Handle<&X::OPM>("OPM"),
        Alternatives<X, WholeArray<&X::Font>>("Font"),
        Field::Handle<&X::BG>("BG").Check(),
        Alternatives<X, Typed<&X::BG2_Function>, Typed<&X::BG2_Name>>("BG2"),
        Field::Handle<&X::UCR>("UCR").Check(),
        Alternatives<X, Typed<&X::UCR2_Function>, Typed<&X::UCR2_Name>>("UCR2"),
        Alternatives<X, Typed<&X::TR_Function>, WholeArray<&X::TR_Array>, Typed<&X::TR_Name>>("TR"),
        Alternatives<X, Typed<&X::TR2_Function>, WholeArray<&X::TR2_Array>, Typed<&X::TR2_Name>>("TR2"),
        Alternatives<X, Typed<&X::HT_Halftone>, Typed<&X::HT_Name>>("HT"),
        Field::Handle<&X::FL>("FL"),
        Field::Handle<&X::SM>("SM"),
        Field::Handle<&X::SA>("SA"),
        Field::Custom<X>("BM", &X::ReadBlendModes, &X::WriteBlendModes).KeepsAsRead<&X::BM>(),
        Alternatives<X, Typed<&X::SMask_SoftMask>, Typed<&X::SMask_Name>>("SMask"),
        Field::Handle<&X::CA>("CA"),
        Field::Handle<&X::ca>("ca"),
        Field::Handle<&X::AIS>("AIS"),
        Field::Handle<&X::TK>("TK"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
