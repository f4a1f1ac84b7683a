#include "Folvex/DAL/Actions/Rendition.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

typedef enum ADP::Dictionary_Rendition::Subtype Subtype;

Rendition::Ptr Rendition::Create(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core)
{
    if (rendition.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Dictionary_Rendition& dictionary = LoadTyped(rendition);
    if (dictionary.unknownKind)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (dictionary.Subtype == Subtype::SR)
        return Ptr(new SelectorRendition(rendition, core));
    if (dictionary.Subtype == Subtype::MR)
        return Ptr(new MediaRendition(rendition, core));
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(dictionary.Subtype));
}

Rendition::Rendition(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core) : m_Core(core), m_Rendition(rendition)
{
    if (m_Rendition.IsEmpty() || !m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Rendition::~Rendition() = default;

enum ADP::Dictionary_Rendition::Subtype Rendition::GetRenditionType() const
{
    return LoadTyped(m_Rendition).Subtype;
}

std::u16string Rendition::GetName() const
{
    const ADP::Dictionary_Rendition& dictionary = LoadTyped(m_Rendition);
    return dictionary.N.IsEmpty() ? std::u16string() : dictionary.N->value;
}

MediaRendition::MediaRendition(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core) : Rendition(rendition, core)
{
    const ADP::Dictionary_Rendition& dictionary = LoadTyped(rendition);
    m_MediaClip = dictionary.C;
    if (dictionary.SP.IsEmpty())
        return;
    const ADP::Dictionary_Media_ScreenParameters& screen = *dictionary.SP;
    if (screen.BE.IsEmpty() || screen.BE->W.IsEmpty())
        return;
    const std::int64_t w = screen.BE->W->value;
    if (w >= 0 && w <= 3)
        m_WindowType = static_cast<WindowType>(w);
}

MediaRendition::~MediaRendition() = default;

SelectorRendition::SelectorRendition(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core)
    : Rendition(rendition, core)
{
}

SelectorRendition::~SelectorRendition() = default;

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
