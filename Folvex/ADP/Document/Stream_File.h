// An embedded file stream: the bytes of a file carried inside the PDF (the
// stream data), with its MIME type and its parameters.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileParameter.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_File : public TypedDictionary<Stream_File, StreamBase>
{
public:
    // No data, no entries.
    Stream_File();
    // /Type, when present, must be EmbeddedFile (else ERR_PDF_SYNTAX); it is
    // always written.
    Stream_File(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_File() override;

    // A stream whose /Type is absent or EmbeddedFile. A reference is tested
    // on the stream's dictionary alone, so a file whose data cannot be
    // decoded is still bound (and fails only when its handle is used).
    static Memory::SwapablePtr<Stream_File> Create(Document& document, const COS::ConstObjectPtr& object,
                                                   bool check);
    static const FieldTable<Stream_File>& Fields();

    AssignedValue<NamePtr> Subtype;                           // the MIME type
    AssignedValue<Dictionary_EmbeddedFileParameterPtr> Params;
};

typedef Memory::SwapablePtr<Stream_File> Stream_FilePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
