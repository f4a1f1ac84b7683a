/*
 * Turns a COS array into plain typed values, into either a vector or a caller's buffer of known
 * length. The public overloads only pick an element type and a scalar getter; ReadVector and
 * ReadSlots do the work, and both get their array from ArrayToRead, where null, kind and length
 * are judged before an element is read. Elements are passed on unresolved, so following a
 * reference inside the array is left to the scalar getter. Nothing is rolled back on failure: what
 * was read before the failing element stays in the output.
 */
#include "ArrayGetters.h"

#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// The array to read, following a reference; null (the answer false) when
// the reference cannot be read, or when the value is no array, or not of
// the count asked for (counted != 0), and throwOnError is off.
COS::ConstObjectPtr ArrayToRead(Document& document, const COS::ConstObjectPtr& value, bool throwOnError,
                                bool counted, std::size_t count)
{
    // A null value throws even with throwOnError off: it counts as the caller's mistake, not as
    // bad file content.
    if (!value)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const COS::ConstObjectPtr object = ReadObject(document, value, throwOnError);
    if (!object)
        return object;
    // The kind is tested first, so the length is looked at only for a real array. With count 4, [1
    // 2 3] is refused here as 3 != 4, before a slot is written.
    if (object->kind != COS::Object::Type::Array || (counted && object->arrayItems.Size() != count)) {
        if (throwOnError)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return COS::ConstObjectPtr();
    }
    return object;
}

// The vector form: cleared first, then element by element until one fails.
template <typename Element, typename Getter>
bool ReadVector(Document& document, const COS::ConstObjectPtr& value, std::vector<Element>& output,
                bool throwOnError, Getter getter)
{
    // Cleared ahead of ArrayToRead, so a value that is refused, or an exception from there, also
    // leaves the vector empty rather than with old contents.
    output.clear();
    const COS::ConstObjectPtr array = ArrayToRead(document, value, throwOnError, false, 0);
    if (!array)
        return false;
    // A reference into the object that array holds, so array has to stay in scope until the loop
    // ends.
    const COS::Array& items = array->arrayItems;
    output.reserve(items.Size());
    for (std::size_t i = 0; i < items.Size(); ++i) {
        // A fresh local for each pass: a failing getter can't leave a half-read entry in the
        // vector, and the code also works for std::vector<bool>, whose elements can't be bound to
        // a bool&.
        Element element{};
        if (!getter(document, items[i], element, throwOnError))
            return false;
        // Reached only after a successful read, so [1 2 /X 4] read as integers ends with {1, 2}.
        output.push_back(std::move(element));
    }
    return true;
}

// The pointer-and-count form: exactly count elements, slot i from element i.
template <typename Element, typename Getter>
bool ReadSlots(Document& document, const COS::ConstObjectPtr& value, Element* output, std::size_t count,
               bool throwOnError, Getter getter)
{
    const COS::ConstObjectPtr array = ArrayToRead(document, value, throwOnError, true, count);
    if (!array)
        return false;
    const COS::Array& items = array->arrayItems;
    // ArrayToRead has made sure that count equals the array's length, so items[i] stays in range.
    // With count 0 the loop never touches output, which may then be null.
    for (std::size_t i = 0; i < count; ++i) {
        // The getter writes straight into the caller's slot, so earlier slots are already changed
        // when a later element fails.
        if (!getter(document, items[i], output[i], throwOnError))
            return false;
    }
    return true;
}

// ScalarInteger<T> names exactly one function, which lets the Getter parameter be deduced; the
// GetInteger that fits T& is chosen inside the body. The other Scalar wrappers serve the same end.
template <typename T>
bool ScalarInteger(Document& document, COS::ConstObjectPtr value, T& output, bool throwOnError)
{
    return GetInteger(document, value, output, throwOnError);
}

template <typename T>
bool ScalarDouble(Document& document, COS::ConstObjectPtr value, T& output, bool throwOnError)
{
    return GetDouble(document, value, output, throwOnError);
}

bool ScalarString(Document& document, COS::ConstObjectPtr value, std::string& output, bool throwOnError)
{
    return GetString(document, value, output, throwOnError);
}

// T is std::string or COS::NameString here.
template <typename T>
bool ScalarName(Document& document, COS::ConstObjectPtr value, T& output, bool throwOnError)
{
    return GetName(document, value, output, throwOnError);
}

} // namespace

template <typename T>
bool GetArrayOfIntegerT1(Document& document, COS::ConstObjectPtr value, std::vector<T>& output, bool throwOnError)
{
    return ReadVector(document, value, output, throwOnError, ScalarInteger<T>);
}

// The output must have room for count elements; the length of the array is checked, that of the
// buffer can't be.
template <typename T>
bool GetArrayOfIntegerT2(Document& document, COS::ConstObjectPtr value, T* output, std::size_t count,
                         bool throwOnError)
{
    return ReadSlots(document, value, output, count, throwOnError, ScalarInteger<T>);
}

