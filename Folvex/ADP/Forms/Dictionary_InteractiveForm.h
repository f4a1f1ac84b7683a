// The interactive form of a document (the catalog's /AcroForm): its fields
// and the form-wide defaults of their appearances. The class has no /Type.
//
// /XFA is a stream holding the whole form or an array of packet names and
// packet streams, one member each. A /Fields that is no array, like any
// other value no member takes, stays as it was found and is written back.
#pragma once

#include <cstdint>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/FixedArray2.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_InteractiveForm : public TypedDictionary<Dictionary_InteractiveForm>
{
public:
    typedef Dictionary_InteractiveForm_Field::FieldList FieldList;
    typedef FixedArray2<TextStringPtr, StreamPtr> XFAPairs;

    Dictionary_InteractiveForm();
    Dictionary_InteractiveForm(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_InteractiveForm() override;

    static const FieldTable<Dictionary_InteractiveForm>& Fields();

    FieldList fields;                                               // Fields, always written
    AssignedValue<bool> needAppearances{false};                     // NeedAppearances, written when true
    AssignedValue<std::uint32_t> sigFlags{0};                       // SigFlags, written when not 0
    AssignedValue<Memory::SwapablePtr<FieldList>> calculationOrder; // CO
    AssignedValue<Dictionary_ResourcePtr> defaultResources;         // DR
    AssignedValue<StringPtr> defaultAppearance;                     // DA, bytes
    AssignedValue<IntegerPtr> quadding;                             // Q
    AssignedValue<StreamPtr> xfaStream;                             // XFA as one stream
    AssignedValue<Memory::SwapablePtr<XFAPairs>> xfaPairs;          // XFA as packet names and streams; written last
};

typedef Memory::SwapablePtr<Dictionary_InteractiveForm> Dictionary_InteractiveFormPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
