// An embedded CMap stream: the encoding of a Type 0 font, or a CMap another
// one builds on. The CMap program is the stream's data, kept and written
// back unchanged and never parsed here; the keys below only let the stream
// dictionary survive reading and writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Fonts/Dictionary_CID_SystemInfo.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_CMap : public TypedDictionary<Stream_CMap, StreamBase>
{
public:
    enum class WritingMode : std::int32_t
    {
        Horizontal = 0,
        Vertical = 1
    };

    Stream_CMap();
    // A stream whose /Type is the name CMap (absent: ERR_PDF_OBJECT_DAMAGED,
    // another value: ERR_PDF_SYNTAX). CMapName and CIDSystemInfo are
    // required (ERR_PDF_SYNTAX); a CMapName that is no name is ERR_PDF_SYNTAX.
    // A CIDSystemInfo that is no dictionary (an array of them, say), a WMode
    // other than 1, and a UseCMap that is neither a name nor a CMap stream are
    // kept as they were read and written back so, until a caller sets the
    // member (to the default too).
    Stream_CMap(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_CMap() override;

    // A direct stream, or with check a reference to one, whose /Type is the
    // name CMap.
    static Memory::SwapablePtr<Stream_CMap> Create(Document& document, const COS::ConstObjectPtr& object,
                                                   bool check);
    static const FieldTable<Stream_CMap>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // The CMap streams this one builds on through UseCMap, nearest first,
    // each loaded; the last one's UseCMap_Name (or this one's, when the list
    // is empty) names the predefined CMap the chain ends in, if any. A chain
    // that comes back to a stream met before, or runs longer than
    // MaxUseCMapDepth links, is ERR_PDF_STRUCTURE.
    static std::vector<Memory::SwapablePtr<Stream_CMap>> GetUseCMapChain(
        const Memory::SwapablePtr<Stream_CMap>& cmap);

    AssignedValue<std::string> CMapName;
    AssignedValue<Dictionary_CID_SystemInfoPtr> CIDSystemInfo;
    AssignedValue<WritingMode> WMode{WritingMode::Horizontal};
    AssignedValue<NamePtr> UseCMap_Name;
    AssignedValue<Memory::SwapablePtr<Stream_CMap>> UseCMap_Stream;

private:
    static bool ReadWMode(Stream_CMap& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteWMode(const Stream_CMap& self, COS::Object& out);
};

typedef Memory::SwapablePtr<Stream_CMap> Stream_CMapPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
