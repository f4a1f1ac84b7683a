/*
 * Builds, reads and changes watermark appearances, made from an image or lines of text. Creation
 * checks the arguments before the base constructor writes, then one of the two form builders makes
 * the stream that becomes the normal appearance. Angle and opacity are not stored as values of
 * their own: the getters recover them from the shown form's Matrix and graphics states, and the
 * setters rewrite the appearance forms. A turn also refits the annotation rectangle, because a
 * viewer fits the form into it. The fixed-print dictionary is independent of the appearance, and
 * its setters leave the forms alone.
 */
#include "Folvex/DAL/Annotations/Watermark.h"

#include <algorithm>
#include <cmath>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Annotations/Dictionary_FixedPrint.h"
#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/InlineImageOperator.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Content/TextShowingOperator.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AppearanceColor.h"
#include "Folvex/DAL/Annotations/TurnedAppearance.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace C = ADP::Content;
namespace Turn = TurnedAppearance;
typedef ADP::Stream_XObject_FormPtr FormPtr;
typedef ADP::ColorSpace::Type Family;

const double Pi = 3.14159265358979;

// Used by the constructors only. It refuses 0 as well, which CheckOpacity accepts for forms built
// directly and for later changes.
void CheckOpacityOfNew(double opacity)
{
    if (!std::isfinite(opacity) || !(opacity > 0) || opacity > 1)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
}

void CheckOpacity(double opacity)
{
    if (!std::isfinite(opacity) || opacity < 0 || opacity > 1)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
}

void CheckImage(const Image::Ptr& image, const Watermark::SizeUS& size)
{
    if (!image)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Neither an XObject nor inline samples: ERR_OBJECT_NOT_FOUND.
    image->GetWidth();
    // The negated comparisons are true for NaN as well as for 0 and negative sizes; infinity
    // passes them and needs the finite test.
    if (!(size.GetWidth() > 0) || !(size.GetHeight() > 0) || !std::isfinite(size.GetWidth()) ||
        !std::isfinite(size.GetHeight()))
        FOLVEX_THROW(ERR_WRONG_PARAM, size.GetWidth(), size.GetHeight());
}

void CheckText(const std::wstring& text, const Font::Ptr& font, double size, const Annotation::ColorRGB& color)
{
    if (text.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!font)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!std::isfinite(size) || !(size > 0))
        FOLVEX_THROW(ERR_WRONG_PARAM, size);
    if (color.IsAbsent())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// The arguments of a new image watermark, checked after the base's
// refusals and before it writes.
const Core::Ptr& CheckedImage(const Core::Ptr& core, const Image::Ptr& image, const Watermark::SizeUS& size,
                              const AngleDegs& angle, double opacity)
{
    // The order decides which error a caller sees when several arguments are bad: image and size
    // first, then opacity, then angle.
    CheckImage(image, size);
    CheckOpacityOfNew(opacity);
    Turn::CheckAngle(angle.GetValue());
    // Handing the core back lets this call be the last operand of a comma expression in the
    // constructor, whose value becomes the base's first argument.
    return core;
}

const Core::Ptr& CheckedText(const Core::Ptr& core, const std::wstring& text, const Font::Ptr& font, double size,
                             const Annotation::ColorRGB& color, double spacing, const AngleDegs& angle,
                             double opacity)
{
    CheckText(text, font, size, color);
    CheckOpacityOfNew(opacity);
    // Only finiteness is required of the spacing: 0 and negative values pass, and CreateAppStm
    // accepts the same range.
    if (!std::isfinite(spacing))
        FOLVEX_THROW(ERR_WRONG_PARAM, spacing);
    Turn::CheckAngle(angle.GetValue());
    return core;
}

ADP::Dictionary_Resource& ResourcesOf(ADP::Stream_XObject_Form& form)
{
    // An existing dictionary is kept and added to, so entries already stored for the form survive.
    // Call it only on a form that is already prepared for change, since it may write.
    if (form.Resources.IsEmpty())
        form.Resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
    return *form.Resources;
}

