// A remote go-to action: a jump to a destination in another PDF file. The
// destination is remote: an explicit one names its page by number.
#pragma once

#include <string>

#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/Destination.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class RemoteGoToAction : public Action
{
public:
    enum DestinationWindow : std::uint32_t
    {
        NewWindow = 0,   // /NewWindow true
        SameWindow = 1,  // /NewWindow false
        Unspecified = 2  // no /NewWindow
    };

    // Wraps a GoToR dictionary. The path is the file specification's first
    // non-empty /UF, /F, /Mac or /Unix (all four empty: ERR_PDF_STRUCTURE),
    // else the /F string, as stored (no conversion to a platform path); no
    // /F, or /D in none of its three forms, is ERR_PDF_STRUCTURE, and
    // another kind ERR_INCONSISTENCY. The /F read is written back as it was,
    // so a relative path keeps its folders.
    RemoteGoToAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action. ERR_WRONG_PARAM for a null core or destination, a path
    // that names no file (empty, or ending in a separator), or an explicit
    // destination without page number.
    RemoteGoToAction(Core::Ptr core, const std::wstring& filePath, Destination::Ptr destination,
                     DestinationWindow window);
    ~RemoteGoToAction() override;

    std::wstring GetFilePath() const { return m_FilePath; }
    Destination::Ptr GetDestination() const { return m_Destination; }
    DestinationWindow GetDestinationWindow() const { return m_Window; }

    // A new GoToR dictionary. A new action's /F is a file specification
    // whose /F and /UF hold a relative path with "/" between its folders,
    // or the last component of an absolute one (a local folder is never
    // written into the file).
    ADP::Dictionary_ActionPtr MakeADPObject() const override;

    // The text a new action writes as its file specification string.
    static std::wstring FileSpecificationText(const std::wstring& filePath);

private:
    std::wstring m_FilePath;
    Destination::Ptr m_Destination;
    DestinationWindow m_Window = Unspecified;
    ADP::Dictionary_FileSpecificationPtr m_ReadF;
    ADP::StringPtr m_ReadFString;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
