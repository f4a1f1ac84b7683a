// An embedded go-to action: a jump to a destination in a document embedded
// in this one (or embedding it), reached through a file specification and
// a chain of target steps. Its destination is always remote.
#pragma once

#include <string>
#include <vector>

#include "Folvex/ADP/Media/Dictionary_Target.h"
#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/Destination.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class EmbeddedGoToAction : public Action
{
public:
    enum DestinationWindow : std::uint32_t
    {
        NewWindow = 0,     // /NewWindow true
        SameWindow = 1,    // /NewWindow false
        ViewerDefault = 2  // no /NewWindow
    };

    // One step of the target chain. A new record is the parent step; a
    // child names its file by name, or by a page (number or named
    // destination) and an annotation (index or name).
    struct Target
    {
        Target() = default;
        // Reads one target dictionary (not its /T). An empty handle is
        // ERR_WRONG_PARAM; an empty /N, a negative, too large or empty /P,
        // a negative or empty /A, or a child without /P or /A is
        // ERR_PDF_SYNTAX (a bad number as data).
        explicit Target(ADP::Dictionary_TargetPtr target);

        // A new target dictionary without /T. A child with neither name,
        // page destination nor page number has no page to write and is
        // ERR_WRONG_PARAM.
        ADP::Dictionary_TargetPtr MakeADPObject() const;

        std::uint32_t relation = 0;       // 0 parent (/R /P), 1 child (/R /C)
        std::string name;                 // /N
        std::uint32_t pageNumber = 0;     // 1-based, from an integer /P; 0 when unset
        std::string pageDestination;      // a string /P
        std::uint64_t annotationIndex = 0; // an integer /A
        std::wstring annotationName;      // a text /A
    };

    // Wraps a GoToE dictionary: /F must be a file specification with a
    // non-empty /UF, /F, /Mac or /Unix, /D one of the three forms (else
    // ERR_PDF_STRUCTURE); the /T chain is read in order, and one that loops
    // or runs longer than ADP::Dictionary_Target::MaxChain is
    // ERR_PDF_STRUCTURE. Another kind is ERR_INCONSISTENCY with the kind.
    // The file specification read is written back as it was.
    EmbeddedGoToAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action. ERR_WRONG_PARAM for a null core or destination, a local
    // destination, an explicit one without page number, or a path without a
    // file name (empty, or ending in a slash, a backslash or a colon),
    // whatever the targets: the reader needs the file.
    EmbeddedGoToAction(Core::Ptr core, const std::wstring& filePath, Destination::Ptr destination,
                       DestinationWindow window, const std::vector<Target>& targets);
    ~EmbeddedGoToAction() override;

    std::wstring GetFilePath() const { return m_FilePath; }
    Destination::Ptr GetDestination() const { return m_Destination; }
    DestinationWindow GetDestinationWindow() const { return m_Window; }
    std::vector<Target> GetTargets() const { return m_Targets; }

    ADP::Dictionary_ActionPtr MakeADPObject() const override;

private:
    std::wstring m_FilePath;
    Destination::Ptr m_Destination;
    DestinationWindow m_Window = ViewerDefault;
    std::vector<Target> m_Targets;
    ADP::Dictionary_FileSpecificationPtr m_ReadF;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
