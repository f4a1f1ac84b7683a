/*
 * Serves two kinds of rendition: one that wraps a dictionary of the document, and one built from
 * its parts. Create reads the subtype and picks the class that wraps it. Whether m_Rendition is
 * empty decides the rest: when set, the getters read through it and MakeADPObject hands it out
 * shared; when empty, the getters throw and MakeADPObject builds a new dictionary. A media
 * rendition also takes its clip and window type at construction, so later changes to those entries
 * do not reach it.
 */
#include "Folvex/DAL/Actions/Rendition.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Needed for the return type of GetRenditionType, which is looked up outside the class scope.
typedef Rendition::Subtype Subtype;

Rendition::Ptr Rendition::Create(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core)
{
    // Has to come before LoadTyped. A null core is not tested here but by the constructor of the
    // class chosen.
    if (rendition.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Dictionary_Rendition& dictionary = LoadTyped(rendition);
    if (dictionary.unknownKind) {
        // The /S the file gives (kept as read), empty without one.
        const COS::ConstObjectPtr kind = dictionary.keptEntries.Get("S");
        FOLVEX_THROW(ERR_INCONSISTENCY, kind ? kind->valueText : std::string());
    }
    if (dictionary.Subtype == Subtype::SR)
        return Ptr(new SelectorRendition(rendition, core));
    if (dictionary.Subtype == Subtype::MR)
        return Ptr(new MediaRendition(rendition, core));
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(dictionary.Subtype));
}

Rendition::Rendition(Subtype subtype, const std::u16string& name) : m_Subtype(subtype), m_Name(name) {}

Rendition::Rendition(Subtype subtype, const std::u16string& name, ADP::Dictionary_RenditionPtr rendition,
                     Core::Ptr core)
    : m_Core(core), m_Rendition(rendition), m_Subtype(subtype), m_Name(name)
{
    if (m_Rendition.IsEmpty() || !m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Rendition::Rendition(Subtype subtype, ADP::Dictionary_RenditionPtr rendition, Core::Ptr core)
    : Rendition(subtype, std::u16string(), rendition, core)
{
}

Rendition::~Rendition() = default;

Subtype Rendition::GetRenditionType() const
{
    // Throws although m_Subtype is known: the answer comes from the dictionary, and without one
    // there is nothing to read.
    if (m_Rendition.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return LoadTyped(m_Rendition).Subtype;
}

std::u16string Rendition::GetName() const
{
    if (m_Rendition.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Dictionary_Rendition& dictionary = LoadTyped(m_Rendition);
    return dictionary.N.IsEmpty() ? std::u16string() : dictionary.N->value;
}

ADP::Dictionary_RenditionPtr Rendition::MakeADPObject() const
{
    // Shared, not rebuilt: nothing of a rendition read (its /N, play
    // parameters, criteria, a selector's choices) is lost. One built from
    // its parts, which wraps nothing, can be written too.
    if (!m_Rendition.IsEmpty())
        return m_Rendition;
    ADP::Dictionary_RenditionPtr made(new ADP::Dictionary_Rendition());
    made->Subtype = m_Subtype;
    return made;
}

MediaRendition::MediaRendition(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core)
    : Rendition(Subtype::MR, rendition, core)
{
    const ADP::Dictionary_Rendition& dictionary = LoadTyped(rendition);
    m_MediaClip = dictionary.C;
    if (dictionary.SP.IsEmpty())
        return;
    const ADP::Dictionary_Media_ScreenParameters& screen = *dictionary.SP;
    if (screen.BE.IsEmpty() || screen.BE->W.IsEmpty())
        return;
    const std::int64_t w = screen.BE->W->value;
    // Values outside 0 to 3 leave the default Floating. A 4 in the file is therefore not taken for
    // Unspecified, which exists only in this enum.
    if (w >= 0 && w <= 3)
        m_WindowType = static_cast<WindowType>(w);
}

MediaRendition::MediaRendition(const std::u16string& name, WindowType windowType, MediaClip::Ptr mediaClip)
    : Rendition(Subtype::MR, name), m_WindowType(windowType)
{
    ADP::Dictionary_MediaClipPtr clip(new ADP::Dictionary_MediaClip());
    clip->Subtype = MediaClip::Kind::MCD;
    m_MediaClip = clip;
    if (!mediaClip)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const MediaClipData* data = dynamic_cast<const MediaClipData*>(mediaClip.get());
    // Both the kind and the class have to fit before the data is read. Any other clip keeps the
    // bare dictionary made above, with just its subtype.
    if (mediaClip->GetMediaType() != MediaClip::Kind::MCD || data == nullptr)
        return;
    try {
        const Bastra::U8String& type = data->GetMimeData();
        clip->mcd.CT = ADP::ASCIIConvert(Bastra::ToStr(type, 0));
    } catch (Bastra::Errors& errors) {
        // The caught list is a reference, so the added record is part of what the rethrow passes
        // on, after the records of the conversion.
        errors.push_back(FOLVEX_ERROR(ERR_WRONG_PARAM));
        throw;
    }
    clip->mcd.P = ADP::Dictionary_Media_PermissionsPtr(new ADP::Dictionary_Media_Permissions());
    clip->mcd.P->TF = data->GetMediaPermission();
    clip->mcd.D = data->GetFileSpecification();
}

MediaRendition::~MediaRendition() = default;

MediaClip::Ptr MediaRendition::GetMediaClip() const
{
    // A rendition built from its parts has a clip dictionary but a null m_Core, so this call
    // throws for it.
    return MediaClip::Create(m_MediaClip, m_Core);
}

ADP::Dictionary_RenditionPtr MediaRendition::MakeADPObject() const
{
    // The base makes the same test, but would return the shared dictionary, and the lines below
    // would then overwrite its /SP and /C.
    if (!m_Rendition.IsEmpty())
        return m_Rendition;
    ADP::Dictionary_RenditionPtr made = Rendition::MakeADPObject();
    // FullScreen, for instance, gives /W 1 under /SP /BE; Unspecified leaves out /SP altogether.
    if (m_WindowType != Unspecified) {
        ADP::Dictionary_Media_ScreenParameters_MH_BEPtr bestEffort(new ADP::Dictionary_Media_ScreenParameters_MH_BE());
        bestEffort->W = ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(m_WindowType)));
        made->SP = ADP::Dictionary_Media_ScreenParametersPtr(new ADP::Dictionary_Media_ScreenParameters());
        made->SP->BE = bestEffort;
    }
    // The clip handle is shared, so dictionaries from repeated calls all refer to one clip.
    made->C = m_MediaClip;
    return made;
}

// Reads nothing of its choices; they stay in the wrapped dictionary, which the base hands back
// whole.
SelectorRendition::SelectorRendition(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core)
    : Rendition(Subtype::SR, rendition, core)
{
}

SelectorRendition::~SelectorRendition() = default;

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
