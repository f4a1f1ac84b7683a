#include "Folvex/DAL/Core/Core.h"

#include <cstdint>
#include <typeinfo>

#include <boost/make_shared.hpp>

#include "Bastra/Files.h"
#include "Bastra/Progress.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/AnnotationNames.h"
#include "Folvex/DAL/Core/DocumentReferences.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Folvex/DAL/Core/PageTreeWalk.h"
#include "Folvex/DAL/Names/NameTrees3.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

void CollectPages(const ADP::Dictionary_PageTreeNodePtr node, Core::PagesADP& pages,
                  Bastra::ProgressReporter& reporter, bool strict)
{
    PageTreeWalk walk(node, strict);
    for (ADP::Dictionary_PagePtr page = walk.Next(); !page.IsEmpty(); page = walk.Next()) {
        pages.push_back(page);
        reporter.SetProgress(static_cast<std::int64_t>(pages.size()));
    }
}

ADP::Document& CoreDocument(Core& core)
{
    return core.m_Document;
}

Core::Core(const DocumentOptions& options)
    : m_Options(options), m_Document(options.storeOptions), m_Catalog(m_Document.catalog),
      m_Info(m_Document.documentInfo), m_FontCache(MakeFontCache()), m_Fonts(*m_FontCache),
      m_ColorManager(MakeColorManager(m_Document, m_Functions)), m_Colors(*m_ColorManager)
{
    m_Document.SetSnapshotSynchronizer(this);
}

Core::Core(IO::Stream::Ptr stream, COS::SecurityHandler::Ptr securityHandler, const DocumentOptions& options,
           Bastra::ProgressMonitor* monitor)
    : m_Options(options), m_Document(stream, securityHandler, options.storeOptions, monitor),
      m_Catalog(m_Document.catalog), m_Info(m_Document.documentInfo), m_FontCache(MakeFontCache()),
      m_Fonts(*m_FontCache), m_ColorManager(MakeColorManager(m_Document, m_Functions)), m_Colors(*m_ColorManager),
      m_Pages([this] { return ADP::Dictionary_PageTreeNodePtr(m_Catalog->pages); })
{
    // A document without a page tree fails to open. The tree itself is
    // walked when its pages are first asked for: opening a document of
    // thousands of pages reads none of them (a rewrite, a change of the
    // document information), so the walk's progress and its abort come
    // with that first access.
    ADP::Dictionary_PageTreeNodePtr root;
    try {
        root = m_Catalog->pages;
    } catch (const std::bad_cast&) {
        // The catalog's object was loaded as another class before.
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    if (root.IsEmpty())
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    m_Document.SetSnapshotSynchronizer(this);
}

Core::~Core()
{
    ForgetReferencesOf(*this);
    ForgetAnnotationNamesOf(*this);
    // Handles that outlive the core must not call back into it.
    DetachContents();
    m_Document.SetSnapshotSynchronizer(nullptr);
}

bool Core::IsModified() const
{
    return m_Document.IsModified() || AnyContentModified();
}

void Core::PrepareSave(Bastra::ProgressMonitor* monitor)
{
    m_UndoPages.clear();
    m_RedoPages.clear();
    SaveContents(monitor);
}

void Core::Save(Bastra::ProgressMonitor* monitor)
{
    PrepareSave(monitor);
    m_Document.Save(monitor);
}

void Core::SaveTo(IO::Stream::Ptr target, Bastra::ProgressMonitor* monitor)
{
    if (!target || target->IsReadOnly() || target->GetLength() != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    PrepareSave(monitor);
    m_Document.SaveTo(target, monitor);
}

void Core::SaveToFile(const std::wstring& path, Bastra::ProgressMonitor* monitor)
{
    if (path.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const bool existed = Bastra::FileDirExists(path);
    const IO::File::Ptr target = boost::make_shared<IO::File>(path, !existed, false);
    PrepareSave(monitor);
    try {
        m_Document.SaveTo(target, monitor);
    } catch (...) {
        // The empty file made for the save goes again; one the store has
        // already replaced is the document's file now and stays.
        if (!existed) {
            try {
                target->Close();
                if (Bastra::GetFileSize(path) == 0)
                    Bastra::FileRemove(path);
            } catch (...) {
            }
        }
        throw;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
