#include "Folvex/ADP/Fonts/Dictionary_Font.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Fonts/FontRows.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_Font X;

// The subtype names by value.
const char* const c_SubtypeNames[] = {"Type1", "MMType1", "TrueType", "Type3", "Type0"};

// FirstChar and LastChar: read leniently (a code outside 0 to 255 is kept
// as read), written only together with widths.
template <AssignedValue<unsigned char> X::*P>
void WriteCharCode(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    if (!self.Widths.empty())
        out.dictItems.Set(row.key, MakeInteger((self.*P).Get()));
}

template <AssignedValue<unsigned char> X::*P>
FieldDescriptor<X> CharCode(const char* key)
{
    FieldDescriptor<X> row = Field::Plain<P>(key);
    row.write = &WriteCharCode<P>;
    return row;
}

// FontBBox and FontMatrix: N numbers, read from a font of any subtype but
// written for Type3 fonts alone; for other subtypes the entry is kept as it
// was read. What an array of other than N numbers gives is the numbers
// before the first that fails, then zeros; a Type3 font keeps such a value
// as read besides, and writes it back as the file has it while the member
// holds what was read from it.
void Normalise(std::array<double, 4>& box)
{
    box = {{std::min(box[0], box[2]), std::min(box[1], box[3]), std::max(box[0], box[2]), std::max(box[1], box[3])}};
}
void Normalise(std::array<double, 6>&) {}

template <std::size_t N, AssignedValue<std::array<double, N>> X::*P>
bool ReadType3Numbers(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>&)
{
    std::array<double, N> read{};
    const bool complete = GetArrayOfDouble(document, value, read.data(), N, false);
    Normalise(read);
    (self.*P).Take(read);
    return self.Subtype == X::Subtype::Type3 && complete;
}

template <std::size_t N, AssignedValue<std::array<double, N>> X::*P>
void WriteType3Numbers(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    if (self.Subtype != X::Subtype::Type3)
        return;
    if ((self.*P).AsRead() && self.keptEntries.Get(row.key))
        return;
    out.dictItems.Set(row.key, MakeArrayOfDouble((self.*P).data(), N));
}

template <std::size_t N, AssignedValue<std::array<double, N>> X::*P>
FieldDescriptor<X> Type3Numbers(const char* key)
{
    FieldDescriptor<X> row;
    row.key = key;
    row.read = &ReadType3Numbers<N, P>;
    row.write = &WriteType3Numbers<N, P>;
    return row.template KeepsAsRead<P>();
}

// Whether the value, or the object a reference names, is a name; a stream
// is not decoded to tell.
bool IsName(Document& document, const COS::ConstObjectPtr& value)
{
    if (value->kind != COS::Object::Type::Reference)
        return value->kind == COS::Object::Type::Name;
    try {
        COS::ObjectPtr target;
        return document.GetCOSObjectSkeleton(*value, target).empty() && target &&
               target->kind == COS::Object::Type::Name;
    } catch (const Bastra::Errors&) {
        return false;
    }
}

COS::ObjectPtr NewArray()
{
    COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    return array;
}

} // namespace

Dictionary_Font::Dictionary_Font() = default;

Dictionary_Font::Dictionary_Font(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
    if (Widths.empty())
        KeepCharCodes(object->dictItems);
}

// Without widths the writer leaves FirstChar and LastChar out: they join the
// kept entries, which stay in file order.
void Dictionary_Font::KeepCharCodes(const COS::Dictionary& entries)
{
    if (!entries.Get("FirstChar") && !entries.Get("LastChar"))
        return;
    COS::Dictionary kept;
    kept.Reserve(keptEntries.Size() + 2);
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        const COS::Dictionary::DicItem& entry = entries[i];
        const COS::ConstObjectPtr value = entry.key == "FirstChar" || entry.key == "LastChar"
                                              ? COS::ConstObjectPtr(entry.value)
                                              : COS::ConstObjectPtr(keptEntries.Get(entry.key));
        if (value)
            kept.Set(entry.key, boost::make_shared<COS::Object>(*value));
    }
    keptEntries = std::move(kept);
}

