// The external data of a markup annotation made on 3D artwork: the 3D
// annotation it belongs to, the view at the time of the markup and the
// digest of the 3D stream. A view given directly that its class refuses as
// damaged leaves the member empty and stays as found, with a warning,
// instead of failing the markup annotation.
#pragma once

#include "Folvex/ADP/Annotations/Dictionary_3D_View.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_3D_AnnotationsMarkupExternalData : public TypedDictionary<Dictionary_3D_AnnotationsMarkupExternalData>
{
public:
    Dictionary_3D_AnnotationsMarkupExternalData();
    Dictionary_3D_AnnotationsMarkupExternalData(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_3D_AnnotationsMarkupExternalData() override;

    static const FieldTable<Dictionary_3D_AnnotationsMarkupExternalData>& Fields();

    AssignedValue<NamePtr> Type;                  // Type
    AssignedValue<NamePtr> Subtype;               // Subtype: the kind of external data
    AssignedValue<StringPtr> ThreeDA;             // 3DA: the name of the 3D annotation the markup belongs to
    AssignedValue<Dictionary_3D_ViewPtr> ThreeDV; // 3DV: the view at the time of the markup
    AssignedValue<ByteStringPtr> MD5;             // MD5: the digest of the 3D stream
};

typedef Memory::SwapablePtr<Dictionary_3D_AnnotationsMarkupExternalData> Dictionary_3D_AnnotationsMarkupExternalDataPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
