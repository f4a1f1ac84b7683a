#include "Folvex/ADP/Document/Dictionary_PageLabel.h"

#include <limits>

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_PageLabel::Style Style;

// The style names, compared exactly, case included.
const Bimap<COS::NameString, Style>& Styles()
{
    static const Bimap<COS::NameString, Style> styles = {
        {COS::NameConvert("D"), Style::Decimal},      {COS::NameConvert("R"), Style::UpperRoman},
        {COS::NameConvert("r"), Style::LowerRoman},   {COS::NameConvert("A"), Style::UpperLetters},
        {COS::NameConvert("a"), Style::LowerLetters},
    };
    return styles;
}

} // namespace

// The base holds the accepted /Type names: it writes the first of them, so
// a new object is saved with its /Type.
Dictionary_PageLabel::Dictionary_PageLabel() : TypedDictionary(TypeNames(), true) {}

Dictionary_PageLabel::Dictionary_PageLabel(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_PageLabel::~Dictionary_PageLabel() = default;

Memory::SwapablePtr<Dictionary_PageLabel> Dictionary_PageLabel::Create(Document& document,
                                                                       const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_PageLabel>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_PageLabel::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("PageLabel")};
    return names;
}

// A whole number from 1 to 4294967295 (a real is cut toward zero first).
// Anything else, and also 1, which equals the default, is left to the kept
// entries, so that the file's own /St comes back as it was while the start
// holds what was read.
bool Dictionary_PageLabel::ReadStart(Dictionary_PageLabel& self, Document& document,
                                     const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    long long read = 0;
    GetInteger(document, value, read, false);
    if (read < 2 || read > static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
        return false;
    self.start = static_cast<std::uint32_t>(read);
    return true;
}

void Dictionary_PageLabel::WriteStart(const Dictionary_PageLabel& self, COS::Object& out)
{
    if (self.start >= 2)
        out.dictItems.Set("St", MakeInteger(self.start));
}

const FieldTable<Dictionary_PageLabel>& Dictionary_PageLabel::Fields()
{
    using X = Dictionary_PageLabel;
    static const FieldTable<X> table = {
        Field::Enum<&X::style>("S", Styles()),
        Field::Handle<&X::prefix>("P"),
        Field::Custom<X>("St", &X::ReadStart, &X::WriteStart).KeepsAsRead<&X::start>(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
