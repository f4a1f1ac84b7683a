// Feeds arbitrary bytes to the content reader: every input either tokenises
// or fails with an error list, never reads out of bounds, and what tokenises
// is written and tokenised again into the same operators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/COS/ContentInlineImage.h"
#include "Folvex/COS/ContentReader.h"
#include "Folvex/COS/ContentWriter.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

class Collector : public Content::Consumer
{
public:
    bool Consume(const Content::Operator& op) override
    {
        ops.push_back(op);
        return true;
    }
    std::vector<Content::Operator> ops;
};

std::vector<Content::Operator> Tokenise(const std::string& bytes)
{
    Content::Reader reader(boost::make_shared<IO::ConstStringBuffer>(bytes), PDF_1_7, false);
    Collector collector;
    reader.Enumerate(collector);
    return std::move(collector.ops);
}

std::string WriteAll(const std::vector<Content::Operator>& ops)
{
    std::string out;
    Content::Writer writer(boost::make_shared<IO::StringBuffer>(out), PDF_1_7);
    for (const Content::Operator& op : ops)
        writer.Consume(op);
    return out;
}

bool Same(const std::vector<Content::Operator>& a, const std::vector<Content::Operator>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].keyword != b[i].keyword || a[i].operands.size() != b[i].operands.size())
            return false;
        for (size_t j = 0; j < a[i].operands.size(); ++j) {
            if (!a[i].operands[j]->IsEqual(*b[i].operands[j]))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<Content::Operator> ops;
    try {
        ops = Tokenise(input);
    } catch (const Bastra::Errors&) {
        return 0;
    }
    std::string written;
    try {
        written = WriteAll(ops);
    } catch (const Bastra::Errors&) {
        return 0; // e.g. numbers the object layer refuses to write
    }
    std::vector<Content::Operator> reread;
    try {
        reread = Tokenise(written);
    } catch (const Bastra::Errors&) {
        std::abort(); // what the writer wrote must read back
    }
    if (!Same(ops, reread))
        std::abort();
    if (WriteAll(reread) != written)
        std::abort();
    return 0;
}
