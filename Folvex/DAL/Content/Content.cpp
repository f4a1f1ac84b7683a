// Construction, resources, transformation caches, the load-time
// optimisation and saving of a content. The recorded primitives and the
// snapshots are in ContentUndo.cpp.
#include "Folvex/DAL/Content/Content.h"

#include <cstdint>
#include <unordered_set>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/OperatorFactory.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Tokens/ParamSetterIndex.h"
#include "Folvex/DAL/Content/TransformationBefore.h"
#include "Folvex/DAL/Core/CloneResources.h"
#include "Folvex/DAL/Core/ReadOrWarn.h"
#include "Folvex/DAL/Core/ResourceView.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The largest counter a generated name may carry.
constexpr std::uint32_t MaxNameCounter = 2147483646u;

template <class Map>
void AppendKeys(const Map& map, std::vector<std::string>& names)
{
    for (const auto& entry : map)
        names.push_back(entry.first);
}

// Names a category keeps unread (values its classes turned down) are in use
// too: a new entry under such a name would hide the kept value.
void AppendKeptKeys(const COS::Dictionary& kept, std::vector<std::string>& names)
{
    for (std::size_t i = 0; i < kept.Size(); ++i)
        names.push_back(kept[i].key);
}

// A stream about to get new plain data: filters that described its old data
// would misread the new.
void DropFilters(ADP::StreamBase& stream)
{
    stream.keptEntries.Erase("Filter");
    stream.keptEntries.Erase("DecodeParms");
}

// Appends the content bytes of a stream of a page's contents to text. A
// stream that cannot be read, or whose filters could not be undone (its
// data kept as stored, which is no content), adds nothing, with a warning:
// the page shows the content of its other streams. Returns whether the
// stream was read.
//
// The parsed operators are all the content keeps of the stream's data: a
// stream loaded for this reading alone is unloaded again, so that a long
// document read page after page does not hold every page's decoded content
// stream. One that was loaded before, or is changed or pinned, stays.
bool AppendContentOf(const ADP::StreamPtr& stream, std::string& text)
{
    const ADP::Memory::AutoUnload unload(stream);
    return ReadOrWarn([&] {
        const ADP::Memory::AutoLockPtr pin(stream);
        const ADP::Stream& read = *stream;
        if (read.keptEntries.Get("Filter"))
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        text += read.data;
    });
}

} // namespace

Content::Content(ADP::Document& document, ADP::Dictionary_PagePtr page, std::size_t undoLimit)
    : m_Document(document), m_UndoLimit(undoLimit), m_Page(page)
{
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Memory::AutoLockPtr pagePin(page);
    std::string text;
    const ADP::StreamPtr single = page->contentsStream;
    if (!single.IsEmpty()) {
        m_Unreadable = !AppendContentOf(single, text);
        Parse(text);
        return;
    }
    const auto array = page->contentsArray;
    if (array.IsEmpty())
        return;
    const bool read = ReadOrWarn([&] {
        const ADP::Memory::AutoLockPtr arrayPin(array);
        for (const ADP::StreamPtr& element : *array) {
            if (element.IsEmpty())
                continue;
            // Streams are joined at a token boundary, as their operators
            // may be split between them.
            text += ' ';
            if (!AppendContentOf(element, text))
                m_Unreadable = true;
        }
    });
    if (!read)
        m_Unreadable = true;
    Parse(text);
}

Content::Content(ADP::Document& document, ADP::Stream_XObject_FormPtr form, std::size_t undoLimit)
    : m_Document(document), m_UndoLimit(undoLimit), m_Form(form)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Memory::AutoLockPtr pin(form);
    // Data still encoded (its filters could not be undone) parsed as content
    // would be junk, and an edit would write that junk over the form's data.
    if (!ReadOrWarn([&] {
            if (form->keptEntries.Get("Filter"))
                FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        })) {
        m_Unreadable = true;
        return;
    }
    Parse(form->data);
}

Content::~Content()
{
    try {
        Save();
    } catch (...) {
        // A destructor must not throw; the core saves explicitly (and
        // reports) before it lets a content go.
    }
}

