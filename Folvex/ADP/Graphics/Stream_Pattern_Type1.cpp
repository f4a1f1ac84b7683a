/*
 * Reads and writes tiling pattern streams by way of one table that describes their entries for
 * both directions. Construction checks the dictionary's type first and then fills the members from
 * the table. Writing goes the other way, but first refuses a pattern that could not be read again,
 * so a new object needs its resources and valid paint and tiling types before it is saved. Entries
 * that could not be used on reading stay in keptEntries, and both the write check and the table
 * count on that.
 */
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Stream_Pattern_Type1 X;

// Used in both directions, number to enumerator on reading and back on writing. A number outside
// the table has no enumerator, and an enumerator outside it has no number, which is why
// SaveSerialize tests the value first.
const Bimap<unsigned char, enum X::PaintType> c_PaintTypes = {{1, X::PaintType::Colored},
                                                              {2, X::PaintType::Uncolored}};
const Bimap<unsigned char, enum X::TilingType> c_TilingTypes = {{1, X::TilingType::ConstantSpacing},
                                                                {2, X::TilingType::NoDistortion},
                                                                {3, X::TilingType::ConstantSpacingFasterTiling}};

} // namespace

Stream_Pattern_Type1::Stream_Pattern_Type1() = default;

Stream_Pattern_Type1::Stream_Pattern_Type1(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Comes before the fields are read, so the type is judged before any member is filled.
    CheckDictionaryType(document, object, TypeNames(), true, true);
    ReadFields(*this, document, object);
}

Stream_Pattern_Type1::~Stream_Pattern_Type1() = default;

COS::ObjectPtr Stream_Pattern_Type1::SaveSerialize() const
{
    // A tiling pattern without resources would not parse again.
    if (Resources.IsEmpty() && !keptEntries.Get("Resources"))
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // Nor would one without its paint or tiling type, the entries a value
    // outside the tables cannot give.
    if (PaintType != PaintType::Colored && PaintType != PaintType::Uncolored)
        FOLVEX_THROW(ERR_INCONSISTENCY, "PaintType", static_cast<std::int32_t>(PaintType));
    // An enumeration can hold any number cast to it, so the three named values are tested one by
    // one; the error carries the offending number.
    if (TilingType != TilingType::ConstantSpacing && TilingType != TilingType::NoDistortion &&
        TilingType != TilingType::ConstantSpacingFasterTiling)
        FOLVEX_THROW(ERR_INCONSISTENCY, "TilingType", static_cast<std::int32_t>(TilingType));
    return WriteFields(*this);
}

Memory::SwapablePtr<Stream_Pattern_Type1> Stream_Pattern_Type1::Create(Document& document,
                                                                       const COS::ConstObjectPtr& object, bool check)
{
    // Passes the same type names that the constructor checks, so both go by one list.
    return ADP::Create<Stream_Pattern_Type1>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Stream_Pattern_Type1::TypeNames()
{
    return XObjectRows::PatternTypeNames();
}

const FieldTable<Stream_Pattern_Type1>& Stream_Pattern_Type1::Fields()
{
    using namespace XObjectRows;
    // Built on the first call and shared by all patterns afterwards. Type and PatternType have no
    // member behind them, being fixed values. Resources is both required and checked: an absent
    // entry is an error, while one of the wrong kind leaves the handle empty and the entry kept,
    // the case SaveSerialize lets through.
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "Pattern"),
        FixedInteger<X, 1>("PatternType").Required(ERR_PDF_SYNTAX),
        Field::Enum<&X::PaintType, unsigned char>("PaintType", c_PaintTypes).Strict().Always().Required(ERR_PDF_SYNTAX),
        Field::Enum<&X::TilingType, unsigned char>("TilingType", c_TilingTypes)
            .Strict()
            .Always()
            .Required(ERR_PDF_SYNTAX),
        Field::Plain<&X::BBox, DoubleArrayTraits<4>>("BBox").Strict().Always().Required(ERR_PDF_SYNTAX),
        Field::Plain<&X::XStep>("XStep").Strict().Always().Required(ERR_PDF_SYNTAX),
        Field::Plain<&X::YStep>("YStep").Strict().Always().Required(ERR_PDF_SYNTAX),
        // Checked: a reference to nothing, or to another kind, leaves the
        // handle empty and the entry kept, so that it never fails a use of
        // the object that holds it.
        Field::Handle<&X::Resources>("Resources").Check().Required(ERR_PDF_SYNTAX),
        KeepingDefault<&X::Matrix, DoubleArrayTraits<6>>("Matrix").Strict(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
