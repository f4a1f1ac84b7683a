// The samples of an image XObject whose data in memory may still carry a
// lossy codec. A JPEG or JPEG 2000 image copied from another document keeps
// its own bytes and /Filter until the copy is saved (decoding and encoding
// it again would lose quality at every copy); whoever reads its samples
// before then decodes a copy of it, as reading it from its file would.
#pragma once

#include <memory>

#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The handle's image, loaded; one whose /Filter still names DCTDecode or
// JPXDecode is decoded into a typed copy, held by decoded, which the result
// then refers to (its colour space and depth those the codec gives, its
// filter entries off). The document's own image stays as it is. Data that
// do not decode fail as the codec fails (damaged data that the document
// kept as stored when it loaded them fail again). Other filters left on the
// data, and a direct image, are given as they are, for the caller to
// refuse.
const ADP::Stream_XObject_Image& ImageWithSamples(const ADP::Stream_XObject_ImagePtr& handle,
                                                  std::shared_ptr<const ADP::Stream_XObject_Image>& decoded);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
