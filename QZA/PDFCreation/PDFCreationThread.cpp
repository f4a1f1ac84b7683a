// The engine before Qt: its headers use names that Qt defines as macros.
#include "Mintor/PS2PDF.h"

#include "QZA/PDFCreation/PDFCreationThread.h"

#include <cerrno>
#include <cstdio>
#include <exception>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Bastra/RandomHex.h"
#include "Mintor/ErrorCodes.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/JobReport.h"
#include "QZA/PDFCreation/PrintingJobSecurityRequest.h"
#include "QZA/PDFCreation/ProgressMonitorMintor.h"

namespace Vantrelle {
namespace QZA {

template <typename ErrorCode>
bool DeepCheckForErrorCode(const Bastra::Errors& errors, ErrorCode code)
{
    // Each code enumeration finds its own library's table by its namespace.
    const std::string text = GetErrorCodeString(code);
    for (const Bastra::Error& error : errors)
        if (error.code == text)
            return true;
    return false;
}

template bool DeepCheckForErrorCode<Mintor::ErrorCode>(const Bastra::Errors&, Mintor::ErrorCode);
template bool DeepCheckForErrorCode<Bastra::ErrorCode>(const Bastra::Errors&, Bastra::ErrorCode);

namespace {

// A name beside the output that no one else picks: a leading dot, the start
// of the output's name (so that the whole stays within the file system's
// limit) and random digits.
QString TemporarySibling(const QString& path)
{
    const QString digits = QString::fromStdWString(Bastra::RandomHex());
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.") + info.fileName().left(32) + QStringLiteral(".") + digits +
           QStringLiteral(".pdf");
}

} // namespace

PDFCreationThread::PDFCreationThread(QObject* parent)
    : QThread(parent)
    , m_monitor(new ProgressMonitorMintor(this))
{
}

PDFCreationThread::~PDFCreationThread()
{
    if (isRunning()) {
        Abort();
        wait();
    }
}

void PDFCreationThread::Start(const MintorOptions& options, const QString& psFilePath, const QString& pdfFilePath,
                              PDFCreationOptions::OpenResultAction openResultAction)
{
    if (psFilePath.isEmpty())
        QZA_THROW(ERR_WRONG_PARAM);
    if (pdfFilePath.isEmpty())
        QZA_THROW(ERR_WRONG_PARAM);
    m_options = options;
    m_psFilePath = psFilePath;
    m_pdfFilePath = pdfFilePath;
    m_openResultAction = openResultAction;
    PrintingJobSecurityRequest::IncrementNumberOfInProgressConversionsJobs();
    start(QThread::InheritPriority);
}

void PDFCreationThread::Abort()
{
    requestInterruption();
    m_monitor->OnProcessAbort();
}

void PDFCreationThread::RemovePSFile() const
{
    RemoveSpoolFile(m_psFilePath);
}

QString PDFCreationThread::Convert()
{
    const QString target = QDir::toNativeSeparators(m_pdfFilePath);
    const QString written = m_replaceExisting ? TemporarySibling(target) : target;
    // On failure the engine leaves nothing at the name it was given, and an
    // old file at the target is never touched.
    Mintor::PS2PDF(m_options.GetOptions(), QDir::toNativeSeparators(m_psFilePath).toStdWString(),
                   written.toStdWString(), std::wstring(), m_monitor);
    if (written != target) {
        // The one step that replaces the old file: it holds either the old
        // or the new PDF, never a part of one.
        if (::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) != 0) {
            const int error = errno;
            ::unlink(QFile::encodeName(written).constData());
            QZA_THROW(ERR_FILE_SAVE, error, target.toStdWString());
        }
    }
    const Mintor::Options::Security& security = m_options.GetOptions().GetSecurity();
    return security.GetSecurePDF() ? QString::fromStdString(security.GetPasswordChange()) : QString();
}

void PDFCreationThread::run()
{
    try {
        const QString password = Convert();
        RemovePSFile();
        emit PDFCreationSucceeded(m_pdfFilePath, password, static_cast<int>(m_openResultAction));
    } catch (const Bastra::Errors& errors) {
        RemovePSFile();
        if (DeepCheckForErrorCode(errors, Mintor::ERR_ABORTED) || DeepCheckForErrorCode(errors, Bastra::aborted)) {
            emit PDFCreationAborted();
        } else {
            m_errors = errors;
            emit PDFCreationFailed();
        }
    } catch (const std::exception& e) {
        RemovePSFile();
        m_errors = Bastra::Errors(BASTRA_ERROR(Bastra::CPPErrorInfo(e)));
        emit PDFCreationFailed();
    } catch (...) {
        RemovePSFile();
        m_errors = Bastra::Errors(QZA_ERROR(ERR_UNKNOWN));
        emit PDFCreationFailed();
    }
    emit SessionEnd();
}

} // namespace QZA
} // namespace Vantrelle
