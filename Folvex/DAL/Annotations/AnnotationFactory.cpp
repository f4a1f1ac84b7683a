/*
 * Turns an annotation dictionary into an object of the class that fits its subtype. The subtype
 * read from the loaded dictionary alone decides: first a subtype the library does not know, then
 * the kinds with a class of their own, then the general markup class, and last the plain
 * Annotation. A caller therefore gets an object for any subtype, and an error for a missing
 * argument.
 */
#include "Folvex/DAL/Annotations/Annotation.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/Caret.h"
#include "Folvex/DAL/Annotations/Circle.h"
#include "Folvex/DAL/Annotations/FileAttachment.h"
#include "Folvex/DAL/Annotations/FreeText.h"
#include "Folvex/DAL/Annotations/Highlight.h"
#include "Folvex/DAL/Annotations/Ink.h"
#include "Folvex/DAL/Annotations/Line.h"
#include "Folvex/DAL/Annotations/Link.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Annotations/Movie.h"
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
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Each path either throws or returns a new object, so the result is never null. The constructors
// take the annotation, page and core in the reverse order of the parameters here. A class for a
// further subtype needs its own branch above the markup test near the end.
Annotation::Ptr Annotation::Create(const Core::Ptr core, const ADP::Dictionary_PagePtr page,
                                   const ADP::Dictionary_AnnotationPtr annotation)
{
    // The three arguments are checked before the dictionary is loaded. A null core, an empty page
    // and an empty annotation give the same code, so a caller cannot tell them apart by it.
    if (!core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Dictionary_Annotation& dict = LoadTyped(annotation);
    // A subtype the library does not know, or a kind without a class of
    // its own yet, is carried generically: listing a page never fails on
    // one annotation's kind.
    if (!dict.otherSubtype.empty())
        return Ptr(new Annotation(annotation, page, core));
    // From here on one value is compared with distinct constants, so the order of these branches
    // does not matter among themselves. Text is the one whose class has quite another name.
    if (dict.subtype == Type::Text)
        return Ptr(new StickyNote(annotation, page, core));
    if (dict.subtype == Type::Caret)
        return Ptr(new Caret(annotation, page, core));
    if (dict.subtype == Type::Circle)
        return Ptr(new Circle(annotation, page, core));
    if (dict.subtype == Type::FileAttachment)
        return Ptr(new FileAttachment(annotation, page, core));
    if (dict.subtype == Type::FreeText)
        return Ptr(new FreeText(annotation, page, core));
    if (dict.subtype == Type::Stamp)
        return Ptr(new Stamp(annotation, page, core));
    if (dict.subtype == Type::Watermark)
        return Ptr(new Watermark(annotation, page, core));
    if (dict.subtype == Type::Line)
        return Ptr(new Line(annotation, page, core));
    if (dict.subtype == Type::Polygon)
        return Ptr(new Polygon(annotation, page, core));
    if (dict.subtype == Type::PolyLine)
        return Ptr(new PolyLine(annotation, page, core));
    if (dict.subtype == Type::Ink)
        return Ptr(new Ink(annotation, page, core));
    if (dict.subtype == Type::Highlight)
        return Ptr(new Highlight(annotation, page, core));
    if (dict.subtype == Type::Underline)
        return Ptr(new Underline(annotation, page, core));
    if (dict.subtype == Type::Squiggly)
        return Ptr(new Squiggly(annotation, page, core));
    if (dict.subtype == Type::StrikeOut)
        return Ptr(new StrikeOut(annotation, page, core));
    if (dict.subtype == Type::Link)
        return Ptr(new Link(annotation, page, core));
    if (dict.subtype == Type::Popup)
        return Ptr(new Popup(annotation, page, core));
    if (dict.subtype == Type::PrinterMark)
        return Ptr(new PrinterMark(annotation, page, core));
    if (dict.subtype == Type::Square)
        return Ptr(new Square(annotation, page, core));
    if (dict.subtype == Type::Sound)
        return Ptr(new Sound(annotation, page, core));
    if (dict.subtype == Type::Movie)
        return Ptr(new Movie(annotation, page, core));
    if (dict.subtype == Type::Screen)
        return Ptr(new Screen(annotation, page, core));
    if (dict.subtype == Type::ThreeD)
        return Ptr(new ThreeD(annotation, page, core));
    if (dict.subtype == Type::TrapNet)
        return Ptr(new TrapNet(annotation, page, core));
    // Has to stay below the branches for single kinds. A highlight, for instance, is markup too,
    // and tested here first it would become a MarkupAnnotation instead of a Highlight.
    if (ADP::Dictionary_Annotation::IsMarkup(dict.subtype))
        return Ptr(new MarkupAnnotation(annotation, page, core));
    // A known subtype that has no branch above and is not markup ends here as a plain Annotation,
    // not as an error.
    return Ptr(new Annotation(annotation, page, core));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
