/*
 * Builds, places, draws and turns the picture of a stamp annotation, whose state is spread over
 * the name, the counter-clockwise angle, the rectangle and the appearance forms. A template is
 * read by name into an operator list and a box; that pair becomes a form for a new stamp or in
 * CreateAppStm, or is drawn directly by RenderMissing. The placement methods prefer the form that
 * is shown and fall back on the template, scaled through GetInnerRectSize. SetRotation joins these
 * parts and must keep angle, rectangle and forms in step, so it computes and builds first and
 * writes afterwards.
 */
#include "Folvex/DAL/Annotations/Stamp.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/TurnedAppearance.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace Turn = TurnedAppearance;
typedef ADP::Stream_XObject_FormPtr FormPtr;

// The length is passed along with the bytes, so the copy does not depend on a terminating zero.
std::string NameText(const COS::NameString& name)
{
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

// Near 45 degrees the two equations of the turned box become one.
const double FlatSystem = 1e-6;

} // namespace

// ---- Wrapping and creating ----

// The template's picture, read before a new stamp writes anything.
struct Stamp::Picture
{
    ADP::Content::Operators operators;
    RectAltC box;
};

boost::shared_ptr<Stamp::Picture> Stamp::ReadPicture(const COS::NameString& stampName)
{
    const boost::shared_ptr<Picture> picture = boost::make_shared<Picture>();
    GetExtPDFResOps(Type::Stamp, NameText(stampName), Normal, picture->operators, picture->box);
    return picture;
}

Stamp::Stamp(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : MarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::Stamp))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

// The comma expression fixes the order: CheckNew, then ReadPicture, and only then the private
// constructor, whose base class writes the first keys. Calling ReadPicture in the body instead
// would leave a half-written dictionary when the name has no template.
Stamp::Stamp(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
             const RectAltUS& rect, const COS::NameString& stampName, const std::wstring& name)
    : Stamp((CheckNew(core, annotation, page, rect, name), ReadPicture(stampName)), core, annotation, page, rect,
            stampName, name)
{
}

Stamp::Stamp(const boost::shared_ptr<Picture>& picture, Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation,
             ADP::Dictionary_PagePtr page, const RectAltUS& rect, const COS::NameString& stampName,
             const std::wstring& name)
    : MarkupAnnotation(core, annotation, page, Type::Stamp, rect, 1.0, name)
{
    // A new stamp is unturned and opaque: the identity matrix, no "GS0".
    const FormPtr form = MakeAppearanceStream(*m_Core, picture->operators, picture->box, GetOpacity());
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.stamp.name = stampName;
    ADP::Dictionary_AppearancePtr ap(new ADP::Dictionary_Appearance());
    ap->N_Stream = form;
    dict.ap = ap;
}

Stamp::~Stamp() = default;

// ---- Name, angle and picture ----

ADP::Stream_XObject_FormPtr Stamp::CreateAppStm(const COS::NameString& stampName, const MatrixC2C& base,
                                                const AngleDegs& angle, const double opacity,
                                                const Appearance appearance) const
{
    // The finiteness test is needed beside the range: a NaN is neither below 0 nor above 1 and
    // would slip through the two comparisons.
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
    Turn::CheckAngle(angle.GetValue());
    ADP::Content::Operators operators;
    RectAltC box;
    GetExtPDFResOps(Type::Stamp, NameText(stampName), appearance, operators, box);
    // The base acts first and the turn second, so an offset in the base is turned too: base (2, 0,
    // 0, 3, 10, 0) at 90 degrees gives (0, -2, 3, 0, 0, -10).
    const MatrixC2C matrix = base * Turn::Rotation(Turn::ReducedFromAbove(360 - angle.GetValue()));
    const ADP::Matrix6 numbers = Turn::ToArray(matrix);
    // A finite base can still overflow in the product. The check stands before
    // MakeAppearanceStream because that call registers the form in the document.
    for (const double number : numbers)
        if (!std::isfinite(number))
            FOLVEX_THROW(ERR_WRONG_PARAM, number);
    const FormPtr form = MakeAppearanceStream(*m_Core, operators, box, opacity);
    form.PrepareChange();
    form->Matrix = numbers;
    return form;
}

