// An action dictionary of any kind: the kind /S, the /Next actions that
// follow, and one record of members per kind, of which only the current
// kind's record is read and written. Entries no row of the kind takes
// (another kind's keys, keys the class does not model, values of a kind a
// member does not take) are kept and written back after the class's own.
//
// An action whose /S is absent or names no kind of the table is carried as
// a generic action: unknownKind is set, s stays GoTo, no record is read or
// written, and every entry, /S included, is written back as read; its /Next
// is read as for every kind.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/ADP/Actions/Destination.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_View.h"
#include "Folvex/ADP/Annotations/Dictionary_Bead.h"
#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Document/Dictionary_Thread.h"
#include "Folvex/ADP/Document/Dictionary_Transition.h"
#include "Folvex/ADP/Media/Dictionary_Rendition.h"
#include "Folvex/ADP/Media/Dictionary_Target.h"
#include "Folvex/ADP/Media/Dictionary_WindowsLaunchParameter.h"
#include "Folvex/ADP/Media/Stream_Sound.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/SameObjects.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/TextStream.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Annotation;
typedef Memory::SwapablePtr<Dictionary_Annotation> Dictionary_AnnotationPtr;

class Dictionary_InteractiveForm_Field;
typedef Memory::SwapablePtr<Dictionary_InteractiveForm_Field> Dictionary_InteractiveForm_FieldPtr;

class Dictionary_Action;
typedef Memory::SwapablePtr<Dictionary_Action> Dictionary_ActionPtr;

class Dictionary_Action : public TypedDictionary<Dictionary_Action>
{
public:
    // The kinds, spelt as the file's names.
    enum class S : std::uint32_t
    {
        GoTo = 0,
        GoToR = 1,
        GoToE = 2,
        Launch = 3,
        Thread = 4,
        URI = 5,
        Sound = 6,
        Movie = 7,
        Hide = 8,
        Named = 9,
        SubmitForm = 10,
        ResetForm = 11,
        ImportData = 12,
        JavaScript = 13,
        SetOCGState = 14,
        Rendition = 15,
        Trans = 16,
        GoTo3DView = 17
    };

    struct GoTo
    {
        static const FieldTable<GoTo>& Fields();
        AssignedValue<DestinationPtr> d;      // D, explicit
        AssignedValue<NamePtr> dName;         // D, named by a name
        AssignedValue<ByteStringPtr> dString; // D, named by a string
    };

    struct RemoteGoTo
    {
        static const FieldTable<RemoteGoTo>& Fields();
        AssignedValue<Dictionary_FileSpecificationPtr> f; // F, required
        AssignedValue<StringPtr> fString;                 // F as a string
        AssignedValue<DestinationPtr> d;                  // D, explicit; its page is a page number
        AssignedValue<NamePtr> dName;
        AssignedValue<ByteStringPtr> dString;
        AssignedValue<BooleanPtr> newWindow;              // NewWindow
    };

    struct EmbeddedGoTo
    {
        static const FieldTable<EmbeddedGoTo>& Fields();
        AssignedValue<Dictionary_FileSpecificationPtr> f; // F, the root document
        AssignedValue<DestinationPtr> d;                  // D
        AssignedValue<NamePtr> dName;
        AssignedValue<ByteStringPtr> dString;
        AssignedValue<BooleanPtr> newWindow;   // NewWindow
        AssignedValue<Dictionary_TargetPtr> t; // T, a target dictionary
    };

    struct Launch
    {
        static const FieldTable<Launch>& Fields();
        AssignedValue<Dictionary_FileSpecificationPtr> f; // F
        AssignedValue<StringPtr> fString;                 // F as a string
        AssignedValue<Dictionary_WindowsLaunchParameterPtr> win; // Win
        AssignedValue<BooleanPtr> newWindow;              // NewWindow
    };

    struct Thread
    {
        static const FieldTable<Thread>& Fields();
        AssignedValue<Dictionary_FileSpecificationPtr> f; // F
        AssignedValue<StringPtr> fString;                 // F as a string
        AssignedValue<IntegerPtr> dIndex;                 // D, index in the catalog's /Threads
        AssignedValue<TextStringPtr> dTitle;              // D, the thread's title
        AssignedValue<Dictionary_ThreadPtr> dThread;      // D, the thread
        AssignedValue<IntegerPtr> bIndex;                 // B, index of the bead in its thread
        AssignedValue<Dictionary_BeadPtr> bBead;          // B, the bead
    };

