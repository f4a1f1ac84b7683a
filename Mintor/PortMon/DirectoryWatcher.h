// The polling loop of the spool watcher: once per interval it lists the
// spool folder and hands on the spool files of the user it runs as, in
// ascending job number, each once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>

#include <Poco/Runnable.h>

namespace Vantrelle {
namespace Mintor {
namespace PortMon {

class MessageTransport;

class DirectoryWatcher : public Poco::Runnable
{
public:
    // watchDir ends with "/"; interval is the pause between two scans in
    // seconds (at least 1).
    DirectoryWatcher(MessageTransport* transport, std::string watchDir, unsigned int interval);
    ~DirectoryWatcher() override = default;

    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // The thread body: scans until Shutdown().
    void run() override;

    // Asks the loop to end; it does so within moments, also while pausing.
    void Shutdown();

    // Lets a stopped watcher run again.
    void Reset();

    // One pass: hands on every ready spool file not handed on yet, lowest job
    // number first. Files that are not ready (still being written, another
    // owner, a link, the wrong mode) are left for a later pass and do not
    // hold back the others.
    void ScanOnce();

    // The spool files of this user in the folder, by job number.
    std::map<int, std::string> ListJobFiles();

    const std::string& GetUserName() const { return m_userName; }

private:
    // Hands on one file, with an empty title when it has none; true when it
    // is done with, false when it is not ready yet.
    bool TakeJob(int jobId, const std::string& path);
    void Trace(const std::string& line) const;

    MessageTransport* m_transport;
    std::string m_watchDir;
    unsigned int m_interval;
    std::string m_userName;
    uid_t m_uid;
    // Only the first pass is traced in full.
    std::atomic<bool> m_trace{true};
    // Job numbers handed on (or passed over) whose files are still present;
    // a lower number that turns up later is still taken.
    std::set<int> m_handled;

    std::atomic<bool> m_stop{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
};

} // namespace PortMon
} // namespace Mintor
} // namespace Vantrelle
