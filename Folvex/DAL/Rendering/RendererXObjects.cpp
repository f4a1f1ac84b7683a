// The Do operator and inline images: form XObjects drawn through the
// operator loop inside a nested context, transparency groups into a buffer
// of their own, and images handed to image drawing with the length of their
// samples checked first.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Store/ReducedImageDecoding.h"
#include "Folvex/COS/Store/StreamDecoding.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Rendering/Context.h"
#include "Folvex/DAL/Rendering/DownSampling.h"
#include "Folvex/DAL/Rendering/GroupTarget.h"
#include "Folvex/DAL/Rendering/ImagePreparation.h"
#include "Folvex/DAL/Rendering/ImageSamples.h"
#include "Folvex/DAL/Rendering/LoadedForDrawing.h"
#include "Folvex/DAL/Rendering/NestedContent.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/DAL/Rendering/StencilReduction.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// Whether an image or form XObject is in optional content that is off.
template <class Handle>
bool HiddenXObject(const OptionalContent& optionalContent, Core& core, const Handle& handle)
{
    if (!optionalContent.Any())
        return false;
    if (handle.IsLoaded() || !handle.IsIndirect())
        return optionalContent.Hidden(handle->OC_Group, handle->OC_Membership);
    // Read from the dictionary alone: an image drawn small may never be
    // loaded whole, and what a drawing loads goes again after it.
    COS::ObjectPtr skeleton;
    if (!core.m_Document.GetCOSObjectSkeleton(handle.GetObjID(), skeleton).empty() || !skeleton)
        return false;
    const COS::ConstObjectPtr entry = skeleton->dictItems.Get("OC");
    if (!entry)
        return false;
    return optionalContent.Hidden(ADP::Dictionary_OC_Group::Create(core.m_Document, entry, true),
                                    ADP::Dictionary_OC_Membership::Create(core.m_Document, entry, true));
}

} // namespace

void Renderer::ProcessOperator_Do(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                  const ADP::Content::Operator_Do& op, bool skip, Monitor* monitor)
{
    if (m_PathOpen || m_ClipPending || m_InTextObject)
        return;
    if (resources.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    if (skip)
        return;
    const ADP::Dictionary_Resource& dictionary = *resources;
    const auto& images = dictionary.xObject.first;
    const auto& postScripts = dictionary.xObject.second;
    const auto& forms = dictionary.xObject.third;
    const auto image = images.find(op.m_Name);
    if (image != images.end() && !image->second.IsEmpty())
    {
        // An image in optional content that the document turns off is not
        // drawn.
        if (HiddenXObject(m_OptionalContent, core, image->second))
            return;
        DrawImageXObject(options, core, resources, image->second);
        return;
    }
    if (postScripts.count(op.m_Name) != 0)
        return;
    const auto form = forms.find(op.m_Name);
    if (form != forms.end() && !form->second.IsEmpty())
    {
        if (HiddenXObject(m_OptionalContent, core, form->second))
            return;
        DrawForm(options, core, resources, op.m_Name, form->second, monitor);
        return;
    }
    FOLVEX_THROW(ERR_PDF_SYNTAX, op.m_Name);
}

void Renderer::ProcessOperator_BI_ID_EI(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                        const ADP::Content::Operator_BI_ID_EI& op, bool skip)
{
    if (m_PathOpen || m_ClipPending || m_InTextObject || skip)
        return;
    // Data that still carry their filters are encoded bytes, never
    // samples.
    if (!op.m_Filters.Empty())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const std::uint8_t* samples = Bytes(op.m_Data);
    ADP::ColorSpacePtr space = op.m_CS;
    if (space.IsEmpty() && !op.m_CSName.empty())
    {
        if (ColorsLocked())
            return;
        if (resources.IsEmpty())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        const auto& spaces = resources->colorSpace.values;
        const auto found = spaces.find(op.m_CSName);
        if (found == spaces.end() || found->second.IsEmpty())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        space = found->second;
    }
    if (!space.IsEmpty())
    {
        if (ColorsLocked() || op.m_Width == 0 || op.m_Height == 0)
            return;
        space = SubstituteDeviceSpace(space, resources, core);
        CheckSampleLength(op.m_Width, op.m_Height, Colors::GetCompNum(space), op.m_BPC, op.m_Data.size());
        DrawImage(options, core, op.m_Width, op.m_Height, space, op.m_BPC, samples, op.m_Data.size(), op.m_Decode,
                  nullptr, 0, 0, 0, m_State.m_FillAlpha);
        return;
    }
    if (!op.m_ImageMask)
        FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED);
    if (op.m_Width == 0 || op.m_Height == 0)
        return;
    CheckSampleLength(op.m_Width, op.m_Height, 1, 1, op.m_Data.size());
    DrawImageMask(options, op.m_Width, op.m_Height, samples, op.m_Data.size(), op.m_Decode, &core, resources);
}

