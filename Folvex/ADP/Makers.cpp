/*
 * Builds COS objects from C++ values. The scalar makers end in a constructor of COS::Object,
 * chosen by argument type or by a flag. The array makers call a scalar maker for each element, so
 * an element gets the same form, and meets the same refusals, as a value made alone. Nothing is
 * kept between calls.
 */
#include "Makers.h"

#include <boost/make_shared.hpp>

#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// The integer makers widen to one of two types, and that type picks the overload and with it the
// constructor.
COS::ObjectPtr Numeric(long long value)
{
    return boost::make_shared<COS::Object>(value);
}

// Kept apart from the signed form: cast to long long, 18446744073709551615 would become -1 instead
// of being refused.
COS::ObjectPtr Numeric(unsigned long long value)
{
    // Refuses values above the signed 64-bit range.
    return boost::make_shared<COS::Object>(value);
}

// The shared shape of every array maker: nothing for no elements, else an
// array with room for all of them, filled in order. Whatever an element
// maker throws ends the call and the partly filled array goes with it.
template <typename Element, typename Maker>
COS::ObjectPtr MakeArray(const Element* values, unsigned long count, Maker maker)
{
    // Tested before values is touched, as data() of an empty vector may be null.
    if (count == 0)
        return COS::ObjectPtr();
    COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    array->arrayItems.Reserve(count);
    for (unsigned long i = 0; i < count; ++i)
        array->arrayItems.PushBack(maker(values[i]));
    return array;
}

// The lambda is needed because MakeInteger is overloaded and its bare name could not be passed as
// maker. Its parameter has the element's own type, so an unsigned char 200 goes to the unsigned
// char overload and comes out as 200.
template <typename Element>
COS::ObjectPtr MakeIntegerArray(const Element* values, unsigned long count)
{
    return MakeArray(values, count, [](Element v) { return MakeInteger(v); });
}

template <typename Element>
COS::ObjectPtr MakeIntegerArray(const std::vector<Element>& values)
{
    return MakeIntegerArray(values.data(), values.size());
}

} // namespace

COS::ObjectPtr MakeBoolean(bool value)
{
    return boost::make_shared<COS::Object>(value);
}

// The casts to long long keep the value: a signed char -1 stays -1.
COS::ObjectPtr MakeInteger(signed char value) { return Numeric(static_cast<long long>(value)); }
COS::ObjectPtr MakeInteger(short value) { return Numeric(static_cast<long long>(value)); }
COS::ObjectPtr MakeInteger(int value) { return Numeric(static_cast<long long>(value)); }
COS::ObjectPtr MakeInteger(long value) { return Numeric(static_cast<long long>(value)); }
COS::ObjectPtr MakeInteger(long long value) { return Numeric(value); }
// The three narrower unsigned types can take the signed path, since even 4294967295 fits a long
// long.
COS::ObjectPtr MakeInteger(unsigned char value) { return Numeric(static_cast<long long>(value)); }
COS::ObjectPtr MakeInteger(unsigned short value) { return Numeric(static_cast<long long>(value)); }
COS::ObjectPtr MakeInteger(unsigned int value) { return Numeric(static_cast<long long>(value)); }
// An unsigned long can exceed the signed range, so it has to go through the unsigned overload,
// where that is checked.
COS::ObjectPtr MakeInteger(unsigned long value) { return Numeric(static_cast<unsigned long long>(value)); }
COS::ObjectPtr MakeInteger(unsigned long long value) { return Numeric(value); }

// No test for infinity or NaN is made here; the refusal comes from the constructor.
COS::ObjectPtr MakeDouble(double value)
{
    return boost::make_shared<COS::Object>(value);
}

// The cast selects the double overload. Without it the call would match this function again and
// never end.
COS::ObjectPtr MakeDouble(float value)
{
    return MakeDouble(static_cast<double>(value));
}

// The flag tells the two kinds of text apart: false makes a string and true a name. MakeName uses
// the same constructor, so a swapped flag would still compile.
COS::ObjectPtr MakeString(const std::string& bytes)
{
    return boost::make_shared<COS::Object>(bytes, false);
}

COS::ObjectPtr MakeString(const ASCIIString& text)
{
    return MakeString(ASCIIConvert(text));
}

COS::ObjectPtr MakeName(const std::string& name)
{
    return boost::make_shared<COS::Object>(name, true);
}

COS::ObjectPtr MakeName(const COS::NameString& name)
{
    return MakeName(COS::NameConvert(name));
}

// Not the same as an empty pointer, which stands for no value: this is a real object that can hold
// a place in an array.
COS::ObjectPtr MakeNullObject()
{
    return boost::make_shared<COS::Object>(nullptr);
}

COS::ObjectPtr MakeArrayOfString(const std::vector<std::string>& values)
{
    return MakeArrayOfString(values.data(), values.size());
}