// Converts the stored counter-clockwise angle and brings it into one turn: 90 gives 270, -90 gives
// 450 and so 90, and 720 gives -360 and so 0.
AngleDegs Stamp::GetRotation() const
{
    const double rotate = Dict().stamp.rotate;
    if (!std::isfinite(rotate))
        FOLVEX_THROW(ERR_PDF_STRUCTURE, rotate);
    return AngleDegs(Turn::Normalized(360 - rotate));
}

COS::NameString Stamp::GetIcon() const
{
    return Dict().stamp.name;
}

// Setting the name the stamp already has returns before any write, so /AP and the modification
// date stay. This includes "Draft" on a stamp without /Name, since GetIcon reports the default.
void Stamp::SetIcon(const COS::NameString& stampName)
{
    Dict();
    if (stampName.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (GetIcon() == stampName)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    // The streams show the old picture; the forms stay in the document.
    dict.ap = ADP::Dictionary_AppearancePtr();
    dict.stamp.name = stampName;
    SetModificationDate();
}

boost::shared_ptr<Document> Stamp::GetExtPDFResDoc(const std::string& stampName)
{
    return Annotation::GetExtPDFResDoc(Type::Stamp, stampName, Normal);
}

Stamp::RectAltC Stamp::GetRectC() const
{
    const FormPtr form = Turn::CurrentForm(Dict());
    if (!form.IsEmpty())
        return Turn::BoxOf(LoadTyped(form).BBox);
    try {
        ADP::Content::Operators operators;
        RectAltC box;
        GetExtPDFResOps(Type::Stamp, NameText(GetIcon()), Normal, operators, box);
        return box;
    } catch (const Bastra::Errors&) {
        const RectAltUS rect = GetRect();
        return RectAltC(rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1());
    }
}

bool Stamp::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                          const Bastra::RightAnglesDegs& rotation) const
{
    const double rotate = Dict().stamp.rotate;
    if (!std::isfinite(rotate))
        FOLVEX_THROW(ERR_PDF_STRUCTURE, rotate);
    ADP::Content::Operators operators;
    RectAltC box;
    // Unlike GetExtPDFResOps, this lookup reports a missing template by its result, which lets
    // drawing go on without an exception.
    if (!FindTemplateOps(Type::Stamp, NameText(GetIcon()), appearance, operators, box))
        return false;
    // The picture turned by /Rotate, its turned box stretched onto /Rect.
    const MatrixC2C turn = rotate != 0 ? Turn::Rotation(rotate) : MatrixC2C();
    // Placement uses the stamp's own /Rect from GetRect; the parameter rect is merely handed on to
    // RenderOperators. The cm operator goes to the front so that it governs the whole picture.
    const MatrixC2US placed = Turn::PlaceOnRect(box, turn, GetRect());
    operators.push_front(new ADP::Content::Operator_cm(placed.GetA(), placed.GetB(), placed.GetC(), placed.GetD(),
                                                       placed.GetE(), placed.GetF()));
    RenderOperators(renderer, operators, rect, rotation);
    return true;
}

// ---- Turning ----

void Stamp::TemplatePlacement(const RectAltUS& rect, RectAltC& box, MatrixC2C& m, MatrixC2C& base,
                              MatrixC2US& onto) const
{
    ADP::Content::Operators operators;
    GetExtPDFResOps(Type::Stamp, NameText(GetIcon()), Normal, operators, box);
    const double current = GetRotation().GetValue();
    // The rectangle encloses the picture as it is turned now, so the scale must come from the
    // unturned size. An unturned Draft box of 98.4 x 44 in a 200 x 100 rectangle gives sx = 200 /
    // 98.4 and sy = 100 / 44.
    const Bastra::Size<ContentSpace> inner =
        GetInnerRectSize(Bastra::Size<UserSpace>(rect.GetX1() - rect.GetX0(), rect.GetY1() - rect.GetY0()),
                         AngleDegs(current), box);
    const double sx = inner.GetWidth() / (box.GetX1() - box.GetX0());
    const double sy = inner.GetHeight() / (box.GetY1() - box.GetY0());
    base = MatrixC2C(sx, 0, 0, sy, 0, 0);
    m = base * Turn::Rotation(Turn::ReducedFromAbove(360 - current));
    onto = MatrixC2US(1, 0, 0, 1, rect.GetX0(), rect.GetY0());
}

