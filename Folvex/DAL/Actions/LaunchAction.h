// A launch action: a file for the viewer to launch or open, the window to
// open a document in, and the Windows launch parameters. The library only
// reads and writes it; nothing here ever starts a program or opens a file.
#pragma once

#include <string>

#include "Folvex/DAL/Actions/Action.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class LaunchAction : public Action
{
public:
    enum DestinationWindow : std::uint32_t
    {
        NewWindow = 0,     // /NewWindow true
        SameWindow = 1,    // /NewWindow false
        ViewerDefault = 2  // no /NewWindow
    };
    enum WinOperation : std::uint32_t
    {
        Open = 0,  // Win /O open, the default, not written
        Print = 1  // Win /O print
    };

    // Wraps a Launch dictionary. The path is the file specification's first
    // non-empty /UF, /F, /Mac or /Unix, else a string /F, else Win /F; none
    // of them, or a file specification with all four empty, is
    // ERR_PDF_STRUCTURE. Another kind is ERR_INCONSISTENCY; an empty handle
    // or a null core ERR_WRONG_PARAM. The /F and /Win read are written back
    // as they were, so nothing of them is lost.
    LaunchAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action; a null core, or a path without a file name (empty, or
    // ending in a slash, a backslash or a colon), is ERR_WRONG_PARAM.
    LaunchAction(Core::Ptr core, const std::wstring& filePath, DestinationWindow window, const std::wstring& winDefDir,
                 WinOperation winOperation, const std::wstring& winAppParams);
    ~LaunchAction() override;

    std::wstring GetFilePath() const { return m_FilePath; }
    DestinationWindow GetDestinationWindow() const { return m_Window; }
    std::wstring GetWinDefDir() const { return m_WinDefDir; }
    WinOperation GetWinOperation() const { return m_WinOperation; }
    std::wstring GetWinAppParams() const { return m_WinAppParams; }

    // A new Launch dictionary. A new action writes /F as a file
    // specification of the path's last component, /NewWindow unless
    // ViewerDefault, and /Win (with the full path as its /F) when a Windows
    // value is set.
    ADP::Dictionary_ActionPtr MakeADPObject() const override;

private:
    std::wstring m_FilePath;
    DestinationWindow m_Window = ViewerDefault;
    std::wstring m_WinDefDir;
    WinOperation m_WinOperation = Open;
    std::wstring m_WinAppParams;
    // What a wrapped action read, written back as it was.
    ADP::Dictionary_FileSpecificationPtr m_ReadF;
    ADP::StringPtr m_ReadFString;
    ADP::Dictionary_WindowsLaunchParameterPtr m_ReadWin;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
