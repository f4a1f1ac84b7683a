// A media clip: a clip data (/S /MCD), which holds or points to the media
// data with its content type, permissions, descriptions and players, or a
// clip section (/S /MCS), a part of another clip bounded by media offsets.
// One class holds the members of both kinds; /S decides which are read and
// written. An /S of another kind (or none) is carried as a generic clip:
// no kind's keys are read or written, and every entry is written back as
// read. Also the must-honour and best-effort dictionaries of both kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Media/Dictionary_Media_Permissions.h"
#include "Folvex/ADP/Media/Dictionary_Media_Players.h"
#include "Folvex/ADP/Media/Dictionary_MediaOffset.h"
#include "Folvex/ADP/Media/MediaTypedDictionary.h"
#include "Folvex/ADP/Media/MultiLanguageText.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The must-honour or best-effort dictionary of a clip data: its base URL.
class Dictionary_Media_ClipData_MH_BE : public TypedDictionary<Dictionary_Media_ClipData_MH_BE>
{
public:
    Dictionary_Media_ClipData_MH_BE();
    // Never fails but for a non-dictionary: a /BU that is no 7-bit string
    // leaves the member empty and is kept as read.
    Dictionary_Media_ClipData_MH_BE(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_ClipData_MH_BE() override;

    static const FieldTable<Dictionary_Media_ClipData_MH_BE>& Fields();

    AssignedValue<ASCIIString> BU; // BU, written when not empty
};

typedef Memory::SwapablePtr<Dictionary_Media_ClipData_MH_BE> Dictionary_Media_ClipData_MH_BEPtr;

// The must-honour or best-effort dictionary of a clip section: where the
// section begins and ends.
class Dictionary_Media_ClipSection_MH_BE : public TypedDictionary<Dictionary_Media_ClipSection_MH_BE>
{
public:
    Dictionary_Media_ClipSection_MH_BE();
    Dictionary_Media_ClipSection_MH_BE(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_ClipSection_MH_BE() override;

    static const FieldTable<Dictionary_Media_ClipSection_MH_BE>& Fields();

    AssignedValue<Dictionary_MediaOffsetPtr> B; // B, begin
    AssignedValue<Dictionary_MediaOffsetPtr> E; // E, end
};

typedef Memory::SwapablePtr<Dictionary_Media_ClipSection_MH_BE> Dictionary_Media_ClipSection_MH_BEPtr;

class Dictionary_MediaClip;
typedef Memory::SwapablePtr<Dictionary_MediaClip> Dictionary_MediaClipPtr;

class Dictionary_MediaClip : public MediaTypedDictionary<Dictionary_MediaClip>
{
public:
    static constexpr const char* typeName = "MediaClip";

    enum class Subtype : std::uint32_t
    {
        MCD = 0, // clip data
        MCS = 1  // clip section
    };
    static constexpr const char* const KindNames[] = {"MCD", "MCS"};
    static constexpr std::size_t KindCount = 2;

    // The members of a clip data.
    struct SMCD
    {
        static const FieldTable<SMCD>& Fields();

        AssignedValue<Dictionary_FileSpecificationPtr> D; // D, the data as a file specification
        AssignedValue<Stream_XObject_FormPtr> DForm;      // D, the data as a form XObject; written after D, so it stands
        AssignedValue<ASCIIString> CT;                    // CT, the MIME type; written when not empty
        AssignedValue<Dictionary_Media_PermissionsPtr> P; // P
        AssignedValue<MultiLanguageTextPtr> Alt;          // Alt, descriptions
        AssignedValue<Dictionary_Media_PlayersPtr> PL;    // PL
        AssignedValue<Dictionary_Media_ClipData_MH_BEPtr> MH; // MH
        AssignedValue<Dictionary_Media_ClipData_MH_BEPtr> BE; // BE
    };

    // A clip data with every member empty.
    Dictionary_MediaClip();
    // A wrong /Type is ERR_PDF_SYNTAX, and so is a clip section without /D.
    // A value of the wrong kind leaves its member empty and is kept as read
    // (a /D naming the data by a plain string, a /CT that is no 7-bit
    // string). What a direct member's own parse raises passes on; clips
    // given directly inside one another are read to at most
    // MaxContainerDepth.
    Dictionary_MediaClip(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_MediaClip() override;

    static const FieldTable<Dictionary_MediaClip>& Fields();

    // The clip followed by the source of each section in turn, down to the
    // clip that is no section (or one whose /D is empty or cannot be read
    // as a clip, which ends the list). A source reached a second time, or a
    // list longer than MaxTreeDepth, is ERR_PDF_STRUCTURE.
    static std::vector<Dictionary_MediaClipPtr> Sources(const Dictionary_MediaClipPtr& clip);

    // A generic clip holds MCD; a kind a caller sets, MCD too, is written as it.
    AssignedValue<enum Subtype> Subtype{Subtype::MCD}; // S
    bool unknownKind = false;                          // /S absent or no kind of the list: a generic clip
    AssignedValue<TextStringPtr> N;                    // N, of both kinds
    SMCD mcd;                                          // the members of a clip data
    AssignedValue<Dictionary_MediaClipPtr> sectionD;   // D of a section, its source
    AssignedValue<MultiLanguageTextPtr> sectionAlt;    // Alt of a section
    AssignedValue<Dictionary_Media_ClipSection_MH_BEPtr> sectionMH; // MH of a section
    AssignedValue<Dictionary_Media_ClipSection_MH_BEPtr> sectionBE; // BE of a section
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
