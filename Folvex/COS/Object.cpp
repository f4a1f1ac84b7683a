#include "Folvex/COS/Object.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include <boost/make_shared.hpp>

#include "Bastra/Initialization.h"
#include "Bastra/NumberParsing.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

constexpr unsigned long long MaxSigned64 =
    static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());

// Both texts are made with std::to_chars, which never consults a locale and
// gives the same characters as a stream in the classic "C" locale would:
// decimal digits, '-' for negatives, no '+', no grouping.
std::string IntegerText(long long value)
{
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Fixed notation with ten decimals (exactly rounded), then the trailing zeros
// and a bare point trimmed: 2.5, 100, 0.3333333333, -0. Only finite values
// come here.
std::string RealText(double value)
{
    // 309 integer digits at most, a sign, the point and ten decimals.
    char buffer[400];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 10);
    std::string text(buffer, result.ptr);
    if (text.find('.') != std::string::npos) {
        const std::size_t last = text.find_last_not_of('0');
        // A whole number beyond the 64-bit range keeps ".0": written as an
        // integer, readers would overflow converting it.
        const bool wide = std::fabs(value) >= 9223372036854775808.0;
        text.erase(text[last] == '.' ? (wide ? last + 2 : last) : last + 1);
    }
    return text;
}

bool IsFinite(double value)
{
    return std::isfinite(value);
}

} // namespace

// Construction and assignment ------------------------------------------------

Object::Object(const Object& other)
{
    CopyContentFrom(other, 0);
}

Object::Object(Object&& other) noexcept
    : kind(other.kind),
      objID(other.objID),
      valueText(std::move(other.valueText)),
      arrayItems(std::move(other.arrayItems)),
      dictItems(std::move(other.dictItems))
{
    other.kind = Type::None;
    other.objID = ObjID();
    other.valueText.clear();
}

Object::Object(const ObjID& id) : kind(Type::Reference), objID(id) {}

Object::Object(bool value) : kind(Type::Boolean), valueText(value ? "true" : "false") {}

Object::Object(int value) : kind(Type::Numeric), valueText(IntegerText(value)) {}

Object::Object(long value) : kind(Type::Numeric), valueText(IntegerText(value)) {}

Object::Object(long long value) : kind(Type::Numeric), valueText(IntegerText(value)) {}

Object::Object(unsigned int value) : kind(Type::Numeric), valueText(IntegerText(value)) {}

Object::Object(unsigned long value)
{
    if (value > MaxSigned64)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    kind = Type::Numeric;
    valueText = IntegerText(static_cast<long long>(value));
}

Object::Object(unsigned long long value)
{
    if (value > MaxSigned64)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    kind = Type::Numeric;
    valueText = IntegerText(static_cast<long long>(value));
}

Object::Object(double value)
{
    if (!IsFinite(value))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    kind = Type::Numeric;
    valueText = RealText(value);
}

Object::Object(const std::string& text, bool isName)
{
    if (isName && !IsValidName(text))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    kind = isName ? Type::Name : Type::String;
    valueText = text;
}

Object::Object(std::nullptr_t) : kind(Type::Null) {}

Object::~Object()
{
    ReleaseParts();
}

Object& Object::operator=(const Object& other)
{
    if (this != &other) {
        // Copy first: other may be one of the sub-objects released below.
        Object copy(other);
        Swap(copy);
    }
    return *this;
}

Object& Object::operator=(Object&& other) noexcept
{
    if (this != &other) {
        Object taken(std::move(other));
        Swap(taken);
    }
    return *this;
}

void Object::Clear()
{
    kind = Type::None;
    objID = ObjID();
    // Stream data may be large: give the memory back rather than keep it.
    std::string().swap(valueText);
    arrayItems.Clear();
    dictItems.Clear();
}

// Changing the kind ------------------------------------------------------------

void Object::MakeReference(const ObjID& id)
{
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Clear();
    kind = Type::Reference;
    objID = id;
}

void Object::MakeBoolean(bool value)
{
    Clear();
    kind = Type::Boolean;
    valueText = value ? "true" : "false";
}

void Object::MakeNumeric(int value)
{
    SetNumericText(IntegerText(value));
}

void Object::MakeNumeric(long value)
{
    SetNumericText(IntegerText(value));
}

