// How an annotation's border is drawn (its /BS entry, also that of a form
// field's widget): width, style and dash array.
//
// The style enumeration shares its name with the member that holds it, so
// outside the class the type is spelled "enum Dictionary_BorderStyle::S".
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_BorderStyle : public TypedDictionary<Dictionary_BorderStyle>
{
public:
    enum class S : std::int32_t
    {
        Solid = 0,     // S
        Dashed = 1,    // D
        Beveled = 2,   // B
        Inset = 3,     // I
        Underline = 4  // U
    };

    // Width 1, solid, dash array [3].
    Dictionary_BorderStyle();
    // /Type, when present, must be the name Border (else ERR_PDF_SYNTAX).
    // Nothing else fails: a width or style of the wrong kind, or a style
    // name outside the table, leaves the default and keeps the entry as it
    // was found. /D is read as far as it holds numbers: a value that is no
    // array empties it; either is written back as read while unchanged.
    Dictionary_BorderStyle(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_BorderStyle() override;

    static const FieldTable<Dictionary_BorderStyle>& Fields();
    static const std::vector<COS::NameString>& TypeNames();
    // The style names, in the order of the enumeration.
    static const Bimap<COS::NameString, enum S>& SMap();

    // Written with /Type /Border always; each member only when it differs
    // from its default (an empty dash array as []). A style outside the
    // enumeration fails the save with ERR_OBJECT_NOT_FOUND.
    AssignedValue<double> W{1.0};
    AssignedValue<enum S> S{S::Solid};
    // A dash the file spoiled is written back as read until a caller
    // assigns one.
    AssignedValue<std::vector<double>> D{std::vector<double>{3.0}};
};

typedef Memory::SwapablePtr<Dictionary_BorderStyle> Dictionary_BorderStylePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
