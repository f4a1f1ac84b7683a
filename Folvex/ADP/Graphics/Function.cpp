#include "Folvex/ADP/Graphics/Function.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Graphics/LinkWalk.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/StreamDataHandover.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef enum Function::FunctionType Kind;
typedef FieldDescriptor<Function> Row;

[[noreturn]] void Refuse()
{
    FOLVEX_THROW(ERR_PDF_SYNTAX);
}

bool IsStreamKind(Kind kind)
{
    return kind == Kind::Sampled || kind == Kind::PostScriptCalculator;
}

// An optional array of numbers that must hold count values (any count when
// count is 0): read leniently, up to the first element that is no number,
// the numbers before it kept; then a wrong count empties the member. A
// value not read whole is turned down, so that it is kept as read.
bool ReadCounted(Document& document, const COS::ConstObjectPtr& value, std::vector<double>& member,
                 std::size_t count)
{
    const bool whole = GetArrayOfDouble(document, value, member, false);
    if (count != 0 && member.size() != count) {
        member.clear();
        return false;
    }
    return whole;
}

// A value ReadCounted turned down (or a default spelled out) is written
// back as read while the member holds what was read; an assigned value, the
// default or an empty list too, and a change in place replace it (the rows
// keep their values as read, so the key is left out when the caller's value
// is not written).
bool LeftAsRead(const Function& self, const char* key, const AssignedValue<std::vector<double>>& member)
{
    return self.keptEntries.Get(key) && member.AsRead();
}

// A required array of numbers, read strictly.
std::vector<double> ReadRequired(Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        Refuse();
    std::vector<double> values;
    GetArrayOfDouble(document, value, values, true);
    return values;
}

void SetArray(COS::Object& out, const char* key, const std::vector<double>& values)
{
    out.dictItems.Set(key, MakeArrayOfDouble(values));
}

// An empty list a caller set as an empty array: an exponential function
// with C0 [] has no outputs, which the absent key would not say. A new
// function's lists, empty until filled in, write nothing.
void SetListOrEmpty(COS::Object& out, const char* key, const AssignedValue<std::vector<double>>& values)
{
    if (!values.empty() || values.AsRead()) {
        SetArray(out, key, values);
        return;
    }
    COS::ObjectPtr empty = boost::make_shared<COS::Object>();
    empty->MakeArray();
    out.dictItems.Set(key, empty);
}

// ---- Entries of every kind ----

bool ReadFunctionType(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    long long type = 0;
    GetInteger(document, value, type, true);
    if (type != 0 && type != 2 && type != 3 && type != 4)
        Refuse();
    self.FunctionType = static_cast<Kind>(type);
    return true;
}

void WriteFunctionType(const Function& self, COS::Object& out)
{
    out.dictItems.Set("FunctionType", MakeInteger(static_cast<unsigned int>(self.FunctionType)));
}

bool ReadDomain(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    self.Domain = ReadRequired(document, value);
    if (self.Domain.empty() || self.Domain.size() % 2 != 0)
        Refuse();
    return true;
}

void WriteDomain(const Function& self, COS::Object& out)
{
    SetArray(out, "Domain", self.Domain);
}

bool ReadRange(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value) {
        if (IsStreamKind(self.FunctionType))
            Refuse();
        return true;
    }
    self.Range = ReadRequired(document, value);
    if (self.Range.empty() || self.Range.size() % 2 != 0)
        Refuse();
    return true;
}

void WriteRange(const Function& self, COS::Object& out)
{
    SetArray(out, "Range", self.Range);
}

// Sampled and calculator functions are streams, the others dictionaries.
bool CheckObjectKind(Function& self, Document&, const COS::ConstObjectPtr& object)
{
    if (IsStreamKind(self.FunctionType) != (object->kind == COS::Object::Type::Stream))
        Refuse();
    return true;
}

// ---- Sampled ----

bool ReadSize(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Sampled)
        return !value;
    if (!value)
        Refuse();
    GetArrayOfInteger(document, value, self.Size, true);
    if (self.Size.size() != self.Domain.size() / 2)
        Refuse();
    // An entry 0 is read: the evaluator refuses a dimension without samples.
    return true;
}

void WriteSize(const Function& self, COS::Object& out)
{
    if (self.FunctionType == Kind::Sampled)
        out.dictItems.Set("Size", MakeArrayOfInteger(self.Size));
}

bool ReadBitsPerSample(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Sampled)
        return !value;
    if (!value)
        Refuse();
    std::uint8_t bits = 0;
    GetInteger(document, value, bits, true);
    switch (bits) {
    case 1: case 2: case 4: case 8: case 12: case 16: case 24: case 32:
        self.BitsPerSample = bits;
        return true;
    default:
        Refuse();
    }
}

