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
#include "Bastra/Initialization.h"
#include "Folvex/COS/Content/ContentInlineImage.h"
#include "Folvex/COS/Content/ContentReader.h"
#include "Folvex/COS/Content/ContentWriter.h"
#include "Folvex/COS/Lexical.h"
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

// Stricter than COS equality, and never throws: same kinds, texts and
// entries in the same order, numbers with the same text.
bool Identical(const Object& a, const Object& b)
{
    // A parsed reference keeps its number token (e.g. 05); it is written by id.
    if (a.kind == Object::Type::Reference)
        return b.kind == a.kind && a.objID == b.objID;
    if (a.kind != b.kind || a.valueText != b.valueText || !(a.objID == b.objID)
        || a.arrayItems.Size() != b.arrayItems.Size() || a.dictItems.Size() != b.dictItems.Size())
        return false;
    for (size_t i = 0; i < a.arrayItems.Size(); ++i) {
        if (!Identical(*a.arrayItems[i], *b.arrayItems[i]))
            return false;
    }
    for (size_t i = 0; i < a.dictItems.Size(); ++i) {
        if (a.dictItems[i].key != b.dictItems[i].key
            || !Identical(*a.dictItems[i].value, *b.dictItems[i].value))
            return false;
    }
    return true;
}

// A keyword token inside an array or dictionary (stray text such as R) can
// merge with its neighbours when written back ("11 0 } R" reads as three
// elements but is written as "11 0 R"), so operators holding one are only
// required to read back, not to read back the same.
bool HoldsKeyword(const Object& object)
{
    if (object.kind == Object::Type::None)
        return true;
    for (size_t i = 0; i < object.arrayItems.Size(); ++i) {
        if (HoldsKeyword(*object.arrayItems[i]))
            return true;
    }
    for (size_t i = 0; i < object.dictItems.Size(); ++i) {
        if (HoldsKeyword(*object.dictItems[i].value))
            return true;
    }
    return false;
}

bool HoldsKeyword(const std::vector<Content::Operator>& ops)
{
    for (const Content::Operator& op : ops) {
        for (const ObjectPtr& operand : op.operands) {
            if (HoldsKeyword(*operand))
                return true;
        }
    }
    return false;
}

// Lenient reading takes an unfiltered image whose depth or colour space is
// missing; its size is then unknown, as for an unknown colour space.
std::int64_t ExpectedLength(const Dictionary& imageDict)
{
    try {
        return Content::GetInlineExpectedLength(imageDict);
    } catch (const Bastra::Errors&) {
        return -1;
    }
}

// Damaged inline images need only read back: one whose stated length (/L,
// /Length) is not its data size, followed by a stray EI, is written exactly
// like an image whose stated length is right; and see below.
bool IsDamagedInlineImage(const std::vector<Content::Operator>& ops)
{
    for (const Content::Operator& op : ops) {
        if (!op.IsInlineImage())
            continue;
        const Dictionary& dict = op.operands[0]->dictItems;
        const std::int64_t size = static_cast<std::int64_t>(op.operands[1]->valueText.size());
        ConstObjectPtr stated = dict.GetAny("L", "Length");
        if (stated && stated->valueText != std::to_string(size))
            return true;
        // Cut-short unfiltered data ends at the first marked-off EI; written
        // again, a later EI may then lie far enough on to count as its end.
        if (!Content::HasInlineFilter(dict) && size < ExpectedLength(dict))
            return true;
        // Binary data that begin with EI followed ID without a separator
        // ("ID(EI ..."); written after one, they gain their length under L.
        const std::string& bytes = op.operands[1]->valueText;
        if (Content::GetInlineDataKind(dict) == Content::InlineDataKind::Binary && bytes.compare(0, 2, "EI") == 0)
            return true;
    }
    return false;
}

bool SameOperator(const Content::Operator& a, const Content::Operator& b)
{
    if (a.keyword != b.keyword || a.operands.size() != b.operands.size())
        return false;
    for (size_t j = 0; j < a.operands.size(); ++j) {
        if (!Identical(*a.operands[j], *b.operands[j]))
            return false;
    }
    return true;
}

// Binary data that state no length and hold an EI which the separator and
// EI written after them would mark off as their end (data read up to a
// second EI glued to the first, "...\nEIEI") are written with their length
// under L, which the reader takes first: they read back whole, with that
// one entry more.
bool GainedLength(const Content::Operator& read, const Content::Operator& reread)
{
    const Dictionary& before = read.operands[0]->dictItems;
    const Dictionary& after = reread.operands[0]->dictItems;
    const std::string& data = read.operands[1]->valueText;
    if (before.GetAny("L", "Length") || reread.operands[1]->valueText != data || after.Size() != before.Size() + 1)
        return false;
    for (size_t i = 0; i < before.Size(); ++i) {
        if (before[i].key != after[i].key || !Identical(*before[i].value, *after[i].value))
            return false;
    }
    const Dictionary::DicItem& added = after[before.Size()];
    return added.key == "L" && added.value->kind == Object::Type::Numeric
           && added.value->valueText == std::to_string(data.size());
}

// ASCII inline-image data are written closed by their end-of-data marker,
// and those that followed ID without white space (after a delimiter) gain
// one leading space on their first write; binary data may gain their
// length (GainedLength).
bool SameAfterFirstWrite(const Content::Operator& read, const Content::Operator& reread)
{
    if (SameOperator(read, reread))
        return true;
    if (!read.IsInlineImage() || !reread.IsInlineImage())
        return false;
    const Content::InlineDataKind kind = Content::GetInlineDataKind(read.operands[0]->dictItems);
    if (kind == Content::InlineDataKind::Binary)
        return GainedLength(read, reread);
    std::string data = Content::ClosedInlineData(kind, read.operands[1]->valueText);
    if (!IsWhiteSpace(data[0]))
        data.insert(0, 1, ' ');
    return reread.operands[1]->valueText == data && Identical(*read.operands[0], *reread.operands[0]);
}

bool Same(const std::vector<Content::Operator>& a, const std::vector<Content::Operator>& b, bool firstWrite)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(firstWrite ? SameAfterFirstWrite(a[i], b[i]) : SameOperator(a[i], b[i])))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Bastra::Initialize();
    return 0;
}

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
    if (HoldsKeyword(ops) || IsDamagedInlineImage(ops))
        return 0;
    if (!Same(ops, reread, true))
        std::abort();
    // From the first write on, bytes and operators stay the same.
    const std::string again = WriteAll(reread);
    if (again != written || !Same(reread, Tokenise(again), false))
        std::abort();
    return 0;
}
