#include "Folvex/ADP/Annotations/FormFieldStub.h"

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/DictionaryChecks.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

struct AcceptFormField
{
    // A /Subtype given as a string counts by its text, as for annotations.
    static constexpr bool readsStrings = true;

    bool operator()(Document& document, const COS::ConstObjectPtr& dictionary) const
    {
        return GetDictionaryType(document, dictionary, DictionaryTypeGroup::ANNOTATION_OR_FIELD) ==
               DictionaryType::FORM_FIELD;
    }
};

} // namespace

FormFieldStub::FormFieldStub() = default;

FormFieldStub::FormFieldStub(Document& document, const COS::ConstObjectPtr& object) : Stub(document, object) {}

FormFieldStub::~FormFieldStub() = default;

Memory::SwapablePtr<FormFieldStub> FormFieldStub::Create(Document& document, const COS::ConstObjectPtr& object,
                                                         bool check)
{
    return ADP::Create<FormFieldStub>(document, object, check, AcceptFormField());
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
