/*
 * Reads and writes the dictionary of a ToUnicode CMap stream through one field table. Create and
 * the constructor apply the same rule for /Type, and the table then fills UseCMap, the link that
 * GetUseCMapChain follows from stream to stream.
 */
#include "Folvex/ADP/Fonts/Stream_Font_ToUnicode.h"

#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Fonts/Stream_CMap.h"
#include "Folvex/ADP/Fonts/UseCMapChain.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Stream_Font_ToUnicode::Stream_Font_ToUnicode() = default;

Stream_Font_ToUnicode::Stream_Font_ToUnicode(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Runs before ReadFields, so a wrong /Type raises ERR_PDF_SYNTAX before UseCMap is read.
    CheckDictionaryType(document, object, Stream_CMap::TypeNames(), true, true);
    ReadFields(*this, document, object);
}

Stream_Font_ToUnicode::~Stream_Font_ToUnicode() = default;

Memory::SwapablePtr<Stream_Font_ToUnicode> Stream_Font_ToUnicode::Create(Document& document,
                                                                         const COS::ConstObjectPtr& object,
                                                                         bool check)
{
    return ADP::Create<Stream_Font_ToUnicode>(document, object, check,
                                              AcceptTypeNames{Stream_CMap::TypeNames(), true});
}

std::vector<Stream_Font_ToUnicodePtr> Stream_Font_ToUnicode::GetUseCMapChain(const Stream_Font_ToUnicodePtr& cmap)
{
    // The lambda returns a copy, because loading the next stream may unload the one the handle was
    // read from.
    return FollowUseCMap(cmap, [](const Stream_Font_ToUnicode& at) { return at.UseCMap; });
}

const FieldTable<Stream_Font_ToUnicode>& Stream_Font_ToUnicode::Fields()
{
    using X = Stream_Font_ToUnicode;
    // Built on the first call and shared by every object of the class.
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "CMap"),
        Field::Handle<&X::UseCMap>("UseCMap").Check(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
