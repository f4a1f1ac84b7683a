/*
 * Maps error codes to their texts through a switch generated from the code table, and uses those
 * texts to recognise lists that report damaged data.
 */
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

bool IsDataDamage(const Bastra::Errors& errors)
{
    if (errors.empty())
        return false;
    static const ErrorCode damage[] = {ERR_PDF_STRUCTURE,        ERR_PDF_SYNTAX,       ERR_PDF_OBJECT_DAMAGED,
                                       ERR_PDF_STREAM_CORRUPTED, ERR_OBJECT_NOT_FOUND, ERR_OUT_OF_RANGE,
                                       ERR_WRONG_FORMAT};
    // Only the last record decides here, whereas IsEnvironmentFailure looks through the whole
    // list.
    const std::string& code = errors.back().code;
    for (ErrorCode c : damage)
        if (code == GetErrorCodeString(c))
            return true;
    return false;
}

} // namespace Folvex
} // namespace Vantrelle
