/*
 * Maps an error code to its text through a switch built from the table; duplicate values would not
 * compile.
 */
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {

const char* GetErrorCodeString(ErrorCode code)
{
    switch (code) {
#define QZA_ERROR_CODE(value, name, text) \
    case name:                               \
        return text;
#include "ErrorCodeTable.inc"
#undef QZA_ERROR_CODE
    }
    return "";
}

} // namespace QZA
} // namespace Vantrelle
