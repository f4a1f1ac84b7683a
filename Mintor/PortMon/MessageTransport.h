// A receiver of print jobs that owns the spool watcher and its thread.
#pragma once

#include <string>

#include <Poco/Thread.h>

#include "Mintor/MessageTransport.h"
#include "Mintor/PortMon/DirectoryWatcher.h"

namespace Vantrelle {
namespace Mintor {
namespace PortMon {

// The watcher calls OnNewJob, a virtual operation of the most derived
// class, so the thread must not run while that class is being built or torn
// down: the most derived class calls Start() at the end of its constructor
// and Finish() at the start of its destructor. Finish() here as well is
// only a safety net.
class MessageTransport : public Mintor::MessageTransport
{
public:
    // The watcher scans watchDir every interval seconds.
    explicit MessageTransport(const std::string& watchDir = "/tmp/", unsigned int interval = 1);
    ~MessageTransport() override;

    MessageTransport(const MessageTransport&) = delete;
    MessageTransport& operator=(const MessageTransport&) = delete;

    // Starts the watcher thread; it scans at once.
    void Start();
    // Stops the watcher and waits for its thread: at once while the
    // watcher waits between scans, after the file at hand during a scan.
    void Stop();

protected:
    // The destructor's steps, once: the destructor's trace line, then the
    // watcher's shutdown and the end of its thread.
    void Finish();

private:
    DirectoryWatcher m_watcher;
    Poco::Thread m_thread;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace PortMon
} // namespace Mintor
} // namespace Vantrelle
