// The ToUnicode CMap of a font: the program mapping character codes to
// Unicode, kept as the stream's data and never parsed here.
#pragma once

#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_Font_ToUnicode : public TypedDictionary<Stream_Font_ToUnicode, StreamBase>
{
public:
    Stream_Font_ToUnicode();
    // A stream whose /Type is absent or the name CMap (another value:
    // ERR_PDF_SYNTAX). A UseCMap that is no ToUnicode stream (a name, say)
    // is kept as it was read.
    Stream_Font_ToUnicode(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_Font_ToUnicode() override;

    // A direct stream, or with check a reference to one, whose /Type is
    // absent or the name CMap.
    static Memory::SwapablePtr<Stream_Font_ToUnicode> Create(Document& document, const COS::ConstObjectPtr& object,
                                                             bool check);
    static const FieldTable<Stream_Font_ToUnicode>& Fields();

    // The streams this one builds on through UseCMap, nearest first, each
    // loaded; a cycle or a chain longer than MaxUseCMapDepth links is
    // ERR_PDF_STRUCTURE.
    static std::vector<Memory::SwapablePtr<Stream_Font_ToUnicode>> GetUseCMapChain(
        const Memory::SwapablePtr<Stream_Font_ToUnicode>& cmap);

    AssignedValue<Memory::SwapablePtr<Stream_Font_ToUnicode>> UseCMap;
};

typedef Memory::SwapablePtr<Stream_Font_ToUnicode> Stream_Font_ToUnicodePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
