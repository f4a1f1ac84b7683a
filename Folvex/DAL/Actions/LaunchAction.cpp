/*
 * Reads a Launch dictionary into plain path, window and Windows values, and builds a new
 * dictionary from them. A wrapped action also keeps the handles of the /F and /Win it read.
 * MakeADPObject decides by those handles: if one is set, the entries go back as read, otherwise
 * they are built from the plain values. The constructors set the members and nothing changes them
 * later.
 */
#include "Folvex/DAL/Actions/LaunchAction.h"

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/ActionFileSpecification.h"
#include "Folvex/DAL/Values/FileSpecificationStrings.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Action::S S;

ADP::ByteStringPtr WinText(const std::wstring& text)
{
    ADP::ByteStringPtr made(new ADP::ByteString());
    made->value = Bastra::ToStr(text, '?');
    return made;
}

} // namespace

LaunchAction::LaunchAction(ADP::Dictionary_ActionPtr action, Core::Ptr core) : Action(S::Launch, action, core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    // The base constructor is given S::Launch whatever the dictionary holds, so its own kind is
    // checked here, before its launch part is used.
    if (dictionary.unknownKind || dictionary.s != S::Launch)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Dictionary_Action::Launch& launch = dictionary.launch;
    // Kept whichever entry supplies the path, so a /Win passed over in favour of /F is still
    // written back.
    m_ReadF = launch.f;
    m_ReadFString = launch.fString;
    m_ReadWin = launch.win;
    const ADP::Dictionary_WindowsLaunchParameter* win = launch.win.IsEmpty() ? nullptr : &*launch.win;
    // A file specification that is present decides alone: with no usable name it is an error, and
    // Win /F is not tried instead.
    if (!launch.f.IsEmpty()) {
        m_FilePath = ActionFilePath(*launch.f);
        if (m_FilePath.empty())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
    } else if (!launch.fString.IsEmpty()) {
        m_FilePath = ActionFilePath(launch.fString->value);
    } else if (win != nullptr && !win->F.IsEmpty()) {
        m_FilePath = ActionFilePath(win->F->value);
    } else {
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    if (!launch.newWindow.IsEmpty())
        m_Window = launch.newWindow->value ? NewWindow : SameWindow;
    if (win != nullptr) {
        if (!win->D.IsEmpty())
            m_WinDefDir = ActionFilePath(win->D->value);
        // Every operation other than print reads as Open.
        m_WinOperation = win->operation == ADP::Dictionary_WindowsLaunchParameter::O::print ? Print : Open;
        if (!win->P.IsEmpty())
            m_WinAppParams = ActionFilePath(win->P->value);
    }
}

LaunchAction::LaunchAction(Core::Ptr core, const std::wstring& filePath, DestinationWindow window,
                           const std::wstring& winDefDir, WinOperation winOperation, const std::wstring& winAppParams)
    : Action(S::Launch, core), m_FilePath(filePath), m_Window(window), m_WinDefDir(winDefDir),
      m_WinOperation(winOperation), m_WinAppParams(winAppParams)
{
    // Only the last component is written; without one the file would hold a
    // file specification its own reader refuses.
    if (URI2FileSpecificationString(m_FilePath).empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

LaunchAction::~LaunchAction() = default;

ADP::Dictionary_ActionPtr LaunchAction::MakeADPObject() const
{
    ADP::Dictionary_ActionPtr made = Action::MakeADPObject();
    made->s = S::Launch;
    ADP::Dictionary_Action::Launch& launch = made->launch;
    // The reading constructor throws unless one of these three gave it a path, so a wrapped action
    // has at least one set and a new one has none.
    const bool wasRead = !m_ReadF.IsEmpty() || !m_ReadFString.IsEmpty() || !m_ReadWin.IsEmpty();
    if (wasRead) {
        launch.f = m_ReadF;
        launch.fString = m_ReadFString;
    } else {
        // A path of /tmp/a.pdf gives a.pdf here; the directory is dropped.
        launch.f = MakeActionFileSpecification(URI2FileSpecificationString(m_FilePath));
    }
    if (m_Window != ViewerDefault)
        launch.newWindow = ADP::BooleanPtr(new ADP::Boolean(m_Window == NewWindow));
    if (wasRead) {
        launch.win = m_ReadWin;
        return made;
    }
    // Print alone is enough to need /Win: it then holds the full path and the operation, without
    // /D or /P.
    if (m_WinDefDir.empty() && m_WinOperation == Open && m_WinAppParams.empty())
        return made;
    ADP::Dictionary_WindowsLaunchParameterPtr win(new ADP::Dictionary_WindowsLaunchParameter());
    win->F = WinText(m_FilePath);
    if (!m_WinDefDir.empty())
        win->D = WinText(m_WinDefDir);
    win->operation = m_WinOperation == Print ? ADP::Dictionary_WindowsLaunchParameter::O::print
                                             : ADP::Dictionary_WindowsLaunchParameter::O::open;
    if (!m_WinAppParams.empty())
        win->P = WinText(m_WinAppParams);
    launch.win = win;
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
