#include "WarningHandler.h"

#include <atomic>

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Not owned; null when none is installed. Atomic because reporting takes no
// lock while initialisation may change it.
std::atomic<WarningHandler*> l_WarningHandler{nullptr};

} // namespace

void ReportWarning(const Bastra::Errors& warnings)
{
    WarningHandler* handler = l_WarningHandler.load();
    if (handler != nullptr && !warnings.empty())
        handler->ProcessWarning(warnings);
}

void SetWarningHandler(WarningHandler* handler)
{
    l_WarningHandler.store(handler);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