void WriteBitsPerSample(const Function& self, COS::Object& out)
{
    if (self.FunctionType == Kind::Sampled)
        out.dictItems.Set("BitsPerSample", MakeInteger(self.BitsPerSample));
}

bool ReadOrder(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Sampled || !value)
        return !value;
    std::uint8_t order = 0;
    if (!GetInteger(document, value, order, false) || (order != 1 && order != 3))
        return false;
    self.Order = order;
    // An Order 1 the file spells out is kept as read.
    return order != 1;
}

void WriteOrder(const Function& self, COS::Object& out)
{
    if (self.FunctionType == Kind::Sampled && self.Order != 1)
        out.dictItems.Set("Order", MakeInteger(self.Order));
}

bool ReadEncodeSampled(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Sampled)
        return !value;
    if (value)
        return ReadCounted(document, value, self.Encode_Sampled, 2 * self.Size.size());
    for (std::uint32_t samples : self.Size) {
        self.Encode_Sampled.push_back(0);
        self.Encode_Sampled.push_back(static_cast<double>(samples) - 1);
    }
    return true;
}

// An empty Encode or Decode writes no key: an empty array is no valid
// value, which other readers would evaluate as zeros where our evaluator
// takes the default the absent key gives.
void WriteEncodeSampled(const Function& self, COS::Object& out)
{
    if (self.FunctionType == Kind::Sampled && !self.Encode_Sampled.empty() &&
        !LeftAsRead(self, "Encode", self.Encode_Sampled))
        SetArray(out, "Encode", self.Encode_Sampled);
}

bool ReadDecode(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Sampled)
        return !value;
    if (value)
        return ReadCounted(document, value, self.Decode, self.Range.size());
    self.Decode.Take(self.Range);
    return true;
}

void WriteDecode(const Function& self, COS::Object& out)
{
    if (self.FunctionType == Kind::Sampled && !self.Decode.empty() && !LeftAsRead(self, "Decode", self.Decode))
        SetArray(out, "Decode", self.Decode);
}

// ---- Exponential ----

// The single-value defaults, which are left unwritten (-0 included).
bool IsDefaultC0(const std::vector<double>& values)
{
    return values.size() == 1 && values[0] == 0;
}

bool IsDefaultC1(const std::vector<double>& values)
{
    return values.size() == 1 && values[0] == 1;
}

bool ReadC0(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Exponential)
        return !value;
    // A C0 [0] the file spells out, and an empty one, are kept as read.
    if (value)
        return ReadCounted(document, value, self.C0, self.Range.size() / 2) && !IsDefaultC0(self.C0) &&
               !self.C0.empty();
    self.C0.Take({0});
    return true;
}

void WriteC0(const Function& self, COS::Object& out)
{
    if (self.FunctionType == Kind::Exponential && !IsDefaultC0(self.C0) &&
        !LeftAsRead(self, "C0", self.C0))
        SetListOrEmpty(out, "C0", self.C0);
}

bool ReadC1(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Exponential)
        return !value;
    // A C1 [1] the file spells out, and an empty one, are kept as read.
    if (value)
        return ReadCounted(document, value, self.C1, self.C0.size()) && !IsDefaultC1(self.C1) &&
               !self.C1.empty();
    self.C1.Take({1});
    return true;
}

void WriteC1(const Function& self, COS::Object& out)
{
    if (self.FunctionType == Kind::Exponential && !IsDefaultC1(self.C1) &&
        !LeftAsRead(self, "C1", self.C1))
        SetListOrEmpty(out, "C1", self.C1);
}

bool ReadN(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Exponential)
        return !value;
    if (!value)
        Refuse();
    GetDouble(document, value, self.N, true);
    return true;
}

void WriteN(const Function& self, COS::Object& out)
{
    if (self.FunctionType == Kind::Exponential)
        out.dictItems.Set("N", MakeDouble(self.N));
}

// ---- Stitching ----

bool ReadFunctions(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Stitching)
        return !value;
    if (!value)
        Refuse();
    self.Functions.Fill(document, value, true);
    return true;
}

void WriteFunctions(const Function& self, COS::Object& out)
{
    if (self.FunctionType == Kind::Stitching)
        out.dictItems.Set("Functions", self.Functions.SaveSerialize());
}

bool ReadBounds(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Stitching)
        return !value;
    self.Bounds = ReadRequired(document, value);
    // No sub-function leaves no count of bounds that could fit.
    if (self.Functions.empty() || self.Bounds.size() != self.Functions.size() - 1)
        Refuse();
    return true;
}

void WriteBounds(const Function& self, COS::Object& out)
{
    // One sub-function has an empty Bounds, which must still be there.
    if (self.FunctionType == Kind::Stitching)
        out.dictItems.Set("Bounds", DictionaryOrStream::ArrayOf(self.Bounds));
}