void Renderer::DrawImageXObject(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                const ADP::Stream_XObject_ImagePtr& handle)
{
    // What this drawing loads (the image, its masks) goes again once it is
    // done, after the pins below; in a pattern's tiles, or drawn again, it
    // stays until the Render call ends.
    LoadedForDrawing::Drawing drawing(m_LoadedForDrawing, m_InPatternTile);
    drawing.Note(handle);
    ADP::Memory::AutoLockPtr pin(handle);
    if (DrawStencilWhileDecoding(options, core, resources, handle) ||
        DrawBilevelWhileDecoding(options, core, resources, handle))
        return;
    // A JPEG drawn much smaller than its size is decoded at a fraction of
    // it, without loading it whole.
    const std::shared_ptr<const ADP::Stream_XObject_Image> reduced =
        options.m_PrepareImages && !ColorsLocked() ? m_ReducedJpegs.Get(core, handle, m_State.m_CTM) : nullptr;
    // A JPEG copied from another document and not saved yet still holds
    // its codec's bytes: it draws from a decoded copy.
    const std::shared_ptr<const ADP::Stream_XObject_Image> decoded =
        reduced ? nullptr : m_ReducedJpegs.GetWhole(handle);
    const ADP::Stream_XObject_Image& image = reduced ? *reduced : decoded ? *decoded : *handle;
    if (!reduced)
    {
        drawing.Note(image.SMask);
        drawing.Note(image.Mask_Image);
    }
    if (image.Width.Get() == 0 || image.Height.Get() == 0)
        return;
    if (StillEncoded(image))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (image.ImageMask)
    {
        CheckSampleLength(image.Width, image.Height, 1, 1, image.data.size());
        DrawImageMask(options, image.Width, image.Height, Bytes(image.data), image.data.size(), image.Decode, &core,
                      resources);
        return;
    }
    // A glyph procedure of fixed colour and the cell of an uncoloured
    // pattern paint shapes only: an image with colours of its own is left
    // out there, as the file format asks and as one other reader draws it.
    if (ColorsLocked())
        return;
    if (image.ColorSpace.IsEmpty())
        FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED);
    // Without the preparation option images keep their resolution; masks,
    // matte and fill alpha apply either way.
    PrepareAndRenderImage(options, core, resources, image, handle);
}

namespace {

// Decoded samples from which a stencil or a 1-bit image not in memory is
// reduced while it decodes rather than loaded: a smaller one (a glyph, a
// tile's mark) is loaded, so that it stays while it is drawn again, and
// its reduction costs little.
const std::uint64_t StreamedSampleBytes = std::uint64_t(1) << 20;

} // namespace

