#include "ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {

const char* GetErrorCodeString(ErrorCode code)
{
    switch (code) {
#define FOLVEX_ERROR_CODE(value, name, text) \
    case name:                               \
        return text;
#include "ErrorCodeTable.inc"
#undef FOLVEX_ERROR_CODE
    }
    return "";
}

} // namespace Folvex
} // namespace Vantrelle
