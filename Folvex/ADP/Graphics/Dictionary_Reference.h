// A reference dictionary: the page of another PDF file that a form XObject
// stands for. Held and written back; nothing here opens the file.
#pragma once

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Reference : public TypedDictionary<Dictionary_Reference>
{
public:
    Dictionary_Reference();
    // No /Type; every key optional. F and Page each fill the one member of
    // the value's kind.
    Dictionary_Reference(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Reference() override;

    static const FieldTable<Dictionary_Reference>& Fields();

    AssignedValue<Dictionary_FileSpecificationPtr> F_FileSpecification; // F: a file specification dictionary
    AssignedValue<StringPtr> F_String; // F: a file specification string
    AssignedValue<IntegerPtr> Page_Integer; // Page: a page number
    AssignedValue<TextStringPtr> Page_TextString; // Page: a page label
    AssignedValue<Memory::SwapablePtr<Array<ByteStringPtr>>> ID; // ID: the file's identifier
};

typedef Memory::SwapablePtr<Dictionary_Reference> Dictionary_ReferencePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
