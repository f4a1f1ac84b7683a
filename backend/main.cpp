// spoolfeed: the print-system backend of the virtual PDF printer. Without
// arguments it names the printer it serves; with the job arguments it copies
// the job for the job's user, whose own application converts it, into the
// spool file "/tmp/<user>_<job-id>.ps". The job is written by root under a
// random hidden name "/tmp/.spoolfeed-<16 hex digits>" at mode 0200, given
// mode 0600 and the user as owner, and only then moved to its spool name in
// one step: the user's watcher never sees a partial file, and whatever
// another user planted at that name is swapped out and removed (a file of
// the user's own there is kept under a random name), so nobody but the user
// can cancel, read or replace the job. The run holds a lock on its file
// while it writes, and each run first removes the files of runs killed
// outright, which no signal handler could clean. A job without any data
// (a document the print system's filters rejected) fails with an "ERROR: "
// line that names it; that and every other run that fails or is cancelled
// removes its file and exits with 5, which makes the print system cancel the
// job.
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <cups/cups.h>

#include "Discovery.h"
#include "SpoolCopy.h"
#include "SpoolPlacement.h"

using namespace Vantrelle::Spoolfeed;

namespace {

constexpr int kExitCancel = 5;
// The folder every spool file is made in.
const char kSpoolFolder[] = "/tmp/";
// Room for the job title in a message to the print system.
constexpr std::size_t kMessageTitleBytes = 256;

FILE* fdLog = nullptr;
char spoolPath[256];
// The file being written, under its random name until it is complete.
char temporaryPath[256];
// Set while the file at temporaryPath is this run's and must not outlive a
// failure.
volatile std::sig_atomic_t spoolCreated = 0;

// The print system stops a cancelled job with SIGTERM: the partial file
// goes, so neither the user nor the watcher is left with a file nobody can
// read or remove.
extern "C" void OnTerminate(int)
{
    if (spoolCreated)
        ::unlink(temporaryPath);
    static const char text[] = "DEBUG: Job stopped, spool file removed\n";
    const ssize_t ignored = ::write(STDERR_FILENO, text, sizeof(text) - 1);
    (void)ignored;
    ::_exit(kExitCancel);
}

void BlockTermination(bool block)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void InstallTerminationHandler()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// Removes the partial spool file and ends the run as a cancelled job.
[[noreturn]] void Fail(int fd)
{
    BlockTermination(true);
    if (spoolCreated)
    {
        ::unlink(temporaryPath);
        spoolCreated = 0;
    }
    if (fd >= 0)
        ::close(fd);
    std::fprintf(fdLog, "DEBUG: Spool file removed\n");
    std::exit(kExitCancel);
}

int Discover(const char* programName)
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    const std::string line = DiscoveryLine(programName, count, dests);
    cupsFreeDests(count, dests);
    if (line.empty())
        return kExitCancel;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    std::fprintf(fdLog, "DEBUG: Sent printer description to cups daemon: %s\n", line.c_str());
    return 0;
}