void Content::Parse(const std::string& text)
{
    if (text.empty())
        return;
    // The reading is lenient (operands cut short end at the next operator);
    // damage it still cannot read past ends the content there, with a
    // warning, and what was read before it stays.
    ADP::Content::Operators read;
    // Damage the reading ends at costs only what other readers cannot read
    // either; an edit writes back what was read, as a repair would.
    ReadOrWarn([&] {
        ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(text), m_Document.GetFormat().version, false,
                           static_cast<ADP::Content::Consumer&>(read));
    });
    m_Operators.splice(m_Operators.end(), read);
    if (m_SetterIndex)
        m_SetterIndex->Reset();
}

ParamSetterIndex& Content::GetParamSetterIndex()
{
    if (!m_SetterIndex)
        m_SetterIndex.reset(new ParamSetterIndex(*this));
    return *m_SetterIndex;
}

// ---- Resources ----

ADP::Dictionary_ResourcePtr Content::GetResources() const
{
    if (!m_Form.IsEmpty())
        return m_Form->Resources;
    ADP::Dictionary_ResourcePtr found;
    // A node above the page that cannot be read leaves the page's own.
    if (!ReadOrWarn([&] { found = ADP::GetInheritedElement_Resource(m_Page); }))
        found = m_Page->resources;
    // A page (or node) that is its own resource dictionary is held as the
    // page alone: its names are read through a view, and the first change
    // gives the page resources of its own (MakeOwnResources).
    return ResourceView(found);
}

ADP::Dictionary_ResourcePtr Content::GetResourcesToChange() const
{
    if (!m_Form.IsEmpty())
        return m_Form->Resources;
    return ResourceView(ADP::GetInheritedElement_Resource(m_Page));
}

void Content::GetNamesList(const ADP::Dictionary_ResourcePtr& resources, std::vector<std::string>& names)
{
    if (resources.IsEmpty())
        return;
    // Nested forms are walked from a work list, each form once, so that
    // forms that refer to each other end the walk and a long chain costs no
    // stack.
    std::unordered_set<const ADP::Memory::SwapableRef*> formsMet;
    std::vector<ADP::Dictionary_ResourcePtr> pending{resources};
    bool first = true;
    while (!pending.empty()) {
        const ADP::Dictionary_ResourcePtr current = pending.back();
        pending.pop_back();
        const ADP::Memory::AutoLockPtr pin(current);
        const ADP::Dictionary_Resource& r = *current;
        AppendKeys(r.extGState.values, names);
        AppendKeptKeys(r.extGState.keptEntries, names);
        AppendKeys(r.colorSpace.values, names);
        AppendKeptKeys(r.colorSpace.keptEntries, names);
        AppendKeys(r.pattern.first, names);
        AppendKeys(r.pattern.second, names);
        AppendKeptKeys(r.pattern.keptEntries, names);
        AppendKeys(r.shading.values, names);
        AppendKeptKeys(r.shading.keptEntries, names);
        AppendKeys(r.xObject.first, names);
        AppendKeys(r.xObject.second, names);
        for (const auto& entry : r.xObject.third) {
            names.push_back(entry.first);
            if (entry.second.IsEmpty() || !formsMet.insert(entry.second.GetRef()).second)
                continue;
            const ADP::Dictionary_ResourcePtr nested = entry.second->Resources;
            if (!nested.IsEmpty())
                pending.push_back(nested);
        }
        AppendKeptKeys(r.xObject.keptEntries, names);
        AppendKeys(r.font.values, names);
        AppendKeptKeys(r.font.keptEntries, names);
        if (first)
            for (const char* proc : {"PDF", "Text", "ImageB", "ImageC", "ImageI"})
                names.push_back(proc);
        first = false;
        AppendKeys(r.properties.first, names);
        AppendKeys(r.properties.second, names);
        AppendKeys(r.properties.third, names);
        AppendKeptKeys(r.properties.keptEntries, names);
    }
}

