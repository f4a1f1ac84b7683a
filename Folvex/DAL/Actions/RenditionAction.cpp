#include "Folvex/DAL/Actions/RenditionAction.h"

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/Screen.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Action::S S;

// A script longer than this is refused for a new action.
constexpr std::size_t MaxScript = 32767;

// The screen of /AN: an annotation of its own (indirect), of subtype Screen,
// with its page. The reader refuses any other, so a new action names none.
void CheckScreen(const ADP::Dictionary_AnnotationPtr& annotation)
{
    const ADP::Dictionary_Annotation& screen = LoadTyped(annotation);
    if (!annotation.IsIndirect() || screen.page.IsEmpty() || !screen.Is(ADP::Dictionary_Annotation::Subtype::Screen))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(screen.subtype));
}

} // namespace

RenditionAction::RenditionAction(ADP::Dictionary_ActionPtr action, Core::Ptr core) : Action(S::Rendition, action, core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    if (dictionary.unknownKind || dictionary.s != S::Rendition)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Dictionary_Action::Rendition& rendition = dictionary.rendition;
    if (!rendition.r.IsEmpty())
        m_Rendition = Rendition::Create(rendition.r, core);
    if (!rendition.an.IsEmpty()) {
        CheckScreen(rendition.an);
        m_Screen.reset(new Screen(rendition.an, LoadTyped(rendition.an).page, core));
    }
    if (!rendition.op.IsEmpty()) {
        const std::int64_t op = rendition.op->value;
        if (op < 0 || op > PlayOrResume)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, op);
        m_Operation = static_cast<Operation>(op);
    }
    if (!rendition.js.IsEmpty()) {
        Bastra::U16ToWStr(rendition.js->value, m_JSCode);
    } else if (!rendition.jsStream.IsEmpty()) {
        m_ReadJSStream = rendition.jsStream;
        Bastra::U16ToWStr(LoadTyped(rendition.jsStream).text, m_JSCode);
    }
}

RenditionAction::RenditionAction(Core::Ptr core, Rendition::Ptr rendition, Screen::Ptr screen, Operation operation,
                                 const std::wstring& jsCode)
    : Action(S::Rendition, core), m_Rendition(rendition), m_Screen(screen), m_Operation(operation), m_JSCode(jsCode)
{
    if (!m_Screen)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // What the reader refuses is refused here too, so that the written
    // action reads back.
    CheckScreen(m_Screen->GetAnnotationADP());
    if (m_JSCode.size() > MaxScript)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED, static_cast<std::uint64_t>(m_JSCode.size()));
}

RenditionAction::~RenditionAction() = default;

ADP::Dictionary_ActionPtr RenditionAction::MakeADPObject() const
{
    ADP::Dictionary_ActionPtr made = Action::MakeADPObject();
    made->s = S::Rendition;
    ADP::Dictionary_Action::Rendition& rendition = made->rendition;
    // The rendition's own dictionary goes back as read (its /N, play
    // parameters and must-honour criteria kept); a new one only for a
    // rendition built from its parts.
    if (m_Rendition)
        rendition.r = m_Rendition->MakeADPObject();
    // No screen read, none written: /AN is optional without /OP.
    if (m_Screen)
        rendition.an = m_Screen->GetAnnotationADP();
    if (m_Operation != Play)
        rendition.op = ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(m_Operation)));
    // A script read as a stream goes back as that stream, unchanged.
    if (!m_ReadJSStream.IsEmpty()) {
        rendition.jsStream = m_ReadJSStream;
    } else if (!m_JSCode.empty()) {
        rendition.js = ADP::TextStringPtr(new ADP::TextString());
        Bastra::WStrToU16(m_JSCode, rendition.js->value);
    }
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
