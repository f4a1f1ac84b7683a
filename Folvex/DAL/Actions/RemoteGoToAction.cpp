/*
 * Holds a jump into another PDF, either read from a dictionary or made from a path, a destination
 * and a window choice, and turns both back into a dictionary. Reading keeps the file entry itself
 * in m_ReadF or m_ReadFString, at most one of them set, and MakeADPObject prefers it to the path.
 * A new action leaves both empty, so its path goes through FileSpecificationText. Both
 * constructors throw without a destination, which is why MakeADPObject uses it unchecked.
 */
#include "Folvex/DAL/Actions/RemoteGoToAction.h"

#include <algorithm>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/ActionFileSpecification.h"
#include "Folvex/DAL/Values/FileSpecificationStrings.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Action::S S;

} // namespace

RemoteGoToAction::RemoteGoToAction(ADP::Dictionary_ActionPtr action, Core::Ptr core) : Action(S::GoToR, action, core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    if (dictionary.unknownKind || dictionary.s != S::GoToR)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Dictionary_Action::RemoteGoTo& goToR = dictionary.remoteGoTo;
    if (!goToR.f.IsEmpty()) {
        m_FilePath = ActionFilePath(*goToR.f);
        if (m_FilePath.empty())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        m_ReadF = goToR.f;
    } else if (!goToR.fString.IsEmpty()) {
        m_FilePath = ActionFilePath(goToR.fString->value);
        m_ReadFString = goToR.fString;
    } else {
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    // The first form present wins. The leading true marks the destination as remote, so its page
    // is a number and not a reference.
    if (!goToR.d.IsEmpty())
        m_Destination.reset(new Destination(true, goToR.d, core));
    else if (!goToR.dName.IsEmpty())
        m_Destination.reset(new Destination(true, goToR.dName, core));
    else if (!goToR.dString.IsEmpty())
        m_Destination.reset(new Destination(true, goToR.dString, core));
    else
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    // Without the entry m_Window stays Unspecified, which keeps an absent entry distinct from
    // false when the action is written again.
    if (!goToR.newWindow.IsEmpty())
        m_Window = goToR.newWindow->value ? NewWindow : SameWindow;
}

RemoteGoToAction::RemoteGoToAction(Core::Ptr core, const std::wstring& filePath, Destination::Ptr destination,
                                   DestinationWindow window)
    : Action(S::GoToR, core), m_FilePath(filePath), m_Destination(destination), m_Window(window)
{
    // Tests the text that would be written, not the path, so a path ending in a separator is
    // refused too.
    if (FileSpecificationText(m_FilePath).empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!m_Destination)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Page number 0 stands for none, and a page in another file can be named only by number.
    if (m_Destination->IsExplicit() && m_Destination->GetPageNo() == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

RemoteGoToAction::~RemoteGoToAction() = default;

// For example, sub\a.pdf becomes sub/a.pdf, while C:\docs\a.pdf becomes a.pdf. A colon anywhere
// counts as absolute.
std::wstring RemoteGoToAction::FileSpecificationText(const std::wstring& filePath)
{
    const std::wstring name = URI2FileSpecificationString(filePath);
    // Absolute (a leading separator or a drive) or naming no file: only the
    // last component may go into the file.
    const bool absolute = filePath.empty() || filePath[0] == L'/' || filePath[0] == L'\\' ||
                          filePath.find(L':') != std::wstring::npos;
    if (absolute || name.empty())
        return name;
    std::wstring relative = filePath;
    std::replace(relative.begin(), relative.end(), L'\\', L'/');
    return relative;
}

ADP::Dictionary_ActionPtr RemoteGoToAction::MakeADPObject() const
{
    ADP::Dictionary_ActionPtr made = Action::MakeADPObject();
    made->s = S::GoToR;
    ADP::Dictionary_Action::RemoteGoTo& goToR = made->remoteGoTo;
    // The entry read goes back as the same handle, so nothing m_FilePath does not hold is lost.
    if (!m_ReadF.IsEmpty())
        goToR.f = m_ReadF;
    else if (!m_ReadFString.IsEmpty())
        goToR.fString = m_ReadFString;
    else
        goToR.f = MakeActionFileSpecification(FileSpecificationText(m_FilePath));
    if (m_Destination->IsExplicit())
        goToR.d = m_Destination->MakeADPObjectD();
    else if (!m_Destination->GetName().empty())
        goToR.dName = m_Destination->MakeADPObjectN();
    else
        goToR.dString = m_Destination->MakeADPObjectS();
    if (m_Window != Unspecified)
        goToR.newWindow = ADP::BooleanPtr(new ADP::Boolean(m_Window == NewWindow));
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
