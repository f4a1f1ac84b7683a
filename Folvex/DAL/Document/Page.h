// The handle of one page of a document: the document core and the page's
// typed dictionary. It caches nothing: each call reads the page and the core
// afresh, so two handles of one page always agree, and two handles compare
// equal when they refer to the same page dictionary.
//
// Boxes are read normalised (left <= right, bottom <= top) and stored as
// given. MediaBox and CropBox are inherited from the page-tree nodes above
// the page; BleedBox, TrimBox and ArtBox default to the crop box and the
// crop box to the media box. Setting a box never changes what a box that
// had defaulted to it shows: the old area is written into it first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Bastra/GeometryAngle.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/COS/NameString.h"
#include "Folvex/DAL/Content/Tokens/TokenSpaces.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Action;
class Annotation;
class Caret;
class CheckBox;
class Circle;
class ComboBox;
class ContentEditor;
class Core;
class Date;
class Destination;
struct DocumentOptions;
class FileAttachment;
class Font;
class FormField;
class FreeText;
class Highlight;
class Image;
class Ink;
class LazyFormWidgetIndex;
class Line;
class Link;
class ListBox;
class Movie;
class PolyLine;
class Polygon;
class Popup;
class PrinterMark;
class PushButton;
class RadioButton;
class Screen;
class Signature;
class Sound;
class Square;
class Squiggly;
class Stamp;
class StickyNote;
class StrikeOut;
class Text;
class ThreeD;
class TrapNet;
class Underline;
class Watermark;

// Quadrilaterals of four user-space points each, as the link and text
// markup annotations take them (the same type as TextMarkupAnnotation.h's).
typedef std::vector<std::array<PointUS, 4>> QuadPointsUS;

class Page
{
public:
    typedef boost::shared_ptr<Page> Ptr;

    // An empty core or page is ERR_WRONG_PARAM.
    Page(boost::shared_ptr<Core> core, ADP::Dictionary_PagePtr page);
    // The same for a page that stands at index (from 0) of the core's page
    // list, which lets GetPageNo answer without a search while the list
    // keeps it there.
    Page(boost::shared_ptr<Core> core, ADP::Dictionary_PagePtr page, std::size_t index);
    virtual ~Page();

    // Every member below but IsValid refuses a handle without page with
    // ERR_OBJECT_NOT_FOUND (for == and !=, only this side is tested).
    bool operator==(const Page& other) const;
    bool operator!=(const Page& other) const;
    bool IsValid() const;

    // The page's number counted from 1, by its place in the core's page
    // list; a page not in the list is ERR_INCONSISTENCY with its object
    // number and generation.
    std::uint32_t GetPageNo() const;
    // The page's own LastModified; none: ERR_OBJECT_NOT_FOUND.
    Date GetLastModified() const;

    // UserUnit, 1 when absent; a stored value that is not a finite positive
    // number, which no viewer can apply, also reads as 1.
    double GetUserUnit() const;
    // A value that is not finite or below 1 is ERR_WRONG_PARAM with the
    // value; the current value changes nothing.
    void SetUserUnit(double userUnit);

    // The rotation in effect: the page's own Rotate, else the nearest
    // node's, else 0, reduced into 0..359 (450 is 90, -90 is 270). A value
    // off the quarter turns was already brought to the nearest one when the
    // page or node was read; one that cannot be read for damage is 0, with
    // a warning.
    Bastra::RightAnglesDegs GetRotation() const;
    // Writes the page's own Rotate unless the rotation in effect is the
    // given one.
    void SetRotation(const Bastra::RightAnglesDegs& rotation);

    // The boxes in effect. A page with no MediaBox that can be read (none
    // on it or any node above it, one of the wrong form, or a node above it
    // that cannot be read for damage) is shown on US Letter, with a warning,
    // as other readers show it; a crop, bleed, trim or art box that cannot
    // be read counts as absent, with a warning.
    RectAltUS GetMediaBox() const;
    RectAltUS GetCropBox() const;
    RectAltUS GetBleedBox() const;
    RectAltUS GetTrimBox() const;
    RectAltUS GetArtBox() const;
    // Each setter changes nothing, and flags nothing, when the box in effect
    // equals box exactly. A value that is not finite is ERR_WRONG_PARAM.
    void SetMediaBox(const RectAltUS& box);
    void SetCropBox(const RectAltUS& box);
    void SetBleedBox(const RectAltUS& box);
    void SetTrimBox(const RectAltUS& box);
    void SetArtBox(const RectAltUS& box);

