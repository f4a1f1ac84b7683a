// An embedded font program (the value of FontFile, FontFile2 or FontFile3):
// the program is the stream's data, kept as it is and never interpreted;
// the lengths are not compared with it.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Stream_Metadata.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_FontFile : public TypedDictionary<Stream_FontFile, StreamBase>
{
public:
    Stream_FontFile();
    Stream_FontFile(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_FontFile() override;

    static const FieldTable<Stream_FontFile>& Fields();

    AssignedValue<IntegerPtr> Length1;
    AssignedValue<IntegerPtr> Length2;
    AssignedValue<IntegerPtr> Length3;
    // Any name (Type1C, CIDFontType0C, OpenType, ...).
    AssignedValue<NamePtr> Subtype;
    // The program's metadata stream.
    AssignedValue<Stream_MetadataPtr> Metadata;
};

typedef Memory::SwapablePtr<Stream_FontFile> Stream_FontFilePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
