#include "QZA/Relaydock/Startup.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include "Bastra/Initialization.h"
#include "Bastra/XMLExceptionErrorInfo.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Mintor/Engine.h"
#include "Mintor/FileCredentialStore.h"
#include "QZA/Common/Config.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/InterfaceFonts.h"
#include "QZA/Common/Message.h"
#include "QZA/Common/MessagesLogger.h"
#include "QZA/Common/Paths.h"
#include "QZA/Common/UIScale.h"
#include "QZA/Dialogs/MessageDialog.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/PDFCreation/UIOptions.h"
#include "QZA/Relaydock/MainController.h"
#include "QZA/Relaydock/QuitSignals.h"
#include "QZA/Relaydock/RelaydockApplication.h"
#include "QZA/Relaydock/Translation.h"

namespace Vantrelle {
namespace QZA {
namespace {

// The PDF library's non-fatal problems go to the log and nowhere else.
class WarningHandler : public Folvex::COS::WarningHandler
{
public:
    void ProcessWarning(const Bastra::Errors& warnings) override
    {
        try {
            QZA_LOG << Message(warnings);
        } catch (...) {
        }
    }
};

void StageLine(const char* text)
{
    QZA_LOG << QStringLiteral("---------------------------------------- %1").arg(QLatin1String(text));
}

Bastra::Errors UnknownError()
{
    return Bastra::Errors(QZA_ERROR(ERR_UNKNOWN));
}

void ThrowIfAny(const Bastra::Errors& errors)
{
    if (!errors.empty())
        throw errors;
}

// Step 13: the creation options. Any failure is shown in one box that names
// the file, then handed on so that the application does not start.
void LoadCreationOptions(const std::function<void()>& standIn)
{
    const QString message =
        QObject::tr("One of the application components is missing or corrupted (%1).\nPlease reinstall the "
                    "application and try again.")
            .arg(QLatin1String(MintorOptions::FileName));
    Bastra::Errors errors;
    try {
        if (standIn)
            standIn();
        else
            MintorOptions::GetInstance()->LoadDefault();
        return;
    } catch (const Bastra::Errors& caught) {
        errors = caught;
    } catch (const std::exception& e) {
        // A damaged file's parse error comes with its line and column.
        errors.push_back(BASTRA_ERROR(Bastra::XML::ExceptionErrorInfo(e)));
    } catch (...) {
        errors.push_back(QZA_ERROR(ERR_UNKNOWN));
    }
    // A user's file that cannot be read is moved aside, kept for the user:
    // the next start then finds the factory options, and no save of this
    // run's options can overwrite it.
    const QString aside = standIn ? QString() : MintorOptions::GetInstance()->KeepDefaultFileAside();
    Bastra::Error first = aside.isEmpty()
                              ? QZA_ERROR(ERR_MISSING_RESOURCE, message.toStdWString())
                              : QZA_ERROR(ERR_MISSING_RESOURCE, message.toStdWString(),
                                          QObject::tr("The damaged file is kept as \"%1\".").arg(aside).toStdWString());
    errors.insert(errors.begin(), first);
    ShowErrorDialog(errors, nullptr);
    throw errors;
}

// One shut-down stage: its line, its call, its errors into the log and,
// while the code is still 0, into the code.
void ShutdownStage(const char* text, const std::function<Bastra::Errors()>& call, int failureCode, int& resultCode)
{
    try {
        StageLine(text);
        const Bastra::Errors errors = call();
        if (!errors.empty()) {
            QZA_LOG << Message(errors);
            if (resultCode == 0)
                resultCode = failureCode;
        }
    } catch (...) {
        try {
            QZA_LOG << Message(UnknownError());
        } catch (...) {
        }
    }
}

} // namespace

int RunRelaydock(int argc, char** argv, const StartupSettings& settings)
{
    int resultCode = 0;
    bool fileSystemInitialized = false;
    WarningHandler warningHandler;
    std::unique_ptr<Mintor::FileCredentialStore> passwordFile;

    try {
        MessagesLogger::GetInstance()->Initialization();

        StageLine("Initialing Bastra...");
        ThrowIfAny(Bastra::Initialize());

        // The Qt library path stays Qt's own: plugins come from the system's
        // Qt installation here, not from a folder beside the program.
        RelaydockApplication application(argc, argv);
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
        InstallMessageDialogs();

        UIOptions::GetInstance()->LoadDefault();
        SetUIScaleFactor(UIOptions::GetInstance()->GetUIScaleFactor());
        InitScaleValues();
        InitConfig();

        // The style sheet's family comes with the program, not from the
        // desktop; a font that cannot be registered is logged.
        RegisterInterfaceFonts(GetDataDirPath(true));
        application.setStyleSheet(QStringLiteral("QWidget{\tfont-family: \"Open Sans\"}"
                                                 "QToolTip{\tfont-family: \"Open Sans\"}"
                                                 "QHeaderView::section{\tfont-family: \"Open Sans\"}"));

        StageLine("Loading options...");
        PDFCreationOptions::GetInstance()->LoadDefault();

        StageLine("Initialing libraries...");
        const QString dataDir = QDir::toNativeSeparators(GetDataDirPath(true));
        const QString userDataDir = QDir::toNativeSeparators(GetUserDataDirPath(true));
        const std::vector<std::wstring> dataDirs = {dataDir.toStdWString(), userDataDir.toStdWString()};

        InitFileSystem();
        fileSystemInitialized = true;

        StageLine("Initialing Folvex...");
        if (settings.initializeFolvex)
            ThrowIfAny(settings.initializeFolvex(dataDirs, &warningHandler));
        else
            ThrowIfAny(Folvex::DAL::Initialize(dataDirs, L"", nullptr, &warningHandler, Folvex::DAL::ColorSpace::Gray18,
                                               Folvex::DAL::ColorSpace::SRGB, Folvex::DAL::ColorSpace::CMYK, true, 0));

        StageLine("Initialing Mintor...");
        if (settings.initializeMintor)
            ThrowIfAny(settings.initializeMintor(dataDirs));
        else
            ThrowIfAny(Mintor::Initialize(L"Quiverleaf Professional", dataDirs, L"", L""));

        if (settings.passwordsInFile) {
            const QString path = userDataDir + QLatin1String(MintorOptions::PasswordFileName);
            passwordFile.reset(new Mintor::FileCredentialStore(path.toStdWString()));
            Mintor::SetCredentialStore(passwordFile.get());
            QZA_LOG << "Passwords are kept in" << path;
        }
        LoadCreationOptions(settings.loadCreationOptions);

        QTranslator translator;
        LoadTranslation(translator, dataDir, static_cast<int>(UIOptions::GetInstance()->GetUILang()));

        std::unique_ptr<MainController> controller(new MainController(nullptr, settings.watchDir));
        controller->CreateMessageListener();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QuitSignals quitSignals;
        if (settings.started)
            settings.started(*controller);
        const int loopResult = application.exec();

        // Every thread stops before the controller, the libraries and the
        // log go: the watcher, the consumer and the creation threads.
        controller->Shutdown();
        controller.reset();
        if (loopResult != 0)
            throw Bastra::Errors(QZA_ERROR(ERR_UNKNOWN, loopResult));
    } catch (const Bastra::Errors& errors) {
        QZA_LOG << Message(errors);
    } catch (const std::exception& e) {
        QZA_LOG << Message(Bastra::Errors(BASTRA_ERROR(Bastra::CPPErrorInfo(e))));
    } catch (...) {
        QZA_LOG << Message(UnknownError());
    }

    if (passwordFile)
        Mintor::SetCredentialStore(nullptr);
    if (Mintor::IsInitialized())
        ShutdownStage("Uninitialing Mintor...", [] { return Mintor::UnInitialize(); }, ExitMintorUnInitFailed,
                      resultCode);
    if (Folvex::DAL::IsInitialized())
        ShutdownStage("Uninitialing Folvex...", [] { return Folvex::DAL::UnInitialize(); }, ExitFolvexUnInitFailed,
                      resultCode);
    if (fileSystemInitialized)
        ShutdownStage("Uninitialing file system...",
                      [] {
                          UnInitFileSystem();
                          return Bastra::Errors();
                      },
                      0, resultCode);
    if (Bastra::IsInitialized())
        ShutdownStage("Uninitialing Bastra...", [] { return Bastra::UnInitialize(); }, ExitBastraUnInitFailed,
                      resultCode);
    try {
        StageLine("Uninitialing the rest...");
        MessagesLogger::Destroy();
    } catch (...) {
    }
    return resultCode;
}

} // namespace QZA
} // namespace Vantrelle