    // A new editor over the page's content as the core caches it: every
    // editor of one page works on the same content while it stays cached.
    // Failures of reading the content pass on (PageContent.cpp).
    boost::shared_ptr<ContentEditor> GetContentEditor() const;

    // Makes the page sx times as wide and sy times as high (PageScaling.cpp).
    // A factor that is not a finite number above 0 is ERR_WRONG_PARAM with
    // both factors; (1, 1) changes nothing. Equal factors that leave the
    // user unit at 1 or above only change the user unit. Otherwise the user
    // unit becomes 1 and the content, the page's boxes (an inherited
    // MediaBox or CropBox becomes the page's own), the rectangles of every
    // annotation of the page with the points they carry (QuadPoints,
    // InkList, L, Vertices, CL, RD) and the widget rectangles are scaled
    // about the origin by the factors times the old user unit. Everything
    // that can refuse the scaling (a content matrix, box or annotation or
    // widget number that would overflow: ERR_WRONG_PARAM) is checked before
    // the page changes, every annotation and widget made into its object
    // first. A page without a MediaBox that can be read is scaled from the
    // US Letter box GetMediaBox shows. An annotation or widget whose kind
    // cannot scale it (a damaged entry, a dictionary written directly in
    // /Annots) is reported as a warning and scaled by its numbers alone; one
    // that is no readable annotation is left.
    void Scale(double sx, double sy);

    boost::shared_ptr<Core> GetCore() const { return m_Core; }
    ADP::Dictionary_PagePtr GetPageADP() const { return m_Page; }

