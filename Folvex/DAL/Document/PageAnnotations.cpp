// The page's root annotations and the factories of new ones. The listing
// and the factories lean on the annotation layer: its kind factory
// (Annotation::Create, which carries unknown kinds generically), its /Annots
// helpers and AddNewAnnotation, which takes a failed creation off the page.
#include <string>
#include <tuple>

#include <boost/shared_ptr.hpp>

#include "Bastra/StringKinds.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/Destination.h"
#include "Folvex/DAL/Annotations/Caret.h"
#include "Folvex/DAL/Annotations/Circle.h"
#include "Folvex/DAL/Annotations/FileAttachment.h"
#include "Folvex/DAL/Annotations/FreeText.h"
#include "Folvex/DAL/Annotations/Highlight.h"
#include "Folvex/DAL/Annotations/Ink.h"
#include "Folvex/DAL/Annotations/Line.h"
#include "Folvex/DAL/Annotations/Link.h"
#include "Folvex/DAL/Annotations/Movie.h"
#include "Folvex/DAL/Annotations/NewAnnotation.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Annotations/PolyLine.h"
#include "Folvex/DAL/Annotations/Polygon.h"
#include "Folvex/DAL/Annotations/Popup.h"
#include "Folvex/DAL/Annotations/PrinterMark.h"
#include "Folvex/DAL/Annotations/Screen.h"
#include "Folvex/DAL/Annotations/Sound.h"
#include "Folvex/DAL/Annotations/Square.h"
#include "Folvex/DAL/Annotations/Squiggly.h"
#include "Folvex/DAL/Annotations/Stamp.h"
#include "Folvex/DAL/Annotations/StickyNote.h"
#include "Folvex/DAL/Annotations/StrikeOut.h"
#include "Folvex/DAL/Annotations/ThreeD.h"
#include "Folvex/DAL/Annotations/TrapNet.h"
#include "Folvex/DAL/Annotations/Underline.h"
#include "Folvex/DAL/Annotations/Watermark.h"
#include "Folvex/DAL/Core/AnnotationNames.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/ToleratedFailure.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Font extents travel beside the quadrilaterals into the text markup constructors. The rectangle
// forms fill them from the page's text; the quadrilateral forms pass an empty Spans().
typedef TextMarkupAnnotation::FontExtents Spans;

// Refuses a name another annotation of the page has (ERR_WRONG_PARAM with
// the name); an empty name is always free.
void CheckNameFree(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page, const std::wstring& name)
{
    // The names are looked up in UTF-16, while the error carries the wide string as it came, so
    // the caller gets back exactly the name it passed.
    std::u16string wanted;
    Bastra::WStrToU16(name, wanted);
    // The question is put for this page alone: the same name on another page does not make it
    // taken.
    if (!AnnotationNamesOf(*core).IsFree(page, wanted))
        FOLVEX_THROW(ERR_WRONG_PARAM, name);
}

// A new annotation of the kind on the page, its /P the page. The name, the
// last argument, is checked before anything changes: a name in use leaves
// the page as it was, whatever the kind's constructor would say of the
// other arguments.
template <class Kind, class... Args>
boost::shared_ptr<Kind> AddRoot(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page, const Args&... args)
{
    // std::tie builds a tuple of references, so picking out the name copies no argument. The index
    // is the pack size less one: for a stamp the pack is rect, iconName, name, and index 2 is
    // read. A new factory must therefore pass its name last and as a std::wstring; a last argument
    // of an unrelated type does not compile.
    const std::wstring& name = std::get<sizeof...(Args) - 1>(std::tie(args...));
    CheckNameFree(core, page, name);
    // From here on the page changes. If the kind's constructor throws, the function ends on this
    // line and the new entry is taken off again, so the /P written below goes to a finished
    // annotation.
    const boost::shared_ptr<Kind> made = AddNewAnnotation<Kind>(core, page, args...);
    ADP::Dictionary_AnnotationPtr dict = made->GetAnnotationADP();
    // PrepareChange comes before the write, the same order as in AddRootAnnot.
    dict.PrepareChange();
    dict->page = page;
    return made;
}

