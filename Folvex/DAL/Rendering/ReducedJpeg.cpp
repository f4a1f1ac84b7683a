#include "Folvex/DAL/Rendering/ReducedJpeg.h"

#include <cstdint>

#include "Folvex/COS/Store/ReducedImageDecoding.h"
#include "Folvex/DAL/Rendering/ImagePreparation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

std::unique_ptr<ADP::Stream_XObject_Image> ReducedJpegImage(Core& core, const ADP::Stream_XObject_ImagePtr& handle,
                                                            const agg::trans_affine& ctm)
{
    if (handle.IsEmpty() || handle.IsLoaded() || !handle.IsIndirect())
        return nullptr;
    try
    {
        const COS::ObjectPtr object = core.m_Document.GetCOSObject(handle.GetObjID(), false);
        if (!object || object->kind != COS::Object::Type::Stream)
            return nullptr;
        std::unique_ptr<ADP::Stream_XObject_Image> image(new ADP::Stream_XObject_Image(core.m_Document, object));
        if (image->ImageMask || !image->Mask_Image.IsEmpty() || !image->Mask_Array.empty() || !image->SMask.IsEmpty() ||
            image->BitsPerComponent != 8 || image->ColorSpace.IsEmpty())
            return nullptr;
        // The largest scale that keeps at least the samples the
        // down-sampling keeps.
        const DownSamplingFactors factors = ImageDownSamplingFactors(ctm, image->Width, image->Height);
        unsigned denominator = 8;
        while (denominator > 1 && (factors.x < denominator || factors.y < denominator))
            denominator /= 2;
        if (denominator == 1)
            return nullptr;
        std::uint32_t width = 0, height = 0;
        if (!COS::DecodeReducedImage(core.m_Document.GetCOSDocument().get(), *object, denominator, width, height))
            return nullptr;
        // A JPEG of another size than its dictionary's is read the usual
        // way, which holds it to the dictionary's size.
        if (width != ReducedSize(image->Width, denominator) || height != ReducedSize(image->Height, denominator))
            return nullptr;
        image->data.swap(object->valueText);
        for (const char* key : {"Filter", "DecodeParms", "DecodeParams"})
            image->keptEntries.Erase(key);
        image->Width = width;
        image->Height = height;
        return image;
    }
    catch (const Bastra::Errors&)
    {
        return nullptr;
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
