/*
 * Lays out, writes and patches the content streams that draw form fields. A new stream takes its
 * box, border and text style from the layout and its fonts from a copy of the form's resources,
 * and is then written in one step. An existing stream is instead parsed into operators, changed in
 * that list and serialised back, and is left untouched when no operator matched. The per-stream
 * patches have the shape of the callback that the walk over a widget's appearances expects, so a
 * caller can bind one and run it over them. Both ways check that the object really is a form
 * before marking it modified.
 */
#include "Folvex/DAL/Forms/FieldStreamSupport.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/CloneResources.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Values/LoadTyped.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
using namespace ADP::Content;

// cs counts as well as the colour operators, because choosing a colour space resets the colour to
// that space's initial value: a colour set before it no longer reaches the text.
bool IsFillColor(const Operator& op)
{
    switch (op.m_Type) {
    case OperatorType_cs: case OperatorType_sc: case OperatorType_scn: case OperatorType_g: case OperatorType_rg:
    case OperatorType_k:
        return true;
    default:
        return false;
    }
}

// The backward search for a text colour must not cross these. A colour set before a painting
// operator also fills that shape, so replacing it would recolour the background, and Q restores an
// earlier graphics state, so a colour set before it may no longer be in force.
bool IsBoundary(const Operator& op)
{
    return op.IsPathPaintingOperator() || op.m_Type == OperatorType_Q || op.m_Type == OperatorType_gs ||
           op.m_Type == OperatorType_Do || op.m_Type == OperatorType_BI_ID_EI;
}

// An appearance entry whose object the document uses as another class (a
// font, say) cannot be read or rewritten as a form: the edit fails as the
// damaged structure it is, and the object stays as it was.
void RequireForm(const FormPtr& form)
{
    try {
        // Called just for its cast: a failing one throws std::bad_cast, which becomes the
        // structure error here.
        form.Get();
    } catch (const std::bad_cast&) {
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
}

// The stream's operators, or false while its data are still encoded. The
// stream is pinned while it is read; the patches that follow write it
// through its handle, which loads it again should it have been swapped out.
bool Load(Core& core, const FormPtr& form, Operators& ops)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    RequireForm(form);
    const ADP::Memory::AutoLockPtr pin(form);
    if (form->keptEntries.Get("Filter"))
        return false;
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(form->data), core.m_Document.GetFormat().version,
                       false, ops);
    return true;
}

void Save(Core& core, const FormPtr& form, Operators& ops)
{
    // Serialised before the stream is marked or assigned, so an exception here leaves it as it
    // was.
    const std::string text = WriteFieldContent(core, ops);
    MarkModified(form);
    form->data = text;
}

// Applies the change to every Tf, not just the first, since a stream may select its font several
// times.
bool PatchTf(Core& core, const FormPtr& form, const std::function<void(Operator_Tf&)>& change)
{
    Operators ops;
    if (!Load(core, form, ops))
        return false;
    bool found = false;
    for (Operator* op : ops)
        if (op->m_Type == OperatorType_Tf) {
            change(*static_cast<Operator_Tf*>(op));
            found = true;
        }
    if (found)
        Save(core, form, ops);
    return found;
}

} // namespace

FieldLayout ReadFieldLayout(const FormField& field)
{
    field.Validate();
    FieldLayout layout;
    const RectAltUS rect = field.GetRect();
    const double w = rect.GetX1() - rect.GetX0();
    const double h = rect.GetY1() - rect.GetY0();
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    // The layout returned keeps its defaults, with drawable false.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return layout;
    layout.drawable = true;
    layout.box = TurnFieldBox(w, h, field.GetRotation());
    const double W = layout.box.x1 - layout.box.x0;
    const double H = layout.box.y1 - layout.box.y0;
    // Measured on the turned box. A width of 15 on a 100 by 20 box becomes 10, where opposite
    // borders just meet; a negative width becomes 0.
    layout.border = std::max(0.0, std::min(field.GetBorderWidth(), std::min(W, H) * 0.5));
    layout.text = field.GetTextStyle();
    return layout;
}

// A pure move is no change: from 10 10 110 30 to 50 50 150 70 the size stays 100 by 20, so the
// result is false.
bool RectSizeChanges(const RectAltUS& old, const RectAltUS& rect)
{
    const Bastra::Size<UserSpace> before(old.GetX1() - old.GetX0(), old.GetY1() - old.GetY0());
    const Bastra::Size<UserSpace> after(rect.GetX1() - rect.GetX0(), rect.GetY1() - rect.GetY0());
    return before != after;
}

ADP::Dictionary_ResourcePtr FieldStreamResources(const ADP::Dictionary_InteractiveFormPtr& form)
{
    // Without form resources a new stream still gets its own, empty,
    // dictionary: a stream without /Resources draws with its holder's, which
    // some readers take from the page.
    if (form.IsEmpty() || form->defaultResources.IsEmpty())
        return ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
    return CloneResources(form->defaultResources);
}