// The inline form of a direct device or Indexed space.
ADP::ColorSpacePtr InlineSpace(const ADP::ColorSpace& space)
{
    const Family family = space.Family;
    // A content stream can spell out only these families inside an inline image. Other spaces have
    // to be named through the form's resources, which the caller does for indirect ones.
    if (family != Family::DeviceGray && family != Family::DeviceRGB && family != Family::DeviceCMYK &&
        family != Family::Indexed)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned>(family));
    ADP::ColorSpacePtr copy(new ADP::ColorSpace(family));
    if (family != Family::Indexed)
        return copy;
    const ADP::ColorSpace::Indexed& indexed = space.IndexedParams;
    if (indexed.Base.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // The base is written out in the content stream, where a reference to an indirect object
    // cannot stand.
    if (indexed.Base.IsIndirect())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const Family base = LoadTyped(indexed.Base).Family;
    if (base != Family::DeviceGray && base != Family::DeviceRGB && base != Family::DeviceCMYK)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned>(base));
    // A lookup table held in a stream is an indirect object too, so only one held as a string can
    // go inline.
    if (!indexed.Lookup_Stream.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // The base is made anew from its family alone, which is enough because the test above leaves
    // only device spaces, and these have no parameters.
    copy->IndexedParams.Base = ADP::ColorSpacePtr(new ADP::ColorSpace(base));
    copy->IndexedParams.HiVal = indexed.HiVal;
    copy->IndexedParams.Lookup_String = indexed.Lookup_String;
    return copy;
}

} // namespace

// ---- Wrapping and creating ----

