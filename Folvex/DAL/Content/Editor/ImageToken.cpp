/*
 * Ties one image-painting operator of a content, a Do or an inline image, to Image objects.
 * Placing or setting an image goes through the same steps: the image is checked, turned into an
 * operator that still lacks its resource name, and then named by entering its object in the
 * content's resources. GetImage goes the other way, from the operator and the resources back to an
 * Image. The methods share m_Op, the position in the content's operator list, which stays the
 * token's place even when the operator there is replaced.
 */
#include "Folvex/DAL/Content/Editor/ImageToken.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/InlineImageOperator.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/NameString.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::ColorSpace::Type Family;

bool IsDeviceFamily(Family family)
{
    return family == Family::DeviceGray || family == Family::DeviceRGB || family == Family::DeviceCMYK;
}

unsigned int Code(Family family)
{
    return static_cast<unsigned int>(family);
}

// A new direct copy of a direct colour space that an inline image can
// carry: a device space, or an Indexed space over a direct device base with
// its lookup in a string.
ADP::ColorSpacePtr InlineCopy(const ADP::ColorSpacePtr& space)
{
    const Family family = space->Family;
    if (IsDeviceFamily(family))
        return ADP::ColorSpacePtr(new ADP::ColorSpace(family));
    if (family != Family::Indexed)
        FOLVEX_THROW(ERR_INCONSISTENCY, Code(family));
    const ADP::ColorSpace::Indexed& indexed = space->IndexedParams;
    if (indexed.Base.IsEmpty() || indexed.Base.IsIndirect())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const Family base = indexed.Base->Family;
    if (!IsDeviceFamily(base))
        FOLVEX_THROW(ERR_INCONSISTENCY, Code(base));
    if (!indexed.Lookup_Stream.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // Only the base's family is taken over and a new base is built from it, so the copy shares no
    // colour space object with the source.
    ADP::ColorSpacePtr copy(new ADP::ColorSpace(Family::Indexed));
    copy->IndexedParams.Base = ADP::ColorSpacePtr(new ADP::ColorSpace(base));
    copy->IndexedParams.HiVal = indexed.HiVal;
    copy->IndexedParams.Lookup_String = indexed.Lookup_String;
    return copy;
}

} // namespace

// What draws an image: the operator, and the resources it is to name once
// it is placed (at most one of the two).
struct ImageToken::Drawing
{
    // Has no resource name until NameResources writes one. It is null once it has been moved into
    // the content.
    std::unique_ptr<ADP::Content::Operator> op;
    // Set only together with a Do, which can draw nothing but a named object.
    ADP::Stream_XObject_ImagePtr xObject;
    // Set only together with an inline image whose colour space is an indirect object: inline
    // image data cannot hold a reference, so the space has to go by name.
    ADP::ColorSpacePtr namedSpace;
};

// Takes over an operator that is already in the content. What a Do names is not looked at here; if
// it is no image of the resources, GetImage throws.
ImageToken::ImageToken(Core::Ptr core, Content::Ptr content, const OpIt& position)
    : Token(Type::Image, core, content, position)
{
    const ADP::Content::OperatorType type = (*m_Op)->m_Type;
    if (type != ADP::Content::OperatorType_Do && type != ADP::Content::OperatorType_BI_ID_EI)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned int>(type));
}

