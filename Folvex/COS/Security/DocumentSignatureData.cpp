// The bytes a signature covers: byte ranges of the saved file, raw or as one
// SHA-1 digest, or the canonical serialisation of the catalog's object
// graph.
#include "Folvex/COS/Store/Document.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/SHA1.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// The serialisation grows in steps of this size.
const std::size_t c_ReserveStep = 4u << 20;
// With a digest, a range is read and digested in pieces of this size, so
// that a huge range never has to be held whole.
const std::size_t c_DigestChunk = 1u << 20;

// The tag bytes of the serialisation.
const char c_TagNullOrInteger = 0x01;
const char c_TagReal = 0x02;
const char c_TagBoolean = 0x03;
const char c_TagName = 0x04;
const char c_TagString = 0x05;
const char c_TagDictionary = 0x06;
const char c_TagArray = 0x07;
const char c_TagStream = 0x08;

// The entries of a stream dictionary that are serialised: those that say
// how its data is stored.
const char* const c_StreamKeys[] = {"DecodeParms", "F", "FDecodeParms", "FFilter", "Filter", "Length"};

// A count: the low byte of the value, four times.
void AppendCount(std::string& out, std::uint64_t value)
{
    out.append(4, static_cast<char>(value & 0xFF));
}

// Keys sort byte by byte with each byte taken as signed; a proper prefix
// comes first.
bool KeyLess(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) {
                                            return static_cast<signed char>(x) < static_cast<signed char>(y);
                                        });
}

// The integer of a number and whether the number is integral (its double
// value equals its integer value). A number whose integer part does not fit
// 64 bits has no integer: ERR_WRONG_FORMAT, and the digest fails.
bool IsIntegral(const Object& number, std::int64_t& integer)
{
    integer = number.ToInt();
    return number.ToDouble() == static_cast<double>(integer);
}

// The count of a number that is not integral: its value rounded towards
// minus infinity as a signed 32-bit integer, 0 when it does not fit.
std::uint64_t RealCount(const Object& number)
{
    const double floored = std::floor(number.ToDouble());
    if (!(floored >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          floored <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return 0;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(floored)));
}

// The tag of an object met again through a reference.
char TagOf(const Object& object)
{
    switch (object.kind) {
    case Object::Type::None:
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    case Object::Type::Reference:
        FOLVEX_THROW(ERR_INCONSISTENCY);
    case Object::Type::Boolean:
        return c_TagBoolean;
    case Object::Type::Numeric: {
        std::int64_t integer = 0;
        return IsIntegral(object, integer) ? c_TagNullOrInteger : c_TagReal;
    }
    case Object::Type::String:
        return c_TagString;
    case Object::Type::Name:
        return c_TagName;
    case Object::Type::Array:
        return c_TagArray;
    case Object::Type::Dictionary:
        return c_TagDictionary;
    case Object::Type::Stream:
        return c_TagStream;
    case Object::Type::Null:
        return c_TagNullOrInteger;
    }
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(object.kind));
}

void AppendName(std::string& out, const std::string& name)
{
    out.push_back(c_TagName);
    AppendCount(out, name.size());
    out += name;
}

// Serialises one object graph. The walk keeps its own stack instead of
// recursing: a chain of references (an outline's /Next items, a long page
// tree) may be as long as the document has objects, and must neither
// exhaust the call stack nor be refused for its length. Each indirect
// object is descended into once (the visited list), so the walk ends on
// cycles and its work is bounded by the document's size.
class GraphWriter
{
public:
    GraphWriter(const Document& document, std::vector<ObjID>& visited, std::string& out)
        : document(document), visited(visited), out(out), seen(visited.begin(), visited.end())
    {
    }

    void Run(const Object& root)
    {
        pending.push_back(Task{Task::Value, &root, nullptr, std::string()});
        while (!pending.empty()) {
            Task task = std::move(pending.back());
            pending.pop_back();
            Reserve(0);
            switch (task.kind) {
            case Task::Key:
                AppendName(out, task.key);
                break;
            case Task::Data:
                AppendCount(out, task.object->valueText.size());
                Reserve(task.object->valueText.size());
                out += task.object->valueText;
                break;
            case Task::Value:
                Write(*task.object, task.keep);
                break;
            }
        }
    }

private:
    // A value to write, a dictionary key, or the data of a stream whose
    // entries were written; keep holds an object alive that came from a read.
    struct Task
    {
        enum Kind { Value, Key, Data } kind;
        const Object* object;
        ConstObjectPtr keep;
        std::string key;
    };

    // Room for at least `more` further bytes, grown in whole steps.
    void Reserve(std::size_t more)
    {
        const std::size_t needed = out.size() + more + 64;
        if (out.capacity() >= needed)
            return;
        out.reserve((needed / c_ReserveStep + 1) * c_ReserveStep);
    }

    void PushValue(const ConstObjectPtr& value)
    {
        if (!value)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        pending.push_back(Task{Task::Value, value.get(), value, std::string()});
    }

