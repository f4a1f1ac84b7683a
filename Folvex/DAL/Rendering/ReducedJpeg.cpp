#include "Folvex/DAL/Rendering/ReducedJpeg.h"

#include <algorithm>

#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/LossyCodecs.h"
#include "Folvex/COS/Store/ReducedImageDecoding.h"
#include "Folvex/COS/Store/StreamDecoding.h"
#include "Folvex/DAL/Images/ImageWithSamples.h"
#include "Folvex/DAL/Rendering/ImagePreparation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// Reduced images kept per renderer.
const std::size_t MaxEntries = 4;

// Whether the /Filter entry names DCTDecode alone (directly or as the one
// element of an array).
bool OnlyDct(const COS::ConstObjectPtr& filter)
{
    if (filter && filter->kind == COS::Object::Type::Array && filter->arrayItems.Size() == 1)
        return OnlyDct(filter->arrayItems[0]);
    return filter && filter->kind == COS::Object::Type::Name && filter->valueText == "DCTDecode";
}

} // namespace

unsigned ReducedJpegDenominator(const agg::trans_affine& ctm, std::uint32_t width, std::uint32_t height)
{
    // Factors of the whole minification rather than three quarters of it:
    // the codec's reduction is what makes large photographs drawn small
    // fast, and a coarser one would decode most of them whole again.
    // The codec's reduced scales average each 8 x 8 block down, as the
    // drawing's resampling would: an image drawn at half its size or less
    // keeps at least one sample a device pixel.
    const DownSamplingFactors factors = ImageDownSamplingFactors(ctm, width, height, 1.0);
    unsigned denominator = 8;
    while (denominator > 1 && (factors.x < denominator || factors.y < denominator))
        denominator /= 2;
    return denominator;
}

std::shared_ptr<const ADP::Stream_XObject_Image> ReducedJpegCache::Get(Core& core,
                                                                       const ADP::Stream_XObject_ImagePtr& handle,
                                                                       const agg::trans_affine& ctm)
{
    // The size it is drawn at alone decides, whether or not the image is in
    // memory already: the same image never draws with the codec's samples
    // one time and with averaged ones another.
    if (handle.IsEmpty() || !handle.IsIndirect())
        return nullptr;
    const COS::ObjID id = handle.GetObjID();
    const auto found = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& entry) {
        return entry.document == &core.m_Document && entry.id == id;
    });
    Entry entry;
    if (found != m_Entries.end())
    {
        entry = *found;
        m_Entries.erase(found);
        if (entry.denominator == 0)
        {
            m_Entries.push_back(entry);
            return nullptr;
        }
        const unsigned denominator = ReducedJpegDenominator(ctm, entry.width, entry.height);
        if (denominator == entry.denominator || denominator == 1)
        {
            m_Entries.push_back(entry);
            return denominator == 1 ? nullptr : entry.image;
        }
    }
    entry.document = &core.m_Document;
    entry.id = id;
    entry.denominator = 0;
    entry.image.reset();
    try
    {
        // The dictionary first: only a JPEG drawn small enough is read
        // with its data.
        COS::ObjectPtr skeleton;
        if (!core.m_Document.GetCOSObjectSkeleton(id, skeleton).empty() || !skeleton ||
            skeleton->kind != COS::Object::Type::Stream)
            return nullptr;
        std::unique_ptr<ADP::Stream_XObject_Image> image(new ADP::Stream_XObject_Image(core.m_Document, skeleton));
        entry.width = image->Width;
        entry.height = image->Height;
        const unsigned denominator = ReducedJpegDenominator(ctm, image->Width, image->Height);
        if (denominator == 1)
            return nullptr; // Drawn too large now; a smaller drawing may reduce it.
        std::uint32_t width = 0, height = 0;
        COS::ObjectPtr object;
        if (OnlyDct(image->keptEntries.Get("Filter")) && !image->ImageMask && image->Mask_Image.IsEmpty() &&
            image->Mask_Array.empty() && image->SMask.IsEmpty() && image->BitsPerComponent == 8 &&
            !image->ColorSpace.IsEmpty() &&
            // Indices are never averaged.
            image->ColorSpace->Family != ADP::ColorSpace::Type::Indexed &&
            (object = core.m_Document.GetCOSObject(id, false)) &&
            COS::DecodeReducedImage(core.m_Document.GetCOSDocument().get(), *object, denominator, width, height) &&
            // A JPEG of another size than its dictionary's is read the usual
            // way, which holds it to the dictionary's size.
            width == ReducedSize(image->Width, denominator) && height == ReducedSize(image->Height, denominator))
        {
            image->data.swap(object->valueText);
            COS::DropFilterEntries(image->keptEntries);
            image->Width = width;
            image->Height = height;
            entry.denominator = denominator;
            entry.image = std::move(image);
        }
    }
    catch (const Bastra::Errors&)
    {
        entry.denominator = 0;
        entry.image.reset();
    }
    if (m_Entries.size() >= MaxEntries)
        m_Entries.erase(m_Entries.begin());
    m_Entries.push_back(entry);
    return entry.image;
}

std::shared_ptr<const ADP::Stream_XObject_Image> ReducedJpegCache::GetWhole(const ADP::Stream_XObject_ImagePtr& handle)
{
    std::shared_ptr<const ADP::Stream_XObject_Image> decoded;
    const ADP::Stream_XObject_Image& image = ADP::TreeNodes::Load(handle);
    if (!COS::NamesLossyCodec(image.keptEntries.Get("Filter")))
        return decoded;
    const ADP::Document* const document = handle.GetRef()->document;
    if (document == nullptr)
    {
        ImageWithSamples(handle, decoded);
        return decoded;
    }
    const COS::ObjID id = handle.GetObjID();
    const auto found = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& entry) {
        return entry.document == document && entry.id == id && entry.denominator == 1;
    });
    if (found != m_Entries.end())
    {
        const Entry entry = *found;
        m_Entries.erase(found);
        m_Entries.push_back(entry);
        return entry.image;
    }
    Entry entry;
    entry.document = document;
    entry.id = id;
    entry.width = image.Width;
    entry.height = image.Height;
    if (m_Entries.size() >= MaxEntries)
        m_Entries.erase(m_Entries.begin());
    try
    {
        ImageWithSamples(handle, decoded);
    }
    catch (const Bastra::Errors&)
    {
        // Data that failed to decode are not decoded again for every tile
        // or drawing of the call: the entry without an image leaves them
        // as they are, refused as data that are no samples.
        m_Entries.push_back(entry);
        throw;
    }
    entry.image = decoded;
    m_Entries.push_back(entry);
    return decoded;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
