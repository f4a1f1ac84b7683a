// A square annotation: a rectangle drawn inside its annotation rectangle,
// with the colours, border effect and inner indent of every shape
// annotation; an annotation without an appearance stream is drawn from
// its keys.
#pragma once

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/ShapeAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Square : public ShapeAnnotation
{
public:
    typedef boost::shared_ptr<Square> Ptr;

    // Another subtype than Square is ERR_WRONG_PARAM with its number.
    Square(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new square: the keys of the markup base (opacity 1), nothing more;
    // no appearance stream.
    Square(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
           const RectAltUS& rect, const std::wstring& name);
    ~Square() override;

    // The rectangle inside the border width, stroked in /C and filled in
    // /IC; neither colour draws nothing (false).
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