void Content::GenerateUniqueName(const ADP::Dictionary_ResourcePtr& resources, std::string& name)
{
    if (resources.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (name.empty())
        name = "RES";
    std::vector<std::string> list;
    GetNamesList(resources, list);
    const std::unordered_set<std::string> used(list.begin(), list.end());
    // At most used.size() candidates are taken, so the search ends after
    // that many steps whatever the counter range.
    for (std::uint32_t counter = 0; counter <= MaxNameCounter; ++counter) {
        std::string candidate = name + std::to_string(counter);
        if (used.count(candidate) == 0) {
            name.swap(candidate);
            return;
        }
    }
    name.clear();
    FOLVEX_THROW(ERR_NOT_ENOUGH_RESOURCES);
}

ADP::Dictionary_ResourcePtr Content::MakeOwnResources()
{
    const ADP::Dictionary_ResourcePtr current = GetResourcesToChange();
    // Always a fresh copy, also of resources the owner holds itself: they
    // may be shared with other pages or forms.
    const ADP::Dictionary_ResourcePtr own =
        current.IsEmpty() ? ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource()) : CloneResources(current);
    if (!m_Form.IsEmpty()) {
        MarkModified(m_Form);
        m_Form->Resources = own;
    } else {
        MarkModified(m_Page);
        m_Page->resources = own;
    }
    // The names the operators use are looked up anew.
    if (m_SetterIndex)
        m_SetterIndex->Reset();
    return own;
}

