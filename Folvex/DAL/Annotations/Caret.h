// A caret annotation: a mark where text is to be inserted, optionally with
// a paragraph symbol (/Sy P). Its appearance is the caret template "P" of
// the data folder when the symbol is there, else an empty form.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Caret : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<Caret> Ptr;

    // Another subtype than Caret is ERR_WRONG_PARAM with its number.
    Caret(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new caret: the keys of the markup base (opacity 1), /Sy P with the
    // symbol, and /AP << /N form >> built by CreateAppStm. The symbol's
    // template is read before anything is written, so a missing one leaves
    // the dictionary untouched.
    Caret(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
          const RectAltUS& rect, bool paragraphSymbol, const std::wstring& name);
    ~Caret() override;

    // A new registered form (not stored in /AP): the symbol template's
    // operators over its MediaBox, or nothing over [0 0 1 1]; "GS0" first
    // when the opacity is not exactly 1 (outside 0..1 or not finite:
    // ERR_WRONG_PARAM with it).
    ADP::Stream_XObject_FormPtr CreateAppStm(const bool paragraphSymbol, const double opacity,
                                             const Appearance appearance) const;

    // The rectangle inside /RD: (x0 + r0, y0 + r1, x1 - r2, y1 - r3); the
    // rectangle itself without /RD, or when the inset one is empty or
    // inverted.
    RectAltUS GetInnerRect() const;

    bool GetHasParagraphSymbol() const;
    // A change removes /AP (drawing then comes from RenderMissing), writes
    // /Sy and dates the change; the current value changes nothing.
    void SetHasParagraphSymbol(const bool paragraphSymbol);

    // The symbol template stretched onto the rectangle; nothing (false)
    // without the symbol.
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

private:
    struct Drawing;
    Caret(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
          const RectAltUS& rect, bool paragraphSymbol, const std::wstring& name,
          const boost::shared_ptr<Drawing>& drawing);
    // The symbol's operators and box for the appearance, or none.
    static boost::shared_ptr<Drawing> LoadDrawing(bool paragraphSymbol, Appearance appearance);
    ADP::Stream_XObject_FormPtr MakeForm(Drawing& drawing, double opacity) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
