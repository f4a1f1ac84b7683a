// Whether Color is the colour type a target of the model paints in: gray8
// for gray, rgba8 for RGB, cmyka8 for CMYK. Painting code instantiated for
// one colour type throws boost::bad_any_cast for a target of another model,
// as for a colour taken in the wrong type.
#pragma once

#include <type_traits>

#include <agg_color_gray.h>
#include <agg_color_rgba.h>
#include <boost/any.hpp>
#include <boost/throw_exception.hpp>

#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Rendering/AGG/ColorCMYKA.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

template <class Color>
bool IsColorTypeOf(ColorModel model)
{
    return model == ColorModel::Gray  ? std::is_same<Color, agg::gray8>::value
           : model == ColorModel::RGB ? std::is_same<Color, agg::rgba8>::value
                                      : std::is_same<Color, AGG::cmyka8>::value;
}

template <class Color>
void CheckColorTypeOf(ColorModel model)
{
    if (!IsColorTypeOf<Color>(model))
        boost::throw_exception(boost::bad_any_cast());
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