    // The entries in key order, pushed so that they come off the stack in
    // that order.
    void PushEntries(const Object& container, const std::vector<std::string>& keys)
    {
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            PushValue(container.dictItems.Get(*key));
            pending.push_back(Task{Task::Key, nullptr, nullptr, *key});
        }
    }

    void Write(const Object& object, const ConstObjectPtr& keep)
    {
        switch (object.kind) {
        case Object::Type::None:
            FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
        case Object::Type::Null:
            out.push_back(c_TagNullOrInteger);
            return;
        case Object::Type::Boolean:
            out.push_back(c_TagBoolean);
            out.push_back(object.ToBoolean() ? 1 : 0);
            return;
        case Object::Type::Numeric: {
            std::int64_t integer = 0;
            if (IsIntegral(object, integer)) {
                out.push_back(c_TagNullOrInteger);
                AppendCount(out, static_cast<std::uint64_t>(integer));
            } else {
                out.push_back(c_TagReal);
                AppendCount(out, RealCount(object));
            }
            return;
        }
        case Object::Type::String:
            out.push_back(c_TagString);
            AppendCount(out, object.valueText.size());
            Reserve(object.valueText.size());
            out += object.valueText;
            return;
        case Object::Type::Name:
            AppendName(out, object.valueText);
            return;
        case Object::Type::Array: {
            out.push_back(c_TagArray);
            const std::size_t count = object.arrayItems.Size();
            AppendCount(out, count);
            for (std::size_t i = count; i-- > 0;)
                PushValue(object.arrayItems[i]);
            return;
        }
        case Object::Type::Dictionary: {
            out.push_back(c_TagDictionary);
            AppendCount(out, object.dictItems.Size());
            std::vector<std::string> keys;
            keys.reserve(object.dictItems.Size());
            for (std::size_t i = 0; i < object.dictItems.Size(); ++i)
                keys.push_back(object.dictItems[i].key);
            std::sort(keys.begin(), keys.end(), KeyLess);
            PushEntries(object, keys);
            return;
        }
        case Object::Type::Stream: {
            out.push_back(c_TagStream);
            AppendCount(out, object.dictItems.Size());
            std::vector<std::string> keys;
            for (const char* key : c_StreamKeys)
                if (object.dictItems.Get(key))
                    keys.push_back(key);
            std::sort(keys.begin(), keys.end(), KeyLess);
            // Queued first, the data comes off the stack after the entries.
            pending.push_back(Task{Task::Data, &object, keep, std::string()});
            PushEntries(object, keys);
            return;
        }
        case Object::Type::Reference:
            FollowReference(object);
            return;
        }
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(object.kind));
    }

    void FollowReference(const Object& reference)
    {
        const ObjID id = reference.objID;
        ConstObjectPtr target = document.ReadIndirectObjectInternal(id, false, false, true);
        if (seen.count(id) != 0) {
            out.push_back(TagOf(*target));
            out.append(4, static_cast<char>(0xFF));
            return;
        }
        seen.insert(id);
        visited.push_back(id);
        PushValue(target);
    }

    const Document& document;
    std::vector<ObjID>& visited;
    std::string& out;
    std::set<ObjID> seen;
    std::vector<Task> pending;
};

} // namespace

void Document::SigObjectDigest(const Object& object, const SigSelection, std::vector<ObjID>& visited,
                               std::string& out) const
{
    GraphWriter(*this, visited, out).Run(object);
}

SigHashOrData Document::SigGetHashOrData(const SigByteRanges& ranges, const SigDigestType type,
                                         const SigSelection selection) const
{
    if (selection != SigSelectionDefault)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED, static_cast<std::int32_t>(selection));
    std::unique_ptr<SHA1> engine;
    if (type == SigDigestSHA1)
        engine.reset(new SHA1());
    else if (type != SigDigestNone)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(type));

    SigHashOrData result;
    if (ranges.empty()) {
        result.emplace_back();
        const ObjectPtr catalog = ReadIndirectObjectInternal(catalogID, true, false, true);
        std::vector<ObjID> visited;
        SigObjectDigest(*catalog, SigSelectionDefault, visited, result.back());
        if (engine) {
            engine->Add(result.back());
            result.back().clear();
        }
    } else {
        if (!stream)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        const std::int64_t total = stream->GetLength();
        if (engine)
            result.emplace_back();
        else
            result.reserve(ranges.size());
        for (const auto& range : ranges) {
            const std::int64_t offset = range.first;
            const std::int64_t length = range.second;
            try {
                // The stream itself refuses such a range; checked here so
                // that no size is computed from it.
                if (offset < 0 || length <= 0 || length > total - offset)
                    FOLVEX_THROW(ERR_WRONG_PARAM, offset, length);
                if (!engine) {
                    result.emplace_back();
                    stream->GetChars(offset, static_cast<std::size_t>(length), result.back());
                    continue;
                }
                std::string& buffer = result.front();
                for (std::int64_t done = 0; done < length;) {
                    const std::size_t piece =
                        static_cast<std::size_t>(std::min<std::int64_t>(length - done, c_DigestChunk));
                    stream->GetChars(offset + done, piece, buffer);
                    engine->Add(buffer);
                    done += static_cast<std::int64_t>(piece);
                }
                buffer.clear();
            } catch (const Bastra::Errors& errors) {
                Bastra::Errors extended(errors);
                extended.push_back(FOLVEX_ERROR(ERR_WRONG_FORMAT, offset, length, total));
                throw extended;
            }
        }
    }

    if (engine) {
        result.clear();
        result.push_back(engine->Finalize());
    }
    return result;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