ImageToken::ImageToken(Core::Ptr core, Content::Ptr content, const OpIt& position, Image::ConstPtr image,
                       const MatrixOC2US& matrix)
    : Token(Type::Image, core, content, position)
{
    const ADP::Content::OperatorType type = (*m_Op)->m_Type;
    if (type != ADP::Content::OperatorType_Do)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>(type));

    // From here on the operator is the caller's placeholder. Whatever is
    // placed is placed right before or right after it, and list nodes are
    // never removed, so on failure every operator between the neighbours it
    // had now is one this placement put there.
    Content::Operators& ops = m_Content->GetOperators();
    // At the start of the list there is no neighbour before the operator; end() only fills the
    // variable then, and the clean-up starts from begin() instead.
    const bool first = m_Op == ops.begin();
    const OpIt before = first ? ops.end() : std::prev(m_Op);
    const OpIt after = std::next(m_Op);
    try {
        CheckImage(image);
        // The matrix must be finite and invertible, since IsInside works through an inverse. For
        // example 1 2 2 4 is refused, because 1*4 - 2*2 is 0, while 2 0 0 3 passes with 6.
        if (!std::isfinite(matrix.GetA()) || !std::isfinite(matrix.GetB()) || !std::isfinite(matrix.GetC()) ||
            !std::isfinite(matrix.GetD()) || !std::isfinite(matrix.GetE()) || !std::isfinite(matrix.GetF()) ||
            matrix.GetA() * matrix.GetD() - matrix.GetB() * matrix.GetC() == 0.0)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        Drawing drawing = MakeDrawing(*image);
        // The placeholder is a Do already, so an XObject image keeps it and only needs a name. An
        // inline image takes its place, after which drawing.op is null and the operator is reached
        // through m_Op.
        if (drawing.op->m_Type != ADP::Content::OperatorType_Do)
            m_Content->ReplaceOperator(m_Op, std::move(drawing.op));
        ResetPropertiesToDefaults();
        SetTransMtxF(matrix);
        // Named last: a placement that fails leaves no resource entry.
        m_Content->BackupOperator(m_Op, Content::Modify);
        // Writes the name straight into the operator in the list, which is why the backup has to
        // be made before it.
        NameResources(drawing, **m_Op);
    } catch (...) {
        // Covers what stood or was put strictly between the two old neighbours, the caller's
        // placeholder included, so a failed placement leaves no operator of its own. Operators of
        // type Null are erased ones still holding their node and are passed over.
        for (OpIt it = first ? ops.begin() : std::next(before); it != after; ++it)
            if ((*it)->m_Type != ADP::Content::OperatorType_Null)
                m_Content->EraseOperator(it);
        throw;
    }
}

ImageToken::~ImageToken() = default;

