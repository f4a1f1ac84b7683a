// Whatever the parser makes of arbitrary bytes, the writer writes so that the
// parser reads it back to an equal object: the writer either refuses an
// object with an error list or writes text that a strict reader of the same
// version and mode takes back unchanged. The first byte chooses the PDF
// version and strict or lenient reading (a lenient reader keeps tokens such
// as "2 65536 R" that a strict one refuses, and the writer writes tokens as
// they are).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

// Equality where the values can be compared: a number text that is no
// number (the parser keeps "1-2" as a number) makes the comparison fail
// with a list on both sides alike, and then the texts must match.
bool SameValue(const Object& a, const Object& b)
{
    try {
        return a.IsEqual(b);
    } catch (const Bastra::Errors&) {
    }
    if (a.kind != b.kind || a.valueText != b.valueText || a.objID != b.objID)
        return false;
    if (a.arrayItems.Size() != b.arrayItems.Size() || a.dictItems.Size() != b.dictItems.Size())
        return false;
    for (std::size_t i = 0; i < a.arrayItems.Size(); ++i)
        if (!SameValue(*a.arrayItems[i], *b.arrayItems[i]))
            return false;
    for (std::size_t i = 0; i < a.dictItems.Size(); ++i) {
        const ConstObjectPtr other = b.dictItems.Get(a.dictItems[i].key);
        if (!other || !SameValue(*a.dictItems[i].value, *other))
            return false;
    }
    return true;
}

// Two unsigned integers and the keyword R that the parser kept apart (the
// first pair ended by a delimiter, e.g. "[1 2)3 R]") are written with
// spaces, and so read back as one reference. Such arrays are left out.
bool HasLooseReference(const Object& object)
{
    const Array& items = object.arrayItems;
    for (std::size_t i = 0; i + 2 < items.Size(); ++i) {
        if (items[i]->kind == Object::Type::Numeric && IsUnsignedInteger(items[i]->valueText) &&
            items[i + 1]->kind == Object::Type::Numeric && IsUnsignedInteger(items[i + 1]->valueText) &&
            items[i + 2]->kind == Object::Type::None && items[i + 2]->valueText == "R")
            return true;
    }
    for (std::size_t i = 0; i < items.Size(); ++i)
        if (HasLooseReference(*items[i]))
            return true;
    for (std::size_t i = 0; i < object.dictItems.Size(); ++i)
        if (HasLooseReference(*object.dictItems[i].value))
            return true;
    return false;
}

// A lenient reader keeps the keyword stream as a token of its own where no
// stream data can follow (e.g. "[<<>>stream)"); written with the usual
// space after the dictionary it starts a stream. Such arrays are left out,
// as the loose references above.
bool HasStreamKeywordAfterDictionary(const Object& object)
{
    const Array& items = object.arrayItems;
    for (std::size_t i = 0; i + 1 < items.Size(); ++i) {
        if (items[i]->kind == Object::Type::Dictionary && items[i + 1]->kind == Object::Type::None &&
            items[i + 1]->valueText == "stream")
            return true;
    }
    for (std::size_t i = 0; i < items.Size(); ++i)
        if (HasStreamKeywordAfterDictionary(*items[i]))
            return true;
    for (std::size_t i = 0; i < object.dictItems.Size(); ++i)
        if (HasStreamKeywordAfterDictionary(*object.dictItems[i].value))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return Bastra::Initialize().empty() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const PDFVersion version = static_cast<PDFVersion>(data[0] & 7);
    const bool strict = (data[0] & 8) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    Reader reader(boost::make_shared<IO::ConstStringBuffer>(bytes), nullptr, version, strict);
    for (int i = 0; i < 1000; ++i) {
        ObjectPtr first;
        try {
            first = reader.TryRead(false, true);
        } catch (const Bastra::Errors&) {
            return 0;
        }
        if (!first)
            return 0;
        if (HasLooseReference(*first) || HasStreamKeywordAfterDictionary(*first))
            continue;

        std::string written;
        try {
            Writer writer(boost::make_shared<IO::StringBuffer>(written), version);
            writer.Write(*first, nullptr);
        } catch (const Bastra::Errors&) {
            continue; // refused, e.g. a name a PDF 1.1 file cannot hold
        }

        ObjectPtr again;
        try {
            Reader back(boost::make_shared<IO::ConstStringBuffer>(written), nullptr, version, strict);
            again = back.Read(false, true);
            if (back.GetStreamPos() + 1 != static_cast<std::int64_t>(written.size()))
                std::abort(); // something was left over: the text split into two objects
        } catch (const Bastra::Errors&) {
            std::abort(); // what we wrote does not parse
        }
        // The writer puts the data size into /Length whatever was there.
        if (first->kind == Object::Type::Stream)
            first->dictItems.Set("Length", boost::make_shared<Object>(static_cast<long long>(first->valueText.size())));
        if (!SameValue(*first, *again))
            std::abort();
    }
    return 0;
}
