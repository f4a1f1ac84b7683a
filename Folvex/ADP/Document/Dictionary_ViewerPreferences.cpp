#include "Folvex/ADP/Document/Dictionary_ViewerPreferences.h"

#include <limits>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_ViewerPreferences Prefs;

// The names of the defaults are in the tables too: read, they give the
// default, which is then not written back.
const Bimap<COS::NameString, enum Prefs::NonFullScreenPageMode>& PageModes()
{
    static const Bimap<COS::NameString, enum Prefs::NonFullScreenPageMode> table = {
        {COS::NameConvert("UseNone"), Prefs::NonFullScreenPageMode::UseNone},
        {COS::NameConvert("UseOutlines"), Prefs::NonFullScreenPageMode::UseOutlines},
        {COS::NameConvert("UseThumbs"), Prefs::NonFullScreenPageMode::UseThumbs},
        {COS::NameConvert("UseOC"), Prefs::NonFullScreenPageMode::UseOC},
    };
    return table;
}

const Bimap<COS::NameString, enum Prefs::Direction>& Directions()
{
    static const Bimap<COS::NameString, enum Prefs::Direction> table = {
        {COS::NameConvert("L2R"), Prefs::Direction::L2R},
        {COS::NameConvert("R2L"), Prefs::Direction::R2L},
    };
    return table;
}

const Bimap<COS::NameString, Prefs::Boundary>& Boundaries()
{
    static const Bimap<COS::NameString, Prefs::Boundary> table = {
        {COS::NameConvert("MediaBox"), Prefs::Boundary::MediaBox},
        {COS::NameConvert("CropBox"), Prefs::Boundary::CropBox},
        {COS::NameConvert("BleedBox"), Prefs::Boundary::BleedBox},
        {COS::NameConvert("TrimBox"), Prefs::Boundary::TrimBox},
        {COS::NameConvert("ArtBox"), Prefs::Boundary::ArtBox},
    };
    return table;
}

const Bimap<COS::NameString, enum Prefs::PrintScaling>& Scalings()
{
    static const Bimap<COS::NameString, enum Prefs::PrintScaling> table = {
        {COS::NameConvert("None"), Prefs::PrintScaling::None},
        {COS::NameConvert("AppDefault"), Prefs::PrintScaling::AppDefault},
    };
    return table;
}

// NotSet has no name: it is the absent key.
const Bimap<COS::NameString, enum Prefs::Duplex>& Duplexes()
{
    static const Bimap<COS::NameString, enum Prefs::Duplex> table = {
        {COS::NameConvert("Simplex"), Prefs::Duplex::Simplex},
        {COS::NameConvert("DuplexFlipShortEdge"), Prefs::Duplex::DuplexFlipShortEdge},
        {COS::NameConvert("DuplexFlipLongEdge"), Prefs::Duplex::DuplexFlipLongEdge},
    };
    return table;
}

const Bimap<bool, enum Prefs::PickTrayByPDFSize>& TrayChoices()
{
    static const Bimap<bool, enum Prefs::PickTrayByPDFSize> table = {
        {true, Prefs::PickTrayByPDFSize::Yes},
        {false, Prefs::PickTrayByPDFSize::No},
    };
    return table;
}

// The getters throw a number beyond 64 bits as malformed whatever their flag;
// here it is only a value the member does not take.
template <class Read>
bool ReadRefusingDamage(Read read)
{
    try {
        return read();
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        return false;
    }
}

bool CopiesInRange(long long copies)
{
    return copies >= 2 && copies <= 5;
}

// A count of 2 to 5 is taken (a real cut toward zero). Any other count
// reads as 1 and, like 1 itself and a value that is no number, is kept as
// the file has it and written back so; a count a caller sets outside 2 to 5
// is not written.
bool ReadNumCopies(Prefs& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    long long copies = 0;
    if (!ReadRefusingDamage([&] { return GetInteger(document, value, copies, false); }))
        return false;
    if (!CopiesInRange(copies))
        return false;
    self.NumCopies = static_cast<std::uint8_t>(copies);
    return true;
}

void WriteNumCopies(const Prefs& self, COS::Object& out)
{
    if (CopiesInRange(self.NumCopies))
        out.dictItems.Set("NumCopies", MakeInteger(self.NumCopies.Get()));
}