// The rectangle forms of the link and the text markups: an empty rectangle
// first, then the name, both before the text under the rectangle is read.
void CheckRectAndName(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page, const RectAltUS& rect,
                      const std::wstring& name)
{
    // Equal and reversed edges are both refused: 20, 10, 20, 50 has no width (20 < 20 is false),
    // and 10, 50, 40, 10 has its vertical edges swapped (50 < 10 is false). This error carries no
    // data item, which tells it from the error for a name in use.
    if (!(rect.GetX0() < rect.GetX1()) || !(rect.GetY0() < rect.GetY1()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // AddRoot asks the same again later, for the factories that do not come through here. Asking
    // now spares the reading of the page's text for a call that must fail anyway.
    CheckNameFree(core, page, name);
}

// A text markup over the text under the rectangle, with the font extents
// of that text; the page handle is already checked.
template <class Kind>
boost::shared_ptr<Kind> AddMarkupOverText(const Page& page, const RectAltUS& rect, bool snapToContent,
                                          const std::wstring& name)
{
    // GetPageADP() is used here without Checked(), so a caller has to run Checked() on the page
    // first, as the four rectangle factories do.
    CheckRectAndName(page.GetCore(), page.GetPageADP(), rect, name);
    Spans spans;
    // spans is an output: the call that returns the quadrilaterals also fills it, so both describe
    // the same text and have to be handed on together.
    const QuadPointsUS quads = page.GetAnnotQuadPoints(rect, snapToContent, spans);
    return AddRoot<Kind>(page.GetCore(), page.GetPageADP(), quads, spans, name);
}

} // namespace

// The result keeps the order of PageListedAnnots; entries are filtered out but not rearranged. The
// annotation objects are made anew for this call.
std::vector<Annotation::Ptr> Page::GetRootAnnotations() const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    std::vector<Annotation::Ptr> roots;
    // A page without /Annots leaves here, before the array is pinned and walked.
    if (page->annotations.IsEmpty())
        return roots;
    // Both pins last until the function returns, so they cover the whole walk, including the
    // making of the annotation objects. The page is pinned first and released last.
    const ADP::Memory::AutoLockPtr pinPage(page);
    const ADP::Memory::AutoLockPtr pinAnnots(page->annotations);
    // An entry that is no readable annotation is reported and left out: the
    // others are still listed.
    for (const ADP::Dictionary_AnnotationPtr& entry : PageListedAnnots(page))
        RunTolerated([&] {
            // The root test runs inside the tolerated call as well, since reading an entry may
            // fail just as creating its object may. push_back is reached once Create has returned,
            // so a failing entry leaves no gap or null in the list.
            if (AnnotIsRoot(entry))
                roots.push_back(Annotation::Create(m_Core, page, entry));
        });
    return roots;
}

// Unlike the typed factories, this one gives back the bare dictionary: no kind's constructor runs
// and no name is checked, so filling both in is left to the caller.
ADP::Dictionary_AnnotationPtr Page::AddRootAnnot()
{
    ADP::Dictionary_AnnotationPtr dict = AddNewAnnotationDict(m_Core, Checked());
    dict.PrepareChange();
    dict->page = m_Page;
    return dict;
}

StickyNote::Ptr Page::AddRootStickyNote(const RectAltUS& rect, const std::wstring& name)
{
    // Checked() is an argument, so it runs before AddRoot is entered and thus before the name is
    // looked at. The other one-line factories below rely on the same order.
    return AddRoot<StickyNote>(m_Core, Checked(), rect, name);
}

Link::Ptr Page::AddRootLink(const RectAltUS& rect, bool snapToContent, const Action::Ptr action,
                            const Destination::Ptr destination, const std::wstring& name)
{
    // The name must be checked here and not just in AddRoot: GetAnnotQuadPoints in the next
    // statement is an argument and would run before AddRoot's own check.
    CheckRectAndName(m_Core, Checked(), rect, name);
    // m_Page can be used directly because Checked() has passed in the line above. A link takes no
    // font extents, so the form of GetAnnotQuadPoints without spans is enough.
    return AddRoot<Link>(m_Core, m_Page, GetAnnotQuadPoints(rect, snapToContent), action, destination,
                                  name);
}

