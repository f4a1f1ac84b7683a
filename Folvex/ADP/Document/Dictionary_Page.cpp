#include "Folvex/ADP/Document/Dictionary_Page.h"

#include "Folvex/ADP/Actions/Dictionary_AdditionalActions.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Annotations/Dictionary_Bead.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Document/PageRotation.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Graphics/Dictionary_GroupAttributes.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// Group: the page's transparency group. One given inline keeps the file's
// choice of /Type, so that an unchanged page writes back what it read; one
// its class refuses (an /S other than Transparency) is kept as found, with a
// warning, and never fails the page.
bool ReadGroup(Dictionary_Page& self, Document& document, const COS::ConstObjectPtr& value,
               const FieldDescriptor<Dictionary_Page>& row)
{
    if (!CreateTolerantly(self.group, document, value, row.check))
        return false;
    if (value->kind == COS::Object::Type::Dictionary)
        self.group->KeepTypeAsRead(value);
    return true;
}

FieldDescriptor<Dictionary_Page> GroupRow()
{
    FieldDescriptor<Dictionary_Page> row = Field::Handle<&Dictionary_Page::group>("Group");
    row.read = &ReadGroup;
    return row;
}

// Contents: a stream or an array of streams, never both. The array is tried
// only when the value is no stream, so that the stream a page names is read
// once to see its kind, not once per alternative: a long document pays that
// read for every page it loads.
bool ReadContents(Dictionary_Page& self, Document& document, const COS::ConstObjectPtr& value,
                  const FieldDescriptor<Dictionary_Page>& row)
{
    // Each alternative checks what a reference names, as every alternative
    // row does.
    // Damaged data leaves both forms empty with a warning, so that the rest
    // of the page still reads.
    const FieldDescriptor<Dictionary_Page> checked = row.Check();
    return FieldDetail::ReadTolerantly(
        [&] {
            if (FieldDetail::ReadHandle<&Dictionary_Page::contentsStream>(self, document, value, checked)) {
                self.contentsArray = decltype(self.contentsArray)();
                return true;
            }
            return FieldDetail::ReadHandle<&Dictionary_Page::contentsArray>(self, document, value, checked);
        },
        [&] {
            self.contentsStream = decltype(self.contentsStream)();
            self.contentsArray = decltype(self.contentsArray)();
        });
}

FieldDescriptor<Dictionary_Page> ContentsRow()
{
    FieldDescriptor<Dictionary_Page> row =
        Field::Alternatives<&Dictionary_Page::contentsStream, &Dictionary_Page::contentsArray>("Contents");
    row.read = &ReadContents;
    return row;
}

} // namespace

Dictionary_Page::Dictionary_Page() = default;

Dictionary_Page::Dictionary_Page(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // A direct parent, separation page or viewport is parsed with the page:
    // bounded like every other nesting of direct objects.
    ContainerDepthGuard depth;
    if (!AcceptPageTreeKind{DictionaryType::PAGE}(document, object))
        FOLVEX_THROW(ERR_INCONSISTENCY);
    ReadFields(*this, document, object);
}

Dictionary_Page::~Dictionary_Page() = default;

Dictionary_PagePtr Dictionary_Page::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_Page>(document, object, check, AcceptPageTreeKind{DictionaryType::PAGE});
}

const FieldTable<Dictionary_Page>& Dictionary_Page::Fields()
{
    using X = Dictionary_Page;
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "Page"),
        Field::TolerantHandle<&X::parent>("Parent"),
        Field::TolerantHandle<&X::lastModified>("LastModified"),
        Field::TolerantHandle<&X::resources>("Resources"),
        Field::TolerantHandle<&X::mediaBox>("MediaBox"),
        Field::TolerantHandle<&X::cropBox>("CropBox"),
        Field::TolerantHandle<&X::bleedBox>("BleedBox"),
        Field::TolerantHandle<&X::trimBox>("TrimBox"),
        Field::TolerantHandle<&X::artBox>("ArtBox"),
        Field::TolerantHandle<&X::boxColorInfo>("BoxColorInfo"),
        ContentsRow(),
        RotationField<X>(),
        GroupRow(),
        Field::TolerantHandle<&X::thumbnail>("Thumb"),
        Field::TolerantHandle<&X::beads>("B"),
        Field::TolerantHandle<&X::duration>("Dur"),
        Field::TolerantHandle<&X::transition>("Trans"),
        Field::TolerantHandle<&X::annotations>("Annots"),
        Field::TolerantHandle<&X::additionalActions>("AA"),
        Field::TolerantHandle<&X::metadata>("Metadata"),
        Field::TolerantHandle<&X::pieceInfo>("PieceInfo"),
        Field::TolerantHandle<&X::structParents>("StructParents"),
        Field::TolerantHandle<&X::webCaptureID>("ID"),
        Field::TolerantHandle<&X::preferredZoom>("PZ"),
        Field::TolerantHandle<&X::separationInfo>("SeparationInfo"),
        Field::TolerantHandle<&X::tabOrder>("Tabs"),
        Field::TolerantHandle<&X::templateInstantiated>("TemplateInstantiated"),
        Field::TolerantHandle<&X::presSteps>("PresSteps"),
        Field::TolerantPlain<&X::userUnit>("UserUnit"),
        Field::TolerantHandle<&X::viewports>("VP"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