Watermark::Watermark(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : Annotation(annotation, page, core)
{
    if (!Dict().Is(Type::Watermark))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

// The extra brackets make the first base argument a comma expression: CheckNew runs, then
// CheckedImage, and only its result, the core, is passed on. Both therefore refuse bad arguments
// before the base constructor starts to write. Splitting the expression into separate arguments
// would lose that order.
Watermark::Watermark(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                     const RectAltUS& rect, const Image::Ptr image, const SizeUS& size, const AngleDegs& angle,
                     const double opacity, const std::wstring& name)
    : Annotation((CheckNew(core, annotation, page, rect, name), CheckedImage(core, image, size, angle, opacity)),
                 annotation, page, Type::Watermark, rect, name)
{
    const FormPtr form = CreateAppStm(image, size, angle, opacity);
    ADP::Dictionary_AppearancePtr ap(new ADP::Dictionary_Appearance());
    ap->N_Stream = form;
    DictForChange().ap = ap;
}

// Works as the image constructor does, with CheckedText in place of CheckedImage. The body runs
// after the base has set up the annotation, and hangs the finished form under the normal
// appearance.
Watermark::Watermark(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                     const RectAltUS& rect, const std::wstring& text, const Font::Ptr font,
                     const ContentSpace::Unit size, const ColorRGB color, const Alignment alignment,
                     const double lineSpacing, const AngleDegs& angle, const double opacity,
                     const std::wstring& name)
    : Annotation((CheckNew(core, annotation, page, rect, name),
                  CheckedText(core, text, font, size, color, lineSpacing, angle, opacity)),
                 annotation, page, Type::Watermark, rect, name)
{
    const FormPtr form = CreateAppStm(text, font, size, color, alignment, lineSpacing, angle, opacity);
    ADP::Dictionary_AppearancePtr ap(new ADP::Dictionary_Appearance());
    ap->N_Stream = form;
    DictForChange().ap = ap;
}

Watermark::~Watermark() = default;

// ---- Appearances ----

ADP::Stream_XObject_FormPtr Watermark::CreateAppStm(const Image::Ptr image, const SizeUS& size,
                                                    const AngleDegs& angle, const double opacity,
                                                    const Appearance) const
{
    // The checks are repeated because this method is public and can be called without a
    // constructor. Here an opacity of 0 is allowed.
    CheckImage(image, size);
    CheckOpacity(opacity);
    Turn::CheckAngle(angle.GetValue());
    // Angles are clockwise while a PDF rotation matrix turns counterclockwise, hence 360 minus the
    // angle: 90 degrees clockwise becomes a rotation by 270, with the matrix [0 -1 1 0].
    const MatrixC2C turn = Turn::Rotation(Turn::ReducedFromAbove(360 - angle.GetValue()));
    const double w = size.GetWidth();
    const double h = size.GetHeight();

    // Build everything that can fail before the form is registered.
    C::Operators operators;
    const ADP::Stream_XObject_ImagePtr shown = image->m_XObject;
    ADP::ColorSpacePtr named;
    // Without an XObject the samples are written into the content stream itself; otherwise the
    // stream only names the image and the resources point to it.
    if (shown.IsEmpty()) {
        const ADP::ColorSpacePtr space = image->GetColorSpaceADP();
        auto* inlined = new C::Operator_BI_ID_EI();
        operators.push_back(inlined);
        inlined->m_BPC = image->GetBPCADP();
        inlined->m_Width = image->GetWidth();
        inlined->m_Height = image->GetHeight();
        inlined->m_Decode = image->GetDecode();
        inlined->m_Data = image->GetInlineSamples();
        // An indirect space cannot be referred to from a content stream, so the image names "CS0"
        // and the handle is kept in "named" until the form exists and has resources to hold it.
        if (space.IsIndirect()) {
            inlined->m_CSName = "CS0";
            named = space;
        } else {
            inlined->m_CS = InlineSpace(LoadTyped(space));
        }
    } else {
        operators.push_back(new C::Operator_Do("Im0"));
    }
    // An image is painted into the unit square, so the box is fixed at 0 0 1 1 and the real size
    // goes into the Matrix below.
    const FormPtr form = MakeAppearanceStream(*m_Core, operators, RectAltC(0, 0, 1, 1), opacity);
    form.PrepareChange();
    // Scaling the first row by the width and the second by the height means the square is
    // stretched first and turned afterwards. A 200 by 100 image at 90 degrees clockwise gets [0
    // -200 100 0 0 0], so its bottom edge points straight down.
    form->Matrix = {w * turn.GetA(), w * turn.GetB(), h * turn.GetC(), h * turn.GetD(), 0, 0};
    if (!shown.IsEmpty())
        ResourcesOf(*form).xObject.first["Im0"] = shown;
    if (!named.IsEmpty())
        ResourcesOf(*form).colorSpace.values["CS0"] = named;
    return form;
}

ADP::Stream_XObject_FormPtr Watermark::CreateAppStm(std::wstring text, const Font::Ptr font,
                                                    const ContentSpace::Unit size, const ColorRGB color,
                                                    const Alignment alignment, const double lineSpacing,
                                                    const AngleDegs& angle, const double opacity,
                                                    const Appearance) const
{
    CheckText(text, font, size, color);
    CheckOpacity(opacity);
    if (!std::isfinite(lineSpacing))
        FOLVEX_THROW(ERR_WRONG_PARAM, lineSpacing);
    Turn::CheckAngle(angle.GetValue());

    // A standard font's resource stays in the document, whatever follows.
    const ADP::Dictionary_FontPtr fontDict =
        !font->m_Font.IsEmpty() ? font->m_Font : m_Core->AddStdFontResADP(font->m_StdFont);
    // The dictionary used here for codes and widths is the one stored as "F0" at the end, so the
    // measured text and the shown text use the same font.
    const Helpers::BasicFont::Ptr cached = m_Core->m_Fonts.CacheFont(fontDict);
    if (alignment != Left && alignment != Center && alignment != Right)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(alignment));

    C::Operators operators;
    const std::vector<double> components = color.ToArray();
    // A single component is written as gray; otherwise three are read as RGB. CheckText has
    // already refused an absent colour.
    if (components.size() == 1)
        operators.push_back(new C::Operator_g(components[0]));
    else
        operators.push_back(new C::Operator_rg(components[0], components[1], components[2]));
    operators.push_back(new C::Operator_BT());
    operators.push_back(new C::Operator_Tf("F0", size));

    std::vector<std::wstring> lines;
    // Empty lines are kept: "A\n\nB" gives three lines, and a trailing line feed gives an empty
    // last one. There is always at least one line, which the code below relies on. A line feed at
    // the very end is no problem, as substr accepts a start equal to the length.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    text.clear();

    RectAltTS fontBox;
    font->GetBoundingBox(fontBox);
    // The font's vertical extent is per unit of font size, so it is multiplied by the size
    // wherever it is used. The lower value is usually negative, as it lies below the baseline.
    const double y1 = fontBox.GetY0();
    const double y2 = fontBox.GetY1();
    const std::size_t n = lines.size();

    // Each code's advance; a code size of 0 or one beyond the string's end
    // (a damaged CMap) still moves on by what is left, at least a byte.
    const auto forEachCode = [&](const std::string& codes, const std::function<void(double)>& advance) {
        for (std::size_t at = 0; at < codes.size();) {
            const std::size_t step = cached->CodeLengthAt(codes, at);
            // Measuring a line and growing the box both go through this walk, so they use the same
            // advances.
            advance(cached->GetWidth(codes.substr(at, step)) * size);
            at += step;
        }
    };
    std::vector<std::string> codes(n);
    std::vector<double> widths(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        // The codes are kept and shown as they are later, so the string in the operator is exactly
        // the one that was measured.
        codes[i] = cached->GetCharCodes(Bastra::ToU16(lines[i]));
        forEachCode(codes[i], [&](double advance) { widths[i] += advance; });
    }
    // The lower bound of 0 matters when widths are negative. Taking the maximum is valid because
    // there is at least one line.
    const double widest = std::max(0.0, *std::max_element(widths.begin(), widths.end()));
    std::vector<double> offsets(n, 0.0);
    // Lines are aligned against the widest one, not against the annotation rectangle. With widths
    // 100 and 60 the second line starts at 0 for Left, 20 for Center and 40 for Right.
    for (std::size_t i = 0; i < n; ++i)
        offsets[i] = alignment == Left ? 0 : alignment == Center ? (widest - widths[i]) * 0.5 : widest - widths[i];
    // The distance between baselines is the font box's height times the spacing factor. At size
    // 10, with a box from -0.2 to 0.9 and a spacing of 1, it is 11.
    const double leading = lineSpacing * size * (y2 - y1);
    // Starts at the first line's baseline, placed so that the last line's font box rests on y = 0.
    // With the numbers above and two lines, the first baseline is at 11 + 2 = 13 and the last at
    // 2.
    operators.push_back(new C::Operator_Td(0, (double(n) - 1) * leading - y1 * size));

    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        auto* show = new C::Operator_TJ();
        operators.push_back(show);
        // The shift is divided by the font size because a TJ adjustment is scaled by it again: 20
        // units at size 10 are passed as 2. A line without a shift gets no adjustment item.
        if (offsets[i] != 0)
            show->m_Items.push_back(C::Operator_TJ::Item::MakeAdjustment(offsets[i] / size));
        show->m_Items.push_back(C::Operator_TJ::Item::MakeString(codes[i]));

        // Must agree with the Td moves: the first one plus one step of -leading for each line
        // before this one. If the two differ, the box no longer encloses the text.
        const double baseline = (double(n) - 1 - double(i)) * leading - y1 * size;
        // Minimum and maximum keep the order right even if the font's box has its lower and upper
        // values swapped.
        const double low = std::min(baseline + y1 * size, baseline + y2 * size);
        const double high = std::max(baseline + y1 * size, baseline + y2 * size);
        double x = offsets[i];
        forEachCode(codes[i], [&](double advance) {
            const double next = x + advance;
            // A negative advance moves to the left, so the ends are sorted before they are used.
            const double left = std::min(x, next), right = std::max(x, next);
            x = next;
            // A code without width or height adds nothing to the box, but x has already moved on,
            // so the codes after it stay in place.
            if (!(right > left) || !(high > low))
                return;
            // An empty box means that no glyph has counted yet. The first one replaces it instead
            // of being merged, as merging would pull the origin into the box. If no glyph counts,
            // the box stays 0 0 0 0.
            if (!(bx0 < bx1) || !(by0 < by1)) {
                bx0 = left, by0 = low, bx1 = right, by1 = high;
            } else {
                bx0 = std::min(bx0, left), by0 = std::min(by0, low);
                bx1 = std::max(bx1, right), by1 = std::max(by1, high);
            }
        });
        // Td counts from the start of the current line, not from where the shown text ended, so x
        // returns to 0 and each line's own adjustment places it. No move is needed after the last
        // line.
        if (i + 1 < n)
            operators.push_back(new C::Operator_Td(0, -leading));
    }
    operators.push_back(new C::Operator_ET());

    const MatrixC2C turn = Turn::Rotation(Turn::ReducedFromAbove(360 - angle.GetValue()));
    const FormPtr form = MakeAppearanceStream(*m_Core, operators, RectAltC(bx0, by0, bx1, by1), opacity);
    form.PrepareChange();
    // Unlike the image form, the Matrix holds no scale, since the text already has its size from
    // the Tf operator.
    form->Matrix = Turn::ToArray(turn);
    ResourcesOf(*form).font.values["F0"] = fontDict;
    return form;
}

