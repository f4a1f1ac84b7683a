// A rendition action: plays, stops, pauses or resumes a rendition in a
// screen annotation, or runs a script (stored only, never run).
#pragma once

#include <string>

#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/Rendition.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Screen;

class RenditionAction : public Action
{
public:
    enum Operation : std::uint32_t
    {
        Play = 0,
        Stop = 1,
        Pause = 2,
        Resume = 3,
        PlayOrResume = 4
    };

    // Wraps a Rendition dictionary; none of /R, /AN, /OP and /JS is needed.
    // /AN must be an indirect Screen annotation with a /P page (else
    // ERR_WRONG_PARAM); it is read as a Screen over that page. /OP outside 0
    // to 4 is ERR_PDF_STRUCTURE with the value; another kind
    // ERR_INCONSISTENCY.
    RenditionAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action. ERR_WRONG_PARAM for a null core, or a screen its reader
    // would refuse: none, not an indirect Screen annotation, or one without
    // its /P page. A script of 32,768 characters or more is
    // ERR_NOT_IMPLEMENTED with its length.
    RenditionAction(Core::Ptr core, Rendition::Ptr rendition, boost::shared_ptr<Screen> screen, Operation operation,
                    const std::wstring& jsCode);
    ~RenditionAction() override;

    Rendition::Ptr GetRendition() const { return m_Rendition; }
    // The screen annotation; empty when the action names none.
    boost::shared_ptr<Screen> GetParentScreenAnnot() const { return m_Screen; }
    Operation GetOperation() const { return m_Operation; }
    // The script, read from a text string or a text stream.
    std::wstring GetJSCode() const { return m_JSCode; }

    // A new Rendition dictionary: /R is the rendition's own dictionary
    // (nothing of it is lost; a new one for a rendition built from its
    // parts), /AN when there is a screen annotation, /OP unless Play, /JS
    // unless empty (a script read as a stream is written back as that
    // stream).
    ADP::Dictionary_ActionPtr MakeADPObject() const override;

private:
    Rendition::Ptr m_Rendition;
    boost::shared_ptr<Screen> m_Screen;
    Operation m_Operation = Play;
    std::wstring m_JSCode;
    ADP::TextStreamPtr m_ReadJSStream;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