bool Renderer::DrawStencilWhileDecoding(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                        const ADP::Stream_XObject_ImagePtr& handle)
{
    if (handle.IsEmpty() || !handle.IsIndirect() || handle.IsLoaded() || !CanDraw())
        return false;
    std::unique_ptr<StencilReduction> reduction;
    std::uint32_t width = 0, height = 0;
    std::size_t decoded = 0;
    try
    {
        // The dictionary first: only a large stencil drawn small enough is
        // read with its data.
        const COS::ObjID id = handle.GetObjID();
        COS::ObjectPtr skeleton;
        if (!core.m_Document.GetCOSObjectSkeleton(id, skeleton).empty() || !skeleton ||
            skeleton->kind != COS::Object::Type::Stream)
            return false;
        const ADP::Stream_XObject_Image image(core.m_Document, skeleton);
        width = image.Width;
        height = image.Height;
        if (!image.ImageMask || width == 0 || height == 0)
            return false;
        const agg::int16 flag = StencilDecodeFlag(image.Decode);
        const DownSamplingFactors factors = StencilReductionFactors(options, width, height);
        std::uint64_t bytes = 0;
        if (!factors.Reduces() ||
            __builtin_mul_overflow(Helpers::CalcMinStride(width, 1, 1), std::uint64_t(height), &bytes) ||
            bytes < StreamedSampleBytes)
            return false;
        const COS::ObjectPtr object = core.m_Document.GetCOSObject(id, false);
        if (!object)
            return false;
        reduction.reset(new StencilReduction(width, height, factors.x, factors.y, flag == 0));
        if (!COS::DecodeImageSamples(core.m_Document.GetCOSDocument().get(), *object,
                                     [&](const std::uint8_t* bytes, std::size_t length) {
                                         reduction->Add(bytes, length);
                                         decoded += length;
                                     }))
            return false;
    }
    catch (const Bastra::Errors&)
    {
        // Loaded the usual way, the stencil reports what is wrong with it.
        return false;
    }
    // Samples cut short fail as they do when the stencil is loaded.
    CheckSampleLength(width, height, 1, 1, decoded);
    DrawReducedStencil(options, *reduction, &core, resources);
    return true;
}

