#include "Folvex/ADP/Fonts/Dictionary_CID_Font.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Fonts/FontRows.h"
#include "Folvex/ADP/Fonts/WArrayWriter.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

const std::int64_t c_LastCID = std::numeric_limits<std::uint32_t>::max();

// An element of W or W2 with a reference resolved, strictly.
COS::ConstObjectPtr Resolved(Document& document, const COS::ConstObjectPtr& element)
{
    if (element->kind != COS::Object::Type::Reference)
        return element;
    const COS::ConstObjectPtr target = ReadObject(document, element, true);
    if (!target)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return target;
}

// Reads W (N = 1) or W2 (N = 3) into ranges, sorted stably by their first
// CID: groups "c [v...]" give one range per CID and N values, groups
// "c_first c_last v..." one range, stored as read also when c_last lies
// below c_first. make(first, last, values) builds a range. False when the
// value is no array or holds no range; whole tells whether every element
// went into a range (an empty list "c []" says nothing and counts as read).
template <class Range, std::size_t N, class Make>
bool ReadRanges(Document& document, const COS::ConstObjectPtr& value, std::vector<Range>& ranges, bool& whole,
                Make make)
{
    whole = true;
    const COS::ConstObjectPtr array = ReadObject(document, value, false);
    if (!array || array->kind != COS::Object::Type::Array)
        return false;
    const COS::Array& items = array->arrayItems;
    const std::size_t count = items.Size();
    std::vector<Range> read;
    double values[N];
    std::size_t j = 0;
    while (j + 1 < count) {
        unsigned int first = 0;
        GetInteger(document, items[j], first, true);
        const COS::ConstObjectPtr next = Resolved(document, items[j + 1]);
        if (next->kind == COS::Object::Type::Array) {
            const COS::Array& list = next->arrayItems;
            // Every number is read, those of an incomplete last group too.
            for (std::size_t i = 0; i < list.Size(); ++i) {
                GetDouble(document, list[i], values[i % N], true);
                const std::int64_t cid = static_cast<std::int64_t>(first) + static_cast<std::int64_t>(i / N);
                if (i % N != N - 1)
                    continue;
                // A CID past the last one would wrap round to CID 0 and give
                // its width to CIDs the list never named: left out.
                if (cid <= c_LastCID)
                    read.push_back(make(static_cast<std::uint32_t>(cid), static_cast<std::uint32_t>(cid), values));
                else
                    whole = false;
            }
            if (list.Size() % N != 0)
                whole = false;
            j += 2;
            continue;
        }
        if (j + 1 + N >= count)
            break;
        const std::int64_t last = next->ToInt();
        for (std::size_t k = 0; k < N; ++k)
            GetDouble(document, items[j + 2 + k], values[k], true);
        // A negative last CID, or one beyond 32 bits, cut to 32 bits would
        // make the range cover nearly every CID: the group is left out.
        if (last >= 0 && last <= c_LastCID)
            read.push_back(make(first, static_cast<std::uint32_t>(last), values));
        else
            whole = false;
        j += 2 + N;
    }
    // A lone CID, or a range cut short, at the end.
    if (j < count)
        whole = false;
    std::stable_sort(read.begin(), read.end(), &Range::Compare);
    ranges.swap(read);
    return !ranges.empty();
}

// Writes W or W2 from ranges: value(range) gives the run value of a range.
// A value not read whole is kept as read (the row keeps it while the ranges
// hold what was read), and the key is left to that kept entry.
template <class Item, class Range, class Value>
void WriteRanges(COS::Object& out, const COS::Dictionary& kept, const char* key,
                 const AssignedValue<std::vector<Range>>& ranges, Value value)
{
    if (ranges.empty() || (ranges.AsRead() && kept.Get(key)))
        return;
    COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    WArrayWriter<Item> writer(*array);
    for (const Range& range : ranges)
        writer.Add(range.First, range.Last, value(range));
    writer.Flush();
    out.dictItems.Set(key, array);
}

} // namespace

Dictionary_CID_Font::Dictionary_CID_Font() = default;

Dictionary_CID_Font::Dictionary_CID_Font(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    CheckDictionaryType(document, object, TypeNames(), true, false);
    ReadFields(*this, document, object);
}

Dictionary_CID_Font::~Dictionary_CID_Font() = default;

Memory::SwapablePtr<Dictionary_CID_Font> Dictionary_CID_Font::Create(Document& document,
                                                                     const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_CID_Font>(document, object, check, AcceptTypeNames{TypeNames(), false});
}

const std::vector<COS::NameString>& Dictionary_CID_Font::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Font")};
    return names;
}

