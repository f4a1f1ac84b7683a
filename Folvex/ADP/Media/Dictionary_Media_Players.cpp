/*
 * Ties the player lists and the infos in them to their dictionary keys. Both classes work alike:
 * the base takes the object first, then ReadFields fills the members by the table from Fields(). A
 * direct info in a list is read by its own class, so its errors can surface while the list is
 * read.
 */
#include "Folvex/ADP/Media/Dictionary_Media_Players.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Media_PlayerInfo::Dictionary_Media_PlayerInfo() = default;

Dictionary_Media_PlayerInfo::Dictionary_Media_PlayerInfo(Document& document, const COS::ConstObjectPtr& object)
    : MediaTypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Media_PlayerInfo::~Dictionary_Media_PlayerInfo() = default;

const FieldTable<Dictionary_Media_PlayerInfo>& Dictionary_Media_PlayerInfo::Fields()
{
    typedef Dictionary_Media_PlayerInfo X;
    // Required looks only at whether the key is there: an empty dictionary raises the error, while
    // /PID (player) passes with an empty member.
    static const FieldTable<X> table = {
        Field::Handle<&X::PID>("PID").Required(ERR_PDF_SYNTAX),
        Field::Handle<&X::MH>("MH"),
        Field::Handle<&X::BE>("BE"),
    };
    return table;
}

Dictionary_Media_Players::Dictionary_Media_Players() = default;

Dictionary_Media_Players::Dictionary_Media_Players(Document& document, const COS::ConstObjectPtr& object)
    : MediaTypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Media_Players::~Dictionary_Media_Players() = default;

const FieldTable<Dictionary_Media_Players>& Dictionary_Media_Players::Fields()
{
    typedef Dictionary_Media_Players X;
    static const FieldTable<X> table = {
        Field::Handle<&X::MU>("MU"),
        Field::Handle<&X::A>("A"),
        Field::Handle<&X::NU>("NU"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
