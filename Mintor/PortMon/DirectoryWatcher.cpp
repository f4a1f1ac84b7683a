#include "DirectoryWatcher.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "Bastra/StringKinds.h"
#include "Mintor/PortMon/MessageTransport.h"
#include "Mintor/PortMon/SpoolFile.h"

namespace Vantrelle {
namespace Mintor {
namespace PortMon {

namespace {

// Names and titles come from outside: bytes that are no UTF-8 show as this.
const wchar_t kReplacementCharacter = 0xFFFD;

// The login name of the effective user; empty when it has no entry.
std::string EffectiveUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 1024);
    for (;;)
    {
        passwd entry;
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20))
        {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return found != nullptr ? found->pw_name : std::string();
    }
}

class DirCloser
{
public:
    explicit DirCloser(DIR* dir) : m_dir(dir) {}
    ~DirCloser() { ::closedir(m_dir); }

private:
    DIR* m_dir;
};

class FdCloser
{
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser() { ::close(m_fd); }

private:
    int m_fd;
};

} // namespace

DirectoryWatcher::DirectoryWatcher(MessageTransport* transport, std::string watchDir,
                                   unsigned int interval)
    : m_transport(transport), m_watchDir(std::move(watchDir)), m_interval(interval > 0 ? interval : 1),
      m_userName(EffectiveUserName()), m_uid(::geteuid())
{
    if (!m_userName.empty())
        Trace("MS.TR> DirectoryWatcher()::DirectoryWatcher() - WatchDir: \"" + m_watchDir +
              "\", Username: \"" + m_userName + "\"");
}

void DirectoryWatcher::Trace(const std::string& line) const
{
    if (!m_trace)
        return;
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void DirectoryWatcher::Shutdown()
{
    Trace("MS.TR> DirectoryWatcher::Shutdown()");
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stop = true;
    }
    m_stopSignal.notify_all();
}

void DirectoryWatcher::Reset()
{
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_stop = false;
}

void DirectoryWatcher::run()
{
    Trace("MS.TR> DirectoryWatcher::run() - Running");
    while (!m_stop)
    {
        // Nothing about one file may end the thread: a dead watcher would
        // end the intake of jobs for the whole session.
        try
        {
            ScanOnce();
        }
        catch (...)
        {
        }
        std::unique_lock<std::mutex> lock(m_stopMutex);
        m_stopSignal.wait_for(lock, std::chrono::seconds(m_interval), [this] { return m_stop.load(); });
        m_trace = false;
    }
}

std::map<int, std::string> DirectoryWatcher::ListJobFiles()
{
    std::map<int, std::string> jobs;
    DIR* dir = ::opendir(m_watchDir.c_str());
    if (dir == nullptr)
    {
        Trace("MS.TR> ERR - DirectoryWatcher::OpenDir() - Failed");
        return jobs;
    }
    DirCloser closer(dir);
    Trace("MS.TR> DirectoryWatcher::OpenDir() - Opened");
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        const int jobId = ParseJobFileName(name, m_userName);
        // Of two names with one number (alice_07.ps, alice_7.ps) the first
        // read stays.
        if (jobId > 0 && jobs.emplace(jobId, name).second)
            Trace("MS.TR> Found job: " + std::to_string(jobId) + ", file: \"" + name + "\"");
    }
    return jobs;
}

void DirectoryWatcher::ScanOnce()
{
    Trace("MS.TR> DirectoryWatcher::CheckForPrintJob() - Enter");
    const std::map<int, std::string> jobs = ListJobFiles();
    // Numbers whose files are gone need no memory any more.
    for (auto it = m_handled.begin(); it != m_handled.end();)
        it = jobs.count(*it) != 0 ? std::next(it) : m_handled.erase(it);
    for (const auto& job : jobs)
    {
        if (m_stop)
            return;
        if (m_handled.count(job.first) != 0)
            continue;
        if (TakeJob(job.first, m_watchDir + job.second))
            m_handled.insert(job.first);
    }
}

bool DirectoryWatcher::TakeJob(int jobId, const std::string& path)
{
    const int fd = OpenReadySpoolFile(path, m_uid);
    if (fd < 0)
    {
        Trace("MS.TR> DirectoryWatcher::run() - Not ready! File: \"" + path + "\"");
        return false;
    }
    FdCloser closer(fd);
    // A job without a title line (no PostScript header, or not PostScript
    // at all) is handed on untitled all the same: the application names it
    // with its default name, or fails to convert it with a message, and
    // removes the file either way. Dropping it here would leave it in the
    // spool folder for ever, unseen.
    std::string title;
    if (!ReadSpoolTitle(fd, title))
    {
        title.clear();
        std::fputs(("MS.TR> Bad Format! No title in \"" + path + "\", handed on untitled\n").c_str(), stdout);
        std::fflush(stdout);
    }
    std::wstring widePath;
    try
    {
        Bastra::U8SysToWStr(path, widePath, kReplacementCharacter);
        std::wstring wideTitle;
        Bastra::U8SysToWStr(title, wideTitle, kReplacementCharacter);
        Trace("MS.TR> Found! jobId: " + std::to_string(jobId) + ", file: \"" + path + "\"");
        m_transport->OnNewJob(wideTitle, widePath);
    }
    catch (...)
    {
        // The receiver failed on this job; it is not offered again.
    }
    return true;
}

} // namespace PortMon
} // namespace Mintor
} // namespace Vantrelle
