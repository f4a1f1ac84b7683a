// An XML metadata stream: the XML text is the stream data.
#pragma once

#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_Metadata : public TypedDictionary<Stream_Metadata, StreamBase>
{
public:
    // No data.
    Stream_Metadata();
    // /Type Metadata and /Subtype XML are both required: an absent one is
    // ERR_PDF_OBJECT_DAMAGED, another value ERR_PDF_SYNTAX. Both are always
    // written.
    Stream_Metadata(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_Metadata() override;

    // Only a stream that carries both /Type Metadata and /Subtype XML; a
    // reference is tested on the stream's dictionary alone.
    static Memory::SwapablePtr<Stream_Metadata> Create(Document& document, const COS::ConstObjectPtr& object,
                                                       bool check);
    static const FieldTable<Stream_Metadata>& Fields();
};

typedef Memory::SwapablePtr<Stream_Metadata> Stream_MetadataPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
