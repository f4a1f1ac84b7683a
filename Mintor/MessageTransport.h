// The receiver of print jobs found by the spool watcher.
#pragma once

#include <string>

#include "Bastra/Errors.h"

namespace Vantrelle {
namespace Mintor {

class MessageTransport
{
public:
    virtual ~MessageTransport() = default;

    // Called on the watcher's thread once for each job, with the job title
    // and the full path of its spool file. The receiver hands the job over to
    // its own thread; the watcher waits for the call to return.
    virtual void OnNewJob(const std::wstring& title, const std::wstring& path) = 0;

    // A hook for reporting errors; the watcher does not call it.
    virtual void OnError(const Bastra::Errors&) {}
};

} // namespace Mintor
} // namespace Vantrelle
