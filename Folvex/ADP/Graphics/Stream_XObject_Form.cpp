/*
 * Reads and writes form XObjects from one table of fields, which fixes how entries are converted
 * and the order in which their keys are written. Constructing from an object first tests that it
 * is a form and then fills the members. Create uses the same test but answers a mismatch with an
 * empty handle instead of an error.
 */
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"

#include <algorithm>

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Structure/OptionalContentRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Stream_XObject_Form X;

// False means that a stream without /Subtype still passes as a form. The constructor and Create
// share this value so that they agree on what a form is.
const XObjectRows::XObjectTest c_FormTest = {"Form", false};

// Four numbers, held with the lower-left corner first.
struct NormalisedBox
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, Box4& out, bool strict)
    {
        // Read into a local, so that out stays untouched when the array is refused.
        Box4 read{};
        if (!XObjectRows::DoubleArrayTraits<4>::Get(document, value, read, strict))
            return false;
        // Any two opposite corners will do: [10 0 0 20] becomes 0 0 10 20.
        out = {std::min(read[0], read[2]), std::min(read[1], read[3]), std::max(read[0], read[2]),
               std::max(read[1], read[3])};
        return true;
    }
    static COS::ObjectPtr Make(const Box4& value) { return XObjectRows::DoubleArrayTraits<4>::Make(value); }
};

} // namespace

Stream_XObject_Form::Stream_XObject_Form() = default;

Stream_XObject_Form::Stream_XObject_Form(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Runs before ReadFields, so an object of another kind throws before any entry is converted.
    XObjectRows::CheckXObject(document, object, c_FormTest.subtype, c_FormTest.subtypeRequired);
    ReadFields(*this, document, object);
}

Stream_XObject_Form::~Stream_XObject_Form() = default;

Memory::SwapablePtr<Stream_XObject_Form> Stream_XObject_Form::Create(Document& document,
                                                                     const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Stream_XObject_Form>(document, object, check, c_FormTest);
}

const FieldTable<Stream_XObject_Form>& Stream_XObject_Form::Fields()
{
    using namespace XObjectRows;
    // Built once, on the first call. Moving a row changes the order of the keys in written files.
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "XObject"),
        Field::Constant<X>("Subtype", "Form"),
        Field::Handle<&X::FormType>("FormType"),
        AlwaysUnlessKept<&X::BBox, NormalisedBox>("BBox"),
        KeepingDefault<&X::Matrix, DoubleArrayTraits<6>>("Matrix"),
        // Checked: a reference to nothing, or to another kind, leaves the
        // handle empty and the entry kept, so that it never fails a use of
        // the object that holds it.
        Field::Handle<&X::Resources>("Resources").Check(),
        Field::Handle<&X::Group>("Group"),
        Field::Handle<&X::Ref>("Ref"),
        Field::Handle<&X::Metadata>("Metadata").Check(),
        Field::Handle<&X::PieceInfo>("PieceInfo").Check(),
        Field::Handle<&X::LastModified>("LastModified"),
        Field::Handle<&X::StructParent>("StructParent"),
        Field::Handle<&X::StructParents>("StructParents"),
        Field::Handle<&X::OPI>("OPI"),
        Field::OptionalContent<&X::OC_Group, &X::OC_Membership>("OC"),
        Field::Handle<&X::Name>("Name"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
