// One annotation of one page: a light handle over the annotation's typed
// dictionary, the typed dictionary of the page that lists it and the
// document core. Nothing is cached: every call reads and writes the typed
// dictionary, so two objects over one dictionary always agree.
//
// It is the base of every annotation kind. An annotation whose kind has no
// class of its own (and one of a subtype the library does not know) is
// carried as a plain Annotation, or a MarkupAnnotation for the markup
// subtypes, with its data kept: rectangle, flags, colour, border, replies,
// states, appearance and deletion work on it as on any other.
//
// Setters validate first (numbers that are not finite are refused with
// ERR_WRONG_PARAM), change nothing when the value equals the current one,
// else announce the change for undo, write, and set /M to now.
//
// Walks over appearance forms, reply threads and state-reply chains keep a
// set of what they visited and stop at ADP::MaxTreeDepth levels with
// ERR_PDF_STRUCTURE, so a file whose links loop cannot hang them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Bastra/GeometryAngle.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"
#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/DAL/Values/LineDashPattern.h"
#include "Folvex/DAL/Colors/WorkingSpaces.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Caret;
class Circle;
class Date;
class Document;
class FileAttachment;
class FreeText;
class Highlight;
class Ink;
class Line;
class MarkupAnnotation;
class Page;
class PolyLine;
class Polygon;
class Sound;
class Square;
class Squiggly;
class Stamp;
class StickyNote;
class StrikeOut;
class Underline;
namespace Rendering {
class Renderer;
}

class Annotation
{
public:
    typedef boost::shared_ptr<Annotation> Ptr;
    typedef ADP::Dictionary_Annotation::Subtype Type;
    typedef enum ADP::Dictionary_BorderStyle::S BorderStyle;
    // The flag word of /F.
    typedef ADP::Dictionary_Annotation::F Flags;

    enum Appearance : int
    {
        Normal = 0,   // N
        Rollover = 1, // R
        Down = 2      // D
    };

    enum StateMarked : int
    {
        Marked = 0,
        Unmarked = 1
    };

    enum StateReview : int
    {
        Accepted = 0,
        Rejected = 1,
        Cancelled = 2,
        Completed = 3,
        None = 4
    };

    // An annotation colour: absent, or three 8-bit components.
    class ColorRGB
    {
    public:
        // The absent colour.
        ColorRGB() = default;
        ColorRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
            : m_Absent(false), m_Red(red), m_Green(green), m_Blue(blue)
        {
        }
        // None: absent; one gray, three RGB or four CMYK components, each
        // finite and in 0..1 (else ERR_WRONG_PARAM with the first four, 0 for
        // those missing; checked before the count); any other count is
        // ERR_WRONG_PARAM with the count. Components are x 255, rounded
        // halves away from zero.
        explicit ColorRGB(const std::vector<double>& components);

        // The /C array: empty when absent, one gray component when the three
        // are equal, else three; each value / 255.
        std::vector<double> ToArray() const;

        bool IsAbsent() const { return m_Absent; }
        std::uint8_t GetRed() const { return m_Red; }
        std::uint8_t GetGreen() const { return m_Green; }
        std::uint8_t GetBlue() const { return m_Blue; }

        friend bool operator==(const ColorRGB& a, const ColorRGB& b)
        {
            return a.m_Absent == b.m_Absent && a.m_Red == b.m_Red && a.m_Green == b.m_Green && a.m_Blue == b.m_Blue;
        }
        friend bool operator!=(const ColorRGB& a, const ColorRGB& b) { return !(a == b); }

    private:
        bool m_Absent = true;
        std::uint8_t m_Red = 0;
        std::uint8_t m_Green = 0;
        std::uint8_t m_Blue = 0;
    };

