/*
 * Reads and edits the entries of a line annotation and draws the line from them when asked.
 * Setters that can refuse their input do so before they call DictForChange, so a refused call
 * leaves the dictionary as it was. The stored rectangle is tighter than the one reported: GetRect
 * adds room for endings or line width, and SetRect takes the ending room off again. New end points
 * or ending styles drop the appearance stream, because it shows the old ones. CreateDrawingOps
 * goes through the getters, and RenderMissing renders its result.
 */
#include "Folvex/DAL/Annotations/Line.h"

#include <algorithm>
#include <cmath>

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/BorderGeometry.h"
#include "Folvex/DAL/Annotations/LineGeometry.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace C = ADP::Content;

// Only NaN and the infinities are refused. Negative values pass, which the leader line length and
// the caption offsets rely on; the setters that need 0 or more test for that themselves.
void CheckFiniteNumber(double value)
{
    if (!std::isfinite(value))
        FOLVEX_THROW(ERR_WRONG_PARAM, value);
}

// The segment's points are checked after the bases' refusals and before
// they write anything, so a refused segment leaves the new dictionary
// empty.
const RectAltUS& CheckedPlaceholder(const Line::SegmentUS& segment)
{
    CheckFinite(segment.GetStart());
    CheckFinite(segment.GetEnd());
    // Equal points give the line no direction along which an ending could be turned.
    if (segment.GetStart() == segment.GetEnd())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return PlaceholderRect();
}

} // namespace

Line::Line(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : MarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::Line))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

Line::Line(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
           const RectAltUS& rect, const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, Type::Line, rect, 1.0, name)
{
}

// The comma operator finishes both checks before the base constructor is entered, and the
// placeholder it yields is overwritten in the body. The box is stored without extra room: a
// horizontal segment gives a height of 0, which GetRect widens on reading.
Line::Line(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
           const SegmentUS& segment, const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, Type::Line,
                       (CheckNewMarkup(core, annotation, page, PlaceholderRect(), 1.0, name),
                        CheckedPlaceholder(segment)),
                       1.0, name)
{
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.rect = BoundingBox({segment.GetStart(), segment.GetEnd()});
    dict.line.l = {{segment.GetStart(), segment.GetEnd()}};
}

Line::~Line() = default;

// Ending room and width room are alternatives: with a margin the width is not looked at again.
// Without one, x is tested before y and the first axis that is too narrow is widened about its
// centre. For a stored (10, 10, 110, 10) and width 2, x is wide enough, d is 1 for y, and the
// result is (10, 9, 110, 11).
RectAltUS Line::GetRect() const
{
    const RectAltUS stored = Annotation::GetRect();
    const ADP::Dictionary_Annotation& dict = Dict();
    const double margin = LineEndingMargin(dict.line.le, GetBorderLineWidth());
    if (margin != 0)
        return GrowRect(stored, margin);
    // A border width of 0 counts as 1, so a flat line still gets a rectangle with some extent.
    const double width = GetBorderLineWidth() == 0 ? 1.0 : GetBorderLineWidth();
    const double x0 = stored.GetX0(), y0 = stored.GetY0(), x1 = stored.GetX1(), y1 = stored.GetY1();
    if (width > x1 - x0) {
        const double d = (width - (x1 - x0)) / 2;
        return RectAltUS(std::min(x0 - d, x1 + d), std::min(y0, y1), std::max(x0 - d, x1 + d), std::max(y0, y1));
    }
    if (width > y1 - y0) {
        const double d = (width - (y1 - y0)) / 2;
        return RectAltUS(std::min(x0, x1), std::min(y0 - d, y1 + d), std::max(x0, x1), std::max(y0 - d, y1 + d));
    }
    return stored;
}

// The mapping runs between reported rectangles, while the stored one is smaller by the margin.
// With an ending and width 1 the margin is 7: a stored (10, 10, 110, 60) is reported as (3, 3,
// 117, 67). Setting (13, 3, 127, 67) moves both end points by 10 in x and stores (20, 10, 120,
// 60). The mapping must be built before the base call, since GetRect reads the stored rectangle.
void Line::SetRect(const RectAltUS& rect)
{
    const ADP::Dictionary_Annotation& dict = Dict();
    CheckFinite(rect);
    const double margin = LineEndingMargin(dict.line.le, GetBorderLineWidth());
    // The end points go where page scaling (or a move) takes the rectangle
    // it was shown, so the line stays inside its new rectangle.
    const RectMapping mapping(GetRect(), rect);
    if (!mapping.IsIdentity()) {
        std::vector<PointUS> ends = {dict.line.l[0], dict.line.l[1]};
        mapping.Apply(ends);
        ADP::Dictionary_Annotation& changed = DictForChange();
        changed.line.l = {{ends[0], ends[1]}};
    }
    Annotation::SetRect(margin == 0 ? rect : ShrinkRect(rect, margin));
}

