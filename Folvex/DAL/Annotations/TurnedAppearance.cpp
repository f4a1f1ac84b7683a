/*
 * Turns the appearance forms of an annotation by any angle and works out where the result lands on
 * the page. Rotations are multiplied into a form's Matrix, and the placement functions then fit
 * the box that the matrix makes onto an annotation rectangle, or a rectangle around that box.
 * EditForms finds the forms of one annotation, separates them from forms that other annotations
 * show, and passes them to a callback such as one calling TurnForm. Matrices act on row vectors,
 * so in a product the left one applies first.
 */
#include "Folvex/DAL/Annotations/TurnedAppearance.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace TurnedAppearance {

namespace {

// The decimal constant stored files were written with, not M_PI.
const double Pi = 3.14159265358979;

typedef ADP::Stream_XObject_FormPtr FormPtr;
// Forms are told apart by the identity of their reference, not by content: two equal but separate
// forms count as different.
typedef std::set<const ADP::Memory::SwapableRef*> RefSet;

// Takes the forms of all states, not just "On" and "Off", and reads streams and state maps alike,
// so that a form counts as shared wherever another annotation holds it.
void AddForms(const ADP::Dictionary_Appearance& ap, RefSet& forms)
{
    for (const FormPtr* stream : {&ap.N_Stream, &ap.R_Stream, &ap.D_Stream})
        if (!stream->IsEmpty())
            forms.insert(stream->GetRef());
    for (const ADP::Dictionary_AppearanceStatesPtr* states : {&ap.N_Dictionary, &ap.R_Dictionary, &ap.D_Dictionary})
        if (!states->IsEmpty())
            for (const auto& entry : LoadTyped(*states).values)
                if (!entry.second.IsEmpty())
                    forms.insert(entry.second.GetRef());
}

// The forms that the appearances of every other annotation show.
RefSet FormsOfOthers(Core& core, const ADP::Dictionary_AnnotationPtr& self)
{
    RefSet forms;
    for (const ADP::Dictionary_PagePtr& page : core.m_Pages) {
        if (page.IsEmpty() || page->annotations.IsEmpty())
            continue;
        for (const auto& item : *page->annotations) {
            // Without leaving out the annotation itself, its own forms would all look shared and
            // be copied for nothing.
            if (item.second.IsEmpty() || item.second.GetRef() == self.GetRef())
                continue;
            // The catch is per entry, so one damaged annotation does not stop the edit of another.
            // Forms gathered from it before the error stay in the set.
            try {
                const ADP::Dictionary_Annotation& other = LoadTyped(item.second);
                if (!other.ap.IsEmpty())
                    AddForms(LoadTyped(other.ap), forms);
            } catch (const Bastra::Errors&) {
                // An entry that is no readable annotation shows nothing.
            } catch (const std::bad_cast&) {
            }
        }
    }
    return forms;
}

FormPtr CopyOf(Core& core, const FormPtr& form)
{
    // The pin holds the source in memory while the copy is built from it.
    ADP::Memory::AutoLockPtr pin(form);
    FormPtr copy(new ADP::Stream_XObject_Form(LoadTyped(form)));
    core.m_Document.AddNewObject(copy);
    return copy;
}

} // namespace

void CheckAngle(double degrees)
{
    // NaN or an infinity would come out of the sine and cosine in Rotation as NaN and end up in
    // the stored Matrix.
    if (!std::isfinite(degrees))
        FOLVEX_THROW(ERR_WRONG_PARAM, degrees);
}

double ReducedFromAbove(double degrees)
{
    return degrees >= 360 ? std::fmod(degrees, 360.0) : degrees;
}

double Normalized(double degrees)
{
    // The remainder keeps the sign of the angle: -90 stays -90 and becomes 270 below, while 450
    // gives 90 at once.
    double value = std::fmod(degrees, 360.0);
    if (value < 0)
        value += 360;
    // A tiny negative remainder such as -1e-20 plus 360 rounds to exactly 360, which is outside
    // the range and so becomes 0.
    return value >= 360 ? 0 : value;
}

