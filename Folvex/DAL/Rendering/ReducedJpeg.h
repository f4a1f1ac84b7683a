// A JPEG-coded image XObject drawn at a half or less of its size, decoded
// straight at a fraction of its size when it is drawn (the codec's 1/2, 1/4
// or 1/8 scale, no coarser than the down-sampling the drawing applies
// anyway) instead of loaded whole: a photograph of many megapixels drawn as
// a thumbnail never holds its full samples.
#pragma once

#include <memory>

#include <agg_trans_affine.h>

#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// The image of the handle with its samples decoded at the fraction of its
// size the matrix allows, Width and Height those of the samples, and its
// filter entries taken off; a copy of the document's typed image, which
// stays unloaded. Null (the image is then drawn as loaded) for an image
// already loaded, one not coded by DCTDecode alone, a mask, an image with a
// mask, a depth other than 8, one drawn too large for any reduction, or
// data the codec refuses (the full load then reports what is wrong).
std::unique_ptr<ADP::Stream_XObject_Image> ReducedJpegImage(Core& core, const ADP::Stream_XObject_ImagePtr& handle,
                                                            const agg::trans_affine& ctm);

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
