/*
 * Reads and writes renditions through a field table whose rows depend on the kind in /S, and
 * flattens a tree of selectors into the media renditions it offers. Reading a selector builds its
 * direct alternatives through the same constructor, so nesting is bounded there; the walk over
 * loaded renditions has its own limit.
 */
#include "Folvex/ADP/Media/Dictionary_Rendition.h"

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/KindRow.h"
#include "Folvex/ADP/NodeChain.h"
#include "Folvex/ADP/ReadBeforeKindRows.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {
typedef Dictionary_Rendition X;
// The enum keyword is needed because the data member Subtype hides the enum of the same name.
typedef enum X::Subtype Kind;
} // namespace

Dictionary_Rendition_MH_BE::Dictionary_Rendition_MH_BE() = default;

Dictionary_Rendition_MH_BE::Dictionary_Rendition_MH_BE(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Rendition_MH_BE::~Dictionary_Rendition_MH_BE() = default;

const FieldTable<Dictionary_Rendition_MH_BE>& Dictionary_Rendition_MH_BE::Fields()
{
    typedef Dictionary_Rendition_MH_BE R;
    static const FieldTable<R> table = {Field::Handle<&R::C>("C")};
    return table;
}

Dictionary_Rendition::Dictionary_Rendition() = default;

Dictionary_Rendition::Dictionary_Rendition(Document& document, const COS::ConstObjectPtr& object)
    : MediaTypedDictionary(document, object)
{
    // Alternatives given directly are read recursively.
    ContainerDepthGuard depth;
    // The guard must live until this returns, since direct elements of /R come back through this
    // constructor. 600 selectors nested directly end in ERR_PDF_STRUCTURE.
    ReadFields(*this, document, object);
}

Dictionary_Rendition::~Dictionary_Rendition() = default;

namespace {
// Named arrays, because a string literal cannot be a template argument.
constexpr char c_KeyN[] = "N";
constexpr char c_KeyMH[] = "MH";
constexpr char c_KeyBE[] = "BE";
} // namespace

const FieldTable<Dictionary_Rendition>& Dictionary_Rendition::Fields()
{
    constexpr auto isMedia = &KindRow::Is<&X::Subtype, Kind::MR>;
    // /R is required of a selector only, and an empty array satisfies it. With both /N and /C
    // faulty, the fault of /N is the one raised.
    static const FieldTable<X> table = {
        Field::Kind<&X::Subtype>("S"),
        // "N", "MH" and "BE" are read before the kind's keys and written
        // after them.
        Field::ReadBeforeKind<&X::N, c_KeyN>(),
        Field::ReadBeforeKind<&X::MH, c_KeyMH>(),
        Field::ReadBeforeKind<&X::BE, c_KeyBE>(),
        Field::Handle<&X::R>("R").When(&KindRow::Is<&X::Subtype, Kind::SR>).Required(ERR_PDF_SYNTAX),
        Field::Handle<&X::C>("C").When(isMedia),
        // Damaged parameters leave their member empty and are kept as read.
        Field::TolerantHandle<&X::P>("P").When(isMedia),
        Field::TolerantHandle<&X::SP>("SP").When(isMedia),
        Field::WrittenAfterKind<&X::N>("N"),
        Field::WrittenAfterKind<&X::MH>("MH"),
        Field::WrittenAfterKind<&X::BE>("BE"),
    };
    return table;
}

std::vector<Dictionary_RenditionPtr> Dictionary_Rendition::MediaRenditions(const Dictionary_RenditionPtr& rendition)
{
    std::vector<Dictionary_RenditionPtr> media;
    const std::vector<Dictionary_RenditionPtr> all =
        NodeChain::Follow(rendition, [](const Dictionary_Rendition& current) {
            std::vector<Dictionary_RenditionPtr> alternatives;
            // A media or generic rendition yields no alternatives, so the walk ends there.
            if (KindRow::Is<&X::Subtype, Kind::SR>(current) && !current.R.IsEmpty())
                for (const auto& element : *current.R)
                    alternatives.push_back(element);
            return alternatives;
        });
    for (const Dictionary_RenditionPtr& each : all) {
        const Dictionary_Rendition& loaded = *each;
        // Comparing Subtype alone would not do, as a generic rendition also holds MR. A selector
        // offering 1, a selector of 2 and an /XR rendition, then 3 gives 1, 2, 3.
        if (KindRow::Is<&X::Subtype, Kind::MR>(loaded))
            media.push_back(each);
    }
    return media;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
