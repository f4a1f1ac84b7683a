#include "PS2PDF.h"

#include <cerrno>
#include <memory>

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
#include "Mintor/SiblingFile.h"

namespace Vantrelle {
namespace Mintor {

namespace {

// How the result takes the output's name.
enum class Output
{
    New,      // only while nothing is there
    Replacing // over a file that may be there
};

void CheckPaths(const std::wstring& inputPath, const std::wstring& outputPath, const std::wstring& extraPath,
                Output output)
{
    if (inputPath.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    if (!Bastra::FileDirExists(inputPath))
        MINTOR_THROW(ERR_FILE_OPEN);
    // What is no regular file fails as the readers refuse it: Ghostscript,
    // given the input in place, would wait on a FIFO for a writer for ever.
    if (!Bastra::IsFile(inputPath))
        MINTOR_THROW(ERR_FILE_OPEN, Bastra::IsDir(inputPath) ? EISDIR : ESPIPE, inputPath);
    if (outputPath.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    if (output == Output::New && Bastra::FileDirExists(outputPath))
        MINTOR_THROW(ERR_FILE_CREATE);
    if (!extraPath.empty() && !Bastra::FileDirExists(extraPath))
        MINTOR_THROW(ERR_FILE_OPEN);
}

// Opens Ghostscript's output, which is only read, applies the options and
// writes the result once, straight into a new sibling of the output path;
// returns that sibling, complete and closed.
std::unique_ptr<SiblingFile> PostProcess(const Options& options, const std::wstring& pdfPath,
                                         const std::wstring& outputPath, ProgressReporter& reporter,
                                         ProgressMonitor* monitor)
{
    reporter.SetProgress(2);
    reporter.SetMessage(ProgressMonitor::MSG_LOADING_DOCUMENT);
    Folvex::DAL::Document::Ptr document = boost::make_shared<Folvex::DAL::Document>(
        boost::make_shared<Folvex::IO::File>(pdfPath, false, true), Folvex::COS::SecurityHandler::Ptr(),
        GetEngineDocumentOptions(), monitor);
    return FinishDocument(options, document, outputPath, reporter, {3, 4, 8, 9, 10}, monitor);
}

void Convert(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
             const std::wstring& extraPath, bool inPlace, Output output, ProgressMonitor* monitor)
{
    CheckPaths(inputPath, outputPath, extraPath, output);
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
        FileCopyToTemp(inputPath, workingInput);
    }

    reporter.SetMessage(ProgressMonitor::MSG_GENERATING_PDF);
    const std::wstring pdfPath = GetTempFilePath(L"copy", L"pdf");
    FileAutoRemove pdfCopy(pdfPath);
    ExecuteGS(options, workingInput, pdfPath, monitor);

    const std::unique_ptr<SiblingFile> result = PostProcess(options, pdfPath, outputPath, reporter, monitor);
    reporter.SetProgress(11);

    if (output == Output::Replacing)
        result->MoveOver();
    else
        result->MoveToNew();
}

} // namespace

std::unique_ptr<SiblingFile> FinishDocument(const Options& options, Folvex::DAL::Document::Ptr& document,
                                            const std::wstring& outputPath, ProgressReporter& reporter,
                                            const FinishingPositions& positions, ProgressMonitor* monitor)
{
    if (positions.resizing >= 0)
        reporter.SetProgress(positions.resizing);
    reporter.SetMessage(ProgressMonitor::MSG_RESIZING_PAGES);
    ResizePages(options, document, monitor);

    reporter.SetProgress(positions.documentInfo);
    reporter.SetMessage(ProgressMonitor::MSG_ADDING_DOC_INFO);
    AddDocumentInfo(options, document);

    reporter.SetProgress(positions.viewOptions);
    reporter.SetMessage(ProgressMonitor::MSG_APPLYING_VIEW_OPTIONS);
    AddDisplayOptions(options, document);

    reporter.SetProgress(positions.encrypting);
    reporter.SetMessage(ProgressMonitor::MSG_ENCRYPTING);
    document->Encrypt(CreateSecurityHandler(options, true));

    reporter.SetProgress(positions.saving);
    reporter.SetMessage(ProgressMonitor::MSG_SAVING_RESULT);
    // The sibling is made only now, so that a conversion that fails before
    // leaves nothing beside the output, not even for a moment.
    std::unique_ptr<SiblingFile> result(new SiblingFile(outputPath));
    const Folvex::IO::File::Ptr file = boost::make_shared<Folvex::IO::File>(result->GetPath(), false, false);
    document->SaveTo(file, monitor);
    // Releasing the document first, then closing the file, so that a failure
    // to write its last bytes is the conversion's.
    document.reset();
    file->Close();
    return result;
}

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
    Convert(options, inputPath, outputPath, extraPath, inPlace, Output::New, monitor);
}

void PS2PDFReplacing(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
                     ProgressMonitor* monitor)
{
    Convert(options, inputPath, outputPath, std::wstring(), false, Output::Replacing, monitor);
}

} // namespace Mintor
} // namespace Vantrelle
