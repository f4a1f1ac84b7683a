#include "MintorMessageListener.h"

#include <QCoreApplication>

#include "QZA/Common/Message.h"

namespace Vantrelle {
namespace QZA {

MintorMessageListener::MintorMessageListener(QObject* parent, const std::string& watchDir, bool start)
    : QObject(parent), Mintor::PortMon::MessageTransport(watchDir)
{
    if (start)
        Start();
}

MintorMessageListener::~MintorMessageListener()
{
    Finish();
}

void MintorMessageListener::OnNewJob(const std::wstring& docName, const std::wstring& psFilePath)
{
    // Runs on the watcher's thread: nothing may escape, or job intake ends.
    try {
        // Wide text holds UCS-4 here, so characters above U+FFFF pass whole.
        const QString name = QString::fromStdWString(docName);
        const QString path = QString::fromStdWString(psFilePath);
        QZA_LOG << QStringLiteral("Doc name is: ") + name;
        QZA_LOG << QStringLiteral("PS file Path is: ") + path;
        emit MessageReceivedToListener(name, path);
    } catch (const Bastra::Errors& errors) {
        QZA_LOG << "Passing a job on failed:" << errors;
    } catch (...) {
        QZA_LOG << "Passing a job on failed";
    }
}

void MintorMessageListener::OnQuit()
{
    QCoreApplication::quit();
}

} // namespace QZA
} // namespace Vantrelle