// ---- Rectangle and rotation ----

void Watermark::SetRect(const RectAltUS& rect)
{
    Annotation::SetRect(rect);
}

Watermark::RectAltC Watermark::GetRectC() const
{
    const FormPtr form = Turn::CurrentForm(Dict());
    if (!form.IsEmpty())
        return Turn::BoxOf(LoadTyped(form).BBox);
    // The page rectangle's numbers serve as form space here, which fits GetTransMtxF returning the
    // identity in the same case.
    const RectAltUS rect = GetRect();
    return RectAltC(rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1());
}

MatrixC2US Watermark::GetTransMtxF() const
{
    const RectAltUS rect = GetRect();
    const FormPtr form = Turn::CurrentForm(Dict());
    if (form.IsEmpty())
        return MatrixC2US();
    const ADP::Stream_XObject_Form& stream = LoadTyped(form);
    // Both the form's own Matrix and the fit of its box into the rectangle are part of the result,
    // so it changes with either of them.
    return Turn::PlaceOnRect(Turn::BoxOf(stream.BBox), Turn::FromArray(stream.Matrix), rect);
}

AngleDegs Watermark::GetRotation() const
{
    const FormPtr form = Turn::CurrentForm(Dict());
    if (form.IsEmpty())
        return AngleDegs(0);
    const ADP::Stream_XObject_Form& stream = LoadTyped(form);
    const ADP::Matrix6& m = stream.Matrix;
    const ADP::Box4& b = stream.BBox;
    // The bottom edge from (x1, y1) to (x2, y1) under the matrix.
    const double dx = m[0] * (b[2] - b[0]);
    const double dy = m[1] * (b[2] - b[0]);
    const double l = std::sqrt(dx * dx + dy * dy);
    // A box without width or a matrix that collapses the edge has no direction, and overflow or
    // NaN gives none either. The division below needs a length that is finite and not 0.
    if (!(l != 0) || !std::isfinite(l))
        return AngleDegs(0);
    // Rounding can push the quotient slightly beyond 1, where acos and asin give NaN, hence the
    // clamping.
    const double alpha = std::acos(std::max(-1.0, std::min(1.0, dx / l))) * 180 / Pi;
    const double beta = std::asin(std::max(-1.0, std::min(1.0, dy / l))) * 180 / Pi;
    // The arc cosine covers only 0 to 180 and cannot tell up from down; the sign of the arc sine
    // decides. An edge of (0, -200) gives 90 and -90, so the direction is 270 counterclockwise,
    // which is returned as 90 clockwise.
    const double direction = beta >= 0 ? alpha : 360 - alpha;
    return AngleDegs(Turn::Normalized(360 - direction));
}

