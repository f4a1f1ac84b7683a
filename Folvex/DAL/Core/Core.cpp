#include "Folvex/DAL/Core/Core.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <unordered_set>

#include <boost/make_shared.hpp>

#include "Bastra/Files.h"
#include "Bastra/Progress.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The page list is reserved from the root's /Count only up to this many
// handles: the count comes from the file and is a hint, not a size.
constexpr std::uint32_t MaxReservedPages = 4096;

// The node behind a handle of the walk; one met before, or loaded as another
// class, is a damaged tree.
const ADP::Dictionary_PageTreeNode& Enter(const ADP::Dictionary_PageTreeNodePtr& node,
                                          std::unordered_set<const ADP::Memory::SwapableRef*>& met)
{
    const COS::ObjID id = node.GetObjID();
    if (!met.insert(node.GetRef()).second)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(id.number), static_cast<std::uint16_t>(id.generation));
    try {
        return *node;
    } catch (const std::bad_cast&) {
        FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(id.number), static_cast<std::uint16_t>(id.generation));
    }
}

} // namespace

void CollectPages(const ADP::Dictionary_PageTreeNodePtr node, Core::PagesADP& pages,
                  Bastra::ProgressReporter& reporter)
{
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    struct Frame
    {
        ADP::Dictionary_PageTreeNodePtr node;
        std::size_t nextKid;
    };
    // Iterative, so that a deep tree costs heap rather than stack.
    std::unordered_set<const ADP::Memory::SwapableRef*> met;
    std::vector<Frame> stack;
    Enter(node, met);
    stack.push_back(Frame{node, 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const ADP::Dictionary_PageTreeNode& current = *frame.node;
        if (frame.nextKid >= current.kids.size()) {
            stack.pop_back();
            continue;
        }
        const ADP::Dictionary_PageTreeNode::Kids::Item kid = current.kids[frame.nextKid++];
        if (!kid.first.IsEmpty()) {
            if (stack.size() > ADP::MaxPageTreeDepth) {
                const COS::ObjID id = kid.first.GetObjID();
                FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(id.number),
                             static_cast<std::uint16_t>(id.generation));
            }
            Enter(kid.first, met);
            stack.push_back(Frame{kid.first, 0});
        } else if (!kid.second.IsEmpty()) {
            pages.push_back(kid.second);
            reporter.SetProgress(static_cast<std::int64_t>(pages.size()));
        } else {
            const COS::ObjID id = frame.node.GetObjID();
            FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(id.number),
                         static_cast<std::uint16_t>(id.generation));
        }
    }
}

Core::Core(const DocumentOptions& options)
    : m_Options(options), m_Document(options.storeOptions), m_Catalog(m_Document.catalog),
      m_Info(m_Document.documentInfo), m_Colors(m_Document, m_Functions, GetColorDefaults())
{
    m_Document.SetSnapshotSynchronizer(this);
}

Core::Core(IO::Stream::Ptr stream, COS::SecurityHandler::Ptr securityHandler, const DocumentOptions& options,
           Bastra::ProgressMonitor* monitor)
    : m_Options(options), m_Document(stream, securityHandler, options.storeOptions, monitor),
      m_Catalog(m_Document.catalog), m_Info(m_Document.documentInfo), m_Colors(m_Document, m_Functions, GetColorDefaults())
{
    m_Document.SetSnapshotSynchronizer(this);
    try {
        CollectDocumentPages(monitor);
    } catch (...) {
        // The destructor does not run for a core that was never finished.
        m_Document.SetSnapshotSynchronizer(nullptr);
        throw;
    }
}

void Core::CollectDocumentPages(Bastra::ProgressMonitor* monitor)
{
    const ADP::Dictionary_PageTreeNodePtr root = m_Catalog->pages;
    const std::uint32_t count = root->count;
    Bastra::ProgressReporter reporter(monitor, 0, count);
    m_Pages.reserve(std::min(count, MaxReservedPages));
    CollectPages(root, m_Pages, reporter);
}

Core::~Core()
{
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
