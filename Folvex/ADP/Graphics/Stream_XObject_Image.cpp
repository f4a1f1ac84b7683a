#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Structure/OptionalContentRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Stream_XObject_Image X;

const XObjectRows::XObjectTest c_ImageTest = {"Image", true};

// An image of no width or height has no samples to paint and could not be
// written: refused where it is read.
bool RequireSize(X& self, Document&, const COS::ConstObjectPtr&)
{
    if (self.Width.Get() == 0 || self.Height.Get() == 0)
        FOLVEX_THROW(ERR_PDF_SYNTAX, self.Width, self.Height);
    return true;
}

// Mask: an image XObject, else an array of colour-key ranges. Anything else
// the file names is an error, but a reference whose target cannot be read
// at all is no evidence either way and is kept as it is, as is an empty
// array, while both members hold what was read.
bool ReadMask(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    self.Mask_Image = X::Create(document, value, true);
    if (!self.Mask_Image.IsEmpty())
        return true;
    const COS::ConstObjectPtr kind = XObjectRows::KindOf(document, value);
    if (!kind)
        return false;
    if (kind->kind != COS::Object::Type::Array)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    std::vector<unsigned short> ranges;
    GetArrayOfInteger(document, value, ranges, true);
    self.Mask_Array = ranges;
    return !ranges.empty();
}

void WriteMask(const X& self, COS::Object& out)
{
    Serialize(out, "Mask", self.Mask_Image);
    if (!self.Mask_Array.empty())
        out.dictItems.Set("Mask", MakeArrayOfInteger(self.Mask_Array));
}

// Decode: read leniently, up to the first element that is no number, the
// numbers before it kept; a value not read whole, or an empty one, is kept
// as read and written back while the member holds what was read.
bool ReadDecode(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    return GetArrayOfDouble(document, value, self.Decode, false) && !self.Decode.empty();
}

void WriteDecode(const X& self, COS::Object& out)
{
    if (!self.Decode.empty() && !(self.Decode.AsRead() && self.keptEntries.Get("Decode")))
        out.dictItems.Set("Decode", MakeArrayOfDouble(self.Decode));
}

} // namespace

Stream_XObject_Image::Stream_XObject_Image() = default;

Stream_XObject_Image::Stream_XObject_Image(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    XObjectRows::CheckXObject(document, object, c_ImageTest.subtype, c_ImageTest.subtypeRequired);
    ReadFields(*this, document, object);
}

Stream_XObject_Image::~Stream_XObject_Image() = default;

COS::ObjectPtr Stream_XObject_Image::SaveSerialize() const
{
    if (Width.Get() == 0 || Height.Get() == 0)
        FOLVEX_THROW(ERR_INCONSISTENCY, Width, Height);
    return WriteFields(*this);
}

Memory::SwapablePtr<Stream_XObject_Image> Stream_XObject_Image::Create(Document& document,
                                                                       const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Stream_XObject_Image>(document, object, check, c_ImageTest);
}

bool Stream_XObject_Image::GetSampleDataSize(std::uint32_t components, std::uint64_t& bytes) const
{
    std::uint64_t bitsPerRow = 0;
    std::uint64_t rowBytes = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(Width) * BitsPerComponent, components, &bitsPerRow))
        return false;
    rowBytes = bitsPerRow / 8 + (bitsPerRow % 8 != 0 ? 1 : 0);
    return !__builtin_mul_overflow(rowBytes, static_cast<std::uint64_t>(Height), &bytes);
}

const FieldTable<Stream_XObject_Image>& Stream_XObject_Image::Fields()
{
    using namespace XObjectRows;
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "XObject"),
        Field::Constant<X>("Subtype", "Image"),
        Field::Plain<&X::Width>("Width").Strict().Always().Required(ERR_PDF_RESOURCE_DAMAGED),
        Field::Plain<&X::Height>("Height").Strict().Always().Required(ERR_PDF_RESOURCE_DAMAGED),
        Field::Custom<X>(nullptr, &RequireSize, nullptr),
        Field::Handle<&X::ColorSpace>("ColorSpace").Check(),
        AlwaysUnlessKept<&X::BitsPerComponent>("BitsPerComponent"),
        Field::Handle<&X::Intent>("Intent"),
        KeepingDefault<&X::ImageMask>("ImageMask").Strict(),
        Field::Custom<X>("Mask", &ReadMask, &WriteMask).KeepsAsRead<&X::Mask_Image, &X::Mask_Array>(),
        Field::Custom<X>("Decode", &ReadDecode, &WriteDecode).KeepsAsRead<&X::Decode>(),
        KeepingDefault<&X::Interpolate>("Interpolate").Strict(),
        Field::Handle<&X::Alternates>("Alternates"),
        Field::Handle<&X::SMask>("SMask"),
        Field::Handle<&X::SMaskInData>("SMaskInData"),
        Field::Handle<&X::Name>("Name"),
        Field::Handle<&X::StructParent>("StructParent"),
        Field::Handle<&X::ID>("ID"),
        Field::Handle<&X::OPI>("OPI"),
        // Checked: a reference to nothing, or to another kind, leaves the
        // handle empty and the entry kept, so that it never fails a use of
        // the object that holds it.
        Field::Handle<&X::Metadata>("Metadata").Check(),
        Field::OptionalContent<&X::OC_Group, &X::OC_Membership>("OC"),
        KeepingDefault<&X::Matte>("Matte").Strict(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
