/*
 * Turns one COS value into a plain C++ value or refuses it, in the same steps for each kind:
 * resolve the value, compare its kind, store the result. The integer overloads share one template
 * and differ in the target type alone. The float getter narrows what the double getter read, and
 * the ASCII and typed-name getters convert the bytes that the plain string and name getters
 * return. The output is assigned last, after the checks have passed, and nothing is kept between
 * calls.
 */
#include "Getters.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef COS::Object::Type Kind;

// The value to read: the object itself, or the object a reference names;
// null when that cannot be read and throwOnError is off.
COS::ConstObjectPtr Resolve(Document& document, const COS::ConstObjectPtr& value, bool throwOnError)
{
    if (!value)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The result may still be a reference, when the object named is one itself. The getters need
    // no case of their own for that, since their kind test turns it down.
    return ReadObject(document, value, throwOnError);
}

// The enumerator's number becomes error data, so reordering COS::Object::Type would change what
// callers receive: an integer read from a name reports 5.
int KindNumber(const COS::Object& object)
{
    return static_cast<int>(object.kind);
}

// A converter's refusal of the bytes (its ERR_WRONG_PARAM list) becomes the
// getter's syntax failure, or false. Any other failure passes unchanged.
template <typename Output, typename Convert>
bool ConvertBytes(const std::string& bytes, Output& output, bool throwOnError, Convert convert)
{
    // The converter runs before the assignment, so when it throws, output still holds the caller's
    // preset.
    try {
        output = convert(bytes);
        return true;
    } catch (Bastra::Errors& errors) {
        // The first record alone decides. An empty list or another leading code is rethrown even
        // with throwOnError off, because it does not speak about the bytes.
        if (errors.empty() || errors.front().code != GetErrorCodeString(ERR_WRONG_PARAM))
            throw;
        if (!throwOnError)
            return false;
        // The list is caught by reference, so the record added here travels with the rethrow:
        // ERR_WRONG_PARAM comes first, ERR_PDF_SYNTAX after it.
        errors.push_back(FOLVEX_ERROR(ERR_PDF_SYNTAX));
        throw;
    }
}

} // namespace

// The integer getters of every width: a value is in range when converting it
// to the target type and back gives it again, which the 64-bit types always
// pass (the unsigned one keeping the two's-complement bits).
template <typename T>
bool GetIntegerT(Document& document, COS::ConstObjectPtr value, T& output, bool throwOnError)
{
    // The range check below converts to the target and back through int64_t, so a wider target
    // would be beyond what it can judge.
    static_assert(std::is_integral<T>::value && sizeof(T) <= sizeof(std::int64_t), "an integer target");
    const COS::ConstObjectPtr object = Resolve(document, value, throwOnError);
    if (!object)
        return false;
    if (object->kind != Kind::Numeric) {
        if (throwOnError)
            FOLVEX_THROW(ERR_PDF_SYNTAX, KindNumber(*object));
        return false;
    }
    // No handler surrounds this call, so a number that does not fit 64 bits ends the getter with
    // an exception whatever throwOnError says.
    const std::int64_t v = object->ToInt();
    const T converted = static_cast<T>(v);
    // For unsigned char, 256 converts to 0 and -1 to 255; neither equals v again, so both are
    // refused. For unsigned long long, -1 becomes 2^64 - 1, converts back to -1 and passes.
    if (static_cast<std::int64_t>(converted) != v) {
        if (throwOnError) {
            // Only the narrower types get here, so both limits fit 64 bits.
            FOLVEX_THROW(ERR_OUT_OF_RANGE, static_cast<long long>(std::numeric_limits<T>::min()),
                         static_cast<long long>(v), static_cast<long long>(std::numeric_limits<T>::max()));
        }
        return false;
    }
    output = converted;
    return true;
}

bool GetBoolean(Document& document, COS::ConstObjectPtr value, bool& output, bool throwOnError)
{
    const COS::ConstObjectPtr object = Resolve(document, value, throwOnError);
    if (!object)
        return false;
    if (object->kind != Kind::Boolean) {
        if (throwOnError)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return false;
    }
    output = object->valueText == "true";
    return true;
}

