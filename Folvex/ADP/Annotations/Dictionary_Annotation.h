// An annotation dictionary of any subtype but Widget (a widget is a form
// field): the entries every annotation has, the entries of markup
// annotations, and one group of members per subtype. Only the markup group
// (for the markup subtypes) and the group of the annotation's own subtype are
// read and written; the entries of any other group stay as they were found.
//
// An annotation of a subtype the name table does not know (Redact,
// RichMedia, Projection, ...) is carried as a generic annotation: its common
// members are read, its /Subtype is kept in otherSubtype and written back,
// and every other entry is kept unchanged.
//
// The /Version of a trap network annotation lists objects of any kind; it is
// held as a stub, which keeps the value unchanged (a reference stays a
// reference).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Bastra/Geometry.h"
#include "Folvex/ADP/Actions/Destination.h"
#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Actions/Dictionary_AdditionalActions.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_Activation.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_AnnotationsMarkupExternalData.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_Reference.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_View.h"
#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderEffect.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"
#include "Folvex/ADP/Annotations/Dictionary_FixedPrint.h"
#include "Folvex/ADP/Annotations/AnnotationNameTables.h"
#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Media/Dictionary_Movie.h"
#include "Folvex/ADP/Media/Dictionary_MovieActivation.h"
#include "Folvex/ADP/Media/Stream_Sound.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Document/Dictionary_Measure.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextStream.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Annotation;
typedef Memory::SwapablePtr<Dictionary_Annotation> Dictionary_AnnotationPtr;

// The line endings of a line or polyline (/LE): start and end.
struct AnnotationLineEndings
{
    LineEndingStyle start = LineEndingStyle::None;
    LineEndingStyle end = LineEndingStyle::None;

    friend bool operator==(const AnnotationLineEndings& a, const AnnotationLineEndings& b)
    {
        return a.start == b.start && a.end == b.end;
    }
};

class Dictionary_Annotation : public TypedDictionary<Dictionary_Annotation>
{
public:
    using LineEndingStyle = ADP::LineEndingStyle;
    using Subtype = AnnotationSubtype;
    using Point = Bastra::Point<UserSpace>;
    using PointList = std::vector<Point>;
    // Four points in the order the file gives them.
    using Quadrilateral = std::array<Point, 4>;
    using QuadrilateralList = std::vector<Quadrilateral>;
    // One list of points per stroke.
    using InkList = std::vector<PointList>;
    // The strokes as a member: assigned whole, or a stroke changed in place,
    // which the writer tells from the strokes read by comparing them.
    class InkStrokes : public AssignedValue<InkList>
    {
    public:
        using AssignedValue<InkList>::AssignedValue;
        using AssignedValue<InkList>::operator=;
        PointList& operator[](std::size_t index) { return InkList::operator[](index); }
        const PointList& operator[](std::size_t index) const { return InkList::operator[](index); }
    };
    using LineEndings = AnnotationLineEndings;
    // The flag word of /F.
    typedef std::uint32_t F;

    // The entries of markup annotations (Text, FreeText to Ink,
    // FileAttachment and Sound).
    struct Markup
    {
        using RT = MarkupReplyType;
        static const FieldTable<Markup>& Fields();

        // Read from an annotation without /CA: a rewritten annotation then
        // gains no /CA 1 (new annotations always write it).
        bool caAbsent = false;

        AssignedValue<TextStringPtr> t;                // T
        AssignedValue<Dictionary_AnnotationPtr> popup; // Popup
        // CA, written unless read absent and still 1; one the file spoiled
        // is written back as read until a caller assigns the member.
        AssignedValue<double> ca{1.0};
        AssignedValue<TextStringPtr> rcText;         // RC as a text string
        AssignedValue<TextStreamPtr> rcStream;       // RC as a stream; written after the text form
        AssignedValue<DatePtr> creationDate;         // CreationDate
        AssignedValue<Dictionary_AnnotationPtr> irt; // IRT
        AssignedValue<std::u16string> subj;          // Subj
        AssignedValue<RT> rt{RT::Reply};             // RT
        AssignedValue<COS::NameString> it;           // IT; never the name of the annotation's own subtype
        AssignedValue<Dictionary_3D_AnnotationsMarkupExternalDataPtr> exData; // ExData
    };