Dictionary_Font::~Dictionary_Font() = default;

Memory::SwapablePtr<Dictionary_Font> Dictionary_Font::Create(Document& document, const COS::ConstObjectPtr& object,
                                                             bool check)
{
    return ADP::Create<Dictionary_Font>(document, object, check, AcceptTypeNames{TypeNames(), false});
}

const std::vector<COS::NameString>& Dictionary_Font::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Font")};
    return names;
}

std::optional<double> Dictionary_Font::WidthOf(unsigned char code) const
{
    if (code < FirstChar || code > LastChar)
        return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(code - FirstChar);
    if (at >= Widths.size())
        return std::nullopt;
    return Widths[at];
}

bool Dictionary_Font::WidthsMatchCharRange() const
{
    return FirstChar <= LastChar && Widths.size() == static_cast<std::size_t>(LastChar - FirstChar) + 1;
}

bool Dictionary_Font::ReadSubtype(Dictionary_Font& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    std::string name;
    GetName(document, value, name, true);
    for (std::size_t i = 0; i < sizeof c_SubtypeNames / sizeof c_SubtypeNames[0]; ++i)
        if (name == c_SubtypeNames[i]) {
            self.Subtype = static_cast<enum Subtype>(i);
            return true;
        }
    if (name.empty()) {
        self.Subtype = Subtype::TrueType;
        return true;
    }
    // A kind of font this class does not model: carried with the name kept.
    self.Subtype = Subtype::Unknown;
    return false;
}

void Dictionary_Font::WriteSubtype(const Dictionary_Font& self, COS::Object& out)
{
    const std::size_t value = static_cast<std::size_t>(self.Subtype);
    if (value < sizeof c_SubtypeNames / sizeof c_SubtypeNames[0])
        out.dictItems.Set("Subtype", MakeName(std::string(c_SubtypeNames[value])));
    else if (const COS::ConstObjectPtr kept = self.Subtype.AsRead() ? nullptr : self.keptEntries.Get("Subtype"))
        // Unknown names no subtype of its own: a caller who sets it keeps
        // the one the file gave, without which the font could not be read.
        out.dictItems.Set("Subtype", boost::make_shared<COS::Object>(*kept));
}

// A name, a CMap stream or an encoding dictionary, tried in that order; the
// first that takes the value fills its member.
bool Dictionary_Font::ReadEncoding(Dictionary_Font& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    std::string name;
    if (IsName(document, value) && GetName(document, value, name, false)) {
        self.Encoding_Name = name;
        return !name.empty();
    }
    self.Encoding_CMap = CreateTolerantly<Stream_CMap>(document, value, true);
    if (!self.Encoding_CMap.IsEmpty())
        return true;
    self.Encoding_Dictionary = CreateTolerantly<Dictionary_Encoding>(document, value, true);
    return !self.Encoding_Dictionary.IsEmpty();
}

// Each set form in turn; a later one replaces an earlier in place.
void Dictionary_Font::WriteEncoding(const Dictionary_Font& self, COS::Object& out)
{
    if (!self.Encoding_Name.empty())
        out.dictItems.Set("Encoding", MakeName(self.Encoding_Name));
    Serialize(out, "Encoding", self.Encoding_Dictionary);
    Serialize(out, "Encoding", self.Encoding_CMap);
}

bool Dictionary_Font::ReadWidths(Dictionary_Font& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    // Up to the first element that is no number, the widths before it
    // kept; a value not read whole is kept as read besides.
    return GetArrayOfDouble(document, value, self.Widths, false) && !self.Widths.empty();
}

void Dictionary_Font::WriteWidths(const Dictionary_Font& self, COS::Object& out)
{
    // Widths read cut short go back as the file has them while the list
    // holds what was read; a list a caller empties leaves the key out.
    if (!self.Widths.empty() && !(self.Widths.AsRead() && self.keptEntries.Get("Widths")))
        out.dictItems.Set("Widths", MakeArrayOfDouble(self.Widths));
}