void ImageToken::CheckImage(const Image::ConstPtr& image) const
{
    if (!image)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // An image of another core refers to objects that this content's resources cannot take in.
    if (image->m_Core != m_Core)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

ImageToken::Drawing ImageToken::MakeDrawing(const Image& image) const
{
    Drawing drawing;
    // The new Do refers to the image's own XObject; no samples are copied.
    if (!image.m_XObject.IsEmpty()) {
        drawing.op.reset(new ADP::Content::Operator_Do());
        drawing.xObject = image.m_XObject;
        return drawing;
    }
    if (!image.IsInline())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    std::unique_ptr<ADP::Content::Operator_BI_ID_EI> inlineImage(new ADP::Content::Operator_BI_ID_EI());
    inlineImage->m_Width = image.GetWidth();
    inlineImage->m_Height = image.GetHeight();
    inlineImage->m_BPC = image.GetBPCADP();
    inlineImage->m_Decode = image.GetDecode();
    inlineImage->m_Data = image.GetInlineSamples();
    if (image.IsMask()) {
        // A stencil mask has no colour space, and without IM it would be an
        // image without one.
        inlineImage->m_ImageMask = true;
    } else {
        const ADP::ColorSpacePtr space = image.GetColorSpaceADP();
        // GetImage relies on this split: an empty m_CS there means that the space is looked up by
        // m_CSName.
        if (space.IsIndirect())
            drawing.namedSpace = space;
        else
            inlineImage->m_CS = InlineCopy(space);
    }
    drawing.op = std::move(inlineImage);
    return drawing;
}

void ImageToken::NameResources(const Drawing& drawing, ADP::Content::Operator& op)
{
    // The casts hold because MakeDrawing sets xObject only beside a Do and namedSpace only beside
    // an inline image. With neither set, as for a mask or a direct space, the operator needs no
    // name and stays as it is.
    if (!drawing.xObject.IsEmpty())
        static_cast<ADP::Content::Operator_Do&>(op).m_Name = m_Content->AddResourceIfNotExists(drawing.xObject);
    else if (!drawing.namedSpace.IsEmpty())
        static_cast<ADP::Content::Operator_BI_ID_EI&>(op).m_CSName =
            m_Content->AddResourceIfNotExists(drawing.namedSpace);
}

Image::Ptr ImageToken::GetImage() const
{
    CheckNotNull();
    const ADP::Content::Operator* op = *m_Op;
    if (op->m_Type == ADP::Content::OperatorType_Do) {
        const ADP::Dictionary_ResourcePtr resources = m_Content->GetResources();
        if (resources.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const ADP::Memory::AutoLockPtr pin(resources);
        const auto& images = resources->xObject.first;
        const auto found = images.find(static_cast<const ADP::Content::Operator_Do*>(op)->m_Name);
        // An entry without an object counts as missing, as it does when the editor looks for image
        // heads.
        if (found == images.end() || found->second.IsEmpty())
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
        return boost::make_shared<Image>(m_Core, found->second);
    }

    const auto& inlineImage = static_cast<const ADP::Content::Operator_BI_ID_EI&>(*op);
    // Samples still encoded are no samples: an image made of them would
    // show noise.
    if (!inlineImage.m_Filters.Empty())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    ADP::ColorSpacePtr space;
    // For a mask the space stays null on purpose, and this test must come first: a mask has no
    // m_CS either and would otherwise be looked up by name.
    if (inlineImage.m_ImageMask) {
        // A stencil mask paints with the fill colour; it has no space.
    } else if (inlineImage.m_CS.IsEmpty()) {
        const ADP::Dictionary_ResourcePtr resources = m_Content->GetResources();
        if (resources.IsEmpty())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const ADP::Memory::AutoLockPtr pin(resources);
        const auto& spaces = resources->colorSpace.values;
        const auto found = spaces.find(inlineImage.m_CSName);
        if (found == spaces.end() || found->second.IsEmpty())
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
        space = found->second;
    } else {
        if (inlineImage.m_CS.IsIndirect())
            FOLVEX_THROW(ERR_INCONSISTENCY);
        // A copy, so that the Image does not share its colour space object with the operator in
        // the content.
        space = InlineCopy(inlineImage.m_CS);
    }
    return boost::make_shared<Image>(m_Core, inlineImage.m_Width, inlineImage.m_Height, space, inlineImage.m_BPC,
                                     COS::NameConvert(inlineImage.m_Intent), inlineImage.m_ImageMask,
                                     inlineImage.m_Decode, inlineImage.m_Interpolate, inlineImage.m_Data);
}

void ImageToken::SetImage(Image::ConstPtr image)
{
    CheckNotNull();
    CheckImage(image);
    Drawing drawing = MakeDrawing(*image);
    // Here the name is given before the operator enters the list, so a failure up to this point
    // leaves the old operator in place.
    NameResources(drawing, *drawing.op);
    m_Content->ReplaceOperator(m_Op, std::move(drawing.op));
}

bool ImageToken::IsInside(const PointUS& point) const
{
    CheckNotNull();
    const MatrixC2US m = GetCTMCacheRef().GetComposed();
    // The image fills the unit square of its own space, so the point is taken back there and
    // compared with 0 and 1, edges included. With the matrix 20 0 0 10 100 50, the point (110, 55)
    // becomes (0.5, 0.5) and is inside; (125, 55) becomes (1.25, 0.5) and is not.
    const PointC p = m.GetInverted().Transform(point);
    // A NaN coordinate fails every comparison.
    return p.GetX() >= 0.0 && p.GetX() <= 1.0 && p.GetY() >= 0.0 && p.GetY() <= 1.0;
}

RectAltOC ImageToken::GetBoundingRectO() const
{
    CheckNotNull();
    // The unit square whatever the pixel size; width and height of the samples play no part.
    return RectAltOC(0.0, 0.0, 1.0, 1.0);
}

void ImageToken::Render(std::uint8_t* const buffer, const std::uint32_t width, const std::uint32_t height,
                        const ColorSpace space, const std::vector<double>& background, const bool alpha,
                        const std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& area,
                        const Bastra::RightAnglesDegs& rotation,
                        const std::vector<boost::shared_ptr<ContentEditor>>& editors) const
{
    CheckNotNull();
    // The image alone, through its transformation, from the renderer's
    // initial state: nothing else of the page takes part.
    ADP::Content::Operators ops;
    const MatrixOC2US m = GetTransMtxF();
    // An identity matrix needs no cm, and the list then holds the image operator alone.
    if (!(m == MatrixOC2US())) {
        std::unique_ptr<ADP::Content::Operator> cm(
            new ADP::Content::Operator_cm(m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()));
        ops.ConsumeOwned(cm);
    }
    // The local list owns its operators, so it gets a clone; the original stays with the content.
    // A stencil mask is painted in the renderer's initial fill colour, not in one set on the page.
    std::unique_ptr<ADP::Content::Operator> image = (*m_Op)->Clone();
    ops.ConsumeOwned(image);
    Rendering::Renderer renderer(buffer, width, height, space, background, alpha, stride, pageRect);
    // The clone still carries its resource name, so it can be drawn only with resources in which
    // that name is found.
    const ADP::Dictionary_ResourcePtr resources = ContentEditor::MergedResources(editors, *m_Content);
    renderer.Render(m_Core, area, rotation, Rendering::Renderer::NoAdjustment, ops, resources,
                    Rendering::Renderer::Options(), nullptr, nullptr);
}

void ImageToken::Delete()
{
    CheckNotNull();
    if (m_Op == m_Content->GetOperators().end())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // Erases the image operator only. Operators around it, such as a cm that places it, stay, and
    // so does its resource entry.
    m_Content->EraseOperator(m_Op);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
