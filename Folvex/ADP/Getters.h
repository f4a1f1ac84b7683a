// Reading one COS value into a plain typed field.
//
// Every getter takes the typed document (to follow a reference), the value
// (never null: callers look the key up and call only when it is present),
// the output and throwOnError, and answers true when it wrote the output.
// A reference is followed one level through ReadObject; one that cannot be
// read answers false (or throws the document's list with throwOnError).
// A value of the wrong kind, out of range or unconvertible is thrown with
// throwOnError and otherwise answered with false, the output untouched, so
// callers preset their defaults. A COS null is a value of the wrong kind.
// Failures of reading the object itself pass through whatever the flag says.
//
// Error data: the integer and real getters' kind error (ERR_PDF_SYNTAX)
// carries the value's kind number, the others' none; the range error of an
// integer getter (ERR_OUT_OF_RANGE) carries the type's minimum, the value and
// the type's maximum. A null value is ERR_WRONG_PARAM whatever the flag says.
#pragma once

#include <string>

#include "Folvex/ADP/ASCIIString.h"
#include "Folvex/COS/NameString.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

// True exactly for the text "true".
bool GetBoolean(Document& document, COS::ConstObjectPtr value, bool& output, bool throwOnError);

// True for the text an integer is written as: an optional minus sign, then
// digits without a leading zero ("0" itself, never "-0").
bool IsPlainDecimal(const std::string& text);

// The integer part of a number (3.7 gives 3, -3.7 gives -3), checked against
// the range of the output type. The 64-bit outputs take every value; the
// unsigned one stores the two's-complement bits (-1 reads as 2^64 - 1).
bool GetInteger(Document& document, COS::ConstObjectPtr value, signed char& output, bool throwOnError);
bool GetInteger(Document& document, COS::ConstObjectPtr value, short& output, bool throwOnError);
bool GetInteger(Document& document, COS::ConstObjectPtr value, int& output, bool throwOnError);
bool GetInteger(Document& document, COS::ConstObjectPtr value, long& output, bool throwOnError);
bool GetInteger(Document& document, COS::ConstObjectPtr value, long long& output, bool throwOnError);
bool GetInteger(Document& document, COS::ConstObjectPtr value, unsigned char& output, bool throwOnError);
bool GetInteger(Document& document, COS::ConstObjectPtr value, unsigned short& output, bool throwOnError);
bool GetInteger(Document& document, COS::ConstObjectPtr value, unsigned int& output, bool throwOnError);
bool GetInteger(Document& document, COS::ConstObjectPtr value, unsigned long& output, bool throwOnError);
bool GetInteger(Document& document, COS::ConstObjectPtr value, unsigned long long& output, bool throwOnError);

// Integers and reals alike. The float form refuses a value beyond the
// largest finite float with ERR_OUT_OF_RANGE carrying the value.
bool GetDouble(Document& document, COS::ConstObjectPtr value, double& output, bool throwOnError);
bool GetDouble(Document& document, COS::ConstObjectPtr value, float& output, bool throwOnError);

// The string's bytes as the object holds them (no text-string decoding).
// The ASCII form refuses a byte of 0x80 or above: the conversion's
// ERR_WRONG_PARAM followed by ERR_PDF_SYNTAX.
bool GetString(Document& document, COS::ConstObjectPtr value, std::string& output, bool throwOnError);
bool GetString(Document& document, COS::ConstObjectPtr value, ASCIIString& output, bool throwOnError);

// The name's bytes. The typed form refuses a NUL byte as the ASCII string
// getter refuses its bytes.
bool GetName(Document& document, COS::ConstObjectPtr value, std::string& output, bool throwOnError);
bool GetName(Document& document, COS::ConstObjectPtr value, COS::NameString& output, bool throwOnError);

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
