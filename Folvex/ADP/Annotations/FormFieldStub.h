// A form field or widget annotation among a page's annotations, kept as read
// and written back unchanged until form fields have a typed class of their
// own. Its Create takes only what the annotation-or-field classification
// calls a field, so that in a page's /Annots every element goes to exactly
// one of the two kinds.
#pragma once

#include "Folvex/ADP/Stub.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class FormFieldStub : public Stub
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Dictionary;

    FormFieldStub();
    FormFieldStub(Document& document, const COS::ConstObjectPtr& object);
    ~FormFieldStub() override;

    // A dictionary without /Subtype or with /Subtype /Widget; a reference is
    // bound lazily without check, tested with it.
    static Memory::SwapablePtr<FormFieldStub> Create(Document& document, const COS::ConstObjectPtr& object,
                                                     bool check);
};

typedef Memory::SwapablePtr<FormFieldStub> FormFieldStubPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
