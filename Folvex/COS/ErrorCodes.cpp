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
    const std::string& code = errors.back().code;
    for (ErrorCode c : damage)
        if (code == GetErrorCodeString(c))
            return true;
    return false;
}

bool IsEnvironmentFailure(const Bastra::Errors& errors)
{
    static const std::string outside[] = {
        Bastra::GetErrorCodeString(Bastra::notEnoughMemory), Bastra::GetErrorCodeString(Bastra::aborted),
        Bastra::GetErrorCodeString(Bastra::system), Bastra::GetErrorCodeString(Bastra::fileSystem),
        GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY), "C++::std::bad_alloc"};
    for (const Bastra::Error& error : errors) {
        // errno records: "C::SYMBOL: description".
        if (error.code.compare(0, 3, "C::") == 0)
            return true;
        for (const std::string& code : outside)
            if (error.code == code)
                return true;
    }
    return false;
}

} // namespace Folvex
} // namespace Vantrelle
