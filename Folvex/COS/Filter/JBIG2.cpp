// The JBIG2Decode filter pair over our JBIG2 codec layer: 1-bit image rows
// to a single-page stream (a lossless generic region) and back, with the
// global segments of a JBIG2Globals stream in front of the page's own.
//
// PDF's samples hold 0 for black, JBIG2 holds 1 for black: every row is
// complemented on its way into and out of the codec.
#include <algorithm>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/Filter/Jbig2Stream.h"
#include "Folvex/COS/Store/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

// The page resolution written into encoded streams, in dots per metre
// (96.52 dots per inch).
const std::uint64_t ResolutionDpm = 3800;

// Globals streams whose decoding is under way on this thread: a globals
// stream filtered through JBIG2 with globals of its own must not lead back
// to itself, nor nest without end.
const std::size_t MaxGlobalsNesting = 8;
thread_local std::vector<ObjID> l_GlobalsInProgress;

class GlobalsGuard
{
public:
    explicit GlobalsGuard(const ObjID& id)
    {
        if (l_GlobalsInProgress.size() >= MaxGlobalsNesting ||
            std::find(l_GlobalsInProgress.begin(), l_GlobalsInProgress.end(), id) != l_GlobalsInProgress.end())
            FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number);
        l_GlobalsInProgress.push_back(id);
    }
    ~GlobalsGuard() { l_GlobalsInProgress.pop_back(); }
    GlobalsGuard(const GlobalsGuard&) = delete;
    GlobalsGuard& operator=(const GlobalsGuard&) = delete;
};

// The decoded data of the globals stream the parameters name, or an empty
// string when they name none.
std::string ReadGlobals(const ConstObjectPtr& parameters, const DocPtr& document)
{
    if (!parameters || parameters->kind != Object::Type::Dictionary)
        return std::string();
    const ConstObjectPtr value = parameters->dictItems.Get("JBIG2Globals");
    if (!value || value->kind == Object::Type::Null)
        return std::string();
    if (value->kind != Object::Type::Reference)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const ObjID id = value->objID;
    const GlobalsGuard guard(id);
    const ObjectPtr object = document->ReadIndirectObject(id);
    if (!object || object->kind != Object::Type::Stream)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    // Decoded aside, so that the object the document handed out stays as
    // it was read.
    Object globals = *object;
    document->DecodeIndirectObject(globals);
    return globals.valueText;
}

// One run of the adapter: over the input, storing into the scratch buffer,
// which it holds from construction to destruction and grows as needed.
struct Run
{
    explicit Run(const std::string& input)
        : buffer(0),
          stream(boost::make_shared<IO::ConstStringBuffer>(input),
                 boost::make_shared<IO::MemBuffer>(reinterpret_cast<char*>(buffer.Data()), buffer.Size()), &buffer)
    {
    }
    std::string Result() const
    {
        return std::string(reinterpret_cast<const char*>(buffer.Data()), std::size_t(stream.GetOutLength()));
    }

    Buffer buffer;
    Jbig2Stream stream;
};

} // namespace

void JBIG2Encode(std::string& data, COS::ObjectPtr& /*parameters*/, std::uint32_t width, std::uint32_t height,
                 std::uint8_t bitsPerComponent)
{
    const std::uint64_t bitsNeeded = SaturatedProduct(SaturatedProduct(width, height), bitsPerComponent);
    if (SaturatedProduct(data.size(), 8) < bitsNeeded)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    try {
        Run run(data);
        Jbig2Stream& stream = run.stream;
        stream.CompressStart();
        stream.SetWidth(width);
        stream.SetHeight(height);
        stream.SetDpmX(ResolutionDpm);
        stream.SetDpmY(ResolutionDpm);
        stream.SetInvert(true);
        stream.Compress();
        stream.CompressEnd();
        stream.Export();
        stream.DocumentEnd();
        data = run.Result();
    }
    FOLVEX_CATCH_ALL()
}

void JBIG2Decode(std::string& data, COS::ConstObjectPtr parameters, const COS::Document* document)
{
    try {
        // The globals are read and decoded before the scratch buffer is
        // taken: their own filters may need it.
        const std::string globals = ReadGlobals(parameters, DocPtr(document));
        // Joined aside, not in place: a failure leaves the caller's data as
        // it was, as with every filter, so that a second try does not find
        // the globals in front of it.
        std::string joined;
        if (!globals.empty())
            joined = globals + data;
        const std::string& input = globals.empty() ? data : joined;

        Run run(input);
        Jbig2Stream& stream = run.stream;
        stream.DocumentStart();
        stream.GetProperties();
        // The page's size is checked before anything is decoded.
        const std::uint64_t rowBytes = stream.GetWidth() / 8 + (stream.GetWidth() % 8 != 0 ? 1 : 0);
        if (SaturatedProduct(rowBytes, stream.GetHeight()) > GetDecodedSizeLimit())
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, stream.GetWidth(), stream.GetHeight());
        stream.SetInvert(true);
        stream.Decompress();
        stream.DocumentEnd();
        data = run.Result();
    }
    FOLVEX_CATCH_ALL()
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
