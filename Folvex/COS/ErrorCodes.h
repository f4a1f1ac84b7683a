// The PDF library's error codes. Every failure of the library is a
// Bastra::Errors list whose records carry one of these code texts.
#pragma once

#include "Bastra/Errors.h"

namespace Vantrelle {
namespace Folvex {

enum ErrorCode : int
{
#define FOLVEX_ERROR_CODE(value, name, text) name = value,
#include "ErrorCodeTable.inc"
#undef FOLVEX_ERROR_CODE
};

// The code text, e.g. "Folvex::ERR_PDF_SYNTAX"; "" for a value outside 1..45.
const char* GetErrorCodeString(ErrorCode code);

// True when the list tells of damaged data (a structure, syntax or stream
// fault, a missing object, a malformed number), not of memory, an abort or a
// decryption failure: only damage may be worked around by repair.
bool IsDataDamage(const Bastra::Errors& errors);

} // namespace Folvex
} // namespace Vantrelle

// Throws an Errors list of one record with a PDF library code and the values.
#define FOLVEX_THROW(code, ...)                                                                    \
    BASTRA_THROW_INFO(::Vantrelle::Bastra::ErrorInfo(::Vantrelle::Folvex::GetErrorCodeString(     \
                          ::Vantrelle::Folvex::code)),                                             \
                      ##__VA_ARGS__)

// A record of the enclosing function with a PDF library code, for appending
// context to a caught list.
#define FOLVEX_ERROR(code, ...)                                                                    \
    BASTRA_ERROR(::Vantrelle::Bastra::ErrorInfo(::Vantrelle::Folvex::GetErrorCodeString(          \
                     ::Vantrelle::Folvex::code)),                                                  \
                 ##__VA_ARGS__)

// The library's conversion at public entry points: Errors pass, bad_alloc
// becomes ERR_NOT_ENOUGH_MEMORY, anything else ERR_UNKNOWN.
#define FOLVEX_CATCH_ALL()                                                   \
    catch (const ::Vantrelle::Bastra::Errors&) { throw; }                    \
    catch (const std::bad_alloc&) { FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY); }   \
    catch (...) { FOLVEX_THROW(ERR_UNKNOWN); }
