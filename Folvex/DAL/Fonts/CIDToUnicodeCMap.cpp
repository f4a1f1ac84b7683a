/*
 * Looks up the text of a CID and the CID of a text by treating the CID as a two-byte code and
 * handing it to the shared Chain functions, which start at this map and can go on to m_BaseCMap.
 * Both public ways of loading end in LoadChained, which clears the old entries, reads the new ones
 * and indexes them last. SetBaseCMap refuses a base that would close a ring.
 */
#include "Folvex/DAL/Fonts/CIDToUnicodeCMap.h"

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

void CIDToUnicodeCMap::Load(const IO::Stream::Ptr& stream)
{
    LoadChained(stream, std::vector<std::string>());
}

void CIDToUnicodeCMap::LoadChained(const IO::Stream::Ptr& stream, const std::vector<std::string>& names)
{
    ClearEntries();
    try
    {
        ReadEntries(stream, false, BaseLoader(*this, names));
    }
    catch (Bastra::Errors& errors)
    {
        // Catching by reference matters: the rethrow passes on the same object that FailLoad was
        // given. IndexEntries is skipped on this path.
        FailLoad(errors);
        throw;
    }
    IndexEntries();
}

void CIDToUnicodeCMap::LoadStandard(const std::string& name)
{
    // The chain starts with the map's own name, so a usecmap that leads back to it is refused.
    LoadStandardChained(name, std::vector<std::string>(1, name));
}

void CIDToUnicodeCMap::LoadStandard(const std::string& registry, const std::string& ordering)
{
    LoadStandard(registry + "-" + ordering + "-UCS2");
}

void CIDToUnicodeCMap::LoadStandardChained(const std::string& name, const std::vector<std::string>& names)
{
    LoadChained(OpenStandardCMap(name, BuiltInCMaps::Unicode), names);
}

size_t CIDToUnicodeCMap::GetCharCodeSize(const std::string& codes) const
{
    return ChainCharCodeSize(this, codes);
}

void CIDToUnicodeCMap::CID2Unicode(CID cid, std::u16string& text) const
{
    // High byte first: CID 0x14E2D becomes the bytes 4E 2D.
    const std::string code{static_cast<char>((cid >> 8) & 0xFF), static_cast<char>(cid & 0xFF)};
    size_t size = code.size();
    ChainCharCode2Unicode(this, code, size, text);
}

void CIDToUnicodeCMap::Unicode2CID(const std::u16string& text, size_t& units, CID& cid) const
{
    // Set before the look-up, so that a throw leaves 0 rather than the caller's old value.
    cid = 0;
    std::string code;
    ChainUnicode2CharCode(this, text, units, code);
    // A one-byte code counts its missing second byte as 0.
    cid = static_cast<std::uint8_t>(code[0]) * 256u + (code.size() > 1 ? static_cast<std::uint8_t>(code[1]) : 0u);
}

void CIDToUnicodeCMap::SetBaseCMap(const Ptr& base)
{
    if (WouldCycle(this, base.get()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_BaseCMap = base;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
