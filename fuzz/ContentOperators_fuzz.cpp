// Feeds arbitrary bytes to the typed content reader: every input either loads
// into an operator list or fails with an error list; a list that loaded is
// saved, and what was saved must load again and save to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

const std::size_t c_FuzzBufferSize = 64 * 1024;
// Inline images are decoded on load; keep hostile ones small.
const std::size_t c_FuzzDecodedSizeLimit = 32 * 1024 * 1024;

void LoadBytes(const std::string& bytes, ADP::Content::Operators& list)
{
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(bytes), PDF_1_7, false, list);
}

std::string SaveBytes(ADP::Content::Operators& list)
{
    std::string out;
    Compression lossless;
    lossless.imageCompr = Compression::IMAGE_COMPR_LOSSLESS;
    ADP::Content::Save(list, PDF_1_7, lossless, boost::make_shared<IO::StringBuffer>(out));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Bastra::Initialize().empty())
        std::abort();
    AllocateBuffer(c_FuzzBufferSize);
    Filter::SetDecodedSizeLimit(c_FuzzDecodedSizeLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    ADP::Content::Operators list;
    try {
        LoadBytes(input, list);
    } catch (const Bastra::Errors&) {
        // A failed load leaves the list what it read before the error.
        return 0;
    }
    std::string written;
    try {
        written = SaveBytes(list);
    } catch (const Bastra::Errors&) {
        return 0; // e.g. an inline image the encoder cannot take as it is
    }
    ADP::Content::Operators reread;
    std::string again;
    try {
        LoadBytes(written, reread);
        again = SaveBytes(reread);
    } catch (const Bastra::Errors&) {
        std::abort(); // what the writer wrote must load and save again
    }
    if (reread.size() > list.size() || again != written)
        std::abort();
    return 0;
}
