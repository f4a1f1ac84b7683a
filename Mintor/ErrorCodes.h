// The creation engine's error codes. Every failure of the engine is a
// Bastra::Errors list whose records carry one of these code texts; callers
// recognise an engine error by comparing a record's code with
// GetErrorCodeString(code).
#pragma once

#include "Bastra/Errors.h"

namespace Vantrelle {
namespace Mintor {

enum ErrorCode : int
{
#define MINTOR_ERROR_CODE(value, name, text) name = value,
#include "ErrorCodeTable.inc"
#undef MINTOR_ERROR_CODE
};

// The code text, e.g. "Mintor::ERR_GS_NOT_FOUND"; "" for a value outside
// 1..58.
const char* GetErrorCodeString(ErrorCode code);

} // namespace Mintor
} // namespace Vantrelle

// Throws an Errors list of one record with an engine code and the values.
#define MINTOR_THROW(code, ...)                                                                    \
    BASTRA_THROW_INFO(::Vantrelle::Bastra::ErrorInfo(::Vantrelle::Mintor::GetErrorCodeString(     \
                          ::Vantrelle::Mintor::code)),                                             \
                      ##__VA_ARGS__)

// A record of the enclosing function with an engine code, for appending
// context to a caught list or for building a returned list.
#define MINTOR_ERROR(code, ...)                                                                    \
    BASTRA_ERROR(::Vantrelle::Bastra::ErrorInfo(::Vantrelle::Mintor::GetErrorCodeString(          \
                     ::Vantrelle::Mintor::code)),                                                  \
                 ##__VA_ARGS__)