bool IsPlainDecimal(const std::string& text)
{
    // The index of the first digit: 1 after a minus sign, otherwise 0.
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    // The size test refuses "" and a lone "-". The zero test refuses "07", where more follows the
    // zero, and "-0", where first is 1. The text "0" passes, with first 0 and size 1.
    if (first == text.size() || (text[first] == '0' && (text.size() > first + 1 || first == 1)))
        return false;
    // The length is not limited, so a text of thirty digits passes although no 64-bit integer can
    // hold its value.
    for (std::size_t i = first; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// The overloads spell out the built-in types and not the fixed-width ones: long and long long are
// distinct types even where both have 64 bits, so std::int64_t finds an exact match whichever of
// them it names.
bool GetInteger(Document& document, COS::ConstObjectPtr value, signed char& output, bool throwOnError)
{
    return GetIntegerT(document, value, output, throwOnError);
}

bool GetInteger(Document& document, COS::ConstObjectPtr value, short& output, bool throwOnError)
{
    return GetIntegerT(document, value, output, throwOnError);
}

bool GetInteger(Document& document, COS::ConstObjectPtr value, int& output, bool throwOnError)
{
    return GetIntegerT(document, value, output, throwOnError);
}

bool GetInteger(Document& document, COS::ConstObjectPtr value, long& output, bool throwOnError)
{
    return GetIntegerT(document, value, output, throwOnError);
}

bool GetInteger(Document& document, COS::ConstObjectPtr value, long long& output, bool throwOnError)
{
    return GetIntegerT(document, value, output, throwOnError);
}

bool GetInteger(Document& document, COS::ConstObjectPtr value, unsigned char& output, bool throwOnError)
{
    return GetIntegerT(document, value, output, throwOnError);
}

bool GetInteger(Document& document, COS::ConstObjectPtr value, unsigned short& output, bool throwOnError)
{
    return GetIntegerT(document, value, output, throwOnError);
}

bool GetInteger(Document& document, COS::ConstObjectPtr value, unsigned int& output, bool throwOnError)
{
    return GetIntegerT(document, value, output, throwOnError);
}

bool GetInteger(Document& document, COS::ConstObjectPtr value, unsigned long& output, bool throwOnError)
{
    return GetIntegerT(document, value, output, throwOnError);
}

bool GetInteger(Document& document, COS::ConstObjectPtr value, unsigned long long& output, bool throwOnError)
{
    return GetIntegerT(document, value, output, throwOnError);
}

bool GetDouble(Document& document, COS::ConstObjectPtr value, double& output, bool throwOnError)
{
    const COS::ConstObjectPtr object = Resolve(document, value, throwOnError);
    if (!object)
        return false;
    if (object->kind != Kind::Numeric) {
        if (throwOnError)
            FOLVEX_THROW(ERR_PDF_SYNTAX, KindNumber(*object));
        return false;
    }
    // The conversion refuses a text that gives no finite value.
    output = object->ToDouble();
    return true;
}

bool GetDouble(Document& document, COS::ConstObjectPtr value, float& output, bool throwOnError)
{
    // Read as a double first, so that the range can be tested before narrowing; converting a
    // double beyond the float range is undefined behaviour.
    double v = 0;
    if (!GetDouble(document, value, v, throwOnError))
        return false;
    // For a floating type min() is the smallest positive normal value, so the lower bound has to
    // be written as -limit.
    const double limit = static_cast<double>(std::numeric_limits<float>::max());
    // Size alone is tested, not precision: 0.1 passes and is rounded to the nearest float, while
    // 4e38 exceeds the limit of about 3.4e38.
    if (v > limit || v < -limit) {
        if (throwOnError)
            FOLVEX_THROW(ERR_OUT_OF_RANGE, v);
        return false;
    }
    output = static_cast<float>(v);
    return true;
}

bool GetString(Document& document, COS::ConstObjectPtr value, std::string& output, bool throwOnError)
{
    const COS::ConstObjectPtr object = Resolve(document, value, throwOnError);
    if (!object)
        return false;
    if (object->kind != Kind::String) {
        if (throwOnError)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return false;
    }
    output = object->valueText;
    return true;
}

bool GetString(Document& document, COS::ConstObjectPtr value, ASCIIString& output, bool throwOnError)
{
    std::string bytes;
    if (!GetString(document, value, bytes, throwOnError))
        return false;
    // The kind has been checked by now, so a refusal from here on concerns the bytes.
    return ConvertBytes(bytes, output, throwOnError, [](const std::string& b) { return ASCIIConvert(b); });
}

bool GetName(Document& document, COS::ConstObjectPtr value, std::string& output, bool throwOnError)
{
    const COS::ConstObjectPtr object = Resolve(document, value, throwOnError);
    if (!object)
        return false;
    if (object->kind != Kind::Name) {
        if (throwOnError)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return false;
    }
    output = object->valueText;
    return true;
}

bool GetName(Document& document, COS::ConstObjectPtr value, COS::NameString& output, bool throwOnError)
{
    std::string bytes;
    if (!GetName(document, value, bytes, throwOnError))
        return false;
    return ConvertBytes(bytes, output, throwOnError, [](const std::string& b) { return COS::NameConvert(b); });
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