    struct Text
    {
        // The icons of text annotations.
        struct Name
        {
            static const COS::NameString comment, help, insert, key, newParagraph, note, paragraph, check,
                checkmark, circle, cross, crossHairs, rightArrow, rightPointer, star, upArrow, upLeftArrow;
        };
        // Review states (/State is a text string).
        struct State
        {
            static const std::u16string marked, unmarked, accepted, rejected, cancelled, completed, none;
        };
        struct StateModel
        {
            static const std::u16string marked, review;
        };
        static const FieldTable<Text>& Fields();

        AssignedValue<bool> open{false};                 // Open
        AssignedValue<COS::NameString> name{Name::note}; // Name; neither the default nor an empty name is written
        AssignedValue<std::u16string> state;             // State
        AssignedValue<std::u16string> stateModel;        // StateModel
    };

    struct Link
    {
        using H = LinkHighlightMode;
        static const FieldTable<Link>& Fields();

        AssignedValue<Dictionary_ActionPtr> a;  // A
        AssignedValue<DestinationPtr> destination;      // Dest as an array
        AssignedValue<NamePtr> destinationName;         // Dest as a name
        AssignedValue<ByteStringPtr> destinationString; // Dest as a string; written last
        AssignedValue<H> h{H::Invert};          // H
        AssignedValue<Dictionary_ActionPtr> pa; // PA
        AssignedValue<QuadrilateralList> quadPoints; // QuadPoints
    };

    struct FreeText
    {
        using Q = FreeTextQuadding;
        // Intents.
        struct IT
        {
            static const COS::NameString freeTextCallout, freeTextTypeWriter;
        };
        static const FieldTable<FreeText>& Fields();

        AssignedValue<StringPtr> da;                  // DA
        AssignedValue<Q> q{Q::Left};                  // Q
        AssignedValue<TextStringPtr> rcText;          // RC as a text string (also read into the markup group)
        AssignedValue<TextStreamPtr> rcStream;        // RC as a stream
        AssignedValue<TextStringPtr> ds;              // DS
        AssignedValue<PointList> cl;                  // CL: two or three points
        AssignedValue<Dictionary_BorderEffectPtr> be; // BE
        AssignedValue<RectangleDiffPtr> rd;           // RD
        AssignedValue<LineEndingStyle> le{LineEndingStyle::None}; // LE: one name
    };

    struct Line
    {
        using CP = LineCaptionPosition;
        struct IT
        {
            static const COS::NameString lineArrow, lineDimension;
        };
        static const FieldTable<Line>& Fields();

        std::array<Point, 2> l;                       // L: start and end, always written
        AssignedValue<LineEndings> le;                // LE
        AssignedValue<std::vector<double>> ic;        // IC
        AssignedValue<double> ll{0};                  // LL
        AssignedValue<double> lle{0};                 // LLE
        AssignedValue<bool> cap{false};               // Cap
        AssignedValue<NumberPtr> llo;                 // LLO
        AssignedValue<CP> cp{CP::Inline};             // CP
        AssignedValue<Dictionary_MeasurePtr> measure; // Measure
        AssignedValue<std::vector<double>> co;        // CO
    };

    // The group of Square and the group of Circle.
    struct SquareAndCircle
    {
        static const FieldTable<SquareAndCircle>& Fields();

        AssignedValue<std::vector<double>> ic;        // IC
        AssignedValue<Dictionary_BorderEffectPtr> be; // BE
        AssignedValue<RectangleDiffPtr> rd;           // RD
    };

    // The group of Polygon and the group of PolyLine.
    struct PolygonAndPolyLine
    {
        struct IT
        {
            static const COS::NameString polygonCloud, polygonDimension, polyLineDimension;
        };
        static const FieldTable<PolygonAndPolyLine>& Fields();