bool Renderer::DrawBilevelWhileDecoding(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                        const ADP::Stream_XObject_ImagePtr& handle)
{
    if (!options.m_PrepareImages || ColorsLocked() || handle.IsEmpty() || !handle.IsIndirect() ||
        handle.IsLoaded() || !CanDraw())
        return false;
    std::unique_ptr<ADP::Stream_XObject_Image> image;
    std::string reduced;
    std::uint32_t width = 0, height = 0, reducedWidth = 0, reducedHeight = 0;
    int components = 0;
    std::uint64_t decoded = 0;
    try
    {
        // The dictionary first: only a large image drawn small enough is
        // read with its data.
        const COS::ObjID id = handle.GetObjID();
        COS::ObjectPtr skeleton;
        if (!core.m_Document.GetCOSObjectSkeleton(id, skeleton).empty() || !skeleton ||
            skeleton->kind != COS::Object::Type::Stream)
            return false;
        image.reset(new ADP::Stream_XObject_Image(core.m_Document, skeleton));
        width = image->Width;
        height = image->Height;
        // What the loaded image's preparation reduces by the factors of
        // samples of one bit, without masks (which are the handle's).
        if (image->ImageMask || image->BitsPerComponent != 1 || width == 0 || height == 0 ||
            width > std::uint32_t(std::numeric_limits<int>::max()) ||
            height > std::uint32_t(std::numeric_limits<int>::max()) || image->ColorSpace.IsEmpty() ||
            image->ColorSpace->Family == ADP::ColorSpace::Type::Indexed || !image->Mask_Image.IsEmpty() ||
            !image->Mask_Array.empty() || !image->SMask.IsEmpty())
            return false;
        components = Colors::GetCompNum(image->ColorSpace);
        const DownSamplingFactors factors = ImageDownSamplingFactors(m_State.m_CTM, width, height, 1.0);
        const std::uint64_t rowBytes = Helpers::CalcMinStride(width, std::uint8_t(components), 1);
        std::uint64_t bytes = 0, reducedBytes = 0;
        reducedWidth = ReducedSize(width, factors.x);
        reducedHeight = ReducedSize(height, factors.y);
        const std::uint64_t reducedRow = std::uint64_t(reducedWidth) * std::uint64_t(components);
        if (components <= 0 || !factors.Reduces() || __builtin_mul_overflow(rowBytes, std::uint64_t(height), &bytes) ||
            bytes < StreamedSampleBytes || __builtin_mul_overflow(reducedRow, std::uint64_t(reducedHeight), &reducedBytes))
            return false;
        const COS::ObjectPtr object = core.m_Document.GetCOSObject(id, false);
        if (!object)
            return false;
        reduced.assign(std::size_t(reducedBytes), '\0');
        // Bands of factor-y rows, each reduced as the loaded samples are.
        std::vector<std::uint8_t> band(std::size_t(rowBytes) * factors.y);
        std::size_t filled = 0;
        std::uint32_t rows = 0; // rows reduced
        const auto add = [&](const std::uint8_t* data, std::size_t length) {
            decoded += length;
            while (length > 0 && rows < height)
            {
                const std::uint32_t bandRows = std::min(factors.y, height - rows);
                const std::size_t bandBytes = std::size_t(rowBytes) * bandRows;
                const std::size_t take = std::min(length, bandBytes - filled);
                std::memcpy(band.data() + filled, data, take);
                filled += take;
                data += take;
                length -= take;
                if (filled == bandBytes)
                {
                    DownSampling(band.data(), bandBytes,
                                 reinterpret_cast<std::uint8_t*>(&reduced[0]) + std::size_t(rows / factors.y) * reducedRow,
                                 std::size_t(reducedRow), int(width), int(bandRows), components, 1, int(factors.x),
                                 int(factors.y), false);
                    rows += bandRows;
                    filled = 0;
                }
            }
        };
        if (!COS::DecodeImageSamples(core.m_Document.GetCOSDocument().get(), *object, add))
            return false;
    }
    catch (const Bastra::Errors&)
    {
        // Loaded the usual way, the image reports what is wrong with it.
        return false;
    }
    // Samples cut short fail as they do when the image is loaded.
    CheckSampleLength(width, height, std::uint8_t(components), 1, std::size_t(std::min<std::uint64_t>(decoded, SIZE_MAX)));
    image->data.swap(reduced);
    COS::DropFilterEntries(image->keptEntries);
    image->Width = reducedWidth;
    image->Height = reducedHeight;
    image->BitsPerComponent = 8;
    PrepareAndRenderImage(options, core, resources, *image, handle);
    return true;
}

void Renderer::DrawForm(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                        const std::string& name, const ADP::Stream_XObject_FormPtr& handle, Monitor* monitor)
{
    // The form, when this drawing loads it, goes again once it is done,
    // after the pins below; in a pattern's tiles, or drawn again, it stays
    // until the Render call ends.
    LoadedForDrawing::Drawing drawing(m_LoadedForDrawing, m_InPatternTile);
    drawing.Note(handle);
    ADP::Memory::AutoLockPtr pin(handle);
    // A form that draws itself, directly or through others, stops here with
    // a warning.
    NestedContent nesting(*this, handle);
    if (!nesting.Entered())
        return;
    const ADP::Stream_XObject_Form& form = *handle;
    ADP::Memory::AutoLockPtr groupPin(form.Group);
    const bool transparency = !form.Group.IsEmpty() &&
                              form.Group->S == ADP::Dictionary_GroupAttributes::Subtype::Transparency;
    // The content is parsed at every drawing; a group's buffer is prepared
    // and composited over the area it reaches.
    if (!SpendNestedRun(form.data.size(), transparency ? AreaPixels(FormArea(form, options.m_Clip)) : 0))
        return;

    const ColorModel outerModel = GetColorModel(m_ColorSpace);
    const ADP::Dictionary_ResourcePtr formResources = form.Resources.IsEmpty() ? resources : ADP::PlainValue(form.Resources);
    GroupPlane group;
    PixelArea area = WholeTarget();
    {
        TargetSave target(*this);
        // A group is composited through the coverage mask as it stands now;
        // its content paints without it.
        std::unique_ptr<CoverageMaskSave> coverage;
        if (transparency)
        {
            // Its buffer is prepared, and later composited, only where its
            // content can paint.
            m_GroupArea = FormArea(form, options.m_Clip);
            group = EnterGroup(form);
            coverage.reset(new CoverageMaskSave(*this, m_GroupArea));
            area = m_DrawArea;
        }
        // The state holds the group's buffer from here on (the state that
        // comes back after the form too); a form without a group lets the
        // buffer go.
        m_State.m_GroupBuffer = group.buffer;
        Context context(*this);
        if (transparency)
            StartGroupContent(core, outerModel);

        // The bounding box clips what the content draws.
        PlaceFormContent(options, form.Matrix, form.BBox);

        ADP::Content::Operators operators;
        ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(form.data),
                           core.m_Document.GetFormat().version, false, operators);
        if (monitor != nullptr)
            monitor->EnteringXObjectForm(name);
        ProcessOperators(options, core, formResources, operators, monitor, nullptr);
        if (monitor != nullptr)
            monitor->ExitingXObjectForm(name);
        // The context closes, then the target comes back.
    }
    if (transparency)
    {
        m_GroupArea = area;
        DrawTransparentForm(options, core, formResources, handle, m_Width, m_Height, group,
                            m_State.m_SoftMaskBuffer, m_KnockoutContent);
    }
}

