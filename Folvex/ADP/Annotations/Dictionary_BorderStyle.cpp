#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"

#include "Folvex/ADP/Annotations/AnnotationRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_BorderStyle X;

bool IsDefaultDash(const std::vector<double>& dash)
{
    return dash.size() == 1 && dash[0] == 3.0;
}

// As far as the array holds numbers, the numbers before the first other
// element kept; a value that is no array empties the list. A value not read
// whole, and the default [3] the file spells out, are kept as read.
bool ReadDash(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    std::vector<double> dash;
    const bool whole = GetArrayOfDouble(document, value, dash, false);
    self.D.Take(dash);
    return whole && !IsDefaultDash(dash);
}

// Written unless it is the default (an empty list as []). A value kept as
// read stays as the file has it while the list holds what was read;
// whatever a caller assigns or changes in place replaces it (the default
// with no /D, as the row then drops the kept value).
void WriteDash(const X& self, COS::Object& out)
{
    if ((self.D.AsRead() && self.keptEntries.Get("D")) || IsDefaultDash(self.D))
        return;
    out.dictItems.Set("D", AnnotationRows::MakeNumberList(self.D));
}

} // namespace

namespace {

// The accepted /Type names ("Border") under the name the file's readers know
// them by, bound at start-up. The default constructor, which a static
// object may run before that, takes them from TypeNames() itself.
const std::vector<COS::NameString>& s_Types = Dictionary_BorderStyle::TypeNames();

} // namespace

Dictionary_BorderStyle::Dictionary_BorderStyle() : TypedDictionary(TypeNames(), true) {}

Dictionary_BorderStyle::Dictionary_BorderStyle(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, s_Types, true)
{
    // A rewritten annotation keeps its border style as the file gave it.
    KeepTypeAsRead(object);
    ReadFields(*this, document, object);
}

Dictionary_BorderStyle::~Dictionary_BorderStyle() = default;

const std::vector<COS::NameString>& Dictionary_BorderStyle::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Border")};
    return names;
}

const Bimap<COS::NameString, enum Dictionary_BorderStyle::S>& Dictionary_BorderStyle::SMap()
{
    static const Bimap<COS::NameString, enum S> table = {
        {COS::NameConvert("S"), S::Solid},   {COS::NameConvert("D"), S::Dashed},
        {COS::NameConvert("B"), S::Beveled}, {COS::NameConvert("I"), S::Inset},
        {COS::NameConvert("U"), S::Underline},
    };
    return table;
}

namespace {

// The table under the name the file's readers know it by (the class's
// SMap() builds it on first use, never half built during another unit's
// static initialisation).
const Bimap<COS::NameString, enum Dictionary_BorderStyle::S>& s_SMap = Dictionary_BorderStyle::SMap();

} // namespace

const FieldTable<Dictionary_BorderStyle>& Dictionary_BorderStyle::Fields()
{
    static const FieldTable<X> table = {
        Field::Plain<&X::W>("W"),
        Field::Enum<&X::S>("S", s_SMap),
        Field::Custom<X>("D", &ReadDash, &WriteDash).KeepsAsRead<&X::D>(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