Link::Ptr Page::AddRootLink(const QuadPointsUS& quads, const Action::Ptr action, const Destination::Ptr destination,
                            const std::wstring& name)
{
    // The quadrilaterals are the caller's, so no page text is read; an empty list is left to the
    // Link constructor to refuse.
    return AddRoot<Link>(m_Core, Checked(), quads, action, destination, name);
}

FreeText::Ptr Page::AddRootFreeText(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<FreeText>(m_Core, Checked(), rect, name);
}

Line::Ptr Page::AddRootLine(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<Line>(m_Core, Checked(), rect, name);
}

Line::Ptr Page::AddRootLine(const Bastra::Segment<UserSpace>& segment, const std::wstring& name)
{
    // A segment whose two ends coincide, such as (3, 3) to (3, 3), passes the name check and is
    // refused on construction.
    return AddRoot<Line>(m_Core, Checked(), segment, name);
}

Square::Ptr Page::AddRootSquare(const RectAltUS& rect, const std::wstring& name)
{
    // The rectangle is not tested here, unlike in the link and markup forms. For an empty one with
    // a name in use, the name is therefore what gets reported.
    return AddRoot<Square>(m_Core, Checked(), rect, name);
}

Circle::Ptr Page::AddRootCircle(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<Circle>(m_Core, Checked(), rect, name);
}

Polygon::Ptr Page::AddRootPolygon(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<Polygon>(m_Core, Checked(), rect, name);
}

Polygon::Ptr Page::AddRootPolygon(const std::vector<PointUS>& vertices, const std::wstring& name)
{
    // An empty vertex list fails in the constructor, with ERR_WRONG_PARAM, after the name has been
    // accepted.
    return AddRoot<Polygon>(m_Core, Checked(), vertices, name);
}

PolyLine::Ptr Page::AddRootPolyLine(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<PolyLine>(m_Core, Checked(), rect, name);
}

PolyLine::Ptr Page::AddRootPolyLine(const std::vector<PointUS>& vertices, const std::wstring& name)
{
    return AddRoot<PolyLine>(m_Core, Checked(), vertices, name);
}

Highlight::Ptr Page::AddRootHighlight(const RectAltUS& rect, bool snapToContent, const std::wstring& name)
{
    // The result is dropped on purpose: the call is there for its check, which AddMarkupOverText
    // expects to have been made.
    Checked();
    return AddMarkupOverText<Highlight>(*this, rect, snapToContent, name);
}

Highlight::Ptr Page::AddRootHighlight(const QuadPointsUS& quads, const std::wstring& name)
{
    // No text is read for given quadrilaterals, hence no extents to pass on.
    return AddRoot<Highlight>(m_Core, Checked(), quads, Spans(), name);
}

Underline::Ptr Page::AddRootUnderline(const RectAltUS& rect, bool snapToContent, const std::wstring& name)
{
    Checked();
    return AddMarkupOverText<Underline>(*this, rect, snapToContent, name);
}

Underline::Ptr Page::AddRootUnderline(const QuadPointsUS& quads, const std::wstring& name)
{
    return AddRoot<Underline>(m_Core, Checked(), quads, Spans(), name);
}

Squiggly::Ptr Page::AddRootSquiggly(const RectAltUS& rect, bool snapToContent, const std::wstring& name)
{
    Checked();
    return AddMarkupOverText<Squiggly>(*this, rect, snapToContent, name);
}

Squiggly::Ptr Page::AddRootSquiggly(const QuadPointsUS& quads, const std::wstring& name)
{
    return AddRoot<Squiggly>(m_Core, Checked(), quads, Spans(), name);
}

StrikeOut::Ptr Page::AddRootStrikeOut(const RectAltUS& rect, bool snapToContent, const std::wstring& name)
{
    Checked();
    return AddMarkupOverText<StrikeOut>(*this, rect, snapToContent, name);
}

