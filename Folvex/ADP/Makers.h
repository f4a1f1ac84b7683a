// The way back from typed values to COS objects: each maker returns a new
// direct COS object (no id, no document) that the caller owns alone.
//
// Integers are written as plain decimal text; reals in fixed notation with
// ten decimals, trailing zeros and a bare point trimmed, never with an
// exponent (2.0 -> "2", 1.0/3 -> "0.3333333333"). A real that is not finite
// has no PDF text and is refused with ERR_WRONG_PARAM, and so is an unsigned
// value above the signed 64-bit range, which no reader could take back.
//
// The array makers return an empty pointer for an empty input: no value at
// all, not an empty array. Set into a COS dictionary it removes the key, so
// a typed class writes no entry for an empty list.
#pragma once

#include <string>
#include <vector>

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/COS/NameString.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

COS::ObjectPtr MakeBoolean(bool value);

// Signed values are widened with their sign, unsigned ones with zeros.
// (std::int64_t and std::size_t are long and unsigned long here, so both
// spellings of each 64-bit type have an overload.)
COS::ObjectPtr MakeInteger(signed char value);
COS::ObjectPtr MakeInteger(short value);
COS::ObjectPtr MakeInteger(int value);
COS::ObjectPtr MakeInteger(long value);
COS::ObjectPtr MakeInteger(long long value);
COS::ObjectPtr MakeInteger(unsigned char value);
COS::ObjectPtr MakeInteger(unsigned short value);
COS::ObjectPtr MakeInteger(unsigned int value);
COS::ObjectPtr MakeInteger(unsigned long value);
COS::ObjectPtr MakeInteger(unsigned long long value);

COS::ObjectPtr MakeDouble(double value);
// Widened to double first: 0.1f gives "0.1000000015".
COS::ObjectPtr MakeDouble(float value);

// The bytes unchanged; a string may hold NUL bytes.
COS::ObjectPtr MakeString(const std::string& bytes);
COS::ObjectPtr MakeString(const ASCIIString& text);

// The bytes unchanged; a NUL byte is ERR_WRONG_PARAM.
COS::ObjectPtr MakeName(const std::string& name);
COS::ObjectPtr MakeName(const COS::NameString& name);

// An explicit PDF null, for array positions that must hold one.
COS::ObjectPtr MakeNullObject();

// Array makers: elements made one by one, in order, by the scalar maker of
// the element type. The pointer forms read count elements at values.
COS::ObjectPtr MakeArrayOfString(const std::vector<std::string>& values);
COS::ObjectPtr MakeArrayOfString(const std::string* values, unsigned long count);

COS::ObjectPtr MakeArrayOfName(const std::vector<std::string>& values);
COS::ObjectPtr MakeArrayOfName(const std::string* values, unsigned long count);

COS::ObjectPtr MakeArrayOfInteger(const std::vector<signed char>& values);
COS::ObjectPtr MakeArrayOfInteger(const std::vector<short>& values);
COS::ObjectPtr MakeArrayOfInteger(const std::vector<int>& values);
COS::ObjectPtr MakeArrayOfInteger(const std::vector<long>& values);
COS::ObjectPtr MakeArrayOfInteger(const std::vector<long long>& values);
COS::ObjectPtr MakeArrayOfInteger(const std::vector<unsigned char>& values);
COS::ObjectPtr MakeArrayOfInteger(const std::vector<unsigned short>& values);
COS::ObjectPtr MakeArrayOfInteger(const std::vector<unsigned int>& values);
COS::ObjectPtr MakeArrayOfInteger(const std::vector<unsigned long>& values);
COS::ObjectPtr MakeArrayOfInteger(const std::vector<unsigned long long>& values);
COS::ObjectPtr MakeArrayOfInteger(const signed char* values, unsigned long count);
COS::ObjectPtr MakeArrayOfInteger(const short* values, unsigned long count);
COS::ObjectPtr MakeArrayOfInteger(const int* values, unsigned long count);
COS::ObjectPtr MakeArrayOfInteger(const long* values, unsigned long count);
COS::ObjectPtr MakeArrayOfInteger(const long long* values, unsigned long count);
COS::ObjectPtr MakeArrayOfInteger(const unsigned char* values, unsigned long count);
COS::ObjectPtr MakeArrayOfInteger(const unsigned short* values, unsigned long count);
COS::ObjectPtr MakeArrayOfInteger(const unsigned int* values, unsigned long count);
COS::ObjectPtr MakeArrayOfInteger(const unsigned long* values, unsigned long count);
COS::ObjectPtr MakeArrayOfInteger(const unsigned long long* values, unsigned long count);

COS::ObjectPtr MakeArrayOfDouble(const std::vector<double>& values);
COS::ObjectPtr MakeArrayOfDouble(const double* values, unsigned long count);
COS::ObjectPtr MakeArrayOfDouble(const float* values, unsigned long count);

// The vector form reads the packed bits in index order.
COS::ObjectPtr MakeArrayOfBoolean(const std::vector<bool>& values);
COS::ObjectPtr MakeArrayOfBoolean(const bool* values, unsigned long count);

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
