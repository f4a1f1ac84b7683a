// The loop of the spool watcher: it lists the spool folder once per
// interval and hands on the ready spool files of the user it runs as in
// ascending job number, each once.
#pragma once

#include <atomic>
#include <memory>
#include <condition_variable>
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

    // One scan of the folder: true with the full path and the number of the
    // job to take next (the lowest number of this user's spool files not
    // handed on yet and not found unready in this pass), false when there is
    // none.
    bool CheckForPrintJob(std::string& path, int& jobId);
    // Whether a folder entry name is a spool file of this user whose number
    // has not been handed on, and that number.
    bool IsPrintJobFile(std::string& name, int& jobId);
    // The title of a spool file that is ready to be handed on (see
    // OpenReadySpoolFile), or an empty string when it has none or is not
    // ready.
    static std::string GetPrintJobOrigin(std::string& path);

    const std::string& GetUserName() const { return m_userName; }

private:
    // One pass: every ready spool file not handed on yet, lowest number
    // first; files that are not ready are left for a later pass and hold
    // back none of the others.
    void ScanPass();
    // Returns after the interval, or at once on a stop request.
    void Pause();
    // Hands on one file, with an empty title when it has none; true when it
    // is done with, false when it is not ready yet.
    bool TakeJob(const std::string& path);
    // The title on line 2 of the open file; empty, with the line
    // "MS.TR> Bad Format!", when it has none.
    static std::string ReadTitle(int fd);
    void Trace(const std::string& line) const;

    MessageTransport* m_transport;
    std::string m_watchDir;
    unsigned int m_interval;
    std::string m_userName;
    uid_t m_uid;
    // Only the first pass is traced in full.
    std::atomic<bool> m_trace{true};
    // Job numbers handed on whose files are still present, in place of
    // the last number handed on: a lower number that turns up later (a job
    // held and released) is still taken.
    std::set<int> m_handled;
    // Job numbers whose files were not ready in the pass under way.
    std::set<int> m_unready;
    // While a pass runs: the job numbers its first scan found (set once
    // m_passListed), the only ones it takes.
    std::unique_ptr<std::set<int>> m_passJobs;
    bool m_passListed = false;

    std::atomic<bool> m_stop{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
};

} // namespace PortMon
} // namespace Mintor
} // namespace Vantrelle