    // Annotations and text quadrilaterals (PageAnnotations.cpp, PageTextQuads.cpp)
    // The root annotations in /Annots order, each once: neither a markup
    // reply (/IRT with /RT R) nor a popup with /Parent; widgets are fields.
    // A kind the library does not model, or an unknown /Subtype, comes as a
    // generic annotation, and a dictionary written directly in /Annots as
    // any other; an entry that is no readable annotation is reported as a
    // warning and left out. One entry never fails the listing.
    std::vector<boost::shared_ptr<Annotation>> GetRootAnnotations() const;
    // A new empty annotation dictionary with /P, registered with the
    // document and appended to /Annots.
    ADP::Dictionary_AnnotationPtr AddRootAnnot();
    // New root annotations, the name last (empty: a generated one). A name
    // in use on the page is ERR_WRONG_PARAM with the name; the kind checks
    // its own arguments. A failed creation leaves nothing in /Annots nor in
    // the document. The rectangle forms of the link and the text markups
    // refuse an empty rectangle (ERR_WRONG_PARAM, before the name) and take
    // their quadrilaterals from GetAnnotQuadPoints.
    boost::shared_ptr<StickyNote> AddRootStickyNote(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<Link> AddRootLink(const RectAltUS& rect, bool snapToContent,
                                        const boost::shared_ptr<Action> action,
                                        const boost::shared_ptr<Destination> destination, const std::wstring& name);
    boost::shared_ptr<Link> AddRootLink(const QuadPointsUS& quads, const boost::shared_ptr<Action> action,
                                        const boost::shared_ptr<Destination> destination, const std::wstring& name);
    boost::shared_ptr<FreeText> AddRootFreeText(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<Line> AddRootLine(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<Line> AddRootLine(const Bastra::Segment<UserSpace>& segment, const std::wstring& name);
    boost::shared_ptr<Square> AddRootSquare(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<Circle> AddRootCircle(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<Polygon> AddRootPolygon(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<Polygon> AddRootPolygon(const std::vector<PointUS>& vertices, const std::wstring& name);
    boost::shared_ptr<PolyLine> AddRootPolyLine(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<PolyLine> AddRootPolyLine(const std::vector<PointUS>& vertices, const std::wstring& name);
    boost::shared_ptr<Highlight> AddRootHighlight(const RectAltUS& rect, bool snapToContent,
                                                  const std::wstring& name);
    boost::shared_ptr<Highlight> AddRootHighlight(const QuadPointsUS& quads, const std::wstring& name);
    boost::shared_ptr<Underline> AddRootUnderline(const RectAltUS& rect, bool snapToContent,
                                                  const std::wstring& name);
    boost::shared_ptr<Underline> AddRootUnderline(const QuadPointsUS& quads, const std::wstring& name);
    boost::shared_ptr<Squiggly> AddRootSquiggly(const RectAltUS& rect, bool snapToContent, const std::wstring& name);
    boost::shared_ptr<Squiggly> AddRootSquiggly(const QuadPointsUS& quads, const std::wstring& name);
    boost::shared_ptr<StrikeOut> AddRootStrikeOut(const RectAltUS& rect, bool snapToContent,
                                                  const std::wstring& name);
    boost::shared_ptr<StrikeOut> AddRootStrikeOut(const QuadPointsUS& quads, const std::wstring& name);
    boost::shared_ptr<Stamp> AddRootStamp(const RectAltUS& rect, const COS::NameString& iconName,
                                          const std::wstring& name);
    boost::shared_ptr<Caret> AddRootCaret(const RectAltUS& rect, bool paragraphSymbol, const std::wstring& name);
    boost::shared_ptr<Ink> AddRootInk(const std::vector<std::vector<PointUS>>& paths, const std::wstring& name);
    boost::shared_ptr<Popup> AddRootPopup(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<FileAttachment> AddRootFileAttachment(const RectAltUS& rect, const std::wstring& path,
                                                            const std::wstring& description,
                                                            const std::wstring& name);
    boost::shared_ptr<Sound> AddRootSound(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<Movie> AddRootMovie(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<Screen> AddRootScreen(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<PrinterMark> AddRootPrinterMark(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<TrapNet> AddRootTrapNet(const RectAltUS& rect, const std::wstring& name);
    boost::shared_ptr<Watermark> AddRootWatermark(const RectAltUS& rect, const boost::shared_ptr<Image> image,
                                                  const Bastra::Size<UserSpace>& size, const AngleDegs& rotation,
                                                  double opacity, const std::wstring& name);
    // The text form. The colour is an Annotation::ColorRGB and the
    // alignment a Watermark::Alignment (Watermark.h); it is a template only
    // because this header cannot include the annotation headers, and it is
    // built for exactly those two types.
    template <class ColorRGB, class Alignment>
    boost::shared_ptr<Watermark> AddRootWatermark(const RectAltUS& rect, const std::wstring& text,
                                                  const boost::shared_ptr<Font> font, ContentSpace::Unit fontSize,
                                                  const ColorRGB& color, const Alignment alignment,
                                                  double lineSpacing, const AngleDegs& rotation, double opacity,
                                                  const std::wstring& name);
    boost::shared_ptr<ThreeD> AddRootThreeD(const RectAltUS& rect, const std::wstring& name);
    // The quadrilaterals of the text (and, in the first form, the images)
    // under rect, one per joined run of one line, counter-clockwise from
    // the start of the baseline; rect itself when snapToContent is false or
    // nothing lies under it. Never empty. The second form gives the font's
    // vertical extent per quadrilateral in spans (none for rect itself). An
    // empty rect is ERR_WRONG_PARAM. The page is only read.
    QuadPointsUS GetAnnotQuadPoints(const RectAltUS& rect, bool snapToContent) const;
    QuadPointsUS GetAnnotQuadPoints(const RectAltUS& rect, bool snapToContent,
                                    std::vector<std::pair<TextSpace::Unit, TextSpace::Unit>>& spans) const;
    // Rendering (PageRendering.cpp)
    // Draws the page into the caller's buffer through a renderer made for
    // this call over the buffer's arguments (see Rendering::Renderer): the
    // content within area, then, when drawAnnotations is set, the normal
    // appearances of the root annotations in /Annots order and of the form
    // fields' widgets, each clipped to where its rectangle overlaps area
    // (touching is not overlapping). Area is first cut to the media box,
    // where it overlaps it; the other boxes, UserUnit and Rotate are not
    // read: pageRect, area and rotation say what is shown.
    // stride orders the rows: 0 tightly packed and negative (rows -stride
    // bytes apart) put the top row of the page first in memory, positive
    // puts the bottom row first. The content and the appearances share one
    // work budget (Rendering::Renderer::DefaultWorkBudget): a page that
    // would never end is cut short with a warning rather than hanging.
    // Options and monitor apply to the content; progress gets the content,
    // then one step per annotation, then one per field, and may abort after
    // any of them. Annotations and widgets flagged Hidden or NoView are not
    // drawn. An annotation of a kind the library does not know draws its
    // appearance like any other; one annotation or widget that cannot be
    // drawn (a damaged appearance, a field kind the library cannot tell) is
    // reported as a warning and the drawing goes on. Other failures pass on,
    // the buffer keeping what was drawn until then.
    void Render(unsigned char* buffer, unsigned int width, unsigned int height, ColorSpace colorSpace,
                const std::vector<double>& background, bool alpha, int stride, const RectAltUS& pageRect,
                const RectAltUS& area, const Bastra::RightAnglesDegs& rotation,
                Rendering::Renderer::RectAdjustment adjustment, const Rendering::Renderer::Options& options,
                bool drawAnnotations, Rendering::Renderer::Monitor* monitor,
                Bastra::ProgressMonitor* progress) const;
    // Form fields (PageFormFields.cpp)
    // The widgets of the page's /Annots, in order, each as an object of its
    // field's kind; none when the document has no form. Failures of the
    // form's walk pass on.
    std::vector<boost::shared_ptr<FormField>> GetFormFields() const;
    // The /Annots entries that are widgets; 0 without a form.
    std::uint32_t GetFormFieldsNum() const;
    // Field index (from 0) of GetFormFields; no form: ERR_OBJECT_NOT_FOUND;
    // too high: ERR_OUT_OF_RANGE with the index.
    boost::shared_ptr<FormField> GetFormField(std::uint32_t index) const;
    // Whether a new field named name would clash: a field of this page
    // answers to it (the static test), or any field of the whole form,
    // terminal or not and on any page, has it as its fully qualified name.
    bool FormFieldNameExists(const std::u16string& name) const;
    // The field's own /T, else that of its nearest named ancestor, equals
    // name code unit by code unit; a chain without /T fails as an empty
    // handle does (ERR_MM_GENERAL_FAILURE).
    static bool FormFieldNameExists(ADP::Dictionary_InteractiveForm_FieldPtr field, const std::u16string& name);
    const DocumentOptions& GetDocOptions() const;
    // A new field of the kind with one widget at rect on this page. A name
    // FormFieldNameExists knows is ERR_WRONG_PARAM, as is one holding a
    // period; a creation that fails leaves the document as it was (the
    // form, its defaults, /Fields and the page's /Annots).
    boost::shared_ptr<PushButton> AddPushButton(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<CheckBox> AddCheckBox(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<RadioButton> AddRadioButton(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<Text> AddText(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<ComboBox> AddComboBox(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<ListBox> AddListBox(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<Signature> AddSignature(const std::u16string& name, const RectAltUS& rect);
    // One more widget of an existing check box or radio group on this page
    // (null: ERR_WRONG_PARAM).
    boost::shared_ptr<CheckBox> AddCheckBox(boost::shared_ptr<CheckBox> existing, const RectAltUS& rect);
    boost::shared_ptr<RadioButton> AddRadioButton(boost::shared_ptr<RadioButton> existing, const RectAltUS& rect);
    // Takes the widget off the page and deletes it, then every ancestor
    // left without kids; a top-level field that goes leaves /Fields. The
    // last signature field going clears bit 1 of /SigFlags.
    void RemoveFormField(std::uint32_t index);
    void RemoveFormField(ADP::Dictionary_InteractiveForm_FieldPtr field,
                         ADP::Dictionary_InteractiveForm_FieldPtr widget);
    void RemoveFormField(boost::shared_ptr<FormField> field);
    // Scale, with the widgets paired through fields, which the caller keeps
    // for every page of the document it scales (PageScaling.cpp); fields
    // of another document's core: ERR_WRONG_PARAM.
    void Scale(double sx, double sy, LazyFormWidgetIndex& fields);

private:
    // The content scaled about the origin (PageContent.cpp): through the
    // editor when the core holds it, else by the run's cm stream put in
    // front of the page's streams; refusals change nothing.
    void ScaleContent(double sx, double sy, LazyFormWidgetIndex& run) const;
    // The page handle, after the test every member makes.
    const ADP::Dictionary_PagePtr& Checked() const;
    // The box the page itself holds in slot, or the crop box in effect.
    RectAltUS GetOwnOrCropBox(ADP::AssignedValue<ADP::RectanglePtr> ADP::Dictionary_Page::*slot) const;
    // Flags the page and stores box in its own slot, unless the box in
    // effect equals it.
    void StoreOwnBox(ADP::AssignedValue<ADP::RectanglePtr> ADP::Dictionary_Page::*slot, const RectAltUS& box);

    boost::shared_ptr<Core> m_Core;
    ADP::Dictionary_PagePtr m_Page;
    // Where the page was last found in the page list; checked before use,
    // so a stale place only costs a search.
    mutable std::size_t m_IndexHint = 0;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