        PointList vertices;                           // Vertices
        AssignedValue<LineEndings> le;                // LE, for polygons too
        AssignedValue<std::vector<double>> ic;        // IC
        AssignedValue<Dictionary_BorderEffectPtr> be; // BE
        AssignedValue<Dictionary_MeasurePtr> measure; // Measure
    };

    struct Stamp
    {
        // The stamp icons, in declaration order.
        struct Name
        {
            static const COS::NameString approved, asIs, confidential, departmental, draft, experimental,
                expired, final, forComment, forPublicRelease, notApproved, notForPublicRelease, sold, topSecret,
                sbApproved, sbCompleted, sbConfidential, sbDraft, sbFinal, sbForComment, sbForPublicRelease,
                sbInformationOnly, sbNotApproved, sbNotForPublicRelease, sbPreliminaryResults, sbVoid,
                sbRejected, shAccepted, shInitialHere, shSignHere, shWitness;
        };
        static const FieldTable<Stamp>& Fields();

        AssignedValue<COS::NameString> name{Name::draft}; // Name
        AssignedValue<double> rotate{0};                  // Rotate
    };

    struct Caret
    {
        using Sy = CaretSymbol;
        static const FieldTable<Caret>& Fields();

        AssignedValue<RectangleDiffPtr> rd; // RD
        AssignedValue<Sy> sy{Sy::None};     // Sy
    };

    struct FileAttachment
    {
        struct Name
        {
            static const COS::NameString graph, paperclip, pushPin, tag;
        };
        static const FieldTable<FileAttachment>& Fields();

        AssignedValue<Dictionary_FileSpecificationPtr> fs; // FS
        AssignedValue<COS::NameString> name{Name::pushPin}; // Name, read from a name or a string
    };

    struct Sound
    {
        struct Name
        {
            static const COS::NameString speaker, mic;
        };
        static const FieldTable<Sound>& Fields();

        AssignedValue<Stream_SoundPtr> sound;               // Sound
        AssignedValue<COS::NameString> name{Name::speaker}; // Name
    };

    struct ThreeD
    {
        static const FieldTable<ThreeD>& Fields();

        AssignedValue<StreamPtr> ddStream;                     // 3DD as a stream
        AssignedValue<Dictionary_3D_ReferencePtr> ddReference; // 3DD as a dictionary; written last
        AssignedValue<IntegerPtr> dvInteger;                   // 3DV as an index
        AssignedValue<TextStringPtr> dvText;                   // 3DV as a view's name
        AssignedValue<NamePtr> dvName;                         // 3DV as F, L or D
        AssignedValue<Dictionary_3D_ViewPtr> dvView;           // 3DV as a dictionary; written last
        AssignedValue<Dictionary_3D_ActivationPtr> da; // 3DA
        AssignedValue<BooleanPtr> di;                  // 3DI
        AssignedValue<RectanglePtr> db;                // 3DB
    };

