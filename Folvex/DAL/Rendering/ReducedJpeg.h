// A JPEG-coded image XObject drawn at a half or less of its size, decoded
// straight at a fraction of its size when it is drawn (the codec's 1/2, 1/4
// or 1/8 scale, keeping at least one sample a device pixel) instead of
// loaded whole: a photograph of many megapixels drawn as a thumbnail never
// holds its full samples. The same cache keeps the images whose data in
// memory still carry their codec, decoded whole, while a Render call lasts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <agg_trans_affine.h>

#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/COS/ObjID.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// The reduced images a renderer decoded last, so that an image drawn small
// again and again (a logo on every tile of a pattern) is decoded once per
// scale.
class ReducedJpegCache
{
public:
    // The image of the handle with its samples decoded at the fraction of
    // its size the matrix allows, Width and Height those of the samples,
    // and its filter entries taken off; a copy of the document's typed
    // image, which stays unloaded. Null (the image is then drawn as loaded)
    // for an image already loaded, one not coded by DCTDecode alone, a
    // mask, an image with a mask, an Indexed image, a depth other than 8,
    // one drawn too large for any reduction, or data the codec refuses (the
    // full load then reports what is wrong). An image decoded earlier at
    // the same scale from the same document is handed out again.
    std::shared_ptr<const ADP::Stream_XObject_Image> Get(Core& core, const ADP::Stream_XObject_ImagePtr& handle,
                                                         const agg::trans_affine& ctm);
    // The image of the handle decoded whole, when its data in memory still
    // carry a lossy codec (a JPEG copied from another document keeps its
    // own bytes until it is saved): a decoded copy of the document's typed
    // image (see ImageWithSamples), kept like the reduced ones so that an
    // image drawn again is decoded once. Null for an image that holds its
    // samples; data that do not decode fail, and give null when drawn again
    // in the same call.
    std::shared_ptr<const ADP::Stream_XObject_Image> GetWhole(const ADP::Stream_XObject_ImagePtr& handle);
    // Forgets every image, when a Render call ends: entries name their
    // document by its address, which another document opened later may
    // take.
    void Clear() { m_Entries.clear(); }
    bool Empty() const { return m_Entries.empty(); }

private:
    struct Entry
    {
        const ADP::Document* document = nullptr;
        COS::ObjID id;
        std::uint32_t width = 0;  // the image's own size
        std::uint32_t height = 0;
        unsigned denominator = 1; // 0: not reducible; 1: decoded whole
        std::shared_ptr<const ADP::Stream_XObject_Image> image;
    };
    std::vector<Entry> m_Entries; // the last used last
};

// The codec's scale for an image of width x height drawn under the matrix:
// 8, 4 or 2 when the image is drawn at least that many times smaller than
// its size on both axes (the down-sampling factors of kept 1), else 1.
unsigned ReducedJpegDenominator(const agg::trans_affine& ctm, std::uint32_t width, std::uint32_t height);

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