ADP::Dictionary_ResourcePtr FieldTextResources(Core& core, const ADP::Dictionary_InteractiveFormPtr& form,
                                               const FormField::TextStyle& text, bool temporary)
{
    const ADP::Dictionary_ResourcePtr resources = FieldStreamResources(form);
    // The font is added to this stream's resources, under the name its Tf will use. A font the
    // form already has came with the copy.
    if (!text.inForm)
        resources->font.values[text.fontName] =
            temporary ? core.TemporaryStdFontADP(text.standard) : core.AddStdFontResADP(text.standard);
    return resources;
}

void WriteFieldStream(const FormPtr& form, const FieldStreamBox& box, const ADP::Dictionary_ResourcePtr& resources,
                      const std::string& content)
{
    RequireForm(form);
    MarkModified(form);
    ADP::Stream_XObject_Form& target = *form;
    target.BBox = {{box.x0, box.y0, box.x1, box.y1}};
    target.Matrix = box.matrix;
    target.Resources = resources;
    // The new content is plain text; with the old filter entries left in place a reader would try
    // to decode it.
    target.keptEntries.Erase("Filter");
    target.keptEntries.Erase("DecodeParms");
    target.data = content;
}

// Streams patched before one returns false keep their changes; nothing is rolled back.
bool PatchWidgetStreams(const FieldPtr& widget, const std::function<bool(const FormPtr&)>& patch)
{
    if (widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // An object the document holds as another class is damaged structure.
    const ADP::Dictionary_AppearancePtr ap = LoadTyped(widget).appearance;
    if (ap.IsEmpty())
        return true;
    const ADP::Memory::AutoLockPtr pin(ap);
    LoadTyped(ap);
    for (const auto& pair : {std::make_pair(ap->N_Stream, ap->N_Dictionary),
                             std::make_pair(ap->R_Stream, ap->R_Dictionary),
                             std::make_pair(ap->D_Stream, ap->D_Dictionary)}) {
        // A state dictionary takes precedence over a single stream, and states without a stream
        // are passed over.
        if (!pair.second.IsEmpty()) {
            for (const auto& entry : LoadTyped(pair.second).values)
                if (!entry.second.IsEmpty() && !patch(entry.second))
                    return false;
        } else if (!pair.first.IsEmpty() && !patch(pair.first)) {
            return false;
        }
    }
    return true;
}

bool PatchStreamFontName(Core& core, const FormPtr& form, const std::string& name)
{
    return PatchTf(core, form, [&](Operator_Tf& tf) { tf.m_FontName = name; });
}

bool PatchStreamFontSize(Core& core, const FormPtr& form, double size)
{
    // Tested before the stream is read, unlike the component count in PatchStreamFillColor.
    if (!std::isfinite(size))
        FOLVEX_THROW(ERR_WRONG_PARAM, size);
    return PatchTf(core, form, [&](Operator_Tf& tf) { tf.m_FontSize = size; });
}

// Walks back from each TJ to the nearest fill colour, boundary or earlier TJ. For f BT Tf TJ the
// search passes Tf and BT, stops at f and inserts the colour between f and BT. For BT g TJ TJ the
// first TJ gets g replaced, and the second stops at the first.
bool PatchStreamFillColor(Core& core, const FormPtr& form, const RawColor& color)
{
    Operators ops;
    const bool loaded = Load(core, form, ops);
    if (color.size() != 1 && color.size() != 3 && color.size() != 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(color.size()));
    if (!loaded)
        return false;
    // Builds a new operator on each call, since every place in the list needs its own object.
    const auto make = [&] { return FormField::CreateColorOp(false, color, 1.0); };
    bool changed = false;
    for (auto it = ops.begin(); it != ops.end(); ++it) {
        if ((*it)->m_Type != OperatorType_TJ)
            continue;
        // A TJ at the very start has nothing before it to search, and std::prev of begin would be
        // invalid.
        if (it == ops.begin()) {
            ops.insert(it, make());
            changed = true;
            continue;
        }
        // Overwritten at each BT passed, so it ends at the one closest to the boundary; end()
        // means none was met, and the colour then goes right after the boundary.
        auto textObject = ops.end();
        for (auto back = std::prev(it);; --back) {
            Operator* op = *back;
            if (IsFillColor(*op)) {
                *back = make();
                // The list holds plain pointers, so the operator just replaced has to be freed by
                // hand.
                delete op;
                changed = true;
                break;
            }
            if (IsBoundary(*op)) {
                // Before the text object's BT: nothing may come between a
                // path and its painting.
                ops.insert(textObject != ops.end() ? textObject : std::next(back), make());
                changed = true;
                break;
            }
            // An earlier TJ was handled in a previous round, and no colour lies between the two,
            // so the same colour governs both.
            if (op->m_Type == OperatorType_TJ)
                break;
            if (op->m_Type == OperatorType_BT)
                textObject = back;
            if (back == ops.begin())
                break;
        }
    }
    if (changed)
        Save(core, form, ops);
    return changed;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
