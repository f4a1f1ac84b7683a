// A rendition: what to play and how. A media rendition (/S /MR) names a
// media clip with its play and screen parameters; a selector rendition
// (/S /SR) lists alternative renditions, of which the first one a player
// can play is played. One class holds the members of both kinds; /S
// decides which are read and written. An /S of another kind (or none) is
// carried as a generic rendition: no kind's keys are read or written, and
// every entry is written back as read. Also the must-honour and
// best-effort dictionaries (/MH, /BE) that hold the rendition's criteria.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Media/Dictionary_MediaClip.h"
#include "Folvex/ADP/Media/Dictionary_Media_Criteria.h"
#include "Folvex/ADP/Media/Dictionary_Media_PlayParameters.h"
#include "Folvex/ADP/Media/Dictionary_Media_ScreenParameters.h"
#include "Folvex/ADP/Media/MediaTypedDictionary.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The viability of a rendition: the criteria it must honour, or should.
class Dictionary_Rendition_MH_BE : public TypedDictionary<Dictionary_Rendition_MH_BE>
{
public:
    Dictionary_Rendition_MH_BE();
    Dictionary_Rendition_MH_BE(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Rendition_MH_BE() override;

    static const FieldTable<Dictionary_Rendition_MH_BE>& Fields();

    AssignedValue<Dictionary_Media_CriteriaPtr> C; // C
};

typedef Memory::SwapablePtr<Dictionary_Rendition_MH_BE> Dictionary_Rendition_MH_BEPtr;

class Dictionary_Rendition;
typedef Memory::SwapablePtr<Dictionary_Rendition> Dictionary_RenditionPtr;

class Dictionary_Rendition : public MediaTypedDictionary<Dictionary_Rendition>
{
public:
    static constexpr const char* typeName = "Rendition";

    enum class Subtype : std::uint32_t
    {
        MR = 0, // media rendition
        SR = 1  // selector rendition
    };
    static constexpr const char* const KindNames[] = {"MR", "SR"};
    static constexpr std::size_t KindCount = 2;

    // A media rendition with every handle empty.
    Dictionary_Rendition();
    // A wrong /Type is ERR_PDF_SYNTAX, and so is a selector rendition
    // without /R. A value of the wrong kind leaves its member empty and is
    // kept as read. What a direct member's own parse raises passes on, but
    // play or screen parameters that cannot be read are reported and kept
    // as read; renditions given directly inside one another are read to at
    // most MaxContainerDepth.
    Dictionary_Rendition(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Rendition() override;

    static const FieldTable<Dictionary_Rendition>& Fields();

    // The media renditions a rendition offers, in the order a player tries
    // them: a media rendition itself; for a selector, those of each
    // alternative in turn. Generic renditions, empty alternatives and
    // renditions that cannot be read are left out. A rendition reached a
    // second time, or nested deeper than MaxTreeDepth, is ERR_PDF_STRUCTURE.
    static std::vector<Dictionary_RenditionPtr> MediaRenditions(const Dictionary_RenditionPtr& rendition);

    // A generic rendition holds MR; a kind a caller sets, MR too, is written as it.
    AssignedValue<enum Subtype> Subtype{Subtype::MR}; // S
    bool unknownKind = false;                         // /S absent or no kind of the list: a generic rendition
    AssignedValue<TextStringPtr> N;                   // N, of both kinds
    AssignedValue<Dictionary_Rendition_MH_BEPtr> MH;  // MH, of both kinds
    AssignedValue<Dictionary_Rendition_MH_BEPtr> BE;  // BE, of both kinds
    AssignedValue<Dictionary_MediaClipPtr> C;         // C, of a media rendition
    AssignedValue<Dictionary_Media_PlayParametersPtr> P; // P, of a media rendition
    AssignedValue<Dictionary_Media_ScreenParametersPtr> SP; // SP, of a media rendition
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_RenditionPtr>>> R; // R, of a selector: the alternatives
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
