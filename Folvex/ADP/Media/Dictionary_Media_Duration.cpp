/*
 * Reads and writes a media duration, whose /S decides whether a time span belongs to it. The
 * constructors and Create use one shared list of type names, so they agree on which /Type is
 * accepted. ReadFields then fills the members by the field table.
 */
#include "Folvex/ADP/Media/Dictionary_Media_Duration.h"

#include "Folvex/ADP/TolerantRows.h"
#include "Folvex/ADP/Bimap.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef enum Dictionary_Media_Duration::Subtype Kind;

// Pairs each /S name with its kind. A value without a pair, such as 7 cast to Kind, leaves /S out
// of the output.
const Bimap<COS::NameString, Kind>& Kinds()
{
    static const Bimap<COS::NameString, Kind> table = {
        {COS::NameConvert("I"), Kind::I},
        {COS::NameConvert("F"), Kind::F},
        {COS::NameConvert("T"), Kind::T},
    };
    return table;
}

bool IsTimeSpan(const Dictionary_Media_Duration& self)
{
    return self.Subtype == Kind::T;
}

} // namespace

Dictionary_Media_Duration::Dictionary_Media_Duration() : TypedDictionary(TypeNames(), true) {}

Dictionary_Media_Duration::Dictionary_Media_Duration(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_Media_Duration::~Dictionary_Media_Duration() = default;

Memory::SwapablePtr<Dictionary_Media_Duration> Dictionary_Media_Duration::Create(Document& document,
                                                                                 const COS::ConstObjectPtr& object,
                                                                                 bool check)
{
    return ADP::Create<Dictionary_Media_Duration>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_Media_Duration::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("MediaDuration")};
    return names;
}

const FieldTable<Dictionary_Media_Duration>& Dictionary_Media_Duration::Fields()
{
    typedef Dictionary_Media_Duration X;
    // /S is strict, so /X or the string (I) is an error and does not fall back to the default I.
    static const FieldTable<X> table = {
        Field::TolerantEnum<&X::Subtype>("S", Kinds()).Strict().Required(ERR_PDF_SYNTAX).Always(),
        // A time span its class refuses (or cannot read) leaves the member
        // empty and is kept as read, so it is never dropped.
        Field::TolerantHandle<&X::T>("T").Required(ERR_PDF_SYNTAX).When(&IsTimeSpan),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
