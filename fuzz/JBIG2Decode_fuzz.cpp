// Feeds arbitrary streams to the JBIG2Decode filter: it never crashes,
// never reads out of bounds, never takes more memory than its cap, leaves
// the data as it was when it fails, and always gives the scratch buffer
// back. Some inputs are also taken as a bitmap, coded and decoded again,
// which must give it back.
//
// Input: byte 0 selects:
//   0  the rest is a page's stream;
//   1  byte 1 splits the rest: the first (byte 1 × rest / 256) bytes are a
//      globals stream the parameters refer to, the others the page's own;
//   2  bytes 1-2 give a width (1 to 512); the rest are rows of that width,
//      coded and decoded again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "FilterFuzzing.h"
#include "Folvex/COS/Store/Document.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

// A document that holds one object: the globals stream, number 6.
class GlobalsDocument : public COS::Document
{
public:
    explicit GlobalsDocument(const std::string& globals)
    {
        stream = boost::make_shared<COS::Object>();
        stream->MakeStream(globals);
    }
    COS::ObjectPtr ReadIndirectObject(const COS::ObjID& id) const override
    {
        if (id.number != 6)
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
        return stream;
    }

private:
    COS::ObjectPtr stream;
};

void CheckBufferFree()
{
    std::uint8_t* buffer = COS::GetBuffer(0);
    COS::ReleaseBuffer(buffer);
    COS::Fuzzing::CheckFilterBufferGivenBack();
}

void RoundTrip(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return;
    const std::uint32_t width = ((std::uint32_t(data[1]) << 8 | data[2]) % 512) + 1;
    const std::size_t rowBytes = (width + 7) / 8;
    std::string rows(reinterpret_cast<const char*>(data) + 3, size - 3);
    rows.resize(rows.size() / rowBytes * rowBytes);
    if (rows.empty())
        return;
    const std::uint32_t height = std::uint32_t(rows.size() / rowBytes);
    // Decoded padding bits are white (1).
    const std::uint8_t padding = std::uint8_t(0xFF >> (8 - (rowBytes * 8 - width)));
    for (std::size_t i = rowBytes - 1; i < rows.size(); i += rowBytes)
        rows[i] = char(std::uint8_t(rows[i]) | padding);
    std::string coded = rows;
    COS::ObjectPtr parameters;
    try {
        COS::Filter::JBIG2Encode(coded, parameters, width, height, 1);
        COS::Filter::JBIG2Decode(coded, COS::ConstObjectPtr(), nullptr);
    } catch (const Bastra::Errors&) {
        std::abort();
    }
    if (coded != rows)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Bastra::Initialize().empty())
        std::abort();
    COS::AllocateBuffer(1 << 16);
    // Large pages are found quickly; decoding them only slows the search.
    COS::Filter::SetDecodedSizeLimit(std::size_t(16) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int selector = data[0] % 3;
    if (selector == 2) {
        RoundTrip(data, size);
        CheckBufferFree();
        return 0;
    }
    std::string globals, page;
    COS::ObjectPtr parameters;
    if (selector == 1) {
        const std::size_t rest = size - 2;
        const std::size_t split = rest * data[1] / 256;
        globals.assign(reinterpret_cast<const char*>(data) + 2, split);
        page.assign(reinterpret_cast<const char*>(data) + 2 + split, rest - split);
        parameters = boost::make_shared<COS::Object>();
        parameters->MakeDictionary();
        parameters->dictItems.Set("JBIG2Globals", boost::make_shared<COS::Object>(COS::ObjID(6, 0)));
    } else {
        page.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    if (page.empty())
        return 0;
    const GlobalsDocument document(globals);
    std::string bytes = page;
    try {
        COS::Filter::JBIG2Decode(bytes, parameters, &document);
        if (bytes.size() > COS::Filter::GetDecodedSizeLimit())
            std::abort();
    } catch (const Bastra::Errors&) {
        if (bytes != page)
            std::abort();  // a failure leaves the data as it was
    }
    CheckBufferFree();
    return 0;
}