    // Subtype Text, every member at its default.
    Dictionary_Annotation();
    // Reads an annotation: /Type absent or Annot, a /Subtype other than
    // Widget (absent or Widget is ERR_PDF_SYNTAX) and a /Rect (absent is
    // ERR_PDF_OBJECT_DAMAGED); the markup group and the group of the subtype
    // with their checks. A value of another class that cannot be read leaves
    // its member empty and its entry as found, with a warning.
    Dictionary_Annotation(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Annotation() override;

    // A dictionary classified as an annotation (not a widget, not without
    // /Subtype); a reference is bound unread without check, and with check
    // only when its target is such a dictionary. Throws only the parse errors
    // of a direct dictionary.
    static Dictionary_AnnotationPtr Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_Annotation>& Fields();
    // The accepted /Type names: Annot.
    static const std::vector<COS::NameString>& TypeNames();

    // Whether the subtype carries the markup group.
    static bool IsMarkup(Subtype subtype);
    // Whether this annotation's own subtype is the one given (never for an
    // annotation of an unknown subtype).
    bool Is(Subtype kind) const { return otherSubtype.empty() && subtype == kind; }

    Subtype subtype = Subtype::Text;                // Subtype, always written
    COS::NameString otherSubtype;                   // a /Subtype outside the table: written instead, no group active
    AssignedValue<Bastra::RectAlt<UserSpace>> rect; // Rect, normalised when read, always written
    AssignedValue<std::u16string> contents;         // Contents
    AssignedValue<Dictionary_PagePtr> page;         // P
    AssignedValue<std::u16string> nm;               // NM
    AssignedValue<DatePtr> mDate;                   // M as a date
    AssignedValue<TextStringPtr> mText;             // M as text; written last
    AssignedValue<F> f{0};                          // F
    AssignedValue<Dictionary_AppearancePtr> ap;     // AP
    AssignedValue<NamePtr> as;                      // AS
    // Border: horizontal and vertical corner radius, width.
    AssignedValue<std::array<double, 3>> border{std::array<double, 3>{{0, 0, 1}}};
    AssignedValue<std::vector<double>> borderDash; // Border, its fourth element
    AssignedValue<Dictionary_BorderStylePtr> bs;    // BS
    // C. This, IC and CO, when the file spoiled them, are written back as
    // read until a caller assigns the member; an empty list then leaves the
    // key out.
    AssignedValue<std::vector<double>> c;
    AssignedValue<IntegerPtr> structParent;                  // StructParent
    AssignedValue<Dictionary_OC_GroupPtr> ocGroup;           // OC with /Type /OCG
    AssignedValue<Dictionary_OC_MembershipPtr> ocMembership; // OC with /Type /OCMD; written last

    Markup markup;
    Text text;
    Link link;
    FreeText freeText;
    Line line;
    SquareAndCircle square;
    SquareAndCircle circle;
    PolygonAndPolyLine polygon;
    PolygonAndPolyLine polyLine;
    QuadrilateralList quadPoints;           // QuadPoints of Highlight, Underline, Squiggly and StrikeOut
    Stamp stamp;
    Caret caret;
    // InkList of Ink; none is an empty /InkList, read and written; a stroke
    // without points fails the write (ERR_WRONG_PARAM). A list the file
    // spoiled is written back as read until a caller assigns one.
    InkStrokes inkList;
    AssignedValue<Dictionary_AnnotationPtr> popupParent; // Parent of Popup
    AssignedValue<bool> popupOpen{false};                // Open of Popup
    FileAttachment fileAttachment;
    Sound sound;
    AssignedValue<TextStringPtr> movieT;                                   // T of Movie
    AssignedValue<Dictionary_MoviePtr> movieMovie;                         // Movie
    AssignedValue<BooleanPtr> movieABoolean;                               // A of Movie as a boolean
    AssignedValue<Dictionary_MovieActivationPtr> movieAActivation;         // A of Movie as a dictionary; written last
    AssignedValue<TextStringPtr> screenT;                                  // T of Screen
    AssignedValue<Dictionary_AppearanceCharacteristicsPtr> screenMK;       // MK
    AssignedValue<Dictionary_ActionPtr> screenA;                           // A of Screen
    AssignedValue<Dictionary_AdditionalActionsPtr> screenAA;               // AA
    AssignedValue<NamePtr> printerMarkMN;                                  // MN of PrinterMark
    AssignedValue<DatePtr> trapNetLastModified;                            // LastModified of TrapNet
    AssignedValue<StubPtr> trapNetVersion;                                 // Version of TrapNet
    AssignedValue<Memory::SwapablePtr<Array<NamePtr>>> trapNetAnnotStates; // AnnotStates
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_FontPtr>>> trapNetFontFauxing; // FontFauxing
    AssignedValue<Dictionary_FixedPrintPtr> watermarkFixedPrint;           // FixedPrint
    ThreeD threeD;
};

// The accepted /Type names of the annotation dictionary ("Annot"), under
// the name its readers know them by; bound at start-up after the tables and
// the named constants of the annotation dictionary's source.
extern const std::vector<COS::NameString>& s_Types;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