template <typename T>
bool GetArrayOfDoubleT1(Document& document, COS::ConstObjectPtr value, std::vector<T>& output, bool throwOnError)
{
    return ReadVector(document, value, output, throwOnError, ScalarDouble<T>);
}

// The slots are zeroed first, so that a failed read leaves no stale values.
template <typename T>
bool GetArrayOfDoubleT2(Document& document, COS::ConstObjectPtr value, T* output, std::size_t count,
                        bool throwOnError)
{
    // Runs before the value is looked at, so a null value or a wrong length leaves zeros too. [1
    // null 3] into three slots gives 1, 0, 0: the first zero is overwritten, the others remain.
    for (std::size_t i = 0; i < count; ++i)
        output[i] = 0;
    return ReadSlots(document, value, output, count, throwOnError, ScalarDouble<T>);
}

bool GetArrayOfString(Document& document, COS::ConstObjectPtr value, std::vector<std::string>& output,
                      bool throwOnError)
{
    return ReadVector(document, value, output, throwOnError, ScalarString);
}

bool GetArrayOfString(Document& document, COS::ConstObjectPtr value, std::string* output, std::size_t count,
                      bool throwOnError)
{
    return ReadSlots(document, value, output, count, throwOnError, ScalarString);
}

bool GetArrayOfName(Document& document, COS::ConstObjectPtr value, std::vector<std::string>& output,
                    bool throwOnError)
{
    return ReadVector(document, value, output, throwOnError, ScalarName<std::string>);
}

bool GetArrayOfName(Document& document, COS::ConstObjectPtr value, std::string* output, std::size_t count,
                    bool throwOnError)
{
    return ReadSlots(document, value, output, count, throwOnError, ScalarName<std::string>);
}

// Same path as the std::string form; only the element type given to ScalarName differs.
bool GetArrayOfName(Document& document, COS::ConstObjectPtr value, std::vector<COS::NameString>& output,
                    bool throwOnError)
{
    return ReadVector(document, value, output, throwOnError, ScalarName<COS::NameString>);
}

// Defines both overloads for one integer type. They are ordinary functions because the templates
// above are visible only in this source file, so callers elsewhere can link only to types listed
// below.
#define ADP_INTEGER_ARRAY_GETTERS(T)                                                                       \
    bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<T>& output,          \
                           bool throwOnError)                                                              \
    {                                                                                                      \
        return GetArrayOfIntegerT1(document, value, output, throwOnError);                                 \
    }                                                                                                      \
    bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, T* output, std::size_t count,    \
                           bool throwOnError)                                                              \
    {                                                                                                      \
        return GetArrayOfIntegerT2(document, value, output, count, throwOnError);                          \
    }

// One line per type declared in the header; a new type needs its two declarations there as well.
// Plain char is a distinct type in C++ and is not among them.
ADP_INTEGER_ARRAY_GETTERS(signed char)
ADP_INTEGER_ARRAY_GETTERS(short)
ADP_INTEGER_ARRAY_GETTERS(int)
ADP_INTEGER_ARRAY_GETTERS(long)
ADP_INTEGER_ARRAY_GETTERS(long long)
ADP_INTEGER_ARRAY_GETTERS(unsigned char)
ADP_INTEGER_ARRAY_GETTERS(unsigned short)
ADP_INTEGER_ARRAY_GETTERS(unsigned int)
ADP_INTEGER_ARRAY_GETTERS(unsigned long)
ADP_INTEGER_ARRAY_GETTERS(unsigned long long)

#undef ADP_INTEGER_ARRAY_GETTERS

bool GetArrayOfDouble(Document& document, COS::ConstObjectPtr value, std::vector<double>& output, bool throwOnError)
{
    return GetArrayOfDoubleT1(document, value, output, throwOnError);
}

bool GetArrayOfDouble(Document& document, COS::ConstObjectPtr value, double* output, std::size_t count,
                      bool throwOnError)
{
    return GetArrayOfDoubleT2(document, value, output, count, throwOnError);
}

// Shares the double form's template, so float slots are zeroed first and held to the same exact
// count.
bool GetArrayOfDouble(Document& document, COS::ConstObjectPtr value, float* output, std::size_t count,
                      bool throwOnError)
{
    return GetArrayOfDoubleT2(document, value, output, count, throwOnError);
}

// GetBoolean is passed directly, without a wrapper, since its name alone settles the function.
// ReadVector hands it a local bool, then packs the result into the vector.
bool GetArrayOfBoolean(Document& document, COS::ConstObjectPtr value, std::vector<bool>& output, bool throwOnError)
{
    return ReadVector(document, value, output, throwOnError, GetBoolean);
}

bool GetArrayOfBoolean(Document& document, COS::ConstObjectPtr value, bool* output, std::size_t count,
                       bool throwOnError)
{
    return ReadSlots(document, value, output, count, throwOnError, GetBoolean);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