    // Wraps an existing annotation: the handle, the page and the core must
    // be set (ERR_WRONG_PARAM, ERR_WRONG_PARAM, ERR_INCONSISTENCY). A
    // dictionary written directly in the page's /Annots is carried too; a
    // change to it marks the array (or page) that holds it as changed.
    Annotation(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // Turns a fresh dictionary, already registered and listed in the page's
    // /Annots by the caller, into a new annotation: the checks above, a
    // dictionary an indirect object (ERR_WRONG_PARAM), a
    // proper finite rectangle, a name unique on the page (ERR_WRONG_PARAM
    // with the name); then /Subtype, /Rect, /NM (a random version-4 UUID for
    // an empty name), /M, /F 0, /C [1 1 1]. Nothing is written when a check
    // fails.
    Annotation(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Type subtype,
               const RectAltUS& rect, const std::wstring& name);
    virtual ~Annotation();

    Annotation(const Annotation&) = default;
    Annotation& operator=(const Annotation&) = delete;

    // ---- The factory ----
    // The object of the dictionary's kind. An empty core, page or
    // annotation is ERR_WRONG_PARAM. Kinds without a class of their own,
    // unknown subtypes included, come back as a generic Annotation (a
    // MarkupAnnotation for the markup subtypes); nothing is written.
    static Ptr Create(const Core::Ptr core, const ADP::Dictionary_PagePtr page,
                      const ADP::Dictionary_AnnotationPtr annotation);

    // ---- Common properties ----
    // The /Subtype; for a subtype the library does not know, what the typed
    // dictionary holds (Text) while IsGenericSubtype tells the truth.
    Type GetType() const;
    // Whether /Subtype names a kind the library does not know.
    bool IsGenericSubtype() const;
    bool IsMarkupAnnotation() const;
    // This object as a markup annotation; not markup, or not built as one:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    const MarkupAnnotation& AsMarkupAnnotation() const;
    MarkupAnnotation& AsMarkupAnnotation();
    bool IsRoot() const;
    boost::shared_ptr<Page> GetPage() const;
    // The typed dictionary the object speaks for.
    const ADP::Dictionary_AnnotationPtr& GetAnnotationADP() const { return m_Annotation; }

    virtual RectAltUS GetRect() const;
    // Any finite rectangle; a coordinate that is not finite is
    // ERR_WRONG_PARAM.
    virtual void SetRect(const RectAltUS& rect);
    // Writes /M as a date of now, unconditionally.
    void SetModificationDate();
    virtual std::wstring GetContents() const;
    virtual void SetContents(const std::wstring& contents);
    std::wstring GetName() const;
    // Must be unique on the page (its own current name counts):
    // ERR_WRONG_PARAM; an empty name removes /NM. No page, or a page
    // without /Annots: ERR_OBJECT_NOT_FOUND.
    void SetName(const std::wstring& name);
    // /M as a date (text empty), or as text that is no date (date unset);
    // no /M: ERR_OBJECT_NOT_FOUND.
    virtual void GetModificationDate(Date& date, std::wstring& text) const;
    virtual Flags GetFlags() const;
    // One of the ten single flags, else ERR_WRONG_PARAM with the value.
    bool GetFlag(Flags flag) const;
    virtual void SetFlags(Flags flags);
    void SetFlag(Flags flag, bool on);

    UserSpace::Unit GetBorderHorizontalCornerRadius() const;
    UserSpace::Unit GetBorderVerticalCornerRadius() const;
    // Negative or not finite: ERR_WRONG_PARAM; a change while /BS is
    // present: ERR_OBJ_NOT_SUPPORTED_OPERATION.
    void SetBorderHorizontalCornerRadius(UserSpace::Unit radius);
    void SetBorderVerticalCornerRadius(UserSpace::Unit radius);
    UserSpace::Unit GetBorderLineWidth() const;
    // Negative or not finite: ERR_WRONG_PARAM. A /BS shared with other
    // annotations is copied into this one before it changes.
    virtual void SetBorderLineWidth(UserSpace::Unit width);
    LineDashPattern GetBorderDashPattern() const;
    // Negative, not finite or all-zero dashes, or a phase other than 0:
    // ERR_WRONG_PARAM. More than ten dashes move the border into /BS.
    virtual void SetBorderDashPattern(const LineDashPattern& pattern);
    BorderStyle GetBorderStyle() const;
    void SetBorderStyle(BorderStyle style);
    // /C; a component outside 0..1 taken at the nearest end, a number of
    // components other than 1, 3 or 4 as absent.
    virtual ColorRGB GetColor() const;
    virtual void SetColor(const ColorRGB& color);

    // Both handles designate the same object; either unset:
    // ERR_OBJECT_NOT_FOUND.
    bool operator==(const Annotation& other) const;
    bool operator!=(const Annotation& other) const;

    // ---- Replies, groups and deletion ----
    // The direct replies in /Annots order; neither root nor reply:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    std::vector<boost::shared_ptr<MarkupAnnotation>> GetReplies() const;
    bool IsReply() const;
    // Makes the dictionary a reply to this annotation (/IRT, /RT R).
    void AddReply(ADP::Dictionary_AnnotationPtr reply) const;
    // A new annotation of the kind on this annotation's page, made a reply
    // to it; the name must be unique on the page. Neither root nor reply:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION. A failed creation leaves nothing on
    // the page.
    boost::shared_ptr<FreeText> AddReplyFreeText(const RectAltUS& rect, const std::wstring& name) const;
    boost::shared_ptr<Circle> AddReplyCircle(const RectAltUS& rect, const std::wstring& name) const;
    boost::shared_ptr<Caret> AddReplyCaret(const RectAltUS& rect, const bool paragraphSymbol,
                                           const std::wstring& name) const;
    boost::shared_ptr<FileAttachment> AddReplyFileAttachment(const RectAltUS& rect, const std::wstring& path,
                                                             const std::wstring& description,
                                                             const std::wstring& name) const;
    boost::shared_ptr<Line> AddReplyLine(const RectAltUS& rect, const std::wstring& name) const;
    boost::shared_ptr<Line> AddReplyLine(const Bastra::Segment<UserSpace>& segment, const std::wstring& name) const;
    boost::shared_ptr<Polygon> AddReplyPolygon(const RectAltUS& rect, const std::wstring& name) const;
    boost::shared_ptr<Polygon> AddReplyPolygon(const std::vector<PointUS>& vertices, const std::wstring& name) const;
    boost::shared_ptr<PolyLine> AddReplyPolyLine(const RectAltUS& rect, const std::wstring& name) const;
    boost::shared_ptr<PolyLine> AddReplyPolyLine(const std::vector<PointUS>& vertices,
                                                 const std::wstring& name) const;
    // Over the quadrilaterals given (finding them under a rectangle of page
    // text is the page's work).
    boost::shared_ptr<Highlight> AddReplyHighlight(const std::vector<std::array<PointUS, 4>>& quads,
                                                   const std::wstring& name) const;
    boost::shared_ptr<Stamp> AddReplyStamp(const RectAltUS& rect, const COS::NameString& stampName,
                                           const std::wstring& name) const;
    boost::shared_ptr<Ink> AddReplyInk(const std::vector<std::vector<PointUS>>& strokes,
                                       const std::wstring& name) const;
    boost::shared_ptr<StickyNote> AddReplyStickyNote(const RectAltUS& rect, const std::wstring& name) const;
    boost::shared_ptr<Square> AddReplySquare(const RectAltUS& rect, const std::wstring& name) const;
    boost::shared_ptr<Sound> AddReplySound(const RectAltUS& rect, const std::wstring& name) const;
    boost::shared_ptr<Underline> AddReplyUnderline(const std::vector<std::array<PointUS, 4>>& quads,
                                                   const std::wstring& name) const;
    boost::shared_ptr<Squiggly> AddReplySquiggly(const std::vector<std::array<PointUS, 4>>& quads,
                                                 const std::wstring& name) const;
    boost::shared_ptr<StrikeOut> AddReplyStrikeOut(const std::vector<std::array<PointUS, 4>>& quads,
                                                   const std::wstring& name) const;
    // Over the text under the rectangle, as the page's factories of the
    // kind find it.
    boost::shared_ptr<Highlight> AddReplyHighlight(const RectAltUS& rect, bool snapToContent,
                                                   const std::wstring& name) const;
    boost::shared_ptr<Underline> AddReplyUnderline(const RectAltUS& rect, bool snapToContent,
                                                   const std::wstring& name) const;
    boost::shared_ptr<Squiggly> AddReplySquiggly(const RectAltUS& rect, bool snapToContent,
                                                 const std::wstring& name) const;
    boost::shared_ptr<StrikeOut> AddReplyStrikeOut(const RectAltUS& rect, bool snapToContent,
                                                   const std::wstring& name) const;
    // Deletes this annotation with its popup, replies and state replies,
    // releasing its group subordinates.
    void Delete();
    std::vector<boost::shared_ptr<MarkupAnnotation>> GetGroupSubordinates() const;
    void AddGroupSubordinate(boost::shared_ptr<MarkupAnnotation> subordinate);
    bool IsGroupSubordinate() const;

    // ---- Review states ----
    std::vector<boost::shared_ptr<StickyNote>> GetStateReplies() const;
    bool IsStateReply() const;
    StateMarked GetStateMarked() const;
    void SetStateMarked(const StateMarked state, const std::wstring& user);
    boost::shared_ptr<StickyNote> GetStateMarkedReply() const;
    StateReview GetStateReview() const;
    void SetStateReview(const StateReview state, const std::wstring& user);
    boost::shared_ptr<StickyNote> GetStateReviewReply() const;
    ADP::Dictionary_AnnotationPtr GetMarkedStateAnnotADP(const ADP::Dictionary_AnnotationPtr annotation) const;
    ADP::Dictionary_AnnotationPtr GetReviewStateAnnotADP(const ADP::Dictionary_AnnotationPtr annotation) const;
    ADP::Dictionary_AnnotationPtr GetLatestStateAnnotADP(const ADP::Dictionary_AnnotationPtr annotation) const;

    // ---- Appearance streams and rendering ----
    // The form /AP and /AS give for the appearance (R and D fall back to
    // N); empty without /AP. A state map without the state, or /AP without
    // N: ERR_PDF_STRUCTURE.
    ADP::Stream_XObject_FormPtr GetAppStmADP(Appearance appearance) const;
    // The innermost form of the normal appearance: down through the first
    // form XObject of each form's resources.
    ADP::Stream_XObject_FormPtr FindActiveAppearanceStream() const;
    virtual void Render(Appearance appearance, std::uint8_t* buffer, std::uint32_t width, std::uint32_t height,
                        ColorSpace space, const std::vector<double>& background, bool alpha, std::int32_t stride,
                        const RectAltUS& rendererRect, const RectAltUS& rect,
                        const Bastra::RightAnglesDegs& rotation) const;
    virtual void Render(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                        const Bastra::RightAnglesDegs& rotation) const;
    void RenderExisting(Rendering::Renderer& renderer, const ADP::Stream_XObject_FormPtr form, const RectAltUS& rect,
                        const Bastra::RightAnglesDegs& rotation) const;
    // The kind's own drawing without a stream; true when it drew. The base
    // draws nothing.
    virtual bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                               const Bastra::RightAnglesDegs& rotation) const;

