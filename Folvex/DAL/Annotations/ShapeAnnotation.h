// The base of the shape annotations, squares and circles: a shape inside
// the annotation rectangle, stroked in the border colour (/C) and filled
// with the interior colour (/IC). A cloudy border keeps a margin around
// /Rect that the rectangle operations add and remove; the inner indent
// (/RD) and the border effect (/BE) can be read and changed. The kinds
// add their own drawing.
#pragma once

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/BorderGeometry.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ShapeAnnotation : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<ShapeAnnotation> Ptr;
    typedef enum ADP::Dictionary_BorderEffect::S BorderEffect;

    ~ShapeAnnotation() override;

    // /Rect grown by the cloud margin (intensity x border width x 7, a
    // width of 0 counting as 1) when the border is cloudy.
    RectAltUS GetRect() const override;
    // The rectangle shrunk by the cloud margin; one smaller than twice the
    // margin collapses to its centre.
    void SetRect(const RectAltUS& rect) override;

    BorderEffect GetBorderEffect() const;
    // None or Cloudy (another value has no PDF name: ERR_WRONG_PARAM with
    // it); always writes and dates the change.
    void SetBorderEffect(const BorderEffect effect);
    double GetBorderEffectIntensity() const;
    // 0..2 (else ERR_WRONG_PARAM with it); always writes and dates.
    void SetBorderEffectIntensity(const double intensity);

    // -1 in all four without /RD; an /RD wider or higher than /Rect is
    // ERR_INCONSISTENCY.
    InnerIndent GetInnerIndent() const;
    // The same check (and finite values) first, so a refused indent keeps
    // the appearance; then /AP, drawn for the old indent, removed and /RD
    // rewritten as a direct array.
    void SetInnerIndent(const InnerIndent indent);

    // /IC of 1, 3 or 4 components; anything else is the absent colour.
    ColorRGB GetInteriorColor() const;
    void SetInteriorColor(const ColorRGB& color);

protected:
    // Wraps an annotation of the kind; another subtype is ERR_WRONG_PARAM
    // with its number.
    ShapeAnnotation(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core,
                    Type kind);
    // A new annotation of the kind: the keys of the markup base (opacity 1),
    // nothing more.
    ShapeAnnotation(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                    Type kind, const RectAltUS& rect, const std::wstring& name);

    // The start of a drawing without an appearance: the present colours
    // ("G"/"RG", "g"/"rg"), "w" unless the width is 1, "d" for a dash
    // pattern.
    static void AppendShapeStyle(ADP::Content::Operators& operators, const ColorRGB& border,
                                 const ColorRGB& interior, double width, const LineDashPattern& dash);
    // Fill alone without a border colour, stroke alone without an interior
    // colour, else both.
    static ADP::Content::Operator* ShapePaintOperator(const ColorRGB& border, const ColorRGB& interior);

private:
    const ADP::Dictionary_Annotation::SquareAndCircle& Keys() const;
    ADP::Dictionary_Annotation::SquareAndCircle& KeysForChange() const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
