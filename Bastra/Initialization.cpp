/*
 * Sets up and tears down a process-wide "C" locale by counting calls. The first Initialize creates
 * the locale and the matching last UnInitialize frees it; calls in between just move the count, so
 * they must be paired. Count and locale change together under one mutex. These two return failures
 * as Errors, whereas GetStdLocale throws when no locale is set.
 */
#include "Initialization.h"

#include <atomic>
#include <cstdint>
#include <locale>
#include <mutex>
#include <new>
#include <cerrno>
#include <unistd.h>

namespace Vantrelle {
namespace Bastra {

namespace {

std::mutex l_CommonLock;
std::uint64_t l_InitCount = 0;
// Read without the lock by GetStdLocale.
std::atomic<locale_t> l_StdLocale{nullptr};

} // namespace

Errors Initialize()
{
    try {
        // The guard goes out of scope before a handler runs, so the UnInitialize calls below can
        // take the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(l_CommonLock);
        if (l_InitCount > 0) {
            ++l_InitCount;
            return Errors();
        }
        locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (!locale)
            return Errors(BASTRA_ERROR(CErrorInfo(errno)));
        l_StdLocale = locale;
        l_InitCount = 1;
        return Errors();
    } catch (const Errors& errors) {
        UnInitialize();
        return errors;
    } catch (const std::bad_alloc&) {
        UnInitialize();
        return Errors(BASTRA_ERROR(ErrorInfo(GetErrorCodeString(notEnoughMemory))));
    } catch (...) {
        UnInitialize();
        return Errors(BASTRA_ERROR(ErrorInfo(GetErrorCodeString(unknown))));
    }
}

Errors UnInitialize()
{
    try {
        std::lock_guard<std::mutex> guard(l_CommonLock);
        if (l_InitCount == 0)
            return Errors(BASTRA_ERROR(ErrorInfo(GetErrorCodeString(notInitialized))));
        if (l_InitCount == 1) {
            // The last holder gives up the locale, so handles obtained from GetStdLocale earlier
            // must not be used after this point.
            freelocale(l_StdLocale);
            l_StdLocale = nullptr;
            l_InitCount = 0;
            return Errors();
        }
        --l_InitCount;
        return Errors();
    } catch (const Errors& errors) {
        return errors;
    } catch (const std::bad_alloc&) {
        return Errors(BASTRA_ERROR(ErrorInfo(GetErrorCodeString(notEnoughMemory))));
    } catch (...) {
        return Errors(BASTRA_ERROR(ErrorInfo(GetErrorCodeString(unknown))));
    }
}

bool IsInitialized()
{
    try {
        std::lock_guard<std::mutex> guard(l_CommonLock);
        return l_InitCount > 0;
    } catch (...) {
        return false;
    }
}

locale_t GetStdLocale()
{
    // One atomic load serves both the check and the result.
    locale_t locale = l_StdLocale;
    if (!locale)
        BASTRA_THROW(notInitialized);
    return locale;
}

void InitStreamStdLocale(std::basic_ios<char>& stream)
{
    // Uses the C++ classic locale, not l_StdLocale, so this works without Initialize.
    stream.imbue(std::locale::classic());
}

void InitStreamStdLocale(std::basic_ios<wchar_t>& stream)
{
    stream.imbue(std::locale::classic());
}

int GetPlatform()
{
    return 1;
}

int GetBitness()
{
    return 64;
}

int GetEndianness()
{
    return 0;
}

int GetProcessID()
{
    return static_cast<int>(getpid());
}

} // namespace Bastra
} // namespace Vantrelle
