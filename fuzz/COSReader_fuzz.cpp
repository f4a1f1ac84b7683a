// Feeds arbitrary bytes to the object parser: every input either parses or
// fails with an error list, with no crash, hang or runaway memory. The first
// byte chooses the PDF version, strict mode, tolerant reading, the reading
// of single objects and the read flags; indirect /Length values are
// resolved from "N G obj" frames of the same input, so cycles through the
// document are reachable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/IO/ConstStringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

class InputDocument : public Document
{
public:
    InputDocument(IO::InputStream::ConstPtr stream, PDFVersion version, bool strict)
        : stream(stream), version(version), strict(strict)
    {
    }

    ObjectPtr ReadIndirectObject(const ObjID& id) const override
    {
        const std::string frame =
            std::to_string(id.number) + " " + std::to_string(id.generation) + " obj";
        const std::int64_t at = stream->FindString(frame, 0, -1, IO::InputStream::Forward);
        if (at < 0)
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
        Reader reader(stream, this, version, strict);
        reader.SetStreamPos(at + static_cast<std::int64_t>(frame.size()));
        return reader.Read(false, true);
    }

private:
    IO::InputStream::ConstPtr stream;
    PDFVersion version;
    bool strict;
};

void Check(const Object& object, int depth)
{
    if (depth > Reader::MaxNestingDepth + 1)
        std::abort();
    if (object.kind == Object::Type::Name && object.valueText.find('\0') != std::string::npos)
        std::abort();
    for (size_t i = 0; i < object.arrayItems.Size(); ++i)
        Check(*object.arrayItems[i], depth + 1);
    for (size_t i = 0; i < object.dictItems.Size(); ++i)
        Check(*object.dictItems[i].value, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const PDFVersion version = static_cast<PDFVersion>(flags & 7);
    const bool strict = (flags & 8) != 0;
    const bool skipData = (flags & 16) != 0;
    const bool detectReferences = (flags & 32) != 0;
    const bool tolerant = (flags & 64) != 0;
    const bool singleObject = (flags & 128) != 0;

    auto stream = boost::make_shared<IO::ConstStringBuffer>(bytes);
    InputDocument document(stream, version, strict);
    try {
        Reader reader(stream, &document, version, strict);
        reader.SetTolerant(tolerant);
        reader.SetSingleObject(singleObject);
        for (int i = 0; i < 10000; ++i) {
            const std::int64_t before = reader.GetStreamPos();
            try {
                ObjectPtr object = reader.TryRead(skipData, detectReferences);
                if (!object)
                    break;
                if (reader.GetStreamPos() <= before)
                    std::abort(); // every object consumes input
                Check(*object, 0);
            } catch (const Bastra::Errors& errors) {
                if (errors.empty() || errors.front().code.empty())
                    std::abort();
                // Go on after the failure, a byte further on.
                const std::int64_t next = std::max(reader.GetStreamPos(), before + 1);
                if (next >= stream->GetLength())
                    break;
                reader.SetStreamPos(next);
            }
        }
    } catch (const Bastra::Errors&) {
    }
    return 0;
}
