// A rendition: what media to play and how. A media rendition names a media
// clip and the window it plays in; a selector rendition chooses among
// others and is only wrapped. Renditions wrap the document's dictionary and
// read it on every call.
#pragma once

#include <string>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Media/Dictionary_Rendition.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Rendition : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<Rendition> Ptr;

    // The class of the dictionary's subtype. An empty handle or a null core
    // is ERR_WRONG_PARAM; a rendition of no known subtype
    // ERR_INCONSISTENCY.
    static Ptr Create(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core);
    virtual ~Rendition();

    enum ADP::Dictionary_Rendition::Subtype GetRenditionType() const;
    // /N as UTF-16; empty without /N.
    std::u16string GetName() const;
    // The dictionary wrapped, shared.
    ADP::Dictionary_RenditionPtr GetADPObject() const { return m_Rendition; }

protected:
    Rendition(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core);

private:
    Core::Ptr m_Core;
    ADP::Dictionary_RenditionPtr m_Rendition;
};

class MediaRendition : public Rendition
{
public:
    enum WindowType : std::uint32_t
    {
        Floating = 0,
        FullScreen = 1,
        Hidden = 2,
        Embedded = 3,
        Unspecified = 4
    };

    MediaRendition(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core);
    ~MediaRendition() override;

    // The best-effort /W of the screen parameters when it lies in 0 to 3;
    // Floating otherwise (the must-honour criteria are not read).
    WindowType GetBestEffortWindowType() const { return m_WindowType; }
    // /C, shared; empty without one.
    ADP::Dictionary_MediaClipPtr GetMediaClipADP() const { return m_MediaClip; }

private:
    WindowType m_WindowType = Floating;
    ADP::Dictionary_MediaClipPtr m_MediaClip;
};

class SelectorRendition : public Rendition
{
public:
    SelectorRendition(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core);
    ~SelectorRendition() override;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