MatrixC2US Stamp::GetTransMtxF() const
{
    const RectAltUS rect = GetRect();
    const FormPtr form = Turn::CurrentForm(Dict());
    if (!form.IsEmpty()) {
        const ADP::Stream_XObject_Form& stream = LoadTyped(form);
        const MatrixC2C m = Turn::FromArray(stream.Matrix);
        // The form's own matrix comes first, then the map that fits the box turned by it onto
        // /Rect. A 200 x 100 form with no matrix in [100 100 300 200] gives a plain shift by (100,
        // 100).
        return m * Turn::OntoRect(Turn::BoxOf(stream.BBox), m, rect);
    }
    try {
        RectAltC box;
        MatrixC2C m, base;
        MatrixC2US onto;
        TemplatePlacement(rect, box, m, base, onto);
        return m * onto;
    } catch (const Bastra::Errors&) {
        return MatrixC2US();
    }
}

void Stamp::SetRotation(const AngleDegs& angle)
{
    Dict();
    const double wanted = angle.GetValue();
    Turn::CheckAngle(wanted);
    const double current = GetRotation().GetValue();
    if (wanted == current)
        return;
    const RectAltUS rect = GetRect();

    // Where the picture stands now: its box, its own matrix m and the map
    // onto the page; base is the matrix a new appearance starts from.
    RectAltC box;
    MatrixC2C m, base;
    MatrixC2US onto;
    const FormPtr shown = Turn::CurrentForm(Dict());
    const ADP::Box4 shownBox = shown.IsEmpty() ? ADP::Box4{0, 0, 0, 0} : LoadTyped(shown).BBox.Get();
    // A form whose box has no area cannot define a placement, so it is treated like a missing one
    // and the template decides.
    if (!shown.IsEmpty() && shownBox[0] < shownBox[2] && shownBox[1] < shownBox[3]) {
        box = Turn::BoxOf(shownBox);
        m = Turn::FromArray(LoadTyped(shown).Matrix);
        onto = Turn::OntoRect(box, m, rect);
    } else {
        try {
            TemplatePlacement(rect, box, m, base, onto);
        } catch (const Bastra::Errors&) {
            // No template: the unit square stands for the picture.
            box = RectAltC(0, 0, 1, 1);
            m = base = MatrixC2C();
            onto = MatrixC2US(rect.GetX1() - rect.GetX0(), 0, 0, rect.GetY1() - rect.GetY0(), rect.GetX0(),
                              rect.GetY0());
        }
    }

    // The normal appearance a stamp lacks is built before anything is
    // written, so a name without a template leaves the stamp as it was.
    const ADP::Dictionary_Annotation& read = Dict();
    // A state dictionary wins over a plain stream. noN means there is no normal appearance of
    // either kind; noOn means there are states, but none under NAME_ON.
    bool noN = true, noOn = false;
    if (!read.ap.IsEmpty()) {
        const ADP::Dictionary_Appearance& ap = LoadTyped(read.ap);
        if (!ap.N_Dictionary.IsEmpty()) {
            noN = false;
            noOn = LoadTyped(ap.N_Dictionary).values.count(ADP::Dictionary_Appearance::NAME_ON) == 0;
        } else {
            noN = ap.N_Stream.IsEmpty();
        }
    }
    FormPtr built;
    if (noN || noOn)
        built = CreateAppStm(GetIcon(), base, angle, GetOpacity(), Normal);

    // From here on the stamp is being changed; the steps above that can refuse the angle or the
    // template have already run.
    DictForChange().stamp.rotate = Turn::ReducedFromAbove(360 - wanted);
    SetModificationDate();

    // The forms already hold the current angle, so they get the difference: going from 90 to 360
    // turns them by a further 270.
    const double turn = Turn::Normalized(wanted - current);
    // The extra turn sits between the picture's matrix and the map onto the page, the same place
    // where UpdateAppStm puts it in the forms. CentredOn can then measure the turned box at the
    // old scale.
    const MatrixC2US turned = m * Turn::Rotation(Turn::ReducedFromAbove(360 - turn)) * onto;
    SetRect(Turn::CentredOn(box, turned, rect));

    if (Dict().ap.IsEmpty()) {
        ADP::Dictionary_AppearancePtr ap(new ADP::Dictionary_Appearance());
        ap->N_Stream = built;
        DictForChange().ap = ap;
        return;
    }
    Turn::EditForms(*m_Core, m_Annotation, [this] { DictForChange(); },
                    [&](FormPtr& form) { UpdateAppStm(form, AngleDegs(turn)); });
    // The built form was created at the final angle, so it is attached after EditForms; attached
    // earlier, it would be turned a second time.
    if (!built.IsEmpty()) {
        const ADP::Dictionary_AppearancePtr apHandle = Dict().ap;
        ADP::Dictionary_Appearance& ap = *apHandle;
        if (noOn) {
            const ADP::Dictionary_AppearanceStatesPtr states = ap.N_Dictionary;
            // The change is announced on the nearest indirect object that holds the new entry: the
            // states, else the appearance dictionary, else the annotation. A direct dictionary is
            // written as part of its holder.
            if (states.IsIndirect())
                states.PrepareChange();
            else if (apHandle.IsIndirect())
                apHandle.PrepareChange();
            else
                DictForChange();
            states->values[ADP::Dictionary_Appearance::NAME_ON] = built;
        } else {
            if (apHandle.IsIndirect())
                apHandle.PrepareChange();
            else
                DictForChange();
            ap.N_Stream = built;
        }
    }
}

