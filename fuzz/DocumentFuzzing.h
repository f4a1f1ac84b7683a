// Shared by the document fuzz targets: opens arbitrary bytes as a PDF
// document (lenient, as every caller opens) with a given security handler,
// reads every object it lists and decodes every stream. Each step either
// works or fails with an error list, with no crash, hang or runaway memory,
// and the scratch and filter buffers are free afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "FilterFuzzing.h"
#include "Folvex/COS/TempFolder.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Fuzzing {

const std::size_t c_FuzzBufferSize = 64 * 1024;
// Far below the default, so that bombs stop quickly.
const std::size_t c_FuzzDecodedSizeLimit = 32 * 1024 * 1024;
// Objects read per input at most: a file may list millions.
const std::size_t c_MaxObjects = 20000;

// The start-up of both targets: the library with a small scratch buffer and
// a low decoded-size limit.
inline void StartDocumentFuzzing()
{
    if (!Bastra::Initialize().empty())
        std::abort();
    InitFileSystem(L"");
    AllocateBuffer(c_FuzzBufferSize);
    Filter::SetDecodedSizeLimit(c_FuzzDecodedSizeLimit);
}

// The codes of an error list, in order.
inline std::vector<std::string> Codes(const Bastra::Errors& errors)
{
    std::vector<std::string> codes;
    for (const Bastra::Error& error : errors)
        codes.push_back(error.code);
    return codes;
}

// Opens the bytes with the handler, reads every object and decodes every
// stream; aborts on anything but an error list. Each object is read both
// ways, with its failure returned and thrown, which must agree.
inline void FuzzDocument(const std::uint8_t* bytes, std::size_t size, const SecurityHandler::Ptr& handler)
{
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    try {
        const auto stream = boost::make_shared<IO::ConstStringBuffer>(data);
        Document document(stream, false, handler, Options(), nullptr);
        std::vector<ObjID> ids;
        document.GetExistingIndirectObjects(ids, 0, c_MaxObjects);
        for (const ObjID& id : ids) {
            ObjectPtr tried;
            const Bastra::Errors failure = document.TryReadIndirectObject(id, tried);
            if (failure.empty() == !tried)
                std::abort();
            ObjectPtr object;
            try {
                object = document.ReadIndirectObject(id);
            } catch (const Bastra::Errors& errors) {
                if (failure.empty() || Codes(errors) != Codes(failure))
                    std::abort();
                continue;
            }
            if (!object || !failure.empty() || !object->IsEqual(*tried))
                std::abort();
            // Decoding may fail on its own: a read object's stream data
            // can still be damaged.
            try {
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
    CheckFilterBufferGivenBack();
}

} // namespace Fuzzing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
