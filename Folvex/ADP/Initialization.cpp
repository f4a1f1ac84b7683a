#include "Initialization.h"

#include <new>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// Built at program start; a system that cannot make a mutex fails there with
// boost::thread_resource_error.
boost::mutex s_Lock;

namespace {

// Zero-initialised before any code runs; changed only under s_Lock.
std::uint64_t s_InitCount = 0;
std::uint64_t s_DocCount = 0;

typedef boost::unique_lock<boost::mutex> Guard;

} // namespace

// The start and stop report every failure in their returned list: the
// document access layer gathers those lists, and an exception escaping here
// would skip its own clean-up.
#define ADP_RETURN_FAILURES()                                                          \
    catch (const Bastra::Errors& errors) { return errors; }                          \
    catch (const std::bad_alloc&) { return Bastra::Errors(FOLVEX_ERROR(ERR_NOT_ENOUGH_MEMORY)); } \
    catch (...) { return Bastra::Errors(FOLVEX_ERROR(ERR_UNKNOWN)); }

Bastra::Errors Initialize(const std::vector<std::wstring>& dataDirs, const std::wstring& tempPath,
                          Bastra::MissingResourceHandler* missingResourceHandler,
                          COS::WarningHandler* warningHandler)
{
    try {
        Guard guard(s_Lock);
        if (s_InitCount != 0) {
            ++s_InitCount;
            return Bastra::Errors();
        }
        // Held across the object layer's start, which takes its own lock
        // inside: the order is always ours first.
        Bastra::Errors errors =
            COS::Initialize(dataDirs, tempPath, missingResourceHandler, warningHandler, ScratchBufferSize);
        if (errors.empty())
            s_InitCount = 1;
        return errors;
    }
    ADP_RETURN_FAILURES()
}

Bastra::Errors UnInitialize()
{
    try {
        Guard guard(s_Lock);
        if (s_InitCount == 0)
            return Bastra::Errors(FOLVEX_ERROR(ERR_NOT_INITIALIZED));
        if (s_InitCount > 1) {
            --s_InitCount;
            return Bastra::Errors();
        }
        if (s_DocCount != 0)
            return Bastra::Errors(FOLVEX_ERROR(ERR_OBJECT_BUSY));
        Bastra::Errors errors = COS::UnInitialize();
        if (errors.empty())
            s_InitCount = 0;
        return errors;
    }
    ADP_RETURN_FAILURES()
}

#undef ADP_RETURN_FAILURES

bool IsInitialized()
{
    try {
        Guard guard(s_Lock);
        return s_InitCount != 0;
    } catch (...) {
        return false;
    }
}

void RegisterDocument()
{
    Guard guard(s_Lock);
    if (s_InitCount == 0)
        FOLVEX_THROW(ERR_NOT_INITIALIZED);
    ++s_DocCount;
}

void UnregisterDocument()
{
    Guard guard(s_Lock);
    if (s_InitCount == 0)
        FOLVEX_THROW(ERR_NOT_INITIALIZED);
    if (s_DocCount == 0)
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    --s_DocCount;
}

std::uint64_t GetDocumentCount()
{
    Guard guard(s_Lock);
    return s_DocCount;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
