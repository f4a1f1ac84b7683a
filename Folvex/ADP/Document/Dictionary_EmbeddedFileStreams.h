// The embedded file streams of a file specification (its /EF): the file's
// bytes for each of its platform file names.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Stream_File.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_EmbeddedFileStreams : public TypedDictionary<Dictionary_EmbeddedFileStreams>
{
public:
    Dictionary_EmbeddedFileStreams();
    // The streams are bound unread: a file whose data cannot be decoded
    // fails only when its own handle is used.
    Dictionary_EmbeddedFileStreams(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_EmbeddedFileStreams() override;

    static const FieldTable<Dictionary_EmbeddedFileStreams>& Fields();

    AssignedValue<Stream_FilePtr> fileName;        // F
    AssignedValue<Stream_FilePtr> unicodeFileName; // UF
    AssignedValue<Stream_FilePtr> dosFileName;     // DOS
    AssignedValue<Stream_FilePtr> macFileName;     // Mac
    AssignedValue<Stream_FilePtr> unixFileName;    // Unix
};

typedef Memory::SwapablePtr<Dictionary_EmbeddedFileStreams> Dictionary_EmbeddedFileStreamsPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
