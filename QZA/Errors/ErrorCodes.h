// The application's error codes. Every failure the application detects is a
// Bastra::Errors list whose records carry one of these code texts; callers
// recognise one by comparing a record's code with GetErrorCodeString(code).
#pragma once

#include "Bastra/Errors.h"

namespace Vantrelle {
namespace QZA {

enum ErrorCode : int
{
#define QZA_ERROR_CODE(value, name, text) name = value,
#include "ErrorCodeTable.inc"
#undef QZA_ERROR_CODE
};

// The code text, e.g. "QZA::ERR_FILE_SAVE"; "" for a value outside
// 1..26.
const char* GetErrorCodeString(ErrorCode code);

} // namespace QZA
} // namespace Vantrelle

// Throws an Errors list of one record with an application code and the values.
#define QZA_THROW(code, ...)                                                                    \
    BASTRA_THROW_INFO(::Vantrelle::Bastra::ErrorInfo(::Vantrelle::QZA::GetErrorCodeString(     \
                          ::Vantrelle::QZA::code)),                                             \
                      ##__VA_ARGS__)

// A record of the enclosing function with an application code, for appending
// context to a caught list or for building a returned list.
#define QZA_ERROR(code, ...)                                                                    \
    BASTRA_ERROR(::Vantrelle::Bastra::ErrorInfo(::Vantrelle::QZA::GetErrorCodeString(          \
                     ::Vantrelle::QZA::code)),                                                  \
                 ##__VA_ARGS__)
