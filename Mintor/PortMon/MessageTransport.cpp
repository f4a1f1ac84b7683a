/*
 * Ties the watcher's loop to one thread. Start rearms the watcher before launching it, while Stop
 * and Finish ask it to end and then wait for it, with m_started recording whether there is a
 * thread to join.
 */
#include "MessageTransport.h"

#include <cstdio>

namespace Vantrelle {
namespace Mintor {
namespace PortMon {

namespace {

void TraceLine(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

MessageTransport::MessageTransport(const std::string& watchDir, unsigned int interval)
    : m_watcher(this, watchDir, interval)
{
    TraceLine("MS.TR> MessageTransport::MessageTransport()");
}

MessageTransport::~MessageTransport()
{
    Finish();
}

void MessageTransport::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    TraceLine("MS.TR> MessageTransport::~MessageTransport()");
    // The request must precede the join: the loop runs until Shutdown, so joining first would wait
    // forever.
    m_watcher.Shutdown();
    if (m_started) {
        m_thread.join();
        m_started = false;
    }
}

void MessageTransport::Start()
{
    if (m_started)
        return;
    m_watcher.Reset();
    m_thread.start(m_watcher);
    m_started = true;
}

void MessageTransport::Stop()
{
    if (!m_started)
        return;
    m_watcher.Shutdown();
    m_thread.join();
    m_started = false;
}

} // namespace PortMon
} // namespace Mintor
} // namespace Vantrelle