void Watermark::SetRotation(const AngleDegs& angle)
{
    Dict();
    const double wanted = angle.GetValue();
    Turn::CheckAngle(wanted);
    const double current = GetRotation().GetValue();
    // An angle already shown leaves the document untouched, modification date included. The same
    // holds for the two returns below, as nothing is written before them.
    if (wanted == current)
        return;
    const RectAltUS rect = GetRect();
    const FormPtr form = Turn::CurrentForm(Dict());
    if (form.IsEmpty())
        return;
    const ADP::Stream_XObject_Form& stream = LoadTyped(form);
    if (!(stream.BBox[0] < stream.BBox[2]) || !(stream.BBox[1] < stream.BBox[3]))
        return;
    const RectAltC box = Turn::BoxOf(stream.BBox);
    const MatrixC2C m = Turn::FromArray(stream.Matrix);
    // The box, the matrix and the fit are taken from the old state. They have to be read before
    // the rectangle and the forms change below.
    const MatrixC2US onto = Turn::OntoRect(box, m, rect);

    DictForChange();
    SetModificationDate();
    // The forms are turned by the difference, not set to the wanted angle, so forms that stand at
    // different angles keep their offset to each other. Going from 30 to 90 turns each by 60;
    // going from 90 to 30 is -60, the same turn as 300.
    const double turn = Turn::Normalized(wanted - current);
    // The factors apply from left to right: the form's own matrix, the extra turn, then the old
    // fit onto the page. With the turn after the fit, an appearance stretched by its rectangle
    // would be turned differently.
    const MatrixC2US turned = m * Turn::Rotation(Turn::ReducedFromAbove(360 - turn)) * onto;
    SetRect(Turn::CentredOn(box, turned, rect));
    // Each form is passed by reference, so its handle can be exchanged for a copy when another
    // annotation shows the form too.
    Turn::EditForms(*m_Core, m_Annotation, [this] { DictForChange(); },
                    [&](FormPtr& each) { UpdateAppStm(each, AngleDegs(turn)); });
}