template <class Handle, class Select>
std::string Content::AddResource(const Handle& object, Select select, const char* prefix)
{
    if (object.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckEditable();
    const ADP::Dictionary_ResourcePtr current = GetResourcesToChange();
    if (!current.IsEmpty()) {
        const ADP::Memory::AutoLockPtr pin(current);
        for (const auto& entry : select(*current))
            if (entry.second.IsSameObject(object))
                return entry.first;
    }
    const ADP::Dictionary_ResourcePtr own = MakeOwnResources();
    std::string name = prefix;
    GenerateUniqueName(own, name);
    select(*own)[name] = object;
    return name;
}

std::string Content::AddResourceIfNotExists(const ADP::Dictionary_FontPtr& font)
{
    return AddResource(
        font, [](ADP::Dictionary_Resource& r) -> std::map<std::string, ADP::Dictionary_FontPtr>& { return r.font.values; },
        "F");
}

std::string Content::AddResourceIfNotExists(const ADP::Stream_XObject_ImagePtr& image)
{
    return AddResource(
        image,
        [](ADP::Dictionary_Resource& r) -> std::map<std::string, ADP::Stream_XObject_ImagePtr>& {
            return r.xObject.first;
        },
        "Im");
}

std::string Content::AddResourceIfNotExists(const ADP::ColorSpacePtr& colorSpace)
{
    return AddResource(
        colorSpace,
        [](ADP::Dictionary_Resource& r) -> std::map<std::string, ADP::ColorSpacePtr>& { return r.colorSpace.values; },
        "CS");
}

std::string Content::AddResourceIfNotExists(const ADP::Dictionary_GraphicsStateParameterPtr& graphicsState)
{
    return AddResource(
        graphicsState,
        [](ADP::Dictionary_Resource& r) -> std::map<std::string, ADP::Dictionary_GraphicsStateParameterPtr>& {
            return r.extGState.values;
        },
        "GS");
}

// ---- Transformations ----

void Content::CheckPosition(OpConstIt position) const
{
    if (position == m_Operators.end())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

namespace {

// The cache of a painting operator set to the matrix before it; another
// operator is left alone.
template <class Before>
void SetCTMCache(ADP::Content::Operator* op, const Before& before)
{
    ADP::Content::DrawingOperator* drawing = dynamic_cast<ADP::Content::DrawingOperator*>(op);
    if (drawing == nullptr)
        return;
    drawing->m_CTMCache = DecomposedMatrixC2US(before());
    drawing->m_CTMCache.Decompose();
}

} // namespace

void Content::CalcCTMCache(OpConstIt position) const
{
    CheckPosition(position);
    SetCTMCache(*position, [&] { return TransformationBefore(m_Operators, position); });
}

void Content::CacheCTM(OpIt position)
{
    CheckPosition(position);
    // The matrix the replay from the start gives, kept by the index's pass
    // over the list: same results, without a replay for every operator
    // inserted.
    SetCTMCache(*position, [&] { return GetParamSetterIndex().TransformationBefore(position); });
}

// ---- Load-time optimisation ----

bool Content::OptimizeOnLoadOnePass()
{
    if (HasNonEmptySnapshots() || m_Rollback != nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (m_Operators.size() < 2)
        return false;
    // Walking backwards: whether a text-showing operator later on may use
    // the text state set here. A q ... Q block keeps its text state to
    // itself, so at Q the flag of what follows the block is put aside, and
    // at the matching q it counts again together with the block's own.
    bool shownLater = false;
    std::vector<bool> afterBlocks;
    bool removed = false;
    OpIt it = std::prev(m_Operators.end());
    while (it != m_Operators.begin()) {
        ADP::Content::Operator* op = *it;
        OpIt previous = std::prev(it);
        // A Do may draw a form, which shows text in the text state it
        // inherits from here.
        if (op->IsTextShowingOperator() || op->m_Type == ADP::Content::OperatorType_Do) {
            shownLater = true;
        } else if (op->m_Type == ADP::Content::OperatorType_Q) {
            afterBlocks.push_back(shownLater);
            shownLater = false;
        } else if (op->m_Type == ADP::Content::OperatorType_q) {
            if (!afterBlocks.empty()) {
                shownLater = shownLater || afterBlocks.back();
                afterBlocks.pop_back();
            }
        } else if ((op->IsTextStateOperator() || op->IsTextPositioningOperator()) && !shownLater) {
            m_Operators.erase(it);
            delete op;
            removed = true;
            if (m_SetterIndex)
                m_SetterIndex->Reset();
        }
        it = previous;
    }
    return removed;
}

bool Content::OptimizeOnLoad()
{
    while (OptimizeOnLoadOnePass()) {
    }
    return false;
}

// ---- Saving ----

void Content::CheckEditable() const
{
    if (m_Unreadable)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED, m_Form.IsEmpty() ? "Contents" : "XObject");
}

std::string Content::Write()
{
    std::string bytes;
    // Inline images are written losslessly: they were decoded when the page
    // was read, and an edit of one operator must not turn every image of
    // the page into a lossy one (nor lose quality again at each save).
    COS::Compression compression;
    compression.imageCompr = COS::Compression::IMAGE_COMPR_LOSSLESS;
    compression.imageComprQuality = 100;
    compression.bilevelImageCompr = COS::Compression::BILEVEL_IMAGE_COMPR_COMPRESS;
    compression.streamCompr = COS::Compression::STREAM_COMPR_COMPRESS;
    compression.asciiEncode = false;
    ADP::Content::Save(m_Operators, m_Document.GetFormat().version, compression,
                       boost::make_shared<IO::StringBuffer>(bytes));
    return bytes;
}

void Content::Save()
{
    m_UndoSnapshots.clear();
    m_RedoSnapshots.clear();
    if (!m_Modified || m_Abandoned)
        return;
    std::string bytes = Write();
    if (!m_Form.IsEmpty()) {
        MarkModified(m_Form);
        const ADP::Memory::AutoLockPtr pin(m_Form);
        m_Form->data.swap(bytes);
        DropFilters(*m_Form);
    } else {
        // Copy on write: a stream that something else shows stays as it is.
        ADP::StreamPtr stream = m_Page->contentsStream;
        const bool own = !stream.IsEmpty() &&
                         (!stream.IsIndirect() || (m_SharedStreamTest && !m_SharedStreamTest(stream)));
        MarkModified(m_Page);
        const ADP::Memory::AutoLockPtr pagePin(m_Page);
        ADP::Dictionary_Page& page = *m_Page;
        if (!page.contentsArray.IsEmpty())
            page.contentsArray.Reset(nullptr);
        if (!own) {
            stream = ADP::StreamPtr(new ADP::Stream());
            m_Document.AddNewObject(stream);
            page.contentsStream = stream;
        } else {
            MarkModified(stream);
        }
        const ADP::Memory::AutoLockPtr pin(stream);
        stream->data.swap(bytes);
        DropFilters(*stream);
        page.lastModified = static_cast<ADP::DatePtr>(Date::GetCurrent());
    }
    m_Modified = false;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