void Object::MakeNumeric(long long value)
{
    SetNumericText(IntegerText(value));
}

void Object::MakeNumeric(unsigned int value)
{
    SetNumericText(IntegerText(value));
}

void Object::MakeNumeric(unsigned long value)
{
    if (value > MaxSigned64)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    SetNumericText(IntegerText(static_cast<long long>(value)));
}

void Object::MakeNumeric(unsigned long long value)
{
    if (value > MaxSigned64)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    SetNumericText(IntegerText(static_cast<long long>(value)));
}

void Object::MakeNumeric(double value)
{
    if (!IsFinite(value))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    SetNumericText(RealText(value));
}

void Object::SetNumericText(std::string text)
{
    Clear();
    kind = Type::Numeric;
    valueText = std::move(text);
}

void Object::MakeString(const std::string& bytes)
{
    std::string text(bytes); // bytes may be this object's own text
    Clear();
    kind = Type::String;
    valueText = std::move(text);
}

void Object::MakeName(const std::string& name)
{
    if (!IsValidName(name))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::string text(name);
    Clear();
    kind = Type::Name;
    valueText = std::move(text);
}

void Object::MakeArray()
{
    Clear();
    kind = Type::Array;
}

void Object::MakeDictionary()
{
    Clear();
    kind = Type::Dictionary;
}

void Object::MakeStream(const std::string& data)
{
    std::string text(data);
    Clear();
    kind = Type::Stream;
    valueText = std::move(text);
}

void Object::MakeNullObject()
{
    Clear();
    kind = Type::Null;
}