// The pairs of an array of integers, in order; a trailing odd number is
// dropped. A page number below 0 or beyond 32 bits makes no range at all;
// a value that makes none (an empty array too) or is no array of numbers is
// kept as the file has it and written back so.
// The whole pairs of the numbers, or none when one of them is no page
// number.
std::vector<std::uint32_t> PagesOf(const std::vector<long long>& numbers)
{
    const std::size_t used = numbers.size() - numbers.size() % 2;
    std::vector<std::uint32_t> range;
    range.reserve(used);
    for (std::size_t i = 0; i < used; ++i) {
        if (numbers[i] < 0 || numbers[i] > std::numeric_limits<std::uint32_t>::max())
            return {};
        range.push_back(static_cast<std::uint32_t>(numbers[i]));
    }
    return range;
}

// A range read in part (an element that is no number, an odd count) keeps
// what it read and is written back as the file has it until a caller
// changes it.
bool ReadPrintPageRange(Prefs& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    std::vector<long long> numbers;
    // Elements read before one that is no number still count; a number no
    // integer holds refuses the whole value.
    bool whole = false;
    if (!ReadRefusingDamage([&] {
            whole = GetArrayOfInteger(document, value, numbers, false);
            return true;
        }))
        return false;
    if (!whole && numbers.empty())
        return false;
    std::vector<std::uint32_t> range = PagesOf(numbers);
    if (range.empty())
        return false;
    self.PrintPageRange = std::move(range);
    return whole && numbers.size() % 2 == 0;
}

// Whole pairs only, so that what is written reads back the same. While the
// range is as read, the value kept as read stands for it.
void WritePrintPageRange(const Prefs& self, COS::Object& out)
{
    if (self.PrintPageRange.AsRead() && self.keptEntries.Get("PrintPageRange"))
        return;
    const std::size_t used = self.PrintPageRange.size() - self.PrintPageRange.size() % 2;
    if (used == 0)
        return;
    const std::vector<std::uint32_t> pages(self.PrintPageRange.begin(), self.PrintPageRange.begin() + used);
    out.dictItems.Set("PrintPageRange", MakeArrayOfInteger(pages));
}

} // namespace

Dictionary_ViewerPreferences::Dictionary_ViewerPreferences() = default;

Dictionary_ViewerPreferences::Dictionary_ViewerPreferences(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_ViewerPreferences::~Dictionary_ViewerPreferences() = default;

const FieldTable<Dictionary_ViewerPreferences>& Dictionary_ViewerPreferences::Fields()
{
    static const FieldTable<Prefs> table = {
        Field::TolerantPlain<&Prefs::HideToolbar>("HideToolbar"),
        Field::TolerantPlain<&Prefs::HideMenubar>("HideMenubar"),
        Field::TolerantPlain<&Prefs::HideWindowUI>("HideWindowUI"),
        Field::TolerantPlain<&Prefs::FitWindow>("FitWindow"),
        Field::TolerantPlain<&Prefs::CenterWindow>("CenterWindow"),
        Field::TolerantPlain<&Prefs::DisplayDocTitle>("DisplayDocTitle"),
        Field::TolerantEnum<&Prefs::NonFullScreenPageMode>("NonFullScreenPageMode", PageModes()),
        Field::TolerantEnum<&Prefs::Direction>("Direction", Directions()),
        Field::TolerantEnum<&Prefs::ViewArea>("ViewArea", Boundaries()),
        Field::TolerantEnum<&Prefs::ViewClip>("ViewClip", Boundaries()),
        Field::TolerantEnum<&Prefs::PrintArea>("PrintArea", Boundaries()),
        Field::TolerantEnum<&Prefs::PrintClip>("PrintClip", Boundaries()),
        Field::TolerantEnum<&Prefs::PrintScaling>("PrintScaling", Scalings()),
        Field::TolerantEnum<&Prefs::Duplex>("Duplex", Duplexes()),
        Field::TolerantEnum<&Prefs::PickTrayByPDFSize, bool>("PickTrayByPDFSize", TrayChoices()),
        Field::Custom<Prefs>("PrintPageRange", &ReadPrintPageRange, &WritePrintPageRange)
            .KeepsAsRead<&Prefs::PrintPageRange>(),
        Field::Custom<Prefs>("NumCopies", &ReadNumCopies, &WriteNumCopies).KeepsAsRead<&Prefs::NumCopies>(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
