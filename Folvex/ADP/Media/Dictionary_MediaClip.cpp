/*
 * Reads media clip dictionaries through static tables of field rows, which also set the order of
 * writing. Each reading constructor hands its object to ReadFields, which works on the table from
 * Fields(). For the clip itself the kind read from /S decides which rows apply: the section rows
 * or the record of clip data members. Sources walks from a clip through the source of each section
 * in turn.
 */
#include "Folvex/ADP/Media/Dictionary_MediaClip.h"

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Document/TextTraits.h"
#include "Folvex/ADP/KindRow.h"
#include "Folvex/ADP/NodeChain.h"
#include "Folvex/ADP/ReadBeforeKindRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {
typedef Dictionary_MediaClip X;
// The class also has a data member named Subtype, which hides the enumeration, so the type has to
// be named with the enum keyword.
typedef enum X::Subtype Kind;
} // namespace

Dictionary_Media_ClipData_MH_BE::Dictionary_Media_ClipData_MH_BE() = default;

Dictionary_Media_ClipData_MH_BE::Dictionary_Media_ClipData_MH_BE(Document& document,
                                                                 const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Media_ClipData_MH_BE::~Dictionary_Media_ClipData_MH_BE() = default;

const FieldTable<Dictionary_Media_ClipData_MH_BE>& Dictionary_Media_ClipData_MH_BE::Fields()
{
    typedef Dictionary_Media_ClipData_MH_BE R;
    static const FieldTable<R> table = {Field::Plain<&R::BU, NonEmpty<ASCIITextTraits>>("BU")};
    return table;
}

Dictionary_Media_ClipSection_MH_BE::Dictionary_Media_ClipSection_MH_BE() = default;

Dictionary_Media_ClipSection_MH_BE::Dictionary_Media_ClipSection_MH_BE(Document& document,
                                                                       const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Media_ClipSection_MH_BE::~Dictionary_Media_ClipSection_MH_BE() = default;

const FieldTable<Dictionary_Media_ClipSection_MH_BE>& Dictionary_Media_ClipSection_MH_BE::Fields()
{
    typedef Dictionary_Media_ClipSection_MH_BE R;
    static const FieldTable<R> table = {Field::Handle<&R::B>("B"), Field::Handle<&R::E>("E")};
    return table;
}

Dictionary_MediaClip::Dictionary_MediaClip() = default;

Dictionary_MediaClip::Dictionary_MediaClip(Document& document, const COS::ConstObjectPtr& object)
    : MediaTypedDictionary(document, object)
{
    // A section's source given directly is read recursively.
    ContainerDepthGuard depth;
    // The guard must stay alive during this call: a direct /D builds another clip by this same
    // constructor, one level deeper.
    ReadFields(*this, document, object);
}

Dictionary_MediaClip::~Dictionary_MediaClip() = default;

const FieldTable<X::SMCD>& X::SMCD::Fields()
{
    typedef X::SMCD R;
    static const FieldTable<R> table = {
        Field::Alternatives<&R::D, &R::DForm>("D"),
        Field::Plain<&R::CT, NonEmpty<ASCIITextTraits>>("CT"),
        Field::Handle<&R::P>("P"),
        Field::Handle<&R::Alt>("Alt"),
        Field::Handle<&R::PL>("PL"),
        Field::Handle<&R::MH>("MH"),
        Field::Handle<&R::BE>("BE"),
    };
    return table;
}

namespace {
// A named array is needed because a string literal cannot be a template argument.
constexpr char c_KeyN[] = "N";
} // namespace

const FieldTable<Dictionary_MediaClip>& Dictionary_MediaClip::Fields()
{
    constexpr auto isSection = &KindRow::Is<&X::Subtype, Kind::MCS>;
    // The kind row stands first since the conditions of later rows test Subtype. D, Alt, MH and BE
    // each have a section row and a clip data row; the two conditions exclude each other, so at
    // most one claims the key. /D is required for a section only, and a clip data is accepted
    // without it.
    static const FieldTable<X> table = {
        Field::Kind<&X::Subtype>("S"),
        // "N" is read before the kind's keys and written after them.
        Field::ReadBeforeKind<&X::N, c_KeyN>(),
        Field::Handle<&X::sectionD>("D").When(isSection).Required(ERR_PDF_SYNTAX),
        Field::Handle<&X::sectionAlt>("Alt").When(isSection),
        Field::Handle<&X::sectionMH>("MH").When(isSection),
        Field::Handle<&X::sectionBE>("BE").When(isSection),
        Field::Record<&X::mcd>(&KindRow::Is<&X::Subtype, Kind::MCD>),
        Field::WrittenAfterKind<&X::N>("N"),
    };
    return table;
}

std::vector<Dictionary_MediaClipPtr> Dictionary_MediaClip::Sources(const Dictionary_MediaClipPtr& clip)
{
    // Only the kind decides whether the walk goes on: a sectionD left in a clip whose Subtype is
    // MCD is not followed.
    return NodeChain::Follow(clip, [](const Dictionary_MediaClip& current) {
        return KindRow::Is<&X::Subtype, Kind::MCS>(current) ? std::vector<Dictionary_MediaClipPtr>{current.sectionD}
                                                            : std::vector<Dictionary_MediaClipPtr>();
    });
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