MatrixC2C Rotation(double degrees)
{
    const double radians = degrees * Pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return MatrixC2C(c, s, -s, c, 0, 0);
}

MatrixC2C FromArray(const ADP::Matrix6& m)
{
    return MatrixC2C(m[0], m[1], m[2], m[3], m[4], m[5]);
}

ADP::Matrix6 ToArray(const MatrixC2C& m)
{
    return {m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()};
}

RectAltC BoxOf(const ADP::Box4& box)
{
    return RectAltC(box[0], box[1], box[2], box[3]);
}

RectAltC CornerBox(const RectAltC& box, const MatrixC2C& m)
{
    const auto map = [&](double x, double y) {
        return std::make_pair(m.GetA() * x + m.GetC() * y + m.GetE(), m.GetB() * x + m.GetD() * y + m.GetF());
    };
    const auto p0 = map(box.GetX0(), box.GetY0());
    const auto p1 = map(box.GetX1(), box.GetY1());
    const auto p2 = map(box.GetX1(), box.GetY0());
    // A box maps to a parallelogram, and p3 lies opposite p2. For the box 0 0 2 1 under a quarter
    // turn, p0 is (0, 0), p1 (-1, 2) and p2 (0, 2), so p3 is (-1, 0) and the result -1 0 0 2.
    const std::pair<double, double> p3(p0.first + p1.first - p2.first, p0.second + p1.second - p2.second);
    double x0 = p0.first, y0 = p0.second, x1 = p0.first, y1 = p0.second;
    for (const auto& p : {p1, p2, p3}) {
        x0 = std::min(x0, p.first);
        y0 = std::min(y0, p.second);
        x1 = std::max(x1, p.first);
        y1 = std::max(y1, p.second);
    }
    return RectAltC(x0, y0, x1, y1);
}

MatrixC2US OntoRect(const RectAltC& box, const MatrixC2C& m, const RectAltUS& rect)
{
    const RectAltC turned = CornerBox(box, m);
    // S carries the unit square onto the turned box; its inverse followed by the second matrix
    // takes the box through the unit square onto the rectangle. Width and height scale separately,
    // so proportions can change.
    const Bastra::SimpleMatrix<ContentSpace, ContentSpace> s(turned.GetX1() - turned.GetX0(), 0, 0,
                                                             turned.GetY1() - turned.GetY0(), turned.GetX0(),
                                                             turned.GetY0());
    const MatrixC2C inverse(s.GetInverted());
    const Bastra::Matrix<ContentSpace, UserSpace> onto(rect.GetX1() - rect.GetX0(), 0, 0, rect.GetY1() - rect.GetY0(),
                                                       rect.GetX0(), rect.GetY0());
    return inverse * onto;
}

MatrixC2US PlaceOnRect(const RectAltC& box, const MatrixC2C& m, const RectAltUS& rect)
{
    return m * OntoRect(box, m, rect);
}

RectAltUS CentredOn(const RectAltC& box, const MatrixC2US& m, const RectAltUS& rect)
{
    const RectAltC moved = CornerBox(box, RetagMatrix<MatrixC2C>(m));
    // The size comes from the moved box and the centre from rect: a box 0 0 4 2 and a rect 10 10
    // 20 20 give dx 13, dy 14 and the result 13 14 17 16.
    const double dx = (rect.GetX0() + rect.GetX1()) / 2 - (moved.GetX0() + moved.GetX1()) / 2;
    const double dy = (rect.GetY0() + rect.GetY1()) / 2 - (moved.GetY0() + moved.GetY1()) / 2;
    return RectAltUS(moved.GetX0() + dx, moved.GetY0() + dy, moved.GetX1() + dx, moved.GetY1() + dy);
}