Renderer::GroupPlane Renderer::EnterGroup(const ADP::Stream_XObject_Form& form)
{
    const ColorSpace groupSpace = GroupSpaceOf(form);
    std::uint32_t bytesPerPixel = 0;
    switch (GetColorModel(groupSpace))
    {
    case ColorModel::Gray:
        bytesPerPixel = 2;
        break;
    case ColorModel::RGB:
        bytesPerPixel = 4;
        break;
    case ColorModel::CMYK:
        bytesPerPixel = 5;
        break;
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(groupSpace));
    }
    // Cleared only over the group's area (m_GroupArea): nothing is painted
    // or composited beyond it, so the rest of the buffer is never read (the
    // same pixels as a buffer zeroed whole, without clearing a page-sized
    // buffer for every small group).
    GroupPlane group = AreaPlane(bytesPerPixel, m_GroupArea);
    group.space = groupSpace;
    group.hasSpace = true;
    // The paintings of a non-isolated group blend by their modes with what
    // lies beneath the group, the target it is composited onto over that
    // target's own backdrop (those of a knockout group with that alone, as
    // each knocks out the ones before it), as other readers draw them. (A
    // non-isolated group paints in the model of its surroundings.)
    const bool isolated = !form.Group->I.IsEmpty() && form.Group->I->value;
    // In knockout content what lies beneath the group is the knockout
    // group's backdrop alone, not the paintings the group knocks out.
    if (!isolated && !m_KnockoutContent)
    {
        AGG::backdrop_layer beneath;
        beneath.rows.attach(m_RenderingBuffer.buf(), m_Width, m_Height, m_Stride);
        beneath.alpha = m_HasAlpha;
        m_GroupBackdrop.push_back(beneath);
    }
    else if (isolated)
        m_GroupBackdrop.clear();
    m_ColorSpace = groupSpace;
    m_HasAlpha = true;
    // The group's own K decides how its paintings meet one another: those
    // of a knockout group knock out the ones before them, as other readers
    // draw them, where blending them over each other gave another picture.
    m_KnockoutContent = !form.Group->K.IsEmpty() && form.Group->K->value;
    // Rows bottom-up, as the group compositing reads them.
    m_Stride = -static_cast<std::int32_t>(std::uint64_t(m_Width) * bytesPerPixel);
    m_RenderingBuffer.attach(group.rows, m_Width, m_Height, m_Stride);
    const PixelArea& area = m_GroupArea;
    for (std::uint32_t y = area.y0; y < area.y1; ++y)
        std::memset(m_RenderingBuffer.row_ptr(static_cast<int>(y)) + std::size_t(area.x0) * bytesPerPixel, 0,
                    std::size_t(area.x1 - area.x0) * bytesPerPixel);
    return group;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
