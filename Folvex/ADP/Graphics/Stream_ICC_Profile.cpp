#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"

#include <cstring>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Makers.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// Absent: the unit interval for each component. Present: kept only with
// two values per component; anything else is kept as read instead.
bool ReadRange(Stream_ICC_Profile& self, Document& document, const COS::ConstObjectPtr& value)
{
    const std::size_t count = 2 * static_cast<std::size_t>(self.N);
    if (!value) {
        for (std::size_t i = 0; i < count; i += 2)
            self.Range.insert(self.Range.end(), {0.0, 1.0});
        return true;
    }
    // Up to the first element that is no number, the numbers before it
    // kept; then a count other than two per component empties the list.
    const bool whole = GetArrayOfDouble(document, value, self.Range, false);
    if (self.Range.size() != count) {
        self.Range.clear();
        return false;
    }
    return whole;
}

// Written when not empty; a value read cut short stays as the file has it
// while the list holds what was read.
void WriteRange(const Stream_ICC_Profile& self, COS::Object& out)
{
    if (self.Range.empty() || (self.Range.AsRead() && self.keptEntries.Get("Range")))
        return;
    out.dictItems.Set("Range", MakeArrayOfDouble(self.Range));
}

} // namespace

Stream_ICC_Profile::Stream_ICC_Profile() = default;

Stream_ICC_Profile::Stream_ICC_Profile(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Stream_ICC_Profile::~Stream_ICC_Profile() = default;

const FieldTable<Stream_ICC_Profile>& Stream_ICC_Profile::Fields()
{
    typedef Stream_ICC_Profile X;
    static const FieldTable<X> table = {
        Field::Plain<&X::N>("N").Strict().Required(ERR_PDF_STRUCTURE).Always(),
        Field::Handle<&X::Alternate>("Alternate"),
        Field::Custom<X>("Range", &ReadRange, &WriteRange).KeepsAsRead<&X::Range>(),
        // Checked: a reference to nothing, or to another kind, leaves the
        // handle empty and the entry kept, so that it never fails a use of
        // the profile.
        Field::Handle<&X::Metadata>("Metadata").Check(),
    };
    return table;
}

unsigned Stream_ICC_Profile::ProfileComponentCount() const
{
    // The header is 128 bytes; the data colour space is at byte 16.
    if (data.size() < 128)
        return 0;
    static const std::pair<const char*, unsigned> c_Signatures[] = {
        {"GRAY", 1}, {"RGB ", 3}, {"CMYK", 4}, {"Lab ", 3}, {"XYZ ", 3}, {"Luv ", 3}, {"YCbr", 3},
        {"Yxy ", 3}, {"HSV ", 3}, {"HLS ", 3}, {"CMY ", 3}, {"2CLR", 2}, {"3CLR", 3}, {"4CLR", 4},
        {"5CLR", 5}, {"6CLR", 6}, {"7CLR", 7}, {"8CLR", 8}, {"9CLR", 9}, {"ACLR", 10}, {"BCLR", 11},
        {"CCLR", 12}, {"DCLR", 13}, {"ECLR", 14}, {"FCLR", 15},
    };
    for (const auto& entry : c_Signatures)
        if (std::memcmp(data.data() + 16, entry.first, 4) == 0)
            return entry.second;
    return 0;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
