// The tray program. Without arguments it runs until it is quit;
//   --keep-passwords-in-file     runs it with the option files' passwords
//                                kept in a file of the user's own (mode 0600,
//                                Passwords.Mintor in the user data folder)
//                                instead of the desktop's secret service: for
//                                starts without a desktop session
// A few options do one job for the installation and end:
//   --write-default-options DIR  unattended option file: results into DIR
//                                (never changes an existing option file)
//   --install-autostart          start with the desktop session
//   --remove-autostart           no longer start with the session
#include <clocale>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QDir>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "QZA/Relaydock/Autostart.h"
#include "QZA/Relaydock/HeadlessOptions.h"
#include "QZA/Relaydock/Startup.h"

namespace {

int Fail(const Vantrelle::Bastra::Errors& errors)
{
    std::fprintf(stderr, "Relaydock: %ls\n", errors.Print(true).c_str());
    return 1;
}

int RunTool(int argc, char** argv)
{
    using namespace Vantrelle;
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString command = arguments.value(1);
    const Bastra::Errors started = Bastra::Initialize();
    if (!started.empty())
        return Fail(started);
    int code = 0;
    try {
        if (command == QLatin1String("--write-default-options") && arguments.size() == 3) {
            const QString dir = QDir(arguments[2]).absolutePath();
            if (QZA::WriteHeadlessCreationOptions(dir))
                std::printf("Relaydock: results go to %s\n", dir.toLocal8Bit().constData());
            else
                std::printf("Relaydock: the existing option file is kept\n");
        } else if (command == QLatin1String("--install-autostart") && arguments.size() == 2) {
            QZA::InstallAutostartEntry(QCoreApplication::applicationFilePath());
        } else if (command == QLatin1String("--remove-autostart") && arguments.size() == 2) {
            QZA::RemoveAutostartEntry();
        } else {
            std::fprintf(stderr, "usage: Relaydock [--keep-passwords-in-file | --write-default-options DIR | "
                                 "--install-autostart | --remove-autostart]\n");
            code = 2;
        }
    } catch (const Bastra::Errors& errors) {
        code = Fail(errors);
    }
    Bastra::UnInitialize();
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    Vantrelle::QZA::StartupSettings settings;
    if (argc > 1 && std::strcmp(argv[1], "--keep-passwords-in-file") == 0) {
        settings.passwordsInFile = true;
        // The application object sees the arguments without it.
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0)
        return RunTool(argc, argv);
    return Vantrelle::QZA::RunRelaydock(argc, argv, settings);
}
