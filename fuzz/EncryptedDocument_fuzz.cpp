// Opens arbitrary bytes as an encrypted PDF document with the standard
// security handler and an empty password, reads every object it lists
// (deciphering strings and streams through the crypt filters the file
// names) and decodes every stream: each step either works or fails with an
// error list, with no crash, hang or runaway memory, and the scratch buffer
// is free afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/Document.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/COS/StandardSecurityHandler.h"
#include "Folvex/COS/TempFolder.h"
#include "Folvex/IO/ConstStringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

const std::size_t c_FuzzBufferSize = 64 * 1024;
// Far below the default, so that bombs stop quickly.
const std::size_t c_FuzzDecodedSizeLimit = 32 * 1024 * 1024;
// Objects read per input at most: a file may list millions.
const std::size_t c_MaxObjects = 20000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Bastra::Initialize().empty())
        std::abort();
    InitFileSystem(L"");
    AllocateBuffer(c_FuzzBufferSize);
    Filter::SetDecodedSizeLimit(c_FuzzDecodedSizeLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    try {
        const auto stream = boost::make_shared<IO::ConstStringBuffer>(data);
        Document document(stream, false, boost::make_shared<StandardSecurityHandler>(""), Options(), nullptr);
        std::vector<ObjID> ids;
        document.GetExistingIndirectObjects(ids, 0, c_MaxObjects);
        for (const ObjID& id : ids) {
            try {
                const ObjectPtr object = document.ReadIndirectObject(id);
                if (!object)
                    std::abort();
                if (object->kind == Object::Type::Stream)
                    document.DecodeIndirectObject(*object);
            } catch (const Bastra::Errors&) {
            }
        }
    } catch (const Bastra::Errors&) {
    }
    // Whatever happened, the buffer is free and back at its standing size.
    std::uint8_t* buffer = GetBuffer(0);
    if (GetBufferSize(buffer) != c_FuzzBufferSize)
        std::abort();
    ReleaseBuffer(buffer);
    return 0;
}
