/*
 * Decodes a stream's data into UTF-16 text on reading and, on saving, writes the dictionary first
 * and then sets the newly encoded text as its data.
 */
#include "Folvex/ADP/TextStream.h"

#include "Folvex/ADP/Create.h"
#include "Folvex/COS/TextString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

TextStream::TextStream() = default;

TextStream::TextStream(Document& document, const COS::ConstObjectPtr& object) : StreamBase(document, object)
{
    COS::TextStringDecode(data, text, true);
    ReadFields(*this, document, object);
}

TextStream::~TextStream() = default;

COS::ObjectPtr TextStream::SaveSerialize() const
{
    COS::ObjectPtr out = WriteFields(*this);
    // The bytes read are not remembered, so a UTF-16 stream holding AB is written as two bytes.
    out->valueText = COS::TextStringEncode(text);
    return out;
}

Memory::SwapablePtr<TextStream> TextStream::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<TextStream>(document, object, check);
}

const FieldTable<TextStream>& TextStream::Fields()
{
    static const FieldTable<TextStream> table = {};
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