bool Dictionary_CID_Font::ReadSubtype(Dictionary_CID_Font& self, Document& document,
                                      const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    std::string name;
    GetName(document, value, name, true);
    if (name == "CIDFontType0")
        self.Subtype = Subtype::CIDFontType0;
    else if (name == "CIDFontType2")
        self.Subtype = Subtype::CIDFontType2;
    else
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return true;
}

void Dictionary_CID_Font::WriteSubtype(const Dictionary_CID_Font& self, COS::Object& out)
{
    if (self.Subtype == Subtype::CIDFontType0)
        out.dictItems.Set("Subtype", MakeName(std::string("CIDFontType0")));
    else if (self.Subtype == Subtype::CIDFontType2)
        out.dictItems.Set("Subtype", MakeName(std::string("CIDFontType2")));
}

bool Dictionary_CID_Font::ReadW(Dictionary_CID_Font& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    // A damaged array leaves every CID at DW and the entry as it was found:
    // one bad width must not cost the reader the whole font.
    return FieldDetail::ReadTolerantly(
        [&] {
            bool whole = true;
            const bool read = ReadRanges<CIDWidthRange, 1>(
                document, value, self.W, whole, [](std::uint32_t first, std::uint32_t last, const double* values) {
                    return CIDWidthRange{first, last, values[0]};
                });
            return read && whole;
        },
        [&] { self.W.clear(); });
}

void Dictionary_CID_Font::WriteW(const Dictionary_CID_Font& self, COS::Object& out)
{
    WriteRanges<WItem>(out, self.keptEntries, "W", self.W,
                       [](const CIDWidthRange& range) { return WItem{range.Width}; });
}

bool Dictionary_CID_Font::ReadDW2(Dictionary_CID_Font& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    return FieldDetail::ReadTolerantly(
        [&] {
            const COS::ConstObjectPtr array = ReadObject(document, value, true);
            if (!array || array->kind != COS::Object::Type::Array || array->arrayItems.Size() != 2)
                return false;
            std::array<double, 2> read = {{0, 0}};
            GetDouble(document, array->arrayItems[0], read[0], true);
            GetDouble(document, array->arrayItems[1], read[1], true);
            self.DW2 = read;
            return self.DW2 != DefaultOf<Dictionary_CID_Font>().DW2.Get();
        },
        [&] { self.DW2 = DefaultOf<Dictionary_CID_Font>().DW2; });
}

void Dictionary_CID_Font::WriteDW2(const Dictionary_CID_Font& self, COS::Object& out)
{
    if (self.DW2 == DefaultOf<Dictionary_CID_Font>().DW2.Get())
        return;
    out.dictItems.Set("DW2", MakeArrayOfDouble(self.DW2.data(), self.DW2.size()));
}

bool Dictionary_CID_Font::ReadW2(Dictionary_CID_Font& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    return FieldDetail::ReadTolerantly(
        [&] {
            bool whole = true;
            const bool read = ReadRanges<CIDVerticalRange, 3>(
                document, value, self.W2, whole, [](std::uint32_t first, std::uint32_t last, const double* values) {
                    return CIDVerticalRange{first, last, values[0], values[1], values[2]};
                });
            return read && whole;
        },
        [&] { self.W2.clear(); });
}

void Dictionary_CID_Font::WriteW2(const Dictionary_CID_Font& self, COS::Object& out)
{
    WriteRanges<W2Item>(out, self.keptEntries, "W2", self.W2,
                        [](const CIDVerticalRange& range) { return W2Item{range.W1y, range.Vx, range.Vy}; });
}

const FieldTable<Dictionary_CID_Font>& Dictionary_CID_Font::Fields()
{
    using X = Dictionary_CID_Font;
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "Font"),
        Field::Custom<X>("Subtype", &X::ReadSubtype, &X::WriteSubtype).Required(ERR_PDF_SYNTAX),
        Field::Plain<&X::BaseFont, NameBytes>("BaseFont").Strict().Always().Required(ERR_PDF_SYNTAX),
        Field::TolerantHandle<&X::CIDSystemInfo>("CIDSystemInfo"),
        Field::TolerantHandle<&X::FontDescriptor>("FontDescriptor"),
        KeepingDefault<&X::DW>("DW"),
        Field::Custom<X>("W", &X::ReadW, &X::WriteW).KeepsAsRead<&X::W>(),
        Field::Custom<X>("DW2", &X::ReadDW2, &X::WriteDW2).KeepsAsRead<&X::DW2>(),
        Field::Custom<X>("W2", &X::ReadW2, &X::WriteW2).KeepsAsRead<&X::W2>(),
        Field::Alternatives<&X::CIDToGIDMap_Stream, &X::CIDToGIDMap_Name>("CIDToGIDMap"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