void TurnForm(const FormPtr& form, double degrees)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckAngle(degrees);
    ADP::Memory::AutoLockPtr pin(form);
    // An angle of 0 gives 360, reduced to 0 and so no turn; 90 gives 270; 450 gives -90, which is
    // the same turn as 270 and needs no reducing.
    const MatrixC2C turn = Rotation(ReducedFromAbove(360 - degrees));
    // Comes after the checks, so a refused call does not mark the form as changed.
    form.PrepareChange();
    form->Matrix = ToArray(FromArray(form->Matrix) * turn);
}

FormPtr CurrentForm(const ADP::Dictionary_Annotation& dict)
{
    if (dict.ap.IsEmpty())
        return FormPtr();
    const ADP::Dictionary_Appearance& ap = LoadTyped(dict.ap);
    if (!ap.N_Dictionary.IsEmpty()) {
        const auto& states = LoadTyped(ap.N_Dictionary).values;
        const auto on = states.find(ADP::Dictionary_Appearance::NAME_ON);
        // A state map without "On" gives an empty handle; neither "Off" nor the plain stream
        // stands in for it.
        return on == states.end() ? FormPtr() : on->second;
    }
    return ap.N_Stream;
}

void EditForms(Core& core, const ADP::Dictionary_AnnotationPtr& annotation, const std::function<void()>& markChange,
               const std::function<void(FormPtr& form)>& edit)
{
    const ADP::Dictionary_AppearancePtr apHandle = LoadTyped(annotation).ap;
    if (apHandle.IsEmpty())
        return;
    // Reading the annotations of all pages is costly, so it waits for the first form to edit and
    // is done once per call.
    bool othersRead = false;
    RefSet others;
    // A form shown twice by this annotation (N and D the same object, say)
    // is edited once.
    RefSet edited;
    const auto visit = [&](FormPtr& slot, const std::function<void()>& declareHolder) {
        if (slot.IsEmpty() || edited.count(slot.GetRef()))
            return;
        if (!othersRead) {
            others = FormsOfOthers(core, annotation);
            othersRead = true;
        }
        if (others.count(slot.GetRef())) {
            // Copied before the holder is declared, so a copy that fails leaves the slot and its
            // holder as they were.
            const FormPtr copy = CopyOf(core, slot);
            declareHolder();
            slot = copy;
        }
        // Records the form now in the slot, which may be the copy. Two slots naming one form
        // shared with another annotation therefore get a copy each, and each copy is edited once.
        edited.insert(slot.GetRef());
        // Only holders are declared changed here; the callback must declare the form itself, as
        // TurnForm does.
        edit(slot);
    };
    // A direct dictionary is stored inside its parent, so its change is declared there: from the
    // state map to the appearance dictionary, and from that to the annotation.
    const auto declareAp = [&] {
        if (apHandle.IsIndirect())
            apHandle.PrepareChange();
        else
            markChange();
    };
    ADP::Dictionary_Appearance& ap = *apHandle;
    const std::pair<FormPtr*, ADP::Dictionary_AppearanceStatesPtr*> slots[] = {
        {&ap.N_Stream, &ap.N_Dictionary}, {&ap.R_Stream, &ap.R_Dictionary}, {&ap.D_Stream, &ap.D_Dictionary}};
    for (const auto& slot : slots) {
        if (!slot.second->IsEmpty()) {
            const ADP::Dictionary_AppearanceStatesPtr states = *slot.second;
            const auto declareStates = [&] {
                if (states.IsIndirect())
                    states.PrepareChange();
                else
                    declareAp();
            };
            // States under other names are neither copied nor edited.
            for (const char* name : {ADP::Dictionary_Appearance::NAME_ON, ADP::Dictionary_Appearance::NAME_OFF}) {
                auto& values = states->values;
                const auto found = values.find(name);
                if (found != values.end())
                    visit(found->second, declareStates);
            }
        } else {
            visit(*slot.first, declareAp);
        }
    }
}

} // namespace TurnedAppearance
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
