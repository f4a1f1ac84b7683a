// Construction of the facade, the file identifiers, and the lock and undo
// members, which the core carries out.
#include "Folvex/DAL/Document/Document.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The dimensions are set first because BuildFirstPage reads them through MakeNewPage.
Document::Document(const DocumentOptions& options) : m_Core(boost::make_shared<Core>(options))
{
    InitDefPageDimensions();
    BuildFirstPage();
}

Document::Document(IO::Stream::Ptr stream, COS::SecurityHandler::Ptr handler, const DocumentOptions& options,
                   Bastra::ProgressMonitor* monitor)
    : m_Core(boost::make_shared<Core>(stream, handler, options, monitor))
{
    // No page is built for an opened document; the dimensions are for pages added later.
    InitDefPageDimensions();
}

Document::~Document() = default;

void Document::InitDefPageDimensions()
{
    // PDF user space counts 1/72 inch: 612 / 72 = 8.5 and 792 / 72 = 11 inches, US Letter.
    m_DefPageWidth = 612;
    m_DefPageHeight = 792;
}

// Leaves the page outside the page tree: the caller still has to set its parent, add it to a
// node's kids, adjust the count and enter it in the core's page list, as BuildFirstPage does.
ADP::Dictionary_PagePtr Document::MakeNewPage(bool withCropBoxAndRotate)
{
    ADP::Dictionary_PagePtr page(new ADP::Dictionary_Page());
    page->resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
    page->mediaBox = ADP::RectanglePtr(new ADP::Rectangle(0.0, 0.0, m_DefPageWidth, m_DefPageHeight));
    if (withCropBoxAndRotate) {
        page->cropBox = ADP::RectanglePtr(new ADP::Rectangle(0.0, 0.0, m_DefPageWidth, m_DefPageHeight));
        page->rotation = ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(0)));
    }
    page->contentsStream = ADP::StreamPtr(new ADP::Stream());
    ADP::Document& document = m_Core->m_Document;
    // The stream is registered on its own because PDF requires streams to be indirect objects. The
    // resources, boxes and rotation are not registered; they are reached through the page.
    document.AddNewObject(page->contentsStream);
    document.AddNewObject(page);
    return page;
}

void Document::BuildFirstPage()
{
    ADP::Document& document = m_Core->m_Document;
    // Has to stay ahead of the write to the catalog's pages field below.
    m_Core->m_Catalog.PrepareChange();
    const ADP::Dictionary_PageTreeNodePtr root(new ADP::Dictionary_PageTreeNode());
    m_Core->m_Catalog->pages = root;
    document.AddNewObject(root);
    const ADP::Dictionary_PagePtr page = MakeNewPage(false);
    page->parent = root;
    // A kids item has a place for a node and one for a page; the node handle stays empty for a
    // page.
    root->kids.push_back(ADP::Dictionary_PageTreeNode::Kids::Item(ADP::Dictionary_PageTreeNodePtr(), page));
    root->count = 1;
    // The core's page list stands beside the tree, so a new page must be entered in both.
    m_Core->m_Pages.push_back(page);
}

Core::Ptr Document::GetCore() const
{
    return m_Core;
}

void Document::GetID(std::string& first, std::string& second) const
{
    // Tested before the outputs are touched, so after this failure both strings keep what they
    // held.
    if (m_Core->m_Document.GetFormat().version == PDF_1_0)
        FOLVEX_THROW(ERR_PDF_INCOMPATIBLE_VERSION);
    m_Core->m_Document.GetID(first, second);
}

void Document::Lock()
{
    m_Core->Lock();
}

bool Document::TryLock()
{
    return m_Core->TryLock();
}

// The lock is recursive: a thread that locked twice must unlock twice before another can take it.
void Document::Unlock()
{
    m_Core->Unlock();
}

// The history belongs to the core, so whoever holds the pointer from GetCore works on the same
// steps.
std::size_t Document::TakeSnapshot()
{
    return m_Core->TakeSnapshot();
}

std::size_t Document::Undo(bool keepForRedo)
{
    return m_Core->Undo(keepForRedo);
}

std::size_t Document::GetUndoSteps() const
{
    return m_Core->GetUndoSteps();
}

std::size_t Document::Redo()
{
    return m_Core->Redo();
}

std::size_t Document::GetRedoSteps() const
{
    return m_Core->GetRedoSteps();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
