#include "Folvex/ADP/Forms/Dictionary_Signature.h"

#include <algorithm>
#include <cstdint>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Forms/SignatureRows.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/ADP/TolerantRows.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_Signature X;

bool ReadCert(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    // A chain of one certificate may be given as the string alone.
    std::string single;
    if (GetString(document, value, single, false)) {
        self.Cert.assign(1, single);
        self.CertIsString = true;
        return true;
    }
    GetArrayOfString(document, value, self.Cert, true);
    self.CertIsString = false;
    // An empty chain says nothing and is kept as found while the chain is
    // as read; any chain a caller assigns, an empty one included, replaces it.
    return !self.Cert.empty();
}

void WriteCert(const X& self, COS::Object& out)
{
    if (self.Cert.empty())
        return;
    if (self.CertIsString && self.Cert.AsRead() && self.Cert.size() == 1)
        out.dictItems.Set("Cert", MakeString(self.Cert.front()));
    else
        out.dictItems.Set("Cert", MakeArrayOfString(self.Cert));
}

// Covered ranges that overlap would have some bytes count twice; they are
// refused rather than handed to a validator.
void CheckDisjoint(std::vector<X::OffsetLength> ranges)
{
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        const X::OffsetLength& before = ranges[i - 1];
        // Both values are at most the largest signed integer: no overflow.
        if (ranges[i].first < before.first + before.second)
            FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<long long>(before.first),
                         static_cast<long long>(ranges[i].first));
    }
}

bool ReadByteRange(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    const std::vector<std::uint64_t> values = SignatureRows::ReadOffsets(document, value);
    // Raised here for the parse constructor, whose rows read the entries;
    // the record names this reader.
    if (values.empty() || values.size() % 2 != 0)
        FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<unsigned long long>(values.size()));
    std::vector<X::OffsetLength> ranges;
    ranges.reserve(values.size() / 2);
    for (std::size_t i = 0; i < values.size(); i += 2)
        ranges.emplace_back(values[i], values[i + 1]);
    CheckDisjoint(ranges);
    self.ByteRange = std::move(ranges);
    return true;
}

void WriteByteRange(const X& self, COS::Object& out)
{
    if (self.ByteRange.empty())
        return;
    std::vector<std::uint64_t> values;
    values.reserve(self.ByteRange.size() * 2);
    for (const X::OffsetLength& range : self.ByteRange) {
        values.push_back(range.first);
        values.push_back(range.second);
    }
    out.dictItems.Set("ByteRange", MakeArrayOfInteger(values));
}

// Counts of changes only mean something as the three counts (pages, fields,
// other); another list is left to the kept entries, written back as found.
bool ReadChanges(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    std::vector<std::uint32_t> counts;
    const bool whole = GetArrayOfInteger(document, value, counts, false);
    if (whole && counts.size() != 3)
        counts.clear();
    self.Changes.Take(counts);
    return whole && counts.size() == 3;
}

void WriteChanges(const X& self, COS::Object& out)
{
    if (self.Changes.empty())
        return;
    // A list the lenient read stopped short of (/Changes [1 0 2 /x]) holds
    // the counts before the stop; until a caller assigns the list, or
    // changes it in place, the list goes back as the file has it. A caller
    // who empties the list leaves the key out, the file's value too.
    if (self.Changes.AsRead() && self.keptEntries.Get("Changes"))
        return;
    out.dictItems.Set("Changes", MakeArrayOfInteger(self.Changes));
}

typedef SignatureRows::NonEmpty<NameBytes> NonEmptyName;
typedef SignatureRows::NonEmpty<ValueTraits<std::string>> NonEmptyString;

} // namespace

// The base holds the accepted /Type names: it writes the first of them, so
// a new object is saved with its /Type.
Dictionary_Signature::Dictionary_Signature() : TypedDictionary(TypeNames(), true) {}

Dictionary_Signature::Dictionary_Signature(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    KeepTypeAsRead(object);
    ReadFields(*this, document, object);
}

Dictionary_Signature::~Dictionary_Signature() = default;

const std::vector<COS::NameString>& Dictionary_Signature::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Sig")};
    return names;
}

const FieldTable<Dictionary_Signature>& Dictionary_Signature::Fields()
{
    static const FieldTable<X> table = {
        Field::Plain<&X::Filter, NonEmptyName>("Filter").Strict(),
        Field::Plain<&X::SubFilter, NonEmptyName>("SubFilter").Strict(),
        Field::Plain<&X::Contents, NonEmptyString>("Contents").Strict(),
        Field::Custom<X>("Cert", &ReadCert, &WriteCert).KeepsAsRead<&X::Cert>(),
        Field::Custom<X>("ByteRange", &ReadByteRange, &WriteByteRange),
        Field::TolerantHandle<&X::Reference>("Reference"),
        Field::Custom<X>("Changes", &ReadChanges, &WriteChanges).KeepsAsRead<&X::Changes>(),
        Field::TolerantHandle<&X::Name>("Name"),
        Field::TolerantHandle<&X::M>("M"),
        Field::TolerantHandle<&X::Location>("Location"),
        Field::TolerantHandle<&X::Reason>("Reason"),
        Field::TolerantHandle<&X::ContactInfo>("ContactInfo"),
        Field::TolerantHandle<&X::R>("R"),
        Field::TolerantHandle<&X::V>("V"),
        Field::Handle<&X::Prop_Build>("Prop_Build"),
        Field::TolerantHandle<&X::Prop_AuthTime>("Prop_AuthTime"),
        Field::TolerantHandle<&X::Prop_AuthType>("Prop_AuthType"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
