// The steps the generated appearances of every field kind share: the
// layout of a stream that shows text (its text: FieldText.h), its
// resources, writing a built stream all at once, and patching a new font
// name, size or text colour into streams. (A field's value along its chain:
// FieldValueChain.h.)
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Forms/ScaleRotateFitMatrix.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// What a generated stream that shows text is drawn from: the turned box,
// the border width capped at half the box's smaller side, and the text
// style (FormField::GetTextStyle). A damaged widget rectangle (empty,
// inverted, not finite) is not drawable: its stream is empty, with an
// empty box, so that one bad widget never stops a page.
struct FieldLayout
{
    bool drawable = false;
    FieldStreamBox box;
    double border = 0.0;
    FormField::TextStyle text;
};
FieldLayout ReadFieldLayout(const FormField& field);

// A copy of the form's /DR, or new empty resources without one.
ADP::Dictionary_ResourcePtr FieldStreamResources(const ADP::Dictionary_InteractiveFormPtr& form);
// The same, also holding the font the text names: a standard font /DR
// lacks is the document's own dictionary of it (made on first use), or,
// for a stream the document never holds (temporary), the core's temporary
// one, so that drawing never changes the document.
ADP::Dictionary_ResourcePtr FieldTextResources(Core& core, const ADP::Dictionary_InteractiveFormPtr& form,
                                               const FormField::TextStyle& text, bool temporary);

// Whether the new rectangle gives the widget another width or height
// (exact comparison). Both sizes are taken as Bastra::Size: a negative or
// non-finite width or height of the old or the new rectangle is
// Bastra::wrongParam, so that a setter fails before it writes.
bool RectSizeChanges(const RectAltUS& old, const RectAltUS& rect);

// Writes what was built into the stream: BBox, Matrix, Resources and the
// content, whose data are then plain (filters dropped). A stream the
// document holds as an object of another class: ERR_PDF_STRUCTURE.
void WriteFieldStream(const ADP::Stream_XObject_FormPtr& form, const FieldStreamBox& box,
                      const ADP::Dictionary_ResourcePtr& resources, const std::string& content);

// Calls patch for every stream of the widget's /AP (N, R, D; a state
// dictionary's streams in name order) until one returns false. A widget
// without /AP counts as patched; an empty handle is ERR_WRONG_PARAM. A
// stream the document holds as an object of another class, here and in
// the patches below: ERR_PDF_STRUCTURE.
bool PatchWidgetStreams(const ADP::Dictionary_InteractiveForm_FieldPtr& widget,
                        const std::function<bool(const ADP::Stream_XObject_FormPtr&)>& patch);
// Every Tf gets the name (or the size); false, nothing written, without a
// Tf or while the data are still encoded. Any finite size is set, 0
// (automatic) and negative ones included; a size that is not finite is
// ERR_WRONG_PARAM with the size.
bool PatchStreamFontName(Core& core, const ADP::Stream_XObject_FormPtr& form, const std::string& name);
bool PatchStreamFontSize(Core& core, const ADP::Stream_XObject_FormPtr& form, double size);
// The fill colour governing each TJ is replaced, or the colour inserted
// before the TJ's text object after the last boundary (a painting
// operator, Q, gs, Do or an inline image: never inside a path). False,
// nothing written, when nothing was found. 1, 3 or 4 components, else
// ERR_WRONG_PARAM with the count, once the stream was read and before
// anything changed.
bool PatchStreamFillColor(Core& core, const ADP::Stream_XObject_FormPtr& form, const RawColor& color);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
