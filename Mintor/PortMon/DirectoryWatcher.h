// The loop of the spool watcher: it lists the spool folder whenever a spool
// file of the user it runs as is closed after writing, moved in or changes
// its mode or owner there (file events), and once per interval whatever
// happens, and hands on that user's ready spool files in ascending job
// number, each once. Where the system gives no file events for the folder,
// the scan once per interval alone finds the jobs.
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
    // seconds (at least 1). Without watchEvents the folder is only scanned,
    // as where the system gives no file events.
    DirectoryWatcher(MessageTransport* transport, std::string watchDir, unsigned int interval,
                     bool watchEvents = true);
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
    class ChangeEvents;

    // Returns after the interval, at a stop request, or as soon as an event
    // tells of a change to a spool file of this user.
    void WaitForChange(ChangeEvents& events);
    // Hands on one file, with an empty title when it has none; true when it
    // is done with, false when it is not ready yet.
    bool TakeJob(int jobId, const std::string& path);
    void Trace(const std::string& line) const;

    MessageTransport* m_transport;
    std::string m_watchDir;
    unsigned int m_interval;
    bool m_watchEvents;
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
    // While the loop waits on file events: a descriptor that Shutdown makes
    // readable to wake it. -1 otherwise. Guarded by m_stopMutex.
    int m_wakeFd = -1;
};

} // namespace PortMon
} // namespace Mintor
} // namespace Vantrelle