    // The template document Annots/<Subtype>-<name>-<N|R|D>.pdf of the data
    // folders (R and D fall back to N). An empty name, a subtype outside the
    // table or an appearance outside 0..2 is ERR_WRONG_PARAM; so is a name
    // that is not plain letters and digits (with the name), which is never
    // looked up: a name from a file never chooses a path.
    static boost::shared_ptr<Document> GetExtPDFResDoc(Type type, const std::string& name, Appearance appearance);
    // The operators and MediaBox of the template's first page.
    static void GetExtPDFResOps(Type type, const std::string& name, Appearance appearance,
                                ADP::Content::Operators& operators, Bastra::RectAlt<ContentSpace>& box);
    // The same for a kind drawn without an appearance; false when no
    // template exists for the name (none found, or a name of other
    // characters than letters and digits, which none carries), and the
    // kind then draws nothing, as viewers do. An appearance outside the
    // three, a name that would choose a path (a leading "/", a "." or ".."
    // component), an empty name and a template without a page stay the
    // ERR_WRONG_PARAM they are; so does every other failure of the lookup.
    static bool FindTemplateOps(Type type, const std::string& name, Appearance appearance,
                                ADP::Content::Operators& operators, Bastra::RectAlt<ContentSpace>& box);

    // A new registered appearance form over the operators (taken over) and
    // the box, carrying the opacity graphics state "GS0" when the opacity
    // is not exactly 1. An opacity outside 0..1 or not finite is
    // ERR_WRONG_PARAM with the opacity.
    static ADP::Stream_XObject_FormPtr MakeAppearanceStream(Core& core, ADP::Content::Operators& operators,
                                                            const Bastra::RectAlt<ContentSpace>& box, double opacity);
    // The same over a template's operators and box.
    static ADP::Stream_XObject_FormPtr MakeTemplateAppearanceStream(Core& core, Type type, const std::string& name,
                                                                    Appearance appearance, double opacity);

protected:
    // The refusals of the creating constructor, which write nothing: a kind
    // that reads what it draws before the base writes calls it first, so
    // that the base's refusals still come first.
    static void CheckNew(const Core::Ptr& core, const ADP::Dictionary_AnnotationPtr& annotation,
                         const ADP::Dictionary_PagePtr& page, const RectAltUS& rect, const std::wstring& name);
    // Draws operators in user space (no resources) as every annotation
    // drawing does.
    void RenderOperators(Rendering::Renderer& renderer, const ADP::Content::Operators& operators,
                         const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation) const;
    // The same with the resources the operators use (an annotation drawn
    // at its opacity).
    void RenderOperators(Rendering::Renderer& renderer, const ADP::Content::Operators& operators,
                         const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation,
                         const ADP::Dictionary_ResourcePtr& resources) const;
    // The "cm" that maps the box onto the rectangle by scaling and
    // translation; a box without width or height is
    // "Bastra::operationNotAvailable".
    static ADP::Content::Operator* BoxOntoRect(const Bastra::RectAlt<ContentSpace>& box, const RectAltUS& rect);
    // The operators of a form's content (read with the document's version).
    void LoadFormContent(const ADP::Stream_XObject_FormPtr& form, ADP::Content::Operators& operators) const;
    // Replaces a form's content by the operators, announcing the change.
    void SaveFormContent(const ADP::Stream_XObject_FormPtr& form, ADP::Content::Operators& operators) const;