// The angle is relative, added to whatever the form's Matrix already holds. The result is true
// whenever the call returns; failures arrive as exceptions.
bool Stamp::UpdateAppStm(ADP::Stream_XObject_FormPtr form, const AngleDegs& angle)
{
    Turn::TurnForm(form, angle.GetValue());
    return true;
}

// ---- The unturned size ----

Bastra::Size<ContentSpace> GetInnerRectSize(const Bastra::Size<UserSpace>& size, const AngleDegs& angle,
                                            const Bastra::RectAlt<ContentSpace>& box)
{
    const double w = size.GetWidth();
    const double h = size.GetHeight();
    // Written as a negated comparison so that a NaN side also gives 0 x 0. It precedes the box
    // check, so a size without area is accepted even with an empty box.
    if (!(w > 0) || !(h > 0))
        return Bastra::Size<ContentSpace>(0, 0);
    if (!(box.GetX0() < box.GetX1()) || !(box.GetY0() < box.GetY1()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    TurnedAppearance::CheckAngle(angle.GetValue());
    const double l = TurnedAppearance::ReducedFromAbove(360 - angle.GetValue());
    // Quarter turns are answered without sine and cosine, which keeps the sides exact.
    if (l == 0 || l == 180)
        return Bastra::Size<ContentSpace>(w, h);
    if (l == 90 || l == 270)
        return Bastra::Size<ContentSpace>(h, w);
    const double radians = l * 3.14159265358979 / 180;
    const double s = std::sin(radians);
    const double c = std::fabs(std::cos(radians));
    // The turned box obeys w = W*c + H*|s| and h = W*|s| + H*c, where W and H are the unturned
    // sides; u is what remains as the factor of W or H once the other is eliminated. It equals
    // (c*c - s*s) / c and so vanishes at 45 degrees.
    const double u = c - s * s / c;
    // Near 45 degrees u goes to 0 and the general solution to sizes of about
    // 1e12: those angles are solved as 45 is.
    if (l == 45 || l == 135 || l == 225 || l == 315 || !(std::fabs(u) >= FlatSystem)) {
        const double r = (box.GetX1() - box.GetX0()) / (box.GetY1() - box.GetY0());
        // At 45 degrees w = (W + H) / sqrt(2), and W = r * H closes the system. For w = 200 and r
        // = 2 the height is 200 * 1.41421 / 3 = 94.281 and the width 188.562; h plays no part.
        const double height = w * 1.4142135623730951 / (1 + r);
        return Bastra::Size<ContentSpace>(r * height, height);
    }
    const double as = std::fabs(s);
    // The absolute values matter when no picture fits the given size: 200 x 100 at 30 degrees
    // solves to 246.410 and -26.795, and the second is returned as 26.795.
    return Bastra::Size<ContentSpace>(std::fabs((w - as * h / c) / u), std::fabs((h - as * w / c) / u));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
