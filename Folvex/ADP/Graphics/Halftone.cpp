/*
 * Turns a halftone's dictionary or stream into members and back, both through the one table in
 * Fields(). The parsing constructor checks Type, reads the table's rows, then takes the stream
 * data. Entries that no row reads stay among the kept ones, and SaveSerialize puts them back
 * beside what the members give.
 */
#include "Folvex/ADP/Graphics/Halftone.h"

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/ADP/StreamDataHandover.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// False means the value was not taken and stays among the kept entries. A HalftoneType of 2 leaves
// the member 0, so WriteHalftoneType adds nothing and the kept 2 is what comes back.
bool ReadHalftoneType(Halftone& self, Document& document, const COS::ConstObjectPtr& value)
{
    long long type = 0;
    if (!value)
        return true;
    if (!GetInteger(document, value, type, false))
        return false;
    // A kind we do not model is carried as read rather than failing the
    // graphics state that holds it.
    if (type != 1 && type != 5 && type != 6 && type != 10 && type != 16)
        return false;
    self.HalftoneType = static_cast<std::uint32_t>(type);
    return true;
}

void WriteHalftoneType(const Halftone& self, COS::Object& out)
{
    // 0 also covers a type that was read but not taken, so writing it would compete with the kept
    // value.
    if (self.HalftoneType != 0u)
        out.dictItems.Set("HalftoneType", MakeInteger(self.HalftoneType.Get()));
}

// Both handles share one key and are set in turn, so with both filled the name is the one written.
void WriteTransfer(COS::Object& out, const FunctionPtr& function, const NamePtr& name)
{
    Serialize(out, "TransferFunction", function);
    Serialize(out, "TransferFunction", name);
}

// The per-type handles a caller set; a parsed halftone has none, and
// its entries come back from the kept ones.
void WriteTypeEntries(const Halftone& self, COS::Object& out)
{
    // Only the handles of the current type are looked at: a Type6_Width set while HalftoneType is
    // 1 is not written.
    switch (self.HalftoneType.Get()) {
    case 1:
        Serialize(out, "Frequency", self.Type1.Frequency);
        Serialize(out, "Angle", self.Type1.Angle);
        Serialize(out, "SpotFunction", self.Type1.SpotFunction_Function);
        Serialize(out, "SpotFunction", self.Type1.SpotFunction_Name);
        Serialize(out, "AccurateScreens", self.Type1.AccurateScreens);
        WriteTransfer(out, self.Type1.TransferFunction_Function, self.Type1.TransferFunction_Name);
        break;
    case 5:
        if (!self.Type5_Colorants.IsEmpty())
            for (const auto& entry : self.Type5_Colorants->values)
                Serialize(out, entry.first, entry.second);
        // Comes after the colorants, so a set Type5_Default wins over a colorant that is itself
        // keyed Default.
        Serialize(out, "Default", self.Type5_Default);
        break;
    case 6:
        Serialize(out, "Width", self.Type6_Width);
        Serialize(out, "Height", self.Type6_Height);
        WriteTransfer(out, self.Type6_TransferFunction_Function, self.Type6_TransferFunction_Name);
        break;
    case 10:
        Serialize(out, "Xsquare", self.Type10_Xsquare);
        Serialize(out, "Ysquare", self.Type10_Ysquare);
        WriteTransfer(out, self.Type10_TransferFunction_Function, self.Type10_TransferFunction_Name);
        break;
    case 16:
        Serialize(out, "Width", self.Type16.Width);
        Serialize(out, "Height", self.Type16.Height);
        Serialize(out, "Width2", self.Type16.Width2);
        Serialize(out, "Height2", self.Type16.Height2);
        WriteTransfer(out, self.Type16.TransferFunction_Function, self.Type16.TransferFunction_Name);
        break;
    default:
        break;
    }
}

} // namespace

Halftone::Halftone() = default;

Halftone::Halftone(Document& document, const COS::ConstObjectPtr& object) : DictionaryOrStream(document, object)
{
    CheckDictionaryType(document, object, TypeNames(), true, true);
    ReadEntries(*this, document, object);
    FromStream = object->kind == COS::Object::Type::Stream;
    if (FromStream)
        StreamData = TakeStreamData(object);
}

Halftone::~Halftone() = default;

COS::ObjectPtr Halftone::StartObject() const
{
    // The flag decides, not the data: a stream without bytes stays a stream, and a caller building
    // a threshold halftone must set FromStream as well as StreamData.
    return NewObject(FromStream, StreamData);
}

COS::ObjectPtr Halftone::SaveSerialize() const
{
    return WriteFields(*this);
}

Memory::SwapablePtr<Halftone> Halftone::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Halftone>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Halftone::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Halftone")};
    return names;
}

const FieldTable<Halftone>& Halftone::Fields()
{
    typedef Halftone X;
    // Rows are written in this order, which puts Type first. The last row has no key and no
    // reader, so parsing leaves the per-type entries to the kept ones.
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "Halftone"),
        Field::Custom<X>("HalftoneType", &ReadHalftoneType, &WriteHalftoneType).KeepsAsRead<&X::HalftoneType>(),
        Field::Handle<&X::HalftoneName>("HalftoneName"),
        Field::Custom<X>(nullptr, nullptr, &WriteTypeEntries),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
