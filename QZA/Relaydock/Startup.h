// The tray program from start to end: the log, the Foundation library, the
// application object, the option sets, the folders, the PDF library, the
// creation engine, the translation, the controller with its job listener,
// the event loop, and the shut-down of all of it in reverse order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Bastra/Errors.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
class WarningHandler;
}
} // namespace Folvex

namespace QZA {

class MainController;

// Exit codes of a shut-down whose library stages report errors; the parent
// process sees their low eight bits (65, 88 and 126).
constexpr int ExitMintorUnInitFailed = 321;
constexpr int ExitFolvexUnInitFailed = 344;
constexpr int ExitBastraUnInitFailed = 382;

struct StartupSettings
{
    // The folder the job listener watches for spool files.
    std::string watchDir = "/tmp/";
    // Called once the controller and its listener exist, just before the
    // event loop runs.
    std::function<void(MainController&)> started;
    // Stand-ins for the PDF library's and the creation engine's start (the
    // real ones when empty), so that a failing start can be shown.
    std::function<Bastra::Errors(const std::vector<std::wstring>& dataDirs, Folvex::COS::WarningHandler* handler)>
        initializeFolvex;
    std::function<Bastra::Errors(const std::vector<std::wstring>& dataDirs)> initializeMintor;
    // A stand-in for loading the creation options (the process-wide set's
    // LoadDefault when empty); throws on failure as that does.
    std::function<void()> loadCreationOptions;
    // Keep the option files' passwords in a file of the user's own (mode
    // 0600, MintorOptions::PasswordFileName in the user data folder) instead
    // of the desktop's secret service: for starts without a desktop session,
    // where a secret service could only be reached through a prompt nobody
    // sees.
    bool passwordsInFile = false;
};

// Runs the program and returns its exit code: 0, or one of the codes above.
// A failed start-up is logged (the creation options' failure also shown),
// everything started so far is taken down again, and the code is 0.
int RunRelaydock(int argc, char** argv, const StartupSettings& settings = StartupSettings());

} // namespace QZA
} // namespace Vantrelle
