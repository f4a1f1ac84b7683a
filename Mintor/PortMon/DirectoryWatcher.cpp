#include "DirectoryWatcher.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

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

DirectoryWatcher::DirectoryWatcher(MessageTransport* transport, std::string watchDir, unsigned int interval)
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
    // Written whether or not the watcher still traces, as the transport's
    // own lines are.
    std::fputs("MS.TR> DirectoryWatcher::Shutdown()\n", stdout);
    std::fflush(stdout);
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
            ScanPass();
        }
        catch (...)
        {
        }
        Pause();
        m_trace = false;
    }
}

void DirectoryWatcher::Pause()
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    m_stopSignal.wait_for(lock, std::chrono::seconds(m_interval), [this] { return m_stop.load(); });
}

void DirectoryWatcher::ScanPass()
{
    // A pass takes the jobs its first scan found, lowest first; what turns
    // up or gets ready while it runs waits for the next pass, so that a low
    // number found unready does not come after a higher one that arrived
    // later.
    m_passJobs.reset(new std::set<int>());
    m_passListed = false;
    std::string path;
    int jobId = 0;
    while (!m_stop && CheckForPrintJob(path, jobId))
    {
        if (TakeJob(path))
            m_handled.insert(jobId);
        else
            m_unready.insert(jobId);
    }
    m_unready.clear();
    m_passJobs.reset();
}

bool DirectoryWatcher::CheckForPrintJob(std::string& path, int& jobId)
{
    Trace("MS.TR> DirectoryWatcher::CheckForPrintJob() - Enter");
    DIR* dir = ::opendir(m_watchDir.c_str());
    if (dir == nullptr)
    {
        Trace("MS.TR> ERR - DirectoryWatcher::OpenDir() - Failed");
        return false;
    }
    int best = 0;
    std::string bestName;
    std::set<int> present;
    {
        DirCloser closer(dir);
        Trace("MS.TR> DirectoryWatcher::OpenDir() - Opened");
        while (const dirent* entry = ::readdir(dir))
        {
            std::string name = entry->d_name;
            Trace("MS.TR> File: \"" + name + "\"");
            const int number = ParseJobFileName(name, m_userName);
            if (number > 0)
                present.insert(number);
            int found = 0;
            // Of two names with one number (alice_07.ps, alice_7.ps) the
            // first read stays.
            if (IsPrintJobFile(name, found) && (best == 0 || found < best) &&
                (!m_passJobs || !m_passListed || m_passJobs->count(found) != 0))
            {
                char line[64];
                std::snprintf(line, sizeof line, "MS.TR> Found first or earlier job: %4i", found);
                Trace(line);
                best = found;
                bestName = name;
            }
        }
    }
    if (m_passJobs && !m_passListed)
    {
        *m_passJobs = present;
        m_passListed = true;
    }
    // Numbers whose files are gone need no memory any more.
    for (auto it = m_handled.begin(); it != m_handled.end();)
        it = present.count(*it) != 0 ? std::next(it) : m_handled.erase(it);

    if (best == 0)
    {
        char line[96];
        std::snprintf(line, sizeof line, "MS.TR> No jobs (min: %i, last: %i)", 0,
                      m_handled.empty() ? 0 : *m_handled.rbegin());
        Trace(line);
        return false;
    }
    path = m_watchDir + bestName;
    jobId = best;
    char line[64];
    std::snprintf(line, sizeof line, "MS.TR> Found! jobId: %3i, file: \"", best);
    Trace(line + path + "\"");
    return true;
}

bool DirectoryWatcher::IsPrintJobFile(std::string& name, int& jobId)
{
    Trace("MS.TR> DirectoryWatcher::IsPrintJobFile() - Entered. File: " + name);
    const JobFileName examined = ExamineJobFileName(name, m_userName);
    switch (examined.fault)
    {
    case JobFileName::Length:
        Trace("MS.TR> ERR - Length!");
        return false;
    case JobFileName::Prefix:
        Trace("MS.TR> ERR - Prefix!");
        return false;
    case JobFileName::Suffix:
        Trace("MS.TR> ERR - Sufix!");
        return false;
    case JobFileName::Underscore:
        Trace("MS.TR> ERR - Underscore!");
        return false;
    default:
        break;
    }
    Trace("MS.TR> JobNum string:\"" + examined.numberText + "\"");
    // Numbers handed on are remembered one by one rather than as the last
    // one, and a file found unready waits for the next pass.
    if (examined.fault == JobFileName::Number || m_handled.count(examined.jobId) != 0 ||
        m_unready.count(examined.jobId) != 0)
    {
        Trace("MS.TR> ERR - JobNum <= Last one!");
        return false;
    }
    Trace("MS.TR> Remained:\"" + examined.remained + "\", Suffix: \".ps\"");
    if (examined.fault == JobFileName::Format)
    {
        Trace("MS.TR> ERR - FileName format!");
        return false;
    }
    jobId = examined.jobId;
    Trace("MS.TR> Yes! File: " + name);
    return true;
}

std::string DirectoryWatcher::GetPrintJobOrigin(std::string& path)
{
    // Opened only when ready: a file another user planted, a link or one
    // still being written yields nothing.
    const int fd = OpenReadySpoolFile(path, ::geteuid());
    if (fd < 0)
        return std::string();
    FdCloser closer(fd);
    return ReadTitle(fd);
}

std::string DirectoryWatcher::ReadTitle(int fd)
{
    std::string title;
    if (!ReadSpoolTitle(fd, title))
    {
        std::fputs("MS.TR> Bad Format!\n", stdout);
        std::fflush(stdout);
        title.clear();
    }
    return title;
}

bool DirectoryWatcher::TakeJob(const std::string& path)
{
    const int fd = OpenReadySpoolFile(path, m_uid);
    if (fd < 0)
    {
        Trace("MS.TR> DirectoryWatcher::run() - Not readable! File: \"" + path + "\"");
        return false;
    }
    FdCloser closer(fd);
    // A job without a title (no title line, no PostScript header, or not
    // PostScript at all) is handed on untitled all the same: the application
    // names it with its default name, or fails to convert it with a message,
    // and removes the file either way. Dropping it here would leave it in
    // the spool folder for ever, unseen.
    const std::string title = ReadTitle(fd);
    if (title.empty())
    {
        std::fputs(("MS.TR> No title in \"" + path + "\", handed on untitled\n").c_str(), stdout);
        std::fflush(stdout);
    }
    try
    {
        std::wstring widePath;
        Bastra::U8SysToWStr(path, widePath, kReplacementCharacter);
        std::wstring wideTitle;
        Bastra::U8SysToWStr(title, wideTitle, kReplacementCharacter);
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
