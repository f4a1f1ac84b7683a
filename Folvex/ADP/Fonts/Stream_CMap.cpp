/*
 * Maps a CMap stream's dictionary to typed members and back through one table of rows, whose order
 * is also the order in which keys are written. Reading checks /Type first and then runs the rows.
 * WMode has its own read and write functions, and a value they cannot represent stays with the
 * member until a caller sets it.
 */
#include "Folvex/ADP/Fonts/Stream_CMap.h"

#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Fonts/UseCMapChain.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Stream_CMap::Stream_CMap() = default;

Stream_CMap::Stream_CMap(Document& document, const COS::ConstObjectPtr& object) : TypedDictionary(document, object)
{
    // Comes before the rows, so a missing or wrong /Type is reported ahead of a fault in another
    // entry.
    CheckDictionaryType(document, object, TypeNames(), true, false);
    ReadFields(*this, document, object);
}

Stream_CMap::~Stream_CMap() = default;

Memory::SwapablePtr<Stream_CMap> Stream_CMap::Create(Document& document, const COS::ConstObjectPtr& object,
                                                     bool check)
{
    return ADP::Create<Stream_CMap>(document, object, check, AcceptTypeNames{TypeNames(), false});
}

const std::vector<COS::NameString>& Stream_CMap::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("CMap")};
    return names;
}

std::vector<Stream_CMapPtr> Stream_CMap::GetUseCMapChain(const Stream_CMapPtr& cmap)
{
    // Only the stream member links onward, so a UseCMap that is a name ends the walk.
    return FollowUseCMap(cmap, [](const Stream_CMap& at) { return at.UseCMap_Stream; });
}

// Only 1 means vertical; any other value (0 spelled out included) is kept as
// it was read.
bool Stream_CMap::ReadWMode(Stream_CMap& self, Document& document, const COS::ConstObjectPtr& value)
{
    // An absent entry leaves nothing to keep, so it counts as read and WMode stays Horizontal.
    if (!value)
        return true;
    unsigned char mode = 0;
    GetInteger(document, value, mode, false);
    self.WMode = mode == 1 ? WritingMode::Vertical : WritingMode::Horizontal;
    // False makes the row keep the value as read: /WMode 2 gives Horizontal, yet 2 is written
    // back.
    return self.WMode == WritingMode::Vertical;
}

void Stream_CMap::WriteWMode(const Stream_CMap& self, COS::Object& out)
{
    if (self.WMode == WritingMode::Vertical)
        out.dictItems.Set("WMode", MakeInteger(1));
}

const FieldTable<Stream_CMap>& Stream_CMap::Fields()
{
    using X = Stream_CMap;
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "CMap"),
        Field::Plain<&X::CMapName, NameBytes>("CMapName").Strict().Always().Required(ERR_PDF_SYNTAX),
        Field::TolerantHandle<&X::CIDSystemInfo>("CIDSystemInfo").Required(ERR_PDF_SYNTAX),
        Field::Custom<X>("WMode", &X::ReadWMode, &X::WriteWMode).KeepsAsRead<&X::WMode>(),
        Field::Alternatives<&X::UseCMap_Name, &X::UseCMap_Stream>("UseCMap"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
