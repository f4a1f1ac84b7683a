// Decoding an image XObject that still carries a lossy codec, on a copy.
#include "Folvex/DAL/Images/ImageWithSamples.h"

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/LossyCodecs.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

const ADP::Stream_XObject_Image& ImageWithSamples(const ADP::Stream_XObject_ImagePtr& handle,
                                                  std::shared_ptr<const ADP::Stream_XObject_Image>& decoded)
{
    decoded.reset();
    const ADP::Stream_XObject_Image& image = ADP::TreeNodes::Load(handle);
    if (!COS::NamesLossyCodec(image.keptEntries.Get("Filter")))
        return image;
    // A direct image has no document to decode it with.
    ADP::Document* const document = handle.GetRef()->document;
    if (document == nullptr)
        return image;
    const COS::ObjectPtr object = image.SaveSerialize();
    document->GetCOSDocument()->DecodeIndirectObject(*object);
    std::shared_ptr<ADP::Stream_XObject_Image> copy = std::make_shared<ADP::Stream_XObject_Image>(*document, object);
    // A filter the chain could not undo leaves bytes that are no samples.
    if (copy->keptEntries.Get("Filter"))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    decoded = std::move(copy);
    return *decoded;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
