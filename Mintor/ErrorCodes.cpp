/*
 * Maps an error code to its text through a switch generated from the table that defines the enum.
 */
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

const char* GetErrorCodeString(ErrorCode code)
{
    switch (code) {
#define MINTOR_ERROR_CODE(value, name, text) \
    case name:                               \
        return text;
#include "ErrorCodeTable.inc"
#undef MINTOR_ERROR_CODE
    }
    return "";
}

} // namespace Mintor
} // namespace Vantrelle