// An array of exactly one CIDFont.
bool Dictionary_Font::ReadDescendantFonts(Dictionary_Font& self, Document& document,
                                          const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    const COS::ConstObjectPtr array = ReadObject(document, value, false);
    if (!array || array->kind != COS::Object::Type::Array || array->arrayItems.Size() != 1)
        return false;
    const Dictionary_CID_FontPtr font = CreateTolerantly<Dictionary_CID_Font>(document, array->arrayItems[0], false);
    if (font.IsEmpty())
        return false;
    self.DescendantFonts.assign(1, font);
    return true;
}

void Dictionary_Font::WriteDescendantFonts(const Dictionary_Font& self, COS::Object& out)
{
    if (self.DescendantFonts.size() != 1)
        return;
    COS::ObjectPtr array = NewArray();
    array->arrayItems.PushBack(Serialize(self.DescendantFonts.front()));
    out.dictItems.Set("DescendantFonts", array);
}

bool Dictionary_Font::ReadCharProcs(Dictionary_Font& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    const COS::ConstObjectPtr procedures = ReadObject(document, value, false);
    if (!procedures || procedures->kind != COS::Object::Type::Dictionary || procedures->dictItems.Empty())
        return false;
    const COS::Dictionary& entries = procedures->dictItems;
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        const COS::Dictionary::DicItem& entry = entries[i];
        const StreamPtr procedure = CreateTolerantly<Stream>(document, entry.value, false);
        if (procedure.IsEmpty())
            self.otherCharProcs.Set(entry.key, boost::make_shared<COS::Object>(*entry.value));
        else
            self.CharProcs[entry.key] = procedure;
    }
    return true;
}

// The entries no stream took stand for the map only while it holds what
// was read: once a caller changes it, the map alone is written.
void Dictionary_Font::WriteCharProcs(const Dictionary_Font& self, COS::Object& out)
{
    const bool others = self.CharProcs.AsRead() && !self.otherCharProcs.Empty();
    if (self.CharProcs.empty() && !others)
        return;
    COS::ObjectPtr procedures = boost::make_shared<COS::Object>();
    procedures->MakeDictionary();
    for (const auto& entry : self.CharProcs)
        Serialize(*procedures, entry.first, entry.second);
    for (std::size_t i = 0; others && i < self.otherCharProcs.Size(); ++i) {
        const COS::Dictionary::DicItem& entry = self.otherCharProcs[i];
        if (!procedures->dictItems.Get(entry.key))
            procedures->dictItems.Set(entry.key, boost::make_shared<COS::Object>(*entry.value));
    }
    out.dictItems.Set("CharProcs", procedures);
}

const FieldTable<Dictionary_Font>& Dictionary_Font::Fields()
{
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "Font"),
        Field::Custom<X>("Subtype", &X::ReadSubtype, &X::WriteSubtype)
            .Required(ERR_PDF_OBJECT_DAMAGED)
            .KeepsAsRead<&X::Subtype>(),
        NonEmptyName<&X::BaseFont>("BaseFont"),
        Field::Custom<X>("Encoding", &X::ReadEncoding, &X::WriteEncoding)
            .KeepsAsRead<&X::Encoding_Name, &X::Encoding_Dictionary, &X::Encoding_CMap>(),
        Field::TolerantHandle<&X::ToUnicode>("ToUnicode"),
        NonEmptyName<&X::Name>("Name"),
        CharCode<&X::FirstChar>("FirstChar"),
        CharCode<&X::LastChar>("LastChar"),
        Field::Custom<X>("Widths", &X::ReadWidths, &X::WriteWidths).KeepsAsRead<&X::Widths>(),
        Field::TolerantHandle<&X::FontDescriptor>("FontDescriptor"),
        Field::Custom<X>("DescendantFonts", &X::ReadDescendantFonts, &X::WriteDescendantFonts)
            .KeepsAsRead<&X::DescendantFonts>(),
        Type3Numbers<4, &X::FontBBox>("FontBBox"),
        Type3Numbers<6, &X::FontMatrix>("FontMatrix"),
        Field::Custom<X>("CharProcs", &X::ReadCharProcs, &X::WriteCharProcs).KeepsAsRead<&X::CharProcs>(),
        Field::TolerantHandle<&X::Resources>("Resources"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
