// The engine before Qt: its headers use names that Qt defines as macros.
#include "Mintor/PS2PDF.h"

#include "QZA/PDFCreation/PDFCreationThread.h"

#include <exception>

#include <QDir>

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
    const std::wstring input = QDir::toNativeSeparators(m_psFilePath).toStdWString();
    const std::wstring output = QDir::toNativeSeparators(m_pdfFilePath).toStdWString();
    // Either way the engine writes the result beside the output and gives it
    // the output's name only once it is complete: on failure nothing is left
    // at the name, and an old file there is never touched.
    if (m_replaceExisting)
        Mintor::PS2PDFReplacing(m_options.GetOptions(), input, output, m_monitor);
    else
        Mintor::PS2PDF(m_options.GetOptions(), input, output, std::wstring(), m_monitor);
    const Mintor::Options::Security& security = m_options.GetOptions().GetSecurity();
    return security.GetSecurePDF() ? QString::fromStdString(security.GetPasswordChange()) : QString();
}

void PDFCreationThread::run()
{
    try {
        // Counted in the gate from the moment the conversion runs.
        PrintingJobSecurityRequest::IncrementNumberOfInProgressConversionsJobs();
        const QString password = Convert();
        // The result has the output's name now (or, below, nothing does):
        // from here the file itself tells that the name is taken, whenever
        // this object goes.
        m_outputClaim.Release();
        RemovePSFile();
        emit PDFCreationSucceeded(m_pdfFilePath, password, static_cast<int>(m_openResultAction));
    } catch (const Bastra::Errors& errors) {
        m_outputClaim.Release();
        RemovePSFile();
        if (DeepCheckForErrorCode(errors, Mintor::ERR_ABORTED) || DeepCheckForErrorCode(errors, Bastra::aborted)) {
            emit PDFCreationAborted();
        } else {
            m_errors = errors;
            emit PDFCreationFailed();
        }
    } catch (const std::exception& e) {
        m_outputClaim.Release();
        RemovePSFile();
        m_errors = Bastra::Errors(BASTRA_ERROR(Bastra::CPPErrorInfo(e)));
        emit PDFCreationFailed();
    } catch (...) {
        m_outputClaim.Release();
        RemovePSFile();
        m_errors = Bastra::Errors(QZA_ERROR(ERR_UNKNOWN));
        emit PDFCreationFailed();
    }
    emit SessionEnd();
}

} // namespace QZA
} // namespace Vantrelle