int Spool(int argc, char** argv)
{
    const char* jobId = argv[1];
    const char* user = argv[2];
    const char* title = argv[3];

    int in = STDIN_FILENO;
    if (argc == 7)
    {
        std::fprintf(fdLog, "DEBUG: Reading from: %s\n", argv[6]);
        in = ::open(argv[6], O_RDONLY | O_CLOEXEC);
        if (in < 0)
        {
            std::fprintf(fdLog, "CRIT: open() errno: %i [%s]\n", errno, argv[6]);
            return kExitCancel;
        }
    }
    else
        std::fprintf(fdLog, "DEBUG: Reading from: stdin\n");

    // An empty user name or job id would make a name the user's watcher
    // never takes ("<user>_.ps"), and the job would be reported as printed
    // while it is lost: refused like a "/".
    if (std::strchr(user, '/') != nullptr || std::strchr(jobId, '/') != nullptr ||
        *user == '\0' || *jobId == '\0')
    {
        std::fprintf(fdLog, "CRIT: user name or job id unfit for a file name\n");
        return kExitCancel;
    }
    const int length = std::snprintf(spoolPath, sizeof(spoolPath), "%s%s_%s.ps", kSpoolFolder, user, jobId);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof(spoolPath))
    {
        std::fprintf(fdLog, "CRIT: spool file name too long\n");
        return kExitCancel;
    }

    // The owner is known before anything is written: a job of an unknown
    // user would only leave a file nobody but root can read.
    errno = 0;
    const struct passwd* entry = ::getpwnam(user);
    if (entry == nullptr)
    {
        std::fprintf(fdLog, "DEBUG: getpwnam() errno: %i\n", errno);
        std::fprintf(fdLog, "CRIT: unknown user [%s]\n", user);
        return kExitCancel;
    }
    const uid_t owner = entry->pw_uid;

    // What runs killed outright left (a partial job nobody can read) goes
    // before this run adds its own.
    for (const std::string& stale : RemoveStaleTemporarySpoolFiles(kSpoolFolder))
        std::fprintf(fdLog, "DEBUG: Removed the file \"%s\" a stopped run left\n", stale.c_str());

    BlockTermination(true);
    std::string created;
    int openError = 0;
    const int fd = CreateTemporarySpoolFile(kSpoolFolder, created, openError);
    if (fd < 0)
    {
        std::fprintf(fdLog, "CRIT: open() errno: %i [%s]\n", openError, created.c_str());
        return kExitCancel;
    }
    std::snprintf(temporaryPath, sizeof(temporaryPath), "%s", created.c_str());
    spoolCreated = 1;
    BlockTermination(false);
    std::fprintf(fdLog, "DEBUG: Spooling to \"%s\" started\n", spoolPath);
    std::fprintf(fdLog, "DEBUG: Written under \"%s\" until complete\n", temporaryPath);

    const std::string comment = TitleCommentLine(title);
    const CopyOutcome outcome = CopyJob(in, fd, comment);
    if (outcome.status == CopyOutcome::ReadFailed)
    {
        std::fprintf(fdLog, "CRIT: read() errno: %i [%s]\n", outcome.errorNumber, temporaryPath);
        Fail(fd);
    }
    if (outcome.status == CopyOutcome::WriteFailed)
    {
        // The job's bytes and the title line are left out: the print system's log
        // is readable by others, and job data do not belong there.
        std::fprintf(fdLog, "CRIT: write(%i) errno: %i [%s]\n", outcome.commentFailed ? 2 : 1,
                     outcome.errorNumber, temporaryPath);
        Fail(fd);
    }
    if (in != STDIN_FILENO)
        ::close(in);
    // The print system hands over nothing when its filters rejected the
    // document (a damaged PDF): an empty spool file would only vanish in
    // the user's application, so the job fails where the user sees it.
    if (outcome.bytesCopied == 0)
    {
        std::fprintf(fdLog, "ERROR: Job %s \"%s\" was not printed: the print system handed over no data "
                            "(the document may be empty or damaged)\n",
                     jobId, CleanTitle(title, kMessageTitleBytes).c_str());
        Fail(fd);
    }

    // Mode and owner change on the open descriptor: the file is complete, and
    // it is the user's before it gets the name the user's watcher looks for.
    if (::fchmod(fd, 0600) != 0)
    {
        std::fprintf(fdLog, "CRIT: fchmod() errno: %i [%s]\n", errno, temporaryPath);
        Fail(fd);
    }
    if (::fchown(fd, owner, ::getegid()) != 0)
    {
        std::fprintf(fdLog, "CRIT: chown( \"%s\", %i, %i ) errno: %i\n", temporaryPath,
                     static_cast<int>(owner), static_cast<int>(::getegid()), errno);
        Fail(fd);
    }
    BlockTermination(true);
    if (::close(fd) != 0)
    {
        std::fprintf(fdLog, "CRIT: close() errno: %i [%s]\n", errno, temporaryPath);
        Fail(-1);
    }
    std::fprintf(fdLog, "DEBUG: Spooling finished\n");

    const Placement placement = PlaceSpoolFile(temporaryPath, spoolPath, owner);
    // The user's own file at the name is theirs to keep: the print system
    // shows the job's user where it went.
    if (placement.keptUsersFile)
        std::fprintf(fdLog, "WARNING: Job %s \"%s\": a file of yours named \"%s\" was moved aside to \"%s\"\n",
                     jobId, CleanTitle(title, kMessageTitleBytes).c_str(), spoolPath, placement.leftover.c_str());
    if (placement.status == Placement::Failed)
    {
        std::fprintf(fdLog, "CRIT: rename() errno: %i [%s] [%s]\n", placement.errorNumber, temporaryPath,
                     spoolPath);
        Fail(-1);
    }
    if (placement.status == Placement::Replaced)
    {
        std::fprintf(fdLog, "DEBUG: A %s held \"%s\" and was swapped out\n", placement.displaced.c_str(),
                     spoolPath);
        if (!placement.keptUsersFile && !placement.leftover.empty())
            std::fprintf(fdLog, "DEBUG: It could not be removed and stays as \"%s\"\n",
                         placement.leftover.c_str());
    }
    // From here on the file is the user's: a late stop stays blocked and
    // the run ends as the success it is.
    spoolCreated = 0;
    std::fprintf(fdLog, "DEBUG: Spool file owner changed successfuly to %s\n", user);
    std::fprintf(fdLog, "DEBUG: Spooled: %s\n", spoolPath);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::signal(SIGPIPE, SIG_IGN);
    InstallTerminationHandler();
    fdLog = stderr;
    std::setvbuf(stderr, nullptr, _IOLBF, 0);

    std::fprintf(fdLog, "DEBUG: ------ %5i ------\n", static_cast<int>(::getpid()));
    for (int i = 0; i < argc; ++i)
        std::fprintf(fdLog, "DEBUG: arg[%i] = %s\n", i, argv[i]);

    if (::setuid(0) != 0)
    {
        std::fprintf(fdLog, "CRIT: Must be root");
        return kExitCancel;
    }
    if (argc == 1)
        return Discover(argv[0]);
    if (argc == 6 || argc == 7)
        return Spool(argc, argv);
    std::fprintf(fdLog, "DEBUG: Usage: spoolfeed job-id user title copies options [file]\n");
    return kExitCancel;
}