bool Watermark::UpdateAppStm(ADP::Stream_XObject_FormPtr form, const AngleDegs& angle)
{
    // The handle is passed by value, so a copy could not be handed back to the caller. Sharing has
    // to be settled beforehand, as SetRotation does through EditForms.
    Turn::TurnForm(form, angle.GetValue());
    return true;
}

// ---- Fixed print ----

ADP::Dictionary_FixedPrint& Watermark::FixedPrintForChange()
{
    const ADP::Dictionary_FixedPrintPtr fixed = Dict().watermarkFixedPrint;
    if (fixed.IsEmpty()) {
        ADP::Dictionary_FixedPrintPtr made(new ADP::Dictionary_FixedPrint());
        DictForChange().watermarkFixedPrint = made;
        return *made;
    }
    // An indirect dictionary is an object of its own and is marked as changed itself. A direct one
    // is written as part of the annotation, so the annotation is marked instead.
    if (fixed.IsIndirect())
        fixed.PrepareChange();
    else
        DictForChange();
    return *fixed;
}

MatrixUS2US Watermark::GetFixedPrintMatrix() const
{
    const ADP::Dictionary_FixedPrintPtr fixed = Dict().watermarkFixedPrint;
    if (fixed.IsEmpty())
        return MatrixUS2US();
    const ADP::Matrix6& m = LoadTyped(fixed).Matrix;
    return MatrixUS2US(m[0], m[1], m[2], m[3], m[4], m[5]);
}

void Watermark::SetFixedPrintMatrix(const MatrixUS2US& matrix)
{
    Dict();
    const ADP::Matrix6 numbers = {matrix.GetA(), matrix.GetB(), matrix.GetC(),
                                  matrix.GetD(), matrix.GetE(), matrix.GetF()};
    for (const double number : numbers)
        if (!std::isfinite(number))
            FOLVEX_THROW(ERR_WRONG_PARAM, number);
    // Without a dictionary the current matrix reads as the identity, so setting the identity then
    // creates nothing.
    const MatrixUS2US now = GetFixedPrintMatrix();
    if (now.GetA() == numbers[0] && now.GetB() == numbers[1] && now.GetC() == numbers[2] &&
        now.GetD() == numbers[3] && now.GetE() == numbers[4] && now.GetF() == numbers[5])
        return;
    FixedPrintForChange().Matrix = numbers;
    SetModificationDate();
}

std::pair<double, double> Watermark::GetFixedPrintTranslation() const
{
    const ADP::Dictionary_FixedPrintPtr fixed = Dict().watermarkFixedPrint;
    if (fixed.IsEmpty())
        return {0.0, 0.0};
    const ADP::Dictionary_FixedPrint& read = LoadTyped(fixed);
    return {read.H, read.V};
}

