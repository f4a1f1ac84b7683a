// A file specification in its dictionary form: a file's names for several
// platforms, the file itself as embedded file streams, related files and a
// description. The string form of a file specification is no dictionary:
// an owner whose entry admits both keeps a String handle beside this one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileStreams.h"
#include "Folvex/ADP/Document/Dictionary_RelatedFiles.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_FileSpecification : public TypedDictionary<Dictionary_FileSpecification>
{
public:
    Dictionary_FileSpecification();
    // /Type, when present, must be Filespec, F or FileSpec (ERR_PDF_SYNTAX);
    // it is always written as Filespec. Values of a wrong kind leave their
    // member empty and are kept as they were.
    Dictionary_FileSpecification(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_FileSpecification() override;

    // A dictionary whose /Type is absent or one of the accepted names; a
    // string, like every other kind, gives an empty handle.
    static Memory::SwapablePtr<Dictionary_FileSpecification> Create(Document& document,
                                                                    const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_FileSpecification>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // An empty string or handle means the key is absent.
    AssignedValue<COS::NameString> fileSystem;                   // FS
    AssignedValue<std::string> fileName;                         // F, the bytes as found
    AssignedValue<std::u16string> unicodeFileName;               // UF
    AssignedValue<std::string> dosFileName;                      // DOS
    AssignedValue<std::string> macFileName;                      // Mac
    AssignedValue<std::string> unixFileName;                     // Unix
    AssignedValue<std::array<std::string, 2>> fileIdentifier;    // ID: written when either part is set
    AssignedValue<bool> isVolatile{false};                      // V
    AssignedValue<Dictionary_EmbeddedFileStreamsPtr> embeddedFiles; // EF
    AssignedValue<Dictionary_RelatedFilesPtr> relatedFiles;      // RF
    AssignedValue<std::u16string> description;                   // Desc
};

typedef Memory::SwapablePtr<Dictionary_FileSpecification> Dictionary_FileSpecificationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
