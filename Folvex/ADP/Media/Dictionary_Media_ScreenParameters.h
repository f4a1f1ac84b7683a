// Where a media rendition shows its clip (/Type /MediaScreenParams): two
// settings dictionaries of one layout, one whose settings must be honoured
// (MH) and one whose settings are best effort (BE). No setting is
// range-checked and none gets a default.
#pragma once

#include <vector>

#include "Folvex/ADP/Annotations/Dictionary_FloatingWindowParameters.h"
#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The screen settings; no /Type.
class Dictionary_Media_ScreenParameters_MH_BE : public TypedDictionary<Dictionary_Media_ScreenParameters_MH_BE>
{
public:
    Dictionary_Media_ScreenParameters_MH_BE();
    // Nothing fails but a direct floating window that its class refuses.
    Dictionary_Media_ScreenParameters_MH_BE(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_ScreenParameters_MH_BE() override;

    static const FieldTable<Dictionary_Media_ScreenParameters_MH_BE>& Fields();

    AssignedValue<IntegerPtr> W;            // window type
    AssignedValue<Memory::SwapablePtr<Array<NumberPtr>>> B; // background colour, any length
    AssignedValue<NumberPtr> O;             // opacity
    AssignedValue<IntegerPtr> M;            // monitor specifier
    AssignedValue<Dictionary_FloatingWindowParametersPtr> F;
};

typedef Memory::SwapablePtr<Dictionary_Media_ScreenParameters_MH_BE> Dictionary_Media_ScreenParameters_MH_BEPtr;

class Dictionary_Media_ScreenParameters : public TypedDictionary<Dictionary_Media_ScreenParameters>
{
public:
    Dictionary_Media_ScreenParameters();
    // /Type, when present, must be the name MediaScreenParams (else
    // ERR_PDF_SYNTAX).
    Dictionary_Media_ScreenParameters(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_ScreenParameters() override;

    // A dictionary whose /Type is absent or MediaScreenParams; another one
    // gives an empty handle, without an error.
    static Memory::SwapablePtr<Dictionary_Media_ScreenParameters> Create(Document& document,
                                                                         const COS::ConstObjectPtr& object,
                                                                         bool check);
    static const FieldTable<Dictionary_Media_ScreenParameters>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written after /Type in this order, each when set.
    AssignedValue<Dictionary_Media_ScreenParameters_MH_BEPtr> MH;
    AssignedValue<Dictionary_Media_ScreenParameters_MH_BEPtr> BE;
};

typedef Memory::SwapablePtr<Dictionary_Media_ScreenParameters> Dictionary_Media_ScreenParametersPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
