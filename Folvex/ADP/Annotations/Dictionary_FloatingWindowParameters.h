// The parameters of a floating window in which media plays (/Type
// /FWParams; the /F entry of a rendition's screen parameters): its size,
// position, off-screen and resize behaviour, title bar and title. Values
// are held as read, without range checks.
#pragma once

#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/FixedArray2.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_FloatingWindowParameters : public TypedDictionary<Dictionary_FloatingWindowParameters>
{
public:
    // Every handle empty.
    Dictionary_FloatingWindowParameters();
    // /Type, when present, must be the name FWParams (else ERR_PDF_SYNTAX).
    // Nothing else fails: a value of the wrong kind, or one its class
    // refuses, leaves its member empty and is kept as it was found.
    Dictionary_FloatingWindowParameters(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_FloatingWindowParameters() override;

    // A dictionary whose /Type is absent or FWParams; another one gives an
    // empty handle, without an error.
    static Memory::SwapablePtr<Dictionary_FloatingWindowParameters> Create(Document& document,
                                                                           const COS::ConstObjectPtr& object,
                                                                           bool check);
    static const FieldTable<Dictionary_FloatingWindowParameters>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written after /Type /FWParams in this order, each when set.
    AssignedValue<Memory::SwapablePtr<Array<IntegerPtr>>> D; // width and height
    AssignedValue<IntegerPtr> RT;                            // what the position is relative to
    AssignedValue<IntegerPtr> P;                             // the position
    AssignedValue<IntegerPtr> O;                             // what to do when off screen
    AssignedValue<BooleanPtr> T;                             // whether there is a title bar
    AssignedValue<BooleanPtr> UC;                            // whether the user can close it
    AssignedValue<IntegerPtr> R;                             // resize behaviour
    // The title: pairs of a language string and a text.
    AssignedValue<Memory::SwapablePtr<FixedArray2<StringPtr, ByteStringPtr>>> TT;
};

typedef Memory::SwapablePtr<Dictionary_FloatingWindowParameters> Dictionary_FloatingWindowParametersPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
