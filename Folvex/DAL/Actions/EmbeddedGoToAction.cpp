/*
 * Reads an embedded go-to dictionary into an action object and writes one back. The reading
 * constructor takes the file specification, the destination and the window flag, then makes one
 * Target for each dictionary of the /T chain; the building constructor takes the same parts from a
 * caller and checks them. MakeADPObject puts the parts into a new dictionary and links the targets
 * through /T in list order. Both constructors throw rather than leave the destination null, so the
 * writing code uses it unchecked.
 */
#include "Folvex/DAL/Actions/EmbeddedGoToAction.h"

#include <limits>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/ActionFileSpecification.h"
#include "Folvex/DAL/Values/FileSpecificationStrings.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Action::S S;
typedef ADP::Dictionary_Target::Relationship Relationship;

} // namespace

EmbeddedGoToAction::Target::Target(ADP::Dictionary_TargetPtr handle)
{
    if (handle.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Dictionary_Target& target = *handle;
    // A parent step ends here with relation still 0; an /N, /P or /A beside it is ignored.
    if (target.R == Relationship::P)
        return;
    relation = 1;
    // /N decides alone: once it is present, /P and /A are not looked at, not even for damage.
    if (!target.N.IsEmpty()) {
        if (target.N->value.empty())
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        name = target.N->value;
        return;
    }
    if (!target.P_Integer.IsEmpty()) {
        const std::int64_t page = target.P_Integer->value;
        // The page number is one more than /P and must fit its 32 bits.
        if (page < 0 || page >= static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
            FOLVEX_THROW(ERR_PDF_SYNTAX, page);
        // The range check keeps the sum between 1 and 4294967295, so 0 stays free to mean unset:
        // /P 0 becomes 1, and 4294967294 is the largest /P accepted.
        pageNumber = static_cast<std::uint32_t>(page + 1);
    } else if (!target.P_ByteString.IsEmpty()) {
        if (target.P_ByteString->value.empty())
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        pageDestination = target.P_ByteString->value;
    } else {
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    }
    if (!target.A_Integer.IsEmpty()) {
        const std::int64_t index = target.A_Integer->value;
        if (index < 0)
            FOLVEX_THROW(ERR_PDF_SYNTAX, index);
        // The sign has to be tested before this cast, which would turn -1 into
        // 18446744073709551615.
        annotationIndex = static_cast<std::uint64_t>(index);
    } else if (!target.A_TextString.IsEmpty()) {
        if (target.A_TextString->value.empty())
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        Bastra::U16ToWStr(target.A_TextString->value, annotationName);
    } else {
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    }
}

ADP::Dictionary_TargetPtr EmbeddedGoToAction::Target::MakeADPObject() const
{
    ADP::Dictionary_TargetPtr made(new ADP::Dictionary_Target());
    made->R = relation == 0 ? Relationship::P : Relationship::C;
    if (relation == 0)
        return made;
    // The same precedence as in reading: a name hides any page or annotation a caller has set as
    // well.
    if (!name.empty()) {
        made->N = ADP::ByteStringPtr(new ADP::ByteString());
        made->N->value = name;
        return made;
    }
    if (!pageDestination.empty()) {
        made->P_ByteString = ADP::ByteStringPtr(new ADP::ByteString());
        made->P_ByteString->value = pageDestination;
    } else if (pageNumber != 0) {
        // Undoes the step made in reading, so page number 1 goes out as /P 0.
        made->P_Integer = ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(pageNumber) - 1));
    } else {
        // /P -1 would name no page at all.
        FOLVEX_THROW(ERR_WRONG_PARAM);
    }
    // An empty name means the index is used, so a child with neither set is written with /A 0, the
    // default index.
    if (!annotationName.empty()) {
        made->A_TextString = ADP::TextStringPtr(new ADP::TextString());
        Bastra::WStrToU16(annotationName, made->A_TextString->value);
    } else {
        made->A_Integer = ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(annotationIndex)));
    }
    return made;
}

EmbeddedGoToAction::EmbeddedGoToAction(ADP::Dictionary_ActionPtr action, Core::Ptr core)
    : Action(S::GoToE, action, core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    if (dictionary.unknownKind || dictionary.s != S::GoToE)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(dictionary.s));
    const ADP::Dictionary_Action::EmbeddedGoTo& goToE = dictionary.embeddedGoTo;
    if (goToE.f.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    // The handle is kept beside the path, since the path alone could not give the same
    // specification back. It stays empty in an action built from parts.
    m_ReadF = goToE.f;
    m_FilePath = ActionFilePath(*goToE.f);
    if (m_FilePath.empty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    // The first form present wins, in the order explicit, name, string. The true marks the
    // destination as remote.
    if (!goToE.d.IsEmpty())
        m_Destination.reset(new Destination(true, goToE.d, core));
    else if (!goToE.dName.IsEmpty())
        m_Destination.reset(new Destination(true, goToE.dName, core));
    else if (!goToE.dString.IsEmpty())
        m_Destination.reset(new Destination(true, goToE.dString, core));
    else
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    // Without /NewWindow the member keeps ViewerDefault, so an absent key and a false one stay
    // distinct.
    if (!goToE.newWindow.IsEmpty())
        m_Window = goToE.newWindow->value ? NewWindow : SameWindow;
    if (!goToE.t.IsEmpty())
        for (const ADP::Dictionary_TargetPtr& target : ADP::Dictionary_Target::Chain(goToE.t))
            m_Targets.emplace_back(target);
}

EmbeddedGoToAction::EmbeddedGoToAction(Core::Ptr core, const std::wstring& filePath, Destination::Ptr destination,
                                       DestinationWindow window, const std::vector<Target>& targets)
    : Action(S::GoToE, core), m_FilePath(filePath), m_Destination(destination), m_Window(window), m_Targets(targets)
{
    if (!m_Destination || !m_Destination->IsRemote())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // An explicit destination needs a page number here, and 0 stands for none; named and string
    // destinations skip this test.
    if (m_Destination->IsExplicit() && m_Destination->GetPageNo() == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Only the last component is written, and the reader needs one.
    if (URI2FileSpecificationString(m_FilePath).empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

EmbeddedGoToAction::~EmbeddedGoToAction() = default;

ADP::Dictionary_ActionPtr EmbeddedGoToAction::MakeADPObject() const
{
    ADP::Dictionary_ActionPtr made = Action::MakeADPObject();
    made->s = S::GoToE;
    ADP::Dictionary_Action::EmbeddedGoTo& goToE = made->embeddedGoTo;
    goToE.f = !m_ReadF.IsEmpty() ? m_ReadF : MakeActionFileSpecification(URI2FileSpecificationString(m_FilePath));
    if (m_Destination->IsExplicit())
        goToE.d = m_Destination->MakeADPObjectD();
    else if (!m_Destination->GetName().empty())
        goToE.dName = m_Destination->MakeADPObjectN();
    else
        goToE.dString = m_Destination->MakeADPObjectS();
    if (m_Window != ViewerDefault)
        goToE.newWindow = ADP::BooleanPtr(new ADP::Boolean(m_Window == NewWindow));
    // The slot is the place for the next target: first the action's own /T, then the /T of the
    // target just written. With targets A and B, A goes into the action and B into A; with no
    // targets /T stays empty.
    ADP::Dictionary_TargetPtr* slot = &goToE.t;
    for (const Target& target : m_Targets) {
        *slot = target.MakeADPObject();
        slot = &(*slot)->T;
    }
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