    // /URI is read by the action's own row (a value it cannot hold as ASCII
    // stays as read, see Dictionary_Action::Fields); the record reads IsMap.
    struct URI
    {
        static const FieldTable<URI>& Fields();
        AssignedValue<ASCIIString> uri; // URI; written always, empty when unset
        AssignedValue<bool> isMap{false};  // IsMap
    };

    struct Sound
    {
        static const FieldTable<Sound>& Fields();
        AssignedValue<Stream_SoundPtr> sound;   // Sound, a stream
        AssignedValue<double> volume{1.0};      // Volume, -1 to 1; another value stays as read
        AssignedValue<bool> synchronous{false}; // Synchronous
        AssignedValue<bool> repeat{false};      // Repeat
        AssignedValue<bool> mix{false};         // Mix
    };

    struct Movie
    {
        enum Operation : std::uint32_t
        {
            Play = 0,
            Stop = 1,
            Pause = 2,
            Resume = 3
        };
        static const FieldTable<Movie>& Fields();
        AssignedValue<Dictionary_AnnotationPtr> annotation; // Annotation
        AssignedValue<TextStringPtr> t;           // T, the movie annotation's title
        AssignedValue<Operation> operation{Play}; // Operation; a name outside the four stays as read
    };

    struct Hide
    {
        static const FieldTable<Hide>& Fields();
        AssignedValue<Dictionary_AnnotationPtr> tAnnotation;         // T, an annotation
        AssignedValue<Dictionary_InteractiveForm_FieldPtr> tField;   // T, a form field or its widget
        AssignedValue<TextStringPtr> tName;                          // T, a field's fully qualified name
        // T, an array of annotations, fields and names
        AssignedValue<Memory::SwapablePtr<
            Array<Dictionary_AnnotationPtr, Dictionary_InteractiveForm_FieldPtr, TextStringPtr>>>
            tArray;
        AssignedValue<bool> h{true};              // H
    };

    struct Named
    {
        static constexpr const char* s_NextPage = "NextPage";
        static constexpr const char* s_PrevPage = "PrevPage";
        static constexpr const char* s_FirstPage = "FirstPage";
        static constexpr const char* s_LastPage = "LastPage";
        static const FieldTable<Named>& Fields();
        AssignedValue<std::string> n; // N, a name; written always, empty when unset
    };

    struct SubmitForm
    {
        static const FieldTable<SubmitForm>& Fields();
        AssignedValue<Dictionary_FileSpecificationPtr> f; // F, required: the URL
        AssignedValue<StringPtr> fString;                 // F as a string
        // Fields: fields, and fields given by their fully qualified names
        AssignedValue<Memory::SwapablePtr<Array<Dictionary_InteractiveForm_FieldPtr, TextStringPtr>>> fields;
        AssignedValue<std::uint32_t> flags{0}; // Flags; written with the defined bits only
    };

    struct ResetForm
    {
        static const FieldTable<ResetForm>& Fields();
        // Fields: fields, and fields given by their fully qualified names
        AssignedValue<Memory::SwapablePtr<Array<Dictionary_InteractiveForm_FieldPtr, TextStringPtr>>> fields;
        AssignedValue<std::uint32_t> flags{0}; // Flags; written with bit 1 only
    };

    struct ImportData
    {
        static const FieldTable<ImportData>& Fields();
        AssignedValue<Dictionary_FileSpecificationPtr> f; // F, required: the FDF file
        AssignedValue<StringPtr> fString;                 // F as a string
    };

    struct JavaScript
    {
        static const FieldTable<JavaScript>& Fields();
        AssignedValue<TextStringPtr> js;       // JS as a text string
        AssignedValue<TextStreamPtr> jsStream; // JS as a stream; written after js, so it stands
    };

    struct SetOCGState
    {
        enum StateName : std::uint32_t
        {
            ON = 0,
            OFF = 1,
            Toggle = 2
        };
        static const FieldTable<SetOCGState>& Fields();
        // State, required: each state name with the groups after it (a
        // group given directly that is no group has an empty handle that
        // stands for it as read until the caller assigns the slot)
        AssignedValue<SameObjects<std::vector<std::pair<StateName, std::vector<Dictionary_OC_GroupPtr>>>>> state;
        AssignedValue<bool> preserveRB{true}; // PreserveRB
    };