Line::SegmentUS Line::GetCoordinates() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    return SegmentUS(dict.line.l[0], dict.line.l[1]);
}

void Line::SetCoordinates(const SegmentUS& segment)
{
    const ADP::Dictionary_Annotation& dict = Dict();
    CheckFinite(segment.GetStart());
    CheckFinite(segment.GetEnd());
    // Setting the same points again keeps the appearance stream and the modification date.
    if (dict.line.l[0] == segment.GetStart() && dict.line.l[1] == segment.GetEnd())
        return;
    ADP::Dictionary_Annotation& changed = DictForChange();
    // The stream was drawn for the old points.
    DropAppearance(changed);
    changed.line.l = {{segment.GetStart(), segment.GetEnd()}};
    SetModificationDate();
}

UserSpace::Unit Line::GetLeaderLineLength() const
{
    return Dict().line.ll;
}

void Line::SetLeaderLineLength(UserSpace::Unit length)
{
    Dict();
    CheckFiniteNumber(length);
    DictForChange().line.ll = length;
    SetModificationDate();
}

UserSpace::Unit Line::GetLeaderLineExtensionLength() const
{
    return Dict().line.lle;
}

void Line::SetLeaderLineExtensionLength(UserSpace::Unit length)
{
    Dict();
    if (!std::isfinite(length) || length < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    DictForChange().line.lle = length;
    SetModificationDate();
}

double Line::GetLeaderLineOffsetLength() const
{
    const ADP::NumberPtr& llo = Dict().line.llo;
    // The entry is a pointer, so a missing one can be told from a stored 0; both read as 0.
    // Setting 0 writes an entry and does not remove it.
    return llo.IsEmpty() ? 0.0 : LoadTyped(llo).GetAsDouble();
}

void Line::SetLeaderLineOffsetLength(double length)
{
    Dict();
    if (!std::isfinite(length) || length < 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    DictForChange().line.llo = ADP::NumberPtr(new ADP::Number(length));
    SetModificationDate();
}

bool Line::GetDisplayCaption() const
{
    return Dict().line.cap;
}

void Line::SetDisplayCaption(bool display)
{
    DictForChange().line.cap = display;
    SetModificationDate();
}

Line::CaptionPositioning Line::GetCaptionPositioning() const
{
    return Dict().line.cp;
}

void Line::SetCaptionPositioning(CaptionPositioning positioning)
{
    // This comes before the range test, so the value already stored is accepted whatever it is.
    if (Dict().line.cp == positioning)
        return;
    // A value without a name could not be saved.
    if (positioning != CaptionPositioning::Inline && positioning != CaptionPositioning::Top)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(positioning));
    DictForChange().line.cp = positioning;
    SetModificationDate();
}

double Line::GetCaptionOffset(bool along) const
{
    const std::vector<double>& co = Dict().line.co;
    if (co.empty())
        return 0.0;
    if (co.size() != 2)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return along ? co[0] : co[1];
}

// The count is tested before DictForChange, so an array of the wrong size is neither changed nor
// repaired. A missing array is filled with zeros first, as both numbers must be there: an offset
// of 4 across the line gives {0, 4}.
void Line::SetCaptionOffset(double offset, bool along)
{
    const std::size_t count = Dict().line.co.size();
    if (count != 0 && count != 2)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    CheckFiniteNumber(offset);
    std::vector<double>& co = DictForChange().line.co;
    if (co.empty())
        co = {0.0, 0.0};
    co[along ? 0 : 1] = offset;
    SetModificationDate();
}

std::pair<Line::LineEndingStyle, Line::LineEndingStyle> Line::GetLineEnding() const
{
    const ADP::Dictionary_Annotation::LineEndings& le = Dict().line.le;
    return std::make_pair(le.start, le.end);
}

// Both styles are checked even when nothing would change. New endings can also change what GetRect
// reports, since its margin depends on them, while the stored rectangle stays.
void Line::SetLineEnding(LineEndingStyle start, LineEndingStyle end)
{
    const ADP::Dictionary_Annotation::LineEndings& le = Dict().line.le;
    CheckLineEndingStyle(start);
    CheckLineEndingStyle(end);
    // The stream still shows these endings: it stays.
    if (le.start == start && le.end == end)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    DropAppearance(dict);
    SetModificationDate();
    dict.line.le.start = start;
    dict.line.le.end = end;
}

Annotation::ColorRGB Line::GetInteriorColor() const
{
    return ColorOfArray(Dict().line.ic);
}

void Line::SetInteriorColor(const ColorRGB& color)
{
    const std::vector<double> array = color.ToArray();
    if (Dict().line.ic == array)
        return;
    DictForChange().line.ic = array;
    SetModificationDate();
}

COS::NameString Line::GetMeasure() const
{
    const ADP::Dictionary_MeasurePtr& measure = Dict().line.measure;
    return measure.IsEmpty() ? COS::NameConvert("RL") : LoadTyped(measure).subtype.Get();
}

void Line::SetMeasure(const COS::NameString& subtype)
{
    Dict();
    if (subtype.empty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    // A missing measure reads as RL, so asking for RL then changes nothing. A measure stored with
    // the subtype RL also ends here and is kept; the removal below is reached only from another
    // subtype.
    if (GetMeasure() == subtype)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    if (subtype == COS::NameConvert("RL")) {
        // Only the reference goes: other annotations may share the object.
        dict.line.measure = ADP::Dictionary_MeasurePtr();
        return;
    }
    if (dict.line.measure.IsEmpty() || !dict.line.measure.IsIndirect()) {
        // A new measure, in place of a direct one too: its scale and number
        // formats were those of the old kind.
        dict.line.measure = ADP::Dictionary_MeasurePtr(new ADP::Dictionary_Measure());
    } else {
        // Other annotations may share it: this one gets its own copy, with
        // every entry of the original.
        const ADP::Dictionary_Measure& shared = LoadTyped(dict.line.measure);
        // The copy is filled before the pointer is replaced, because the original is reached
        // through that pointer.
        ADP::Dictionary_MeasurePtr own(new ADP::Dictionary_Measure());
        own->keptEntries = shared.keptEntries;
        dict.line.measure = own;
    }
    // Both branches above leave a measure that belongs to this annotation alone, so the subtype
    // can be written without touching another one.
    dict.line.measure->subtype = subtype;
}

// An empty intent passes the check and goes to the base like the two accepted names.
void Line::SetIntent(const COS::NameString& intent)
{
    Dict();
    if (!intent.empty() && intent != ADP::Dictionary_Annotation::Line::IT::lineArrow &&
        intent != ADP::Dictionary_Annotation::Line::IT::lineDimension)
        FOLVEX_THROW(ERR_WRONG_PARAM, COS::NameConvert(intent));
    MarkupAnnotation::SetIntent(intent);
}

void Line::CreateDrawingOps(ADP::Content::Operators& operators) const
{
    const ColorRGB stroke = GetColor();
    const ColorRGB interior = GetInteriorColor();
    const double width = GetBorderLineWidth();
    const SegmentUS segment = GetCoordinates();
    AppendStrokeState(operators, stroke, interior, width, GetBorderDashPattern());
    const PointUS& a = segment.GetStart();
    const PointUS& b = segment.GetEnd();
    operators.push_back(new C::Operator_m(a.GetX(), a.GetY()));
    operators.push_back(new C::Operator_l(b.GetX(), b.GetY()));
    operators.push_back(new C::Operator_S());
    // CreateLEOps refuses a width of 0, so a line of that width gets endings sized for 1, matching
    // the room GetRect keeps.
    const double endingWidth = width == 0 ? 1.0 : width;
    const std::pair<LineEndingStyle, LineEndingStyle> ends = GetLineEnding();
    // Each ending is built for a line arriving at its own point, so the start takes the segment
    // reversed. From a = (0, 0) to b = (100, 0), the first call comes from b and faces left at a;
    // the second faces right at b. Colours and width come from the state appended above, as
    // CreateLEOps sets none.
    CreateLEOps(PointC(b.GetX(), b.GetY()), PointC(a.GetX(), a.GetY()), ends.first, stroke, interior, endingWidth,
                operators);
    CreateLEOps(PointC(a.GetX(), a.GetY()), PointC(b.GetX(), b.GetY()), ends.second, stroke, interior, endingWidth,
                operators);
}

// Ink stops when there is no colour, but this goes on: closed endings can still be filled with the
// interior colour when the stroke has none.
bool Line::RenderMissing(Rendering::Renderer& renderer, Appearance, const RectAltUS& rect,
                         const Bastra::RightAnglesDegs& rotation) const
{
    C::Operators operators;
    CreateDrawingOps(operators);
    RenderOperators(renderer, operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