StrikeOut::Ptr Page::AddRootStrikeOut(const QuadPointsUS& quads, const std::wstring& name)
{
    return AddRoot<StrikeOut>(m_Core, Checked(), quads, Spans(), name);
}

Stamp::Ptr Page::AddRootStamp(const RectAltUS& rect, const COS::NameString& iconName, const std::wstring& name)
{
    return AddRoot<Stamp>(m_Core, Checked(), rect, iconName, name);
}

Caret::Ptr Page::AddRootCaret(const RectAltUS& rect, bool paragraphSymbol, const std::wstring& name)
{
    return AddRoot<Caret>(m_Core, Checked(), rect, paragraphSymbol, name);
}

Ink::Ptr Page::AddRootInk(const std::vector<std::vector<PointUS>>& paths, const std::wstring& name)
{
    // Each inner vector is one stroke. Neither an empty list nor a list holding an empty stroke is
    // accepted by the constructor.
    return AddRoot<Ink>(m_Core, Checked(), paths, name);
}

Popup::Ptr Page::AddRootPopup(const RectAltUS& rect, const std::wstring& name)
{
    // No parent is set, and a popup without a parent counts as a root, so GetRootAnnotations lists
    // it.
    return AddRoot<Popup>(m_Core, Checked(), rect, name);
}

FileAttachment::Ptr Page::AddRootFileAttachment(const RectAltUS& rect, const std::wstring& path,
                                                const std::wstring& description, const std::wstring& name)
{
    // path, description and name are all std::wstring, so swapping two of them still compiles;
    // keep the order in step with the constructor.
    return AddRoot<FileAttachment>(m_Core, Checked(), rect, path, description, name);
}

Sound::Ptr Page::AddRootSound(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<Sound>(m_Core, Checked(), rect, name);
}

Movie::Ptr Page::AddRootMovie(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<Movie>(m_Core, Checked(), rect, name);
}

Screen::Ptr Page::AddRootScreen(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<Screen>(m_Core, Checked(), rect, name);
}

PrinterMark::Ptr Page::AddRootPrinterMark(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<PrinterMark>(m_Core, Checked(), rect, name);
}

TrapNet::Ptr Page::AddRootTrapNet(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<TrapNet>(m_Core, Checked(), rect, name);
}

Watermark::Ptr Page::AddRootWatermark(const RectAltUS& rect, const Image::Ptr image,
                                      const Bastra::Size<UserSpace>& size, const AngleDegs& rotation,
                                      double opacity, const std::wstring& name)
{
    return AddRoot<Watermark>(m_Core, Checked(), rect, image, size, rotation, opacity, name);
}

// The body of this template is in a source file, so callers elsewhere can link just to
// combinations instantiated explicitly, as below. A new colour or alignment type needs its own
// line there.
template <class ColorRGB, class Alignment>
Watermark::Ptr Page::AddRootWatermark(const RectAltUS& rect, const std::wstring& text, const Font::Ptr font,
                                      ContentSpace::Unit fontSize, const ColorRGB& color, const Alignment alignment,
                                      double lineSpacing, const AngleDegs& rotation, double opacity,
                                      const std::wstring& name)
{
    // Two std::wstring arguments go in, the text and the name. AddRoot takes the last of the ten,
    // index 9, so the watermark text is not mistaken for the name.
    return AddRoot<Watermark>(m_Core, Checked(), rect, text, font, fontSize, color, alignment, lineSpacing,
                                       rotation, opacity, name);
}

template Watermark::Ptr Page::AddRootWatermark<Annotation::ColorRGB, Watermark::Alignment>(
    const RectAltUS&, const std::wstring&, const Font::Ptr, ContentSpace::Unit, const Annotation::ColorRGB&,
    const Watermark::Alignment, double, const AngleDegs&, double, const std::wstring&);

ThreeD::Ptr Page::AddRootThreeD(const RectAltUS& rect, const std::wstring& name)
{
    return AddRoot<ThreeD>(m_Core, Checked(), rect, name);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
