/*
 * Fills a map from character codes to Unicode text out of CMap data, and answers look-ups in both
 * directions. Load, LoadStandard and LoadEmbedded all end in LoadChained, which reads strictly
 * first and turns to LoadDamaged on failure. Each reading clears the entries, reads them and then
 * indexes them. The queries hand this map to the Chain functions, which also consult the bases set
 * in m_BaseCMap.
 */
#include "Folvex/DAL/Fonts/ToUnicodeCMap.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

void ToUnicodeCMap::Load(const IO::Stream::Ptr& stream)
{
    LoadChained(stream, std::vector<std::string>());
}

void ToUnicodeCMap::LoadChained(const IO::Stream::Ptr& stream, const std::vector<std::string>& names)
{
    ClearEntries();
    try
    {
        ReadEntries(stream, true, BaseLoader(*this, names));
        IndexEntries();
        return;
    }
    catch (const Bastra::Errors&)
    {
        // Read again, tolerantly.
    }
    LoadDamaged(stream);
}

void ToUnicodeCMap::LoadDamaged(const IO::Stream::Ptr& stream)
{
    // The strict attempt may have stored entries before it failed; kept, they would be there
    // twice.
    ClearEntries();
    try
    {
        const COS::Reader::Ptr reader = MakeCMapReader(stream);
        // The header before the first section may be what the reader cannot
        // parse: start at the first section.
        std::int64_t start = -1;
        for (const char* word : {"begincodespacerange", "beginbfchar", "beginbfrange"})
        {
            const std::int64_t found = stream->FindString(word, 0, stream->GetLength(), IO::InputStream::Forward);
            // Keeps the earliest of the three: with matches at 300 and 180, reading starts at 180.
            // The count before the keyword is skipped too.
            if (found >= 0 && (start < 0 || found < start))
                start = found;
        }
        if (start < 0)
            FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED);
        reader->SetStreamPos(start);
        ReadEntries(*reader, false, std::function<void(const std::string&)>());
    }
    catch (Bastra::Errors& errors)
    {
        FailLoad(errors);
        throw;
    }
    IndexEntries();
}

void ToUnicodeCMap::LoadStandard(const std::string& name)
{
    // The list starts with the map's own name, so that a "usecmap" leading back to it is
    // recognised.
    LoadStandardChained(name, std::vector<std::string>(1, name));
}

void ToUnicodeCMap::LoadStandardChained(const std::string& name, const std::vector<std::string>& names)
{
    LoadChained(OpenStandardCMap(name, BuiltInCMaps::Unicode), names);
}

void ToUnicodeCMap::LoadEmbedded(const ADP::Stream_Font_ToUnicodePtr& stream)
{
    // Held until Load returns, because the stream's data is read during that call.
    const ADP::Memory::AutoLockPtr pin(stream);
    Load(boost::make_shared<IO::ConstStringBuffer>(stream->data));
}

size_t ToUnicodeCMap::GetCharCodeSize(const std::string& codes) const
{
    return ChainCharCodeSize(this, codes);
}

void ToUnicodeCMap::CharCode2Unicode(const std::string& codes, size_t& size, std::u16string& text) const
{
    ChainCharCode2Unicode(this, codes, size, text);
}

void ToUnicodeCMap::Unicode2CharCode(const std::u16string& text, size_t& units, std::string& code) const
{
    ChainUnicode2CharCode(this, text, units, code);
}

void ToUnicodeCMap::SetBaseCMap(const Ptr& base)
{
    // Checked before the assignment, as a walk along a ring of bases would have no end.
    if (WouldCycle(this, base.get()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_BaseCMap = base;
}

size_t ToUnicodeCMap::GetCommonCharCodeSize() const
{
    return ChainCommonCharCodeSize(this);
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
