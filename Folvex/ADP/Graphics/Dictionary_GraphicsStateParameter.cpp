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

// BM: a name, or an array of names in the order a reader tries them. Names
// are kept in that order, each once; elements that are not names say
// nothing and are left out. A value without any name is turned down, so it
// is written back as read.
bool ReadBlendModes(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    const COS::ConstObjectPtr kind = XObjectRows::KindOf(document, value);
    if (!kind)
        return false;
    std::vector<std::string> modes;
    std::string name;
    if (kind->kind == COS::Object::Type::Name) {
        if (GetName(document, value, name, false))
            modes.push_back(name);
    } else if (kind->kind == COS::Object::Type::Array) {
        const COS::ConstObjectPtr array = ReadObject(document, value, false);
        if (!array || array->kind != COS::Object::Type::Array)
            return false;
        std::unordered_set<std::string> seen;
        for (std::size_t i = 0; i < array->arrayItems.Size(); ++i)
            if (GetName(document, array->arrayItems[i], name, false) && seen.insert(name).second)
                modes.push_back(name);
    }
    if (modes.empty())
        return false;
    self.BM = modes;
    return true;
}

// One mode as a name, several as an array in their order.
void WriteBlendModes(const X& self, COS::Object& out)
{
    if (self.BM.empty())
        return;
    out.dictItems.Set("BM", self.BM.size() == 1 ? MakeName(self.BM.front()) : MakeArrayOfName(self.BM));
}

} // namespace

Dictionary_GraphicsStateParameter::Dictionary_GraphicsStateParameter() : TypedDictionary(TypeNames(), true) {}

Dictionary_GraphicsStateParameter::Dictionary_GraphicsStateParameter(Document& document,
                                                                     const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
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
        Field::Handle<&X::Font>("Font"),
        Field::Handle<&X::BG>("BG").Check(),
        Alternatives<X, Stubbed<&X::BG2_Function, FunctionKind>, Typed<&X::BG2_Name>>("BG2"),
        Field::Handle<&X::UCR>("UCR").Check(),
        Alternatives<X, Stubbed<&X::UCR2_Function, FunctionKind>, Typed<&X::UCR2_Name>>("UCR2"),
        Alternatives<X, Stubbed<&X::TR_Function, FunctionKind>, Typed<&X::TR_Array>, Typed<&X::TR_Name>>("TR"),
        Alternatives<X, Stubbed<&X::TR2_Function, FunctionKind>, Typed<&X::TR2_Array>, Typed<&X::TR2_Name>>("TR2"),
        Alternatives<X, Stubbed<&X::HT_Halftone, HalftoneKind>, Typed<&X::HT_Name>>("HT"),
        Field::Handle<&X::FL>("FL"),
        Field::Handle<&X::SM>("SM"),
        Field::Handle<&X::SA>("SA"),
        Field::Custom<X>("BM", &ReadBlendModes, &WriteBlendModes),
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