void Watermark::SetFixedPrintTranslation(const double h, const double v)
{
    Dict();
    if (!std::isfinite(h) || !std::isfinite(v))
        FOLVEX_THROW(ERR_WRONG_PARAM, h, v);
    if (GetFixedPrintTranslation() == std::make_pair(h, v))
        return;
    // Without the dictionary the translation is (0, 0) already, so one is
    // made below for any other.
    const ADP::Dictionary_FixedPrintPtr& fixed = Dict().watermarkFixedPrint;
    const bool identity = fixed.IsEmpty() || LoadTyped(fixed).Matrix == ADP::IdentityMatrix6;
    // The dictionary is dropped only when nothing in it would differ from its absence. With an
    // identity matrix (0, 0) removes it; with [2 0 0 2 0 0] it stays and H and V become 0.
    if (h == 0 && v == 0 && identity) {
        DictForChange().watermarkFixedPrint = ADP::Dictionary_FixedPrintPtr();
    } else {
        // A matrix that fixes the printed size is kept without translation.
        ADP::Dictionary_FixedPrint& fixed = FixedPrintForChange();
        // This name is the writable dictionary and hides the handle of the same name declared
        // above.
        fixed.H = h;
        fixed.V = v;
    }
    SetModificationDate();
}

// ---- Opacity ----

double Watermark::GetOpacity() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.ap.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const ADP::Dictionary_Appearance& ap = LoadTyped(dict.ap);
    FormPtr form;
    // A dictionary of states takes precedence over a single stream, and of its states only "On" is
    // read.
    if (!ap.N_Dictionary.IsEmpty()) {
        const auto& states = LoadTyped(ap.N_Dictionary).values;
        const auto on = states.find(ADP::Dictionary_Appearance::NAME_ON);
        if (on == states.end())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        form = on->second;
        if (form.IsEmpty())
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    } else if (!ap.N_Stream.IsEmpty()) {
        form = ap.N_Stream;
    } else {
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    const ADP::Stream_XObject_Form& stream = LoadTyped(form);
    if (stream.Resources.IsEmpty())
        return 1;
    const auto& states = LoadTyped(stream.Resources).extGState.values;
    // Only the first entry in the container's order is looked at. If it is empty or lacks one of
    // the two values, the result is 1 without trying the next.
    if (states.empty() || states.begin()->second.IsEmpty())
        return 1;
    const ADP::Dictionary_GraphicsStateParameter& first = LoadTyped(states.begin()->second);
    if (first.CA.IsEmpty() || first.ca.IsEmpty())
        return 1;
    // Stroking and filling opacity may differ, and the mean stands for both: 0.4 and 0.6 are
    // reported as 0.5.
    return (first.CA->GetAsDouble() + first.ca->GetAsDouble()) / 2;
}

void Watermark::SetOpacity(const double opacity)
{
    Dict();
    // The negated comparison catches NaN along with negative values, before the appearance is read
    // at all.
    if (!(opacity >= 0))
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
    // A watermark without an appearance has no opacity to change, whatever
    // the value; the opacity it shows already changes nothing, even one
    // above 1; any other value above 1 is refused before anything is
    // rewritten.
    if (GetOpacity() == opacity)
        return;
    // Negative values and NaN were refused above, so what this still stops is a value above 1,
    // infinity included.
    CheckOpacity(opacity);
    // Watermarks are often one form repeated on every page: sharers are
    // looked for in the whole document. The normal appearance keeps its
    // form whatever the rewrite says; "Off", rollover and down forms that
    // cannot take the opacity are dropped.
    AppearanceColor rewriter(m_Core, m_Page, m_Annotation, AppearanceColor::Sharers::Document);
    rewriter.Walk([&](FormPtr& form) { return rewriter.SetOpacity(form, opacity); }, AppearanceColor::Regenerate());
    // Reached only when the opacity really differed and the walk did not throw.
    SetModificationDate();
}

bool Watermark::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity)
{
    // The caller's handle is taken by reference, so it can be redirected to the copy of a shared
    // form.
    return UpdateForm(form, opacity, AppearanceColor::SharedForm::Copied);
}

bool Watermark::UpdateForm(ADP::Stream_XObject_FormPtr& form, double opacity, AppearanceColor::SharedForm shared)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
    Dict();
    // The rewriter lives for this one form only, and sharers are looked for in the whole document,
    // as SetOpacity does. The result says whether the form took the opacity.
    return AppearanceColor(m_Core, m_Page, m_Annotation, AppearanceColor::Sharers::Document, shared)
        .SetOpacity(form, opacity);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