    struct Rendition
    {
        static const FieldTable<Rendition>& Fields();
        AssignedValue<Dictionary_RenditionPtr> r; // R
        AssignedValue<Dictionary_AnnotationPtr> an; // AN, the screen annotation
        AssignedValue<IntegerPtr> op;          // OP
        AssignedValue<TextStringPtr> js;       // JS as a text string
        AssignedValue<TextStreamPtr> jsStream; // JS as a stream
    };

    struct Trans
    {
        static const FieldTable<Trans>& Fields();
        AssignedValue<Dictionary_TransitionPtr> trans; // Trans
    };

    struct GoTo3DView
    {
        static const FieldTable<GoTo3DView>& Fields();
        AssignedValue<Dictionary_AnnotationPtr> ta; // TA, the 3D annotation
        AssignedValue<Dictionary_3D_ViewPtr> v; // V, a 3D view dictionary
        AssignedValue<IntegerPtr> vIndex;   // V, index of a view
        AssignedValue<TextStringPtr> vName; // V, a view's internal name
        AssignedValue<NamePtr> vSelector;   // V, F L N P or D
    };

    // A GoTo action without a destination.
    Dictionary_Action();
    // A /Type other than Action is ERR_PDF_SYNTAX. An unknown or missing /S
    // gives a generic action (see above). The kind's own checks: a GoToR,
    // SubmitForm or ImportData without /F, a SetOCGState without /State or
    // with a /State that is not a direct array or in which a state name has
    // no group, is ERR_PDF_STRUCTURE; a /State element where a state name is
    // due that is not ON, OFF or Toggle, and a Named /N that is not a name,
    // ERR_PDF_SYNTAX; what a direct sub-object's parse raises passes on. A
    // /URI that is no string or holds bytes above 127 is reported as a
    // warning and kept as read. A /Next that cannot be read as actions is
    // reported as a warning and kept as read. Directly nested actions are
    // read to at most MaxContainerDepth.
    Dictionary_Action(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Action() override;

    // A direct dictionary whose /Type is absent or Action, or a reference
    // (with check, to such a dictionary); else an empty handle.
    static Dictionary_ActionPtr Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_Action>& Fields();
    static const std::vector<COS::NameString>& TypeNames();
    // The names of the kinds, in the order of their values.
    static constexpr const char* const KindNames[] = {
        "GoTo",       "GoToR",     "GoToE",      "Launch",     "Thread",      "URI",
        "Sound",      "Movie",     "Hide",       "Named",      "SubmitForm",  "ResetForm",
        "ImportData", "JavaScript", "SetOCGState", "Rendition", "Trans",       "GoTo3DView"};
    static constexpr std::size_t KindCount = sizeof(KindNames) / sizeof(KindNames[0]);
    // The name of a kind; null for a value outside the table.
    static const char* KindName(S kind);

    // The actions that run when action runs, in order: the action itself,
    // then each action of its /Next (one, or each of an array), each followed
    // by its own /Next before the next one. An action reached a second time
    // (a chain that loops or joins itself) or nested deeper than
    // MaxTreeDepth is ERR_PDF_STRUCTURE. An action that cannot be read as
    // one (damaged, or an object of another class) is left out with a
    // warning, and so is its /Next; an empty slot of an array is skipped.
    static std::vector<Dictionary_ActionPtr> Chain(const Dictionary_ActionPtr& action);

    // A generic action holds GoTo; a kind a caller sets, GoTo too, is written as it.
    AssignedValue<S> s{S::GoTo}; // S
    bool unknownKind = false;    // /S absent or not in the table: a generic action
    AssignedValue<Dictionary_ActionPtr> next; // Next, one action
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_ActionPtr>>> nextArray; // Next, an array; written after next
    GoTo goTo;
    RemoteGoTo remoteGoTo;
    EmbeddedGoTo embeddedGoTo;
    Launch launch;
    Thread thread;
    URI uri;
    Sound sound;
    Movie movie;
    Hide hide;
    Named named;
    SubmitForm submitForm;
    ResetForm resetForm;
    ImportData importData;
    JavaScript javaScript;
    SetOCGState setOCGState;
    Rendition rendition;
    Trans trans;
    GoTo3DView goTo3DView;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
