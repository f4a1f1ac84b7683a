// The in-memory PDF object: one tagged value of PDF object syntax.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "Folvex/COS/Array.h"
#include "Folvex/COS/Dictionary.h"
#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The deepest nesting the object layer handles: an object may sit inside at
// most this many arrays, dictionaries and streams. Copying, comparing or
// checking a deeper tree fails with ERR_INCONSISTENCY instead of exhausting
// the stack (a cycle fails the same way); the parser refuses deeper input.
// Destroying a tree is safe at any depth.
constexpr std::size_t MaxNestingDepth = 512;

// Numbers keep their text: a parsed number holds its token exactly as written,
// and ToInt/ToDouble convert on demand. Every object owns an array part and a
// dictionary part; arrays use the first, dictionaries and streams the second.
// Fields a kind does not use stay empty or zero.
class Object
{
public:
    typedef ObjectPtr Ptr;
    typedef ConstObjectPtr ConstPtr;

    enum class Type : std::int32_t
    {
        None = 0,       // fresh or cleared; the parser's keyword tokens
        Reference = 1,  // objID
        Boolean = 2,    // valueText "true" or "false"
        Numeric = 3,    // valueText: the number's text
        String = 4,     // valueText: any bytes
        Name = 5,       // valueText: bytes without the solidus, never NUL
        Array = 6,      // arrayItems
        Dictionary = 7, // dictItems
        Stream = 8,     // dictItems and the data in valueText
        Null = 9
    };

    Object() = default;
    // Deep copy: shares no sub-object with the source.
    Object(const Object& other);
    // Takes the content; the source is left of kind None.
    Object(Object&& other) noexcept;
    // A reference, without a range check.
    explicit Object(const ObjID& id);
    explicit Object(bool value);
    // Integers as decimal text. Unsigned values above the signed 64-bit range
    // raise ERR_WRONG_PARAM: they could not be read back.
    explicit Object(int value);
    explicit Object(long value);
    explicit Object(long long value);
    explicit Object(unsigned int value);
    explicit Object(unsigned long value);
    explicit Object(unsigned long long value);
    // Fixed notation with ten decimals, trailing zeros trimmed. NaN and the
    // infinities raise ERR_WRONG_PARAM: PDF has no text for them.
    explicit Object(double value);
    // A string, or a name when isName is set (a NUL byte in a name raises
    // ERR_WRONG_PARAM).
    Object(const std::string& text, bool isName);
    // The null object.
    explicit Object(std::nullptr_t);
    // Would silently pick the boolean constructor.
    Object(const char*) = delete;
    virtual ~Object();

    // Deep assignment. The copy is made before the old content is released, so
    // the source may be one of this object's own sub-objects; on failure the
    // object is unchanged.
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;

    // Kind None, zero id, no text; the array keeps its capacity, the
    // dictionary releases its storage.
    void Clear();

    // Each first releases the previous content completely, as Clear does.
    // A number outside 1..ObjID::MaxObjNo or the generation 65,535 raises
    // ERR_WRONG_PARAM and leaves the object unchanged.
    void MakeReference(const ObjID& id);
    void MakeBoolean(bool value);
    void MakeNumeric(int value);
    void MakeNumeric(long value);
    void MakeNumeric(long long value);
    void MakeNumeric(unsigned int value);
    void MakeNumeric(unsigned long value);
    void MakeNumeric(unsigned long long value);
    // NaN or an infinity raises ERR_WRONG_PARAM and leaves the object unchanged.
    void MakeNumeric(double value);
    void MakeString(const std::string& bytes);
    // A NUL byte raises ERR_WRONG_PARAM and leaves the object unchanged.
    void MakeName(const std::string& name);
    void MakeArray();
    void MakeDictionary();
    void MakeStream(const std::string& data);
    void MakeNullObject();

    // Kind Boolean required, else ERR_INCONSISTENCY; true only for "true".
    bool ToBoolean() const;
    // Kind Numeric required, else ERR_WRONG_FORMAT. The fraction is dropped.
    // Text that is no integer, or whose value does not fit 64 bits, raises
    // ERR_WRONG_FORMAT (short texts go through Bastra::Str2Int in the "C"
    // locale, whose own errors pass; the Foundation library must be started).
    std::int64_t ToInt() const;
    // Kind Numeric required, else ERR_INCONSISTENCY. Integers are widened from
    // ToInt's value (beyond 64 bits they are read as reals). Text that does
    // not give a finite value raises ERR_WRONG_FORMAT.
    double ToDouble() const;

    // Equality of PDF values: numbers by value (1, 1.0 and +1 are equal),
    // dictionaries regardless of entry order, references by id.
    bool IsEqual(const Object& other) const;
    bool operator==(const Object& other) const { return IsEqual(other); }
    bool operator!=(const Object& other) const { return !IsEqual(other); }

    // True when the text holds no NUL byte (the empty text is valid).
    static bool IsValidName(const std::string& name);

    // True when the objects reachable from this one form a tree: no object
    // occurs twice, neither among them nor in visited. Every object met is
    // appended to visited, in depth-first order; a null element or value
    // raises ERR_INCONSISTENCY.
    bool IsWellConstructed(std::vector<const Object*>& visited) const;

    Type kind = Type::None;
    ObjID objID;
    std::string valueText;
    COS::Array arrayItems;
    COS::Dictionary dictItems;

private:
    friend class COS::Array;
    friend class COS::Dictionary;

    // A deep copy of source sitting inside depth containers.
    static ObjectPtr CopyAt(const Object& source, std::size_t depth);
    void CopyContentFrom(const Object& source, std::size_t depth);
    void Swap(Object& other) noexcept;
    // The helpers below name the public function they work for (function)
    // in the records they raise.
    bool IsEqualAt(const Object& other, std::size_t depth, const char* function) const;
    bool IsWellConstructedAt(std::vector<const Object*>& visited, std::unordered_set<const Object*>& seen,
                             std::size_t depth, const char* function) const;
    // The value of the text before the first '.'; false when it does not fit
    // 64 bits. Other failures are thrown as ToInt throws them.
    bool IntegerPart(std::int64_t& value, const char* function) const;
    void SetNumericText(std::string text);
    // Takes the sub-objects apart iteratively, so that destroying a deep tree
    // does not nest destructor calls.
    void ReleaseParts() noexcept;
};

// The integer of a number object (as ToInt gives it); false, with value
// untouched, when the object is no number or its integer does not fit.
bool IntegerOf(const Object& object, std::int64_t& value);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
