#include "PS2PDF.h"

#include <boost/make_shared.hpp>

#include "Bastra/Files.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/IO/File.h"
#include "Mintor/DisplayOptions.h"
#include "Mintor/DocumentInfo.h"
#include "Mintor/Engine.h"
#include "Mintor/ErrorCodes.h"
#include "Mintor/FileAutoRemove.h"
#include "Mintor/FileUtils.h"
#include "Mintor/GSExecution.h"
#include "Mintor/PageResize.h"
#include "Mintor/SecurityHandlerFactory.h"

namespace Vantrelle {
namespace Mintor {

namespace {

void CheckPaths(const std::wstring& inputPath, const std::wstring& outputPath, const std::wstring& extraPath)
{
    if (inputPath.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    if (!Bastra::FileDirExists(inputPath))
        MINTOR_THROW(ERR_FILE_OPEN);
    if (outputPath.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    if (Bastra::FileDirExists(outputPath))
        MINTOR_THROW(ERR_FILE_CREATE);
    if (!extraPath.empty() && !Bastra::FileDirExists(extraPath))
        MINTOR_THROW(ERR_FILE_OPEN);
}

// Opens Ghostscript's output, applies the options and saves it in place.
void PostProcess(const Options& options, const std::wstring& pdfPath, ProgressReporter& reporter,
                 ProgressMonitor* monitor)
{
    reporter.SetProgress(2);
    reporter.SetMessage(ProgressMonitor::MSG_LOADING_DOCUMENT);
    const Folvex::DAL::Document::Ptr document = boost::make_shared<Folvex::DAL::Document>(
        boost::make_shared<Folvex::IO::File>(pdfPath, false, false), Folvex::COS::SecurityHandler::Ptr(),
        GetEngineDocumentOptions(), monitor);

    reporter.SetProgress(3);
    reporter.SetMessage(ProgressMonitor::MSG_RESIZING_PAGES);
    ResizePages(options, document, monitor);

    reporter.SetProgress(4);
    reporter.SetMessage(ProgressMonitor::MSG_ADDING_DOC_INFO);
    AddDocumentInfo(options, document);

    reporter.SetProgress(8);
    reporter.SetMessage(ProgressMonitor::MSG_APPLYING_VIEW_OPTIONS);
    AddDisplayOptions(options, document);

    reporter.SetProgress(9);
    reporter.SetMessage(ProgressMonitor::MSG_ENCRYPTING);
    document->Encrypt(CreateSecurityHandler(options, true));

    reporter.SetProgress(10);
    reporter.SetMessage(ProgressMonitor::MSG_SAVING_RESULT);
    document->Save(monitor);
    // Leaving releases the document, which closes the file.
}

} // namespace

Folvex::DAL::DocumentOptions GetEngineDocumentOptions()
{
    Folvex::DAL::DocumentOptions options{Folvex::ADP::DocumentOptions(), false, 0.2};
    options.storeOptions.cacheObjectStreams = true;
    options.storeOptions.reuseFreeEntries = true;
    options.storeOptions.maxObjectsPerStream = 200;
    options.storeOptions.maxUndoSteps = 0;
    return options;
}

void PS2PDF(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
            const std::wstring& extraPath, ProgressMonitor* monitor)
{
    PS2PDFInternal(options, inputPath, outputPath, extraPath, false, monitor);
}

void PS2PDFInternal(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
                    const std::wstring& extraPath, bool inPlace, ProgressMonitor* monitor)
{
    CheckPaths(inputPath, outputPath, extraPath);
    // Before Ghostscript runs: a job that cannot be encrypted as asked is
    // refused at once.
    CheckPasswordsReadable(options);

    ProgressReporter reporter(monitor, 0, 11, ProgressMonitor::MSG_PREPARING_FILES);

    FileAutoRemove inputCopy;
    std::wstring workingInput = inputPath;
    if (!inPlace) {
        workingInput = GetTempFilePath(L"", L"ps");
        // Guarded before the copy starts, so that a half-made copy goes too.
        inputCopy.Attach(workingInput);
        Bastra::FileCopy(inputPath, workingInput);
        FileClearReadOnlyFlag(workingInput);
    }

    reporter.SetMessage(ProgressMonitor::MSG_GENERATING_PDF);
    const std::wstring pdfPath = GetTempFilePath(L"copy", L"pdf");
    FileAutoRemove pdfCopy(pdfPath);
    ExecuteGS(options, workingInput, pdfPath, monitor);

    PostProcess(options, pdfPath, reporter, monitor);
    reporter.SetProgress(11);

    FileCopyToNew(pdfPath, outputPath);
}

} // namespace Mintor
} // namespace Vantrelle
