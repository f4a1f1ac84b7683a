// The channel through which the library hands non-fatal problems to the
// application.
#pragma once

#include "Bastra/Errors.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Implemented by the application and installed by Initialize. The library
// never deletes a handler.
class WarningHandler
{
public:
    // Called on the thread that reports; must be safe for that.
    virtual void ProcessWarning(const Bastra::Errors& warnings) = 0;

protected:
    ~WarningHandler() = default;
};

// Hands a non-empty list to the installed handler; does nothing without a
// handler or for an empty list. Takes no lock.
void ReportWarning(const Bastra::Errors& warnings);

// For Initialize and UnInitialize: installs a handler, or none with null.
void SetWarningHandler(WarningHandler* handler);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