// A record of the public function a private helper works for, so that the
// caller sees the function it called.
#define OBJECT_THROW_FOR(function, code, ...)                                                        \
    throw ::Vantrelle::Bastra::Errors(::Vantrelle::Bastra::Error(                                    \
        ::Vantrelle::Bastra::ErrorInfo(::Vantrelle::Folvex::GetErrorCodeString(::Vantrelle::Folvex::code)), \
        (function), __LINE__, ##__VA_ARGS__))

// Reading values ---------------------------------------------------------------

bool Object::ToBoolean() const
{
    if (kind != Type::Boolean)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return valueText == "true";
}

bool Object::IntegerPart(std::int64_t& value, const char* function) const
{
    const std::size_t dot = valueText.find('.');
    const std::size_t length = dot == std::string::npos ? valueText.size() : dot;
    // ".5" and "-.5" are valid PDF reals whose integer part is 0; reading
    // them must not fail (it would make IsEqual throw on ordinary files).
    if (dot != std::string::npos &&
        (length == 0 || (length == 1 && (valueText[0] == '+' || valueText[0] == '-')))) {
        value = 0;
        return true;
    }
    if (length < 10) {
        // Same results, faster: a sign and digits give here what the
        // conversion below gives them; anything else takes its errors.
        const std::size_t first = length > 0 && (valueText[0] == '+' || valueText[0] == '-') ? 1 : 0;
        std::int64_t magnitude = 0;
        std::size_t i = first;
        for (; i < length && valueText[i] >= '0' && valueText[i] <= '9'; ++i)
            magnitude = magnitude * 10 + (valueText[i] - '0');
        if (i == length && length > first) {
            Bastra::GetStdLocale(); // which the conversion needs
            value = valueText[0] == '-' ? -magnitude : magnitude;
            return true;
        }
        value = Bastra::Str2Int(valueText.substr(0, length), true, 10);
        return true;
    }
    std::size_t i = 0;
    bool negative = false;
    if (valueText[0] == '+' || valueText[0] == '-') {
        negative = valueText[0] == '-';
        i = 1;
    }
    // Accumulated as a magnitude, so that the most negative value fits too.
    const std::uint64_t limit = negative ? MaxSigned64 + 1 : MaxSigned64;
    std::uint64_t magnitude = 0;
    bool fits = true;
    for (; i < length; ++i) {
        const char c = valueText[i];
        if (c < '0' || c > '9')
            OBJECT_THROW_FOR(function, ERR_WRONG_FORMAT);
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (fits && magnitude > (limit - digit) / 10)
            fits = false;
        if (fits)
            magnitude = magnitude * 10 + digit;
    }
    if (!fits)
        return false;
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

std::int64_t Object::ToInt() const
{
    if (kind != Type::Numeric)
        FOLVEX_THROW(ERR_WRONG_FORMAT);
    std::int64_t value = 0;
    if (!IntegerPart(value, __PRETTY_FUNCTION__))
        FOLVEX_THROW(ERR_WRONG_FORMAT);
    return value;
}

double Object::ToDouble() const
{
    if (kind != Type::Numeric)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // Same results, faster: a plain decimal of up to 15 digits (nearly every
    // number of a content stream) is read in one pass, to the value the steps
    // below give it; only an integer's -0 needs its sign dropped.
    double plain = 0;
    if (Bastra::PlainDecimalValue(valueText, plain)) {
        const bool point = valueText.find('.') != std::string::npos;
        // The conversions below that need the started library still ask for it.
        if (point || valueText.size() < 10)
            Bastra::GetStdLocale();
        return !point && plain == 0 ? 0.0 : plain;
    }
    if (valueText.find('.') == std::string::npos) {
        std::int64_t integer = 0;
        if (IntegerPart(integer, __PRETTY_FUNCTION__))
            return static_cast<double>(integer);
        // An integer beyond 64 bits (1e20 is written as 21 digits) is still
        // a real number; only its conversion goes the other way.
    }
    const double value = Bastra::Str2Double(valueText, true);
    if (!IsFinite(value))
        FOLVEX_THROW(ERR_WRONG_FORMAT);
    return value;
}

// Comparison and checks ----------------------------------------------------------

bool Object::IsEqual(const Object& other) const
{
    return IsEqualAt(other, 0, __PRETTY_FUNCTION__);
}

bool Object::IsEqualAt(const Object& other, std::size_t depth, const char* function) const
{
    if (depth > MaxNestingDepth)
        OBJECT_THROW_FOR(function, ERR_INCONSISTENCY);
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Type::None:
    case Type::String:
    case Type::Name:
        return valueText == other.valueText;
    case Type::Reference:
        return objID == other.objID;
    case Type::Boolean:
        return ToBoolean() == other.ToBoolean();
    case Type::Numeric: {
        // Integer parts first, so that large integers that round to the same
        // double still differ. An integer part beyond 64 bits is compared
        // through the double alone. A number read as it stood in a damaged
        // file may have no value (1.2.3, --5): such numbers are the same
        // when their texts are.
        try {
            std::int64_t mine = 0;
            std::int64_t theirs = 0;
            const bool myFits = IntegerPart(mine, function);
            const bool theirFits = other.IntegerPart(theirs, function);
            if (myFits != theirFits || (myFits && mine != theirs))
                return false;
            return ToDouble() == other.ToDouble();
        } catch (const Bastra::Errors& errors) {
            // Only what a damaged text gives; anything else (no library
            // started, no memory) passes on.
            if (errors.empty() || !(errors.Has(Bastra::wrongFormat) || errors.Has(Bastra::wrongParam) ||
                                    errors.Has(GetErrorCodeString(ERR_WRONG_FORMAT))))
                throw;
            return valueText == other.valueText;
        }
    }
    case Type::Array: {
        const std::vector<ObjectPtr>& mine = arrayItems.items;
        const std::vector<ObjectPtr>& theirs = other.arrayItems.items;
        if (mine.size() != theirs.size())
            return false;
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (!mine[i] || !theirs[i])
                OBJECT_THROW_FOR(function, ERR_INCONSISTENCY);
            if (!mine[i]->IsEqualAt(*theirs[i], depth + 1, function))
                return false;
        }
        return true;
    }
    case Type::Stream:
        if (valueText != other.valueText)
            return false;
        [[fallthrough]];
    case Type::Dictionary: {
        if (dictItems.Size() != other.dictItems.Size())
            return false;
        for (const Dictionary::DicItem& item : dictItems.items) {
            if (!item.value)
                OBJECT_THROW_FOR(function, ERR_INCONSISTENCY);
            const std::size_t position = other.dictItems.Find(item.key);
            if (position == Dictionary::npos)
                return false;
            if (!item.value->IsEqualAt(*other.dictItems.ValueAt(position), depth + 1, function))
                return false;
        }
        return true;
    }
    case Type::Null:
        return true;
    }
    OBJECT_THROW_FOR(function, ERR_INCONSISTENCY, static_cast<std::int32_t>(kind));
}

bool Object::IsValidName(const std::string& name)
{
    return name.find('\0') == std::string::npos;
}

bool Object::IsWellConstructed(std::vector<const Object*>& visited) const
{
    // The caller's list is mirrored in a set, so that each check is O(1).
    std::unordered_set<const Object*> seen(visited.begin(), visited.end());
    return IsWellConstructedAt(visited, seen, 0, __PRETTY_FUNCTION__);
}

bool Object::IsWellConstructedAt(std::vector<const Object*>& visited, std::unordered_set<const Object*>& seen,
                                 std::size_t depth, const char* function) const
{
    if (!seen.insert(this).second)
        return false;
    // Room for this object and everything it holds directly, grown at least
    // twofold so that a wide tree does not reallocate at every node.
    const std::size_t need = visited.size() + arrayItems.Size() + dictItems.Size() + 1;
    if (need > visited.capacity())
        visited.reserve(std::max(need, 2 * visited.capacity()));
    visited.push_back(this);
    if (depth >= MaxNestingDepth && (!arrayItems.Empty() || !dictItems.Empty()))
        OBJECT_THROW_FOR(function, ERR_INCONSISTENCY);
    for (const ObjectPtr& item : arrayItems.items) {
        if (!item)
            OBJECT_THROW_FOR(function, ERR_INCONSISTENCY);
        if (!item->IsWellConstructedAt(visited, seen, depth + 1, function))
            return false;
    }
    for (const Dictionary::DicItem& item : dictItems.items) {
        if (!item.value)
            OBJECT_THROW_FOR(function, ERR_INCONSISTENCY);
        if (!item.value->IsWellConstructedAt(visited, seen, depth + 1, function))
            return false;
    }
    return true;
}

// Copying and teardown -----------------------------------------------------------

ObjectPtr Object::CopyAt(const Object& source, std::size_t depth)
{
    if (depth > MaxNestingDepth)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    ObjectPtr copy = boost::make_shared<Object>();
    copy->CopyContentFrom(source, depth);
    return copy;
}

void Object::CopyContentFrom(const Object& source, std::size_t depth)
{
    kind = source.kind;
    objID = source.objID;
    valueText = source.valueText;
    arrayItems.CopyFrom(source.arrayItems, depth + 1);
    dictItems.CopyFrom(source.dictItems, depth + 1);
}

void Object::Swap(Object& other) noexcept
{
    std::swap(kind, other.kind);
    std::swap(objID, other.objID);
    valueText.swap(other.valueText);
    arrayItems.items.swap(other.arrayItems.items);
    dictItems.items.swap(other.dictItems.items);
    dictItems.index.swap(other.dictItems.index);
}

namespace {

// True when releasing this pointer destroys an object that has parts of its
// own, i.e. when plain destruction would go one level deeper.
bool DiesWithParts(const ObjectPtr& object)
{
    return object && object.use_count() == 1 &&
           (!object->arrayItems.Empty() || !object->dictItems.Empty());
}

} // namespace

void Object::ReleaseParts() noexcept
{
    // Most objects hold only leaves (or shared sub-objects): plain
    // destruction is shallow then, and needs no list.
    bool deep = false;
    for (const ObjectPtr& item : arrayItems.items)
        deep = deep || DiesWithParts(item);
    for (const Dictionary::DicItem& item : dictItems.items)
        deep = deep || DiesWithParts(item.value);
    if (!deep)
        return;
    try {
        // Sub-objects held only here are emptied into the list before they
        // die, so each destructor meets empty parts and nothing nests.
        std::vector<ObjectPtr> pending;
        arrayItems.TakeItems(pending);
        dictItems.TakeValues(pending);
        while (!pending.empty()) {
            ObjectPtr next(std::move(pending.back()));
            pending.pop_back();
            if (next && next.use_count() == 1) {
                next->arrayItems.TakeItems(pending);
                next->dictItems.TakeValues(pending);
            }
        }
    } catch (...) {
        // No memory for the list: what is left goes the ordinary way.
    }
}

bool IntegerOf(const Object& object, std::int64_t& value)
{
    if (object.kind != Object::Type::Numeric)
        return false;
    try {
        value = object.ToInt();
    } catch (const Bastra::Errors&) {
        return false;
    }
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