bool ReadEncodeStitching(Function& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (self.FunctionType != Kind::Stitching)
        return !value;
    self.Encode_Stitching = ReadRequired(document, value);
    if (self.Encode_Stitching.size() != 2 * self.Functions.size())
        Refuse();
    return true;
}

void WriteEncodeStitching(const Function& self, COS::Object& out)
{
    if (self.FunctionType == Kind::Stitching)
        out.dictItems.Set("Encode", DictionaryOrStream::ArrayOf(self.Encode_Stitching));
}

void WalkFunction(LinkWalk& walk, const FunctionPtr& function)
{
    walk.Visit(function, [&walk](const Function& loaded) {
        for (const FunctionPtr& sub : loaded.Functions)
            WalkFunction(walk, sub);
    });
}

// The rows of one kind only: for the others their keys are kept as read.
template <Kind K>
bool OfKind(const Function& self)
{
    return self.FunctionType == K;
}

} // namespace

Function::Function(enum FunctionType type) : FunctionType(type) {}

Function::Function(Document& document, const COS::ConstObjectPtr& object)
    : DictionaryOrStream(document, object), FunctionType(FunctionType::Sampled)
{
    const GraphicsNestingGuard nesting;
    ReadEntries(*this, document, object);
    if (IsStreamKind(FunctionType))
        StreamData = TakeStreamData(object);
}

Function::~Function() = default;

COS::ObjectPtr Function::StartObject() const
{
    return NewObject(IsStreamKind(FunctionType), StreamData);
}

COS::ObjectPtr Function::SaveSerialize() const
{
    return WriteFields(*this);
}

Memory::SwapablePtr<Function> Function::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Function>(document, object, check);
}

// In the order of the members; the two Encode rows each read and write the
// entry for their own kind.
const FieldTable<Function>& Function::Fields()
{
    typedef Function X;
    static const FieldTable<X> table = {
        Field::Custom<X>("FunctionType", &ReadFunctionType, &WriteFunctionType).Required(ERR_PDF_SYNTAX),
        Field::Custom<X>("Domain", &ReadDomain, &WriteDomain).Required(ERR_PDF_SYNTAX),
        Field::Custom<X>("Range", &ReadRange, &WriteRange),
        Field::Custom<X>(nullptr, &CheckObjectKind, nullptr),
        Field::Custom<X>("Size", &ReadSize, &WriteSize).When(&OfKind<Kind::Sampled>),
        Field::Custom<X>("BitsPerSample", &ReadBitsPerSample, &WriteBitsPerSample).When(&OfKind<Kind::Sampled>),
        Field::Custom<X>("Order", &ReadOrder, &WriteOrder).When(&OfKind<Kind::Sampled>).KeepsAsRead<&X::Order>(),
        Field::Custom<X>("Encode", &ReadEncodeSampled, &WriteEncodeSampled)
            .When(&OfKind<Kind::Sampled>)
            .KeepsAsRead<&X::Encode_Sampled>(),
        Field::Custom<X>("Decode", &ReadDecode, &WriteDecode).When(&OfKind<Kind::Sampled>).KeepsAsRead<&X::Decode>(),
        Field::Custom<X>("C0", &ReadC0, &WriteC0).When(&OfKind<Kind::Exponential>).KeepsAsRead<&X::C0>(),
        Field::Custom<X>("C1", &ReadC1, &WriteC1).When(&OfKind<Kind::Exponential>).KeepsAsRead<&X::C1>(),
        Field::Custom<X>("N", &ReadN, &WriteN).When(&OfKind<Kind::Exponential>),
        Field::Custom<X>("Functions", &ReadFunctions, &WriteFunctions).When(&OfKind<Kind::Stitching>),
        Field::Custom<X>("Bounds", &ReadBounds, &WriteBounds).When(&OfKind<Kind::Stitching>),
        Field::Custom<X>("Encode", &ReadEncodeStitching, &WriteEncodeStitching).When(&OfKind<Kind::Stitching>),
    };
    return table;
}

bool Function::SampleDataComplete() const
{
    if (FunctionType != FunctionType::Sampled)
        return true;
    std::uint64_t bits = static_cast<std::uint64_t>(BitsPerSample) * (Range.size() / 2);
    for (std::uint32_t samples : Size)
        if (__builtin_mul_overflow(bits, static_cast<std::uint64_t>(samples), &bits))
            return false;
    return StreamData.size() >= bits / 8 + (bits % 8 != 0 ? 1 : 0);
}

void Function::CheckLinks(const FunctionPtr& root)
{
    LinkWalk walk;
    WalkFunction(walk, root);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
