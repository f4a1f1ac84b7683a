// An encoding dictionary of a simple font: a base encoding and the codes
// that differ from it. No list of predefined encodings is applied, and
// /Type is kept like any other entry: written only when read or set.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Fonts/Array_Font_Encoding_Differences.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Encoding : public TypedDictionary<Dictionary_Encoding>
{
public:
    Dictionary_Encoding();
    // No entry is required. One of the wrong kind, or a direct Differences
    // array that cannot be read, leaves its member empty and is kept as it
    // was read.
    Dictionary_Encoding(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Encoding() override;

    static const FieldTable<Dictionary_Encoding>& Fields();

    AssignedValue<NamePtr> Type;
    AssignedValue<NamePtr> BaseEncoding;
    AssignedValue<Array_Font_Encoding_DifferencesPtr> Differences;
};

typedef Memory::SwapablePtr<Dictionary_Encoding> Dictionary_EncodingPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