    // The dictionary, loaded; an unset handle is ERR_OBJECT_NOT_FOUND, an
    // object of another class ERR_PDF_STRUCTURE.
    const ADP::Dictionary_Annotation& Dict() const;
    // The same, announced for change.
    ADP::Dictionary_Annotation& DictForChange() const;

    ADP::Dictionary_AnnotationPtr m_Annotation;
    ADP::Dictionary_PagePtr m_Page;
    Core::Ptr m_Core;

private:
    // The handles and the core set. The dictionary may be direct: an annotation
    // written inline in /Annots by another producer is still handled.
    void CheckBinding() const;
    // Makes a /BS held as an indirect (possibly shared) object private.
    ADP::Dictionary_BorderStyle& PrivateBorderStyle(ADP::Dictionary_Annotation& dict) const;
    void SetCornerRadius(std::size_t index, UserSpace::Unit radius);
    // The state-reply lookups: one walk of the page's state replies.
    ADP::Dictionary_AnnotationPtr LatestInChain(const ADP::Dictionary_AnnotationPtr annotation,
                                                const std::u16string* model) const;
    void CheckRootOrReply() const;
    void AddStateReply(const std::u16string& model, const std::u16string& state, const std::wstring& user,
                       const ADP::Dictionary_AnnotationPtr target) const;
    // The page the reply factories add to, after their checks.
    Page ReplyPage() const;
    std::vector<boost::shared_ptr<MarkupAnnotation>> MakeList(const std::vector<ADP::Dictionary_AnnotationPtr>&) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
