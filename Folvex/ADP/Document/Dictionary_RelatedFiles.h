// The related files of a file specification (its /RF): per platform file
// name, the files that belong with it, each named by a string or carried
// as an embedded file stream.
#pragma once

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Stream_File.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// One related-files array, in file order: a name (String) or an embedded file
// stream per element.
typedef Array<StringPtr, Stream_FilePtr> RelatedFilesArray;
typedef Memory::SwapablePtr<RelatedFilesArray> RelatedFilesArrayPtr;

class Dictionary_RelatedFiles : public TypedDictionary<Dictionary_RelatedFiles>
{
public:
    Dictionary_RelatedFiles();
    Dictionary_RelatedFiles(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_RelatedFiles() override;

    static const FieldTable<Dictionary_RelatedFiles>& Fields();

    AssignedValue<RelatedFilesArrayPtr> fileName;        // F
    AssignedValue<RelatedFilesArrayPtr> unicodeFileName; // UF
    AssignedValue<RelatedFilesArrayPtr> dosFileName;     // DOS
    AssignedValue<RelatedFilesArrayPtr> macFileName;     // Mac
    AssignedValue<RelatedFilesArrayPtr> unixFileName;    // Unix
};

typedef Memory::SwapablePtr<Dictionary_RelatedFiles> Dictionary_RelatedFilesPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
