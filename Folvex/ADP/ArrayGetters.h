// Reading a COS array into a run of plain typed values, element by element
// through the scalar getters (Getters.h), with the same throwOnError
// contract. A value that is not an array is ERR_PDF_SYNTAX without data.
//
// Vector forms clear the output first, always. An empty array gives true and
// an empty vector; at the first element that fails the answer is false and
// the vector keeps the elements read before it.
//
// Pointer-and-count forms accept only an array of exactly count elements
// (another length is ERR_PDF_SYNTAX) and read element i into slot i; at the
// first element that fails the answer is false, the slots before it written
// and the others as they were. The real forms set every slot to zero first;
// the others leave the slots alone until they write them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Folvex/COS/NameString.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

bool GetArrayOfString(Document& document, COS::ConstObjectPtr value, std::vector<std::string>& output,
                      bool throwOnError);
bool GetArrayOfString(Document& document, COS::ConstObjectPtr value, std::string* output, std::size_t count,
                      bool throwOnError);

bool GetArrayOfName(Document& document, COS::ConstObjectPtr value, std::vector<std::string>& output,
                    bool throwOnError);
bool GetArrayOfName(Document& document, COS::ConstObjectPtr value, std::string* output, std::size_t count,
                    bool throwOnError);
bool GetArrayOfName(Document& document, COS::ConstObjectPtr value, std::vector<COS::NameString>& output,
                    bool throwOnError);

bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<signed char>& output, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<short>& output, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<int>& output, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<long>& output, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<long long>& output, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<unsigned char>& output, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<unsigned short>& output, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<unsigned int>& output, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<unsigned long>& output, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, std::vector<unsigned long long>& output, bool throwOnError);

bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, signed char* output, std::size_t count, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, short* output, std::size_t count, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, int* output, std::size_t count, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, long* output, std::size_t count, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, long long* output, std::size_t count, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, unsigned char* output, std::size_t count, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, unsigned short* output, std::size_t count, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, unsigned int* output, std::size_t count, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, unsigned long* output, std::size_t count, bool throwOnError);
bool GetArrayOfInteger(Document& document, COS::ConstObjectPtr value, unsigned long long* output, std::size_t count, bool throwOnError);

bool GetArrayOfDouble(Document& document, COS::ConstObjectPtr value, std::vector<double>& output, bool throwOnError);
bool GetArrayOfDouble(Document& document, COS::ConstObjectPtr value, double* output, std::size_t count, bool throwOnError);
bool GetArrayOfDouble(Document& document, COS::ConstObjectPtr value, float* output, std::size_t count, bool throwOnError);

bool GetArrayOfBoolean(Document& document, COS::ConstObjectPtr value, std::vector<bool>& output, bool throwOnError);
bool GetArrayOfBoolean(Document& document, COS::ConstObjectPtr value, bool* output, std::size_t count, bool throwOnError);

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
