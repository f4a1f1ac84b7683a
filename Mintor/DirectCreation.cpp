#include "Mintor/DirectCreation.h"

#include <memory>
#include <numeric>

#include <boost/make_shared.hpp>

#include "Bastra/Files.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/IO/File.h"
#include "Mintor/ErrorCodes.h"
#include "Mintor/File.h"
#include "Mintor/FileType.h"
#include "Mintor/PS2PDF.h"

namespace Vantrelle {
namespace Mintor {

namespace {

typedef Folvex::DAL::Document Document;

bool IsImageInput(const std::wstring& path)
{
    const FileType type = DetectFileTypeByExtension(path);
    return (type >= FT_BMP && type <= FT_WBMP) || type == FT_WEBP;
}

// The three input checks, each as one pass over the whole list.
void CheckInputs(const std::vector<std::wstring>& inputs)
{
    for (const std::wstring& input : inputs)
        if (input.empty())
            MINTOR_THROW(ERR_WRONG_PARAM);
    for (const std::wstring& input : inputs)
        if (!Bastra::FileDirExists(input))
            MINTOR_THROW(ERR_FILE_OPEN);
    for (const std::wstring& input : inputs)
        if (File(input, false, true, false, true).GetSize() == 0)
            MINTOR_THROW(ERR_FILE_WRONG_FORMAT, "Empty file");
}

void CheckOutput(const std::wstring& output)
{
    if (output.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    if (Bastra::FileDirExists(output))
        MINTOR_THROW(ERR_FILE_EXISTS);
}

void CheckPaths(const std::wstring& input, const std::wstring& output)
{
    CheckInputs({input});
    CheckOutput(output);
}

// The image file as an image of the document; one gone since the checks is
// refused here rather than in the import.
Folvex::DAL::Image::Ptr ImportImage(Document& document, const std::wstring& input)
{
    if (input.empty() || !Bastra::FileDirExists(input))
        MINTOR_THROW(ERR_WRONG_PARAM, input);
    return document.AddImage(input);
}

// The page takes the image's size, its pixels as points, and the image
// fills it, drawn after whatever the page holds.
void DrawImagePage(const Folvex::DAL::Page::Ptr& page, const Folvex::DAL::Image::Ptr& image)
{
    const double width = image->GetWidth();
    const double height = image->GetHeight();
    const Folvex::RectAltUS box(0, 0, width, height);
    page->SetMediaBox(box);
    page->SetCropBox(box);
    page->GetContentEditor()->AddImageToken(Folvex::DAL::Token::Ptr(), image,
                                            Folvex::MatrixOC2US(width, 0, 0, height, 0, 0));
}

// Appends the image file as one page before the document's last page.
void InsertImagePage(Document& document, const std::wstring& input, ProgressMonitor* monitor)
{
    ProgressReporter adding(monitor, 0, 2, ProgressMonitor::MSG_ADDING_IMAGE);
    const std::vector<Folvex::DAL::Image::Ptr> images = {ImportImage(document, input)};
    adding.SetProgress(1);
    {
        ProgressReporter drawing(monitor, 0, static_cast<long long>(images.size()),
                                 ProgressMonitor::MSG_DRAWING_IMAGE);
        for (std::size_t k = 0; k < images.size(); ++k) {
            DrawImagePage(document.AddPage(document.GetPagesNum()), images[k]);
            drawing.SetProgress(static_cast<long long>(k + 1));
        }
    }
    adding.SetProgress(2);
}

// The PDF file, only read; one encrypted for no user password opens with
// the empty one, anything else fails as the library says.
Document::Ptr OpenSource(const std::wstring& input, ProgressMonitor* monitor)
{
    const Folvex::IO::File::Ptr stream = boost::make_shared<Folvex::IO::File>(input, false, true);
    try {
        return boost::make_shared<Document>(stream, Folvex::COS::SecurityHandler::Ptr(), GetEngineDocumentOptions(),
                                            monitor);
    } catch (const Bastra::Errors& errors) {
        if (errors.empty() ||
            errors.back().code != Folvex::GetErrorCodeString(Folvex::ERR_PDF_NO_SEC_HANDLER))
            throw;
    }
    return boost::make_shared<Document>(stream, boost::make_shared<Folvex::COS::StandardSecurityHandler>(""),
                                        GetEngineDocumentOptions(), monitor);
}

// Every page of the PDF file, in order, before the document's last page.
void InsertPDFPages(Document& document, const std::wstring& input, ProgressMonitor* monitor)
{
    const Document::Ptr source = OpenSource(input, monitor);
    std::vector<std::uint32_t> pages(source->GetPagesNum());
    std::iota(pages.begin(), pages.end(), 1u);
    document.CopyPagesFrom(*source, pages, document.GetPagesNum(), monitor);
}

// Finishes the document and gives the complete result the output's name;
// the reporter's last step comes first, so that an abort there leaves
// nothing either.
void FinishAndWrite(const Options& options, Document::Ptr& document, const std::wstring& output,
                    ProgressReporter& reporter, const FinishingPositions& positions, long long last,
                    ProgressMonitor* monitor)
{
    const std::unique_ptr<SiblingFile> result =
        FinishDocument(options, document, output, reporter, positions, monitor);
    reporter.SetProgress(last);
    result->MoveToNew();
}

} // namespace

bool CreateDirect(const Options& options, const std::wstring& input, const std::wstring& output,
                  ProgressMonitor* monitor)
{
    CheckPaths(input, output);
    if (!IsImageInput(input))
        return false;

    Document::Ptr document = boost::make_shared<Document>(GetEngineDocumentOptions());
    ProgressReporter reporter(monitor, 0, 9, ProgressMonitor::MSG_ADDING_IMAGE);
    // One input file gives one image, so the document's first page takes it.
    const std::vector<Folvex::DAL::Image::Ptr> images = {ImportImage(*document, input)};
    reporter.SetProgress(1);
    for (std::size_t k = 1; k < images.size(); ++k)
        document->AddPage(static_cast<std::uint32_t>(k + 1));
    reporter.SetProgress(2);
    {
        ProgressReporter drawing(monitor, 0, static_cast<long long>(images.size()),
                                 ProgressMonitor::MSG_DRAWING_IMAGE);
        for (std::size_t k = 0; k < images.size(); ++k) {
            DrawImagePage(document->GetPage(static_cast<std::uint32_t>(k + 1)), images[k]);
            drawing.SetProgress(static_cast<long long>(k + 1));
        }
    }
    FinishAndWrite(options, document, output, reporter, {3, 4, 6, 7, 8}, 9, monitor);
    return true;
}

void Create(const Options& options, const std::wstring& input, const std::wstring& output,
            ProgressMonitor* monitor)
{
    CheckPaths(input, output);
    if (!CreateDirect(options, input, output, monitor))
        MINTOR_THROW(ERR_DOC_PRINT);
}

void Create(const Options& options, const std::vector<std::wstring>& input, const std::wstring& output,
            ProgressMonitor* monitor)
{
    if (input.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    CheckInputs(input);
    CheckOutput(output);

    // The new document's one page stays last while the inputs go in before
    // it, and goes once they are all in.
    Document::Ptr document = boost::make_shared<Document>(GetEngineDocumentOptions());
    ProgressReporter reporter(monitor, 0, 5, ProgressMonitor::MSG_PREPARING_FILES);
    for (const std::wstring& path : input) {
        if (IsImageInput(path))
            InsertImagePage(*document, path, monitor);
        else if (DetectFileTypeByExtension(path) == FT_PDF)
            InsertPDFPages(*document, path, monitor);
        else
            MINTOR_THROW(ERR_DOC_PRINT);
    }
    document->DeletePage(document->GetPagesNum(), false);
    // The reporter moves on only after each finishing step: resizing starts
    // where adding the inputs left it.
    FinishAndWrite(options, document, output, reporter, {-1, 1, 2, 3, 4}, 5, monitor);
}

} // namespace Mintor
} // namespace Vantrelle
