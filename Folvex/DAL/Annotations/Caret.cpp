/*
 * Reads, creates and draws caret annotations, whose picture is either a paragraph symbol loaded
 * from a template or nothing. LoadDrawing supplies operators and a box; MakeForm turns them into a
 * form for the constructor and CreateAppStm, while RenderMissing draws them straight onto the
 * annotation's rectangle. Changing the symbol flag drops the stored appearance, so that later
 * drawing falls to RenderMissing.
 */
#include "Folvex/DAL/Annotations/Caret.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The template name of the paragraph symbol.
const char* const SymbolName = "P";

// Both ends are allowed, so 0 and 1 pass; NaN would slip through the comparisons and needs
// isfinite.
void CheckOpacity(double opacity)
{
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
}

} // namespace

// What an appearance of the caret draws, over which box.
struct Caret::Drawing
{
    ADP::Content::Operators operators;
    Bastra::RectAlt<ContentSpace> box{0, 0, 1, 1};
};

// Without the symbol the Drawing keeps its defaults: no operators, over the box 0, 0, 1, 1. Each
// call makes a new one, so a caller may change its operators, as RenderMissing does.
boost::shared_ptr<Caret::Drawing> Caret::LoadDrawing(bool paragraphSymbol, Appearance appearance)
{
    const boost::shared_ptr<Drawing> drawing = boost::make_shared<Drawing>();
    if (paragraphSymbol)
        GetExtPDFResOps(Type::Caret, SymbolName, appearance, drawing->operators, drawing->box);
    return drawing;
}

Caret::Caret(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : MarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::Caret))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

// The comma expression runs CheckNew and then LoadDrawing while the arguments are still being
// built, so a throw from either comes before the private constructor and its base start. The
// drawing is then handed on, which saves loading it again.
Caret::Caret(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
             const RectAltUS& rect, bool paragraphSymbol, const std::wstring& name)
    : Caret(core, annotation, page, rect, paragraphSymbol, name,
            (CheckNew(core, annotation, page, rect, name), LoadDrawing(paragraphSymbol, Normal)))
{
}

Caret::Caret(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
             const RectAltUS& rect, bool paragraphSymbol, const std::wstring& name,
             const boost::shared_ptr<Drawing>& drawing)
    : MarkupAnnotation(core, annotation, page, Type::Caret, rect, 1.0, name)
{
    const ADP::Stream_XObject_FormPtr form = MakeForm(*drawing, GetOpacity());
    ADP::Dictionary_Annotation& dict = DictForChange();
    if (paragraphSymbol)
        dict.caret.sy = ADP::Dictionary_Annotation::Caret::Sy::Paragraph;
    dict.ap = ADP::Dictionary_AppearancePtr(new ADP::Dictionary_Appearance());
    dict.ap->N_Stream = form;
}

Caret::~Caret() = default;

ADP::Stream_XObject_FormPtr Caret::MakeForm(Drawing& drawing, double opacity) const
{
    return MakeAppearanceStream(*m_Core, drawing.operators, drawing.box, opacity);
}

ADP::Stream_XObject_FormPtr Caret::CreateAppStm(const bool paragraphSymbol, const double opacity,
                                                const Appearance appearance) const
{
    // Refused before the template is loaded or a form is made.
    CheckOpacity(opacity);
    // MakeForm dereferences m_Core, so a null one must stop here.
    if (!m_Core)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const boost::shared_ptr<Drawing> drawing = LoadDrawing(paragraphSymbol, appearance);
    return MakeForm(*drawing, opacity);
}

// With /Rect 0, 0, 100, 50 and /RD 10, 5, 20, 15 the result runs from 10 to 80 in x and from 5 to
// 35 in y.
RectAltUS Caret::GetInnerRect() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    const RectAltUS rect = GetRect();
    if (dict.caret.rd.IsEmpty())
        return rect;
    const ADP::RectangleDiff& rd = LoadTyped(dict.caret.rd);
    // The second number moves the bottom edge and the fourth the top edge,
    // as carets have always been read here.
    const RectAltUS inner(rect.GetX0() + rd.left.GetAsDouble(), rect.GetY0() + rd.top.GetAsDouble(),
                          rect.GetX1() - rd.right.GetAsDouble(), rect.GetY1() - rd.bottom.GetAsDouble());
    // Written so that NaN counts as empty.
    if (!(inner.GetX0() < inner.GetX1()) || !(inner.GetY0() < inner.GetY1()))
        return rect;
    return inner;
}

bool Caret::GetHasParagraphSymbol() const
{
    return Dict().caret.sy == ADP::Dictionary_Annotation::Caret::Sy::Paragraph;
}

void Caret::SetHasParagraphSymbol(const bool paragraphSymbol)
{
    if (paragraphSymbol == GetHasParagraphSymbol())
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    // The stored form shows the old state of the flag, so it has to go along with it.
    dict.ap = ADP::Dictionary_AppearancePtr();
    dict.caret.sy = paragraphSymbol ? ADP::Dictionary_Annotation::Caret::Sy::Paragraph
                                    : ADP::Dictionary_Annotation::Caret::Sy::None;
    SetModificationDate();
}

bool Caret::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                          const Bastra::RightAnglesDegs& rotation) const
{
    if (!GetHasParagraphSymbol())
        return false;
    const boost::shared_ptr<Drawing> drawing = LoadDrawing(true, appearance);
    // The mapping from box to rectangle must come first, since a PDF transformation acts only on
    // the operators after it. A box of 20 by 20 on a rectangle of 40 by 40 is scaled by 2.
    drawing->operators.push_front(BoxOntoRect(drawing->box, GetRect()));
    RenderOperators(renderer, drawing->operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