COS::ObjectPtr MakeArrayOfString(const std::string* values, unsigned long count)
{
    // A lambda again because of the overloads of MakeString. It takes its argument by reference,
    // so no string is copied on the way to the maker.
    return MakeArray(values, count, [](const std::string& v) { return MakeString(v); });
}

COS::ObjectPtr MakeArrayOfName(const std::vector<std::string>& values)
{
    return MakeArrayOfName(values.data(), values.size());
}

COS::ObjectPtr MakeArrayOfName(const std::string* values, unsigned long count)
{
    // One name with a NUL byte ends the whole call; no shorter array is returned.
    return MakeArray(values, count, [](const std::string& v) { return MakeName(v); });
}

// One plain overload per element type, each passing its vector to the shared template, which stays
// private to this file.
COS::ObjectPtr MakeArrayOfInteger(const std::vector<signed char>& values) { return MakeIntegerArray(values); }
COS::ObjectPtr MakeArrayOfInteger(const std::vector<short>& values) { return MakeIntegerArray(values); }
COS::ObjectPtr MakeArrayOfInteger(const std::vector<int>& values) { return MakeIntegerArray(values); }
COS::ObjectPtr MakeArrayOfInteger(const std::vector<long>& values) { return MakeIntegerArray(values); }
COS::ObjectPtr MakeArrayOfInteger(const std::vector<long long>& values) { return MakeIntegerArray(values); }
COS::ObjectPtr MakeArrayOfInteger(const std::vector<unsigned char>& values) { return MakeIntegerArray(values); }
COS::ObjectPtr MakeArrayOfInteger(const std::vector<unsigned short>& values) { return MakeIntegerArray(values); }
COS::ObjectPtr MakeArrayOfInteger(const std::vector<unsigned int>& values) { return MakeIntegerArray(values); }
COS::ObjectPtr MakeArrayOfInteger(const std::vector<unsigned long>& values) { return MakeIntegerArray(values); }
COS::ObjectPtr MakeArrayOfInteger(const std::vector<unsigned long long>& values) { return MakeIntegerArray(values); }

// The caller must provide at least count readable elements, as the length cannot be checked from a
// pointer.
COS::ObjectPtr MakeArrayOfInteger(const signed char* values, unsigned long count) { return MakeIntegerArray(values, count); }
COS::ObjectPtr MakeArrayOfInteger(const short* values, unsigned long count) { return MakeIntegerArray(values, count); }
COS::ObjectPtr MakeArrayOfInteger(const int* values, unsigned long count) { return MakeIntegerArray(values, count); }
COS::ObjectPtr MakeArrayOfInteger(const long* values, unsigned long count) { return MakeIntegerArray(values, count); }
COS::ObjectPtr MakeArrayOfInteger(const long long* values, unsigned long count) { return MakeIntegerArray(values, count); }
COS::ObjectPtr MakeArrayOfInteger(const unsigned char* values, unsigned long count) { return MakeIntegerArray(values, count); }
COS::ObjectPtr MakeArrayOfInteger(const unsigned short* values, unsigned long count) { return MakeIntegerArray(values, count); }
COS::ObjectPtr MakeArrayOfInteger(const unsigned int* values, unsigned long count) { return MakeIntegerArray(values, count); }
COS::ObjectPtr MakeArrayOfInteger(const unsigned long* values, unsigned long count) { return MakeIntegerArray(values, count); }
COS::ObjectPtr MakeArrayOfInteger(const unsigned long long* values, unsigned long count) { return MakeIntegerArray(values, count); }

COS::ObjectPtr MakeArrayOfDouble(const std::vector<double>& values)
{
    return MakeArrayOfDouble(values.data(), values.size());
}

COS::ObjectPtr MakeArrayOfDouble(const double* values, unsigned long count)
{
    return MakeArray(values, count, [](double v) { return MakeDouble(v); });
}

// Each element goes through the float maker, so 0.1f is widened in the same way as a single value.
COS::ObjectPtr MakeArrayOfDouble(const float* values, unsigned long count)
{
    return MakeArray(values, count, [](float v) { return MakeDouble(v); });
}

// std::vector<bool> packs its bits and offers no pointer to bool, so MakeArray cannot read it. Its
// steps are repeated here, and a change to one should be made in the other.
COS::ObjectPtr MakeArrayOfBoolean(const std::vector<bool>& values)
{
    // Same rule as in MakeArray: no elements give an empty pointer, not an empty array.
    if (values.empty())
        return COS::ObjectPtr();
    COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    array->arrayItems.Reserve(values.size());
    for (const bool v : values)
        array->arrayItems.PushBack(MakeBoolean(v));
    return array;
}

COS::ObjectPtr MakeArrayOfBoolean(const bool* values, unsigned long count)
{
    return MakeArray(values, count, [](bool v) { return MakeBoolean(v); });
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
