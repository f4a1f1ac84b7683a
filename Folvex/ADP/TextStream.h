// A stream whose data are a PDF text string, held decoded as UTF-16.
#pragma once

#include <string>

#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/StreamBase.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class TextStream : public StreamBase
{
public:
    TextStream();
    // The data decoded strictly as a text string: damaged UTF-16 is
    // ERR_PDF_SYNTAX.
    TextStream(Document& document, const COS::ConstObjectPtr& object);
    ~TextStream() override;

    // The text encoded as a text string is what is written; the data read
    // from the file are not updated when the text changes.
    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<TextStream> Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<TextStream>& Fields();

    std::u16string text;
};

typedef Memory::SwapablePtr<TextStream> TextStreamPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
