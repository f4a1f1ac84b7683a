// A rendition: what media to play and how. A media rendition names a media
// clip and the window it plays in; a selector rendition chooses among
// others and is only wrapped. Renditions wrap the document's dictionary and
// read it on every call; a media rendition for new media is built from its
// parts (a name, a window type and a clip) and belongs to no document until
// an action writes it.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Media/Dictionary_Rendition.h"
#include "Folvex/DAL/Actions/MediaClip.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Rendition
{
public:
    typedef boost::shared_ptr<Rendition> Ptr;
    typedef enum ADP::Dictionary_Rendition::Subtype Subtype;

    // The class of the dictionary's subtype. An empty handle or a null core
    // is ERR_WRONG_PARAM; a rendition of no known subtype
    // ERR_INCONSISTENCY.
    static Ptr Create(ADP::Dictionary_RenditionPtr rendition, Core::Ptr core);

    // A rendition of the kind with the name, built from its parts: no core
    // and no dictionary. It does not fail.
    Rendition(Subtype subtype, const std::u16string& name);
    // Wraps a dictionary (keeping the name given, or none); an empty handle
    // or a null core is ERR_WRONG_PARAM.
    Rendition(Subtype subtype, const std::u16string& name, ADP::Dictionary_RenditionPtr rendition, Core::Ptr core);
    Rendition(Subtype subtype, ADP::Dictionary_RenditionPtr rendition, Core::Ptr core);
    virtual ~Rendition();

    // The wrapped dictionary's /S (read on every call). A rendition built
    // from its parts wraps none: ERR_OBJECT_NOT_FOUND.
    Subtype GetRenditionType() const;
    // /N as UTF-16, empty without /N. A rendition built from its parts
    // wraps none: ERR_OBJECT_NOT_FOUND.
    std::u16string GetName() const;
    // The dictionary wrapped, shared; empty for one built from its parts.
    ADP::Dictionary_RenditionPtr GetADPObject() const { return m_Rendition; }
    // What an action writes as /R: the wrapped dictionary, shared, so that
    // nothing of it is lost; a new direct one for a rendition built from its
    // parts (a bare one of its kind here; a media rendition adds its own).
    virtual ADP::Dictionary_RenditionPtr MakeADPObject() const;

protected:
    Core::Ptr m_Core;
    ADP::Dictionary_RenditionPtr m_Rendition;

private:
    Subtype m_Subtype;
    std::u16string m_Name;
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
    // A media rendition for new media. Every window type is taken. Its clip
    // dictionary is a new direct clip data: for a clip of data its MIME
    // type as /CT, /P with its /TF and its file specification as /D; for a
    // section nothing more. Neither name is written. An empty clip is
    // ERR_WRONG_PARAM; a MIME type that does not convert (beyond ASCII)
    // fails with the conversion's records and ERR_WRONG_PARAM last.
    MediaRendition(const std::u16string& name, WindowType windowType, MediaClip::Ptr mediaClip);
    ~MediaRendition() override;

    // The best-effort /W of the screen parameters when it lies in 0 to 3;
    // Floating otherwise (the must-honour criteria are not read). For a
    // rendition built from its parts, the type it was given.
    WindowType GetBestEffortWindowType() const { return m_WindowType; }
    // /C, shared; empty without one. The rendition's own clip dictionary
    // for a rendition built from its parts.
    ADP::Dictionary_MediaClipPtr GetMediaClipADP() const { return m_MediaClip; }
    // The clip as an object of its kind: a new one over /C on each call (no
    // /C fails as an empty handle does, ERR_MM_GENERAL_FAILURE). A
    // rendition built from its parts has no core: ERR_WRONG_PARAM.
    MediaClip::Ptr GetMediaClip() const;

    // For a rendition built from its parts: /S /MR, /SP /BE /W unless the
    // window type is Unspecified, and /C.
    ADP::Dictionary_RenditionPtr MakeADPObject() const override;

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
