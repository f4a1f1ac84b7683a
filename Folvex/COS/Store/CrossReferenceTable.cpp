// The document's cross-reference table: allocating, claiming, adding,
// looking up, moving and freeing entries, and backing them up for undo.
#include <algorithm>

#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const char* const l_VersionTexts[] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7"};

bool LessNumber(const CRTEntry& entry, ObjNo number)
{
    return entry.id.number < number;
}

} // namespace

Document::Document()
{
    crt.emplace_back(ObjID(0, 65535), 0, 0, false, false);
}

Document::~Document() = default;

ObjectPtr Document::GetObject(const ObjID& id) const
{
    return ReadIndirectObject(id);
}

std::string Document::GetVersionStr(PDFVersion version)
{
    if (version < PDF_1_0 || version > PDF_1_7)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(version));
    return l_VersionTexts[version];
}

PDFVersion Document::GetVersionInt(const std::string& text)
{
    for (int v = PDF_1_0; v <= PDF_1_7; ++v)
        if (text == l_VersionTexts[v])
            return static_cast<PDFVersion>(v);
    FOLVEX_THROW(ERR_WRONG_PARAM, text);
}

std::size_t Document::FindEntry(ObjNo number) const
{
    if (crtLoading) {
        auto found = crtLoadIndex.find(number);
        return found == crtLoadIndex.end() ? npos : found->second;
    }
    auto at = std::lower_bound(crt.begin(), crt.end(), number, LessNumber);
    if (at == crt.end() || at->id.number != number)
        return npos;
    return static_cast<std::size_t>(at - crt.begin());
}

ObjID Document::CRTGetFreeEntry(bool reuse)
{
    // Positions below the hint hold 0, 1, 2 ... without a gap; the hint is
    // trusted only while its last position still holds its own number.
    std::size_t j = firstGapHint;
    if (j > crt.size() || (j > 0 && crt[j - 1].id.number != j - 1))
        j = 0;
    while (j < crt.size() && crt[j].id.number == j)
        ++j;
    ObjID id;
    if (j < crt.size()) {
        // crt[j] holds a number above j: j is the lowest free number.
        id = ObjID(j, 0);
        crt.insert(crt.begin() + static_cast<std::ptrdiff_t>(j), CRTEntry(id, 0, 0, true, true));
        firstGapHint = j + 1;
    } else if (!crt.empty() && crt.back().id.number < ObjID::MaxObjNo) {
        id = ObjID(crt.back().id.number + 1, 0);
        crt.emplace_back(id, 0, 0, true, true);
        firstGapHint = crt.size();
    } else {
        if (reuse && options.reuseFreeEntries) {
            for (CRTEntry& entry : crt) {
                if (entry.NotInUse() && entry.id.generation != 65535) {
                    BackupEntry(entry);
                    entry.SetInUse();
                    entry.SetModified();
                    entry.container = 0;
                    entry.pos = 0;
                    return entry.id;
                }
            }
        }
        FOLVEX_THROW(ERR_PDF_CRT_TABLE_FULL);
    }
    BackupEntry(CRTEntry(id, 0, 0, false, false));
    return id;
}

void Document::CRTGetFreeEntry(const ObjID& id)
{
    if (id.number < 1 || id.number > ObjID::MaxObjNo || id.generation == 65535)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    auto at = std::lower_bound(crt.begin(), crt.end(), id.number, LessNumber);
    if (at != crt.end() && at->id.number == id.number) {
        if (at->IsInUse() || at->id.generation > id.generation)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        BackupEntry(*at);
        *at = CRTEntry(id, 0, 0, true, true);
        return;
    }
    crt.insert(at, CRTEntry(id, 0, 0, true, true));
    BackupEntry(CRTEntry(id, 0, 0, false, false));
}

void Document::CRTAddEntry(const CRTEntry& entry, bool replace)
{
    const ObjNo n = entry.id.number;
    const std::size_t at = FindEntry(n);
    if (at != npos) {
        if (replace) {
            crt[at].id.generation = entry.id.generation;
            crt[at].pos = entry.pos;
        }
        return;
    }
    if (crtLoading)
        crtLoadIndex.emplace(n, crt.size());
    crt.push_back(entry);
}

const CRTEntry& Document::CRTGetEntry(ObjNo number) const
{
    const std::size_t at = FindEntry(number);
    if (at == npos)
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return crt[at];
}

const CRTEntry& Document::CRTGetObjEntry(const ObjID& id) const
{
    const std::size_t at = FindEntry(id.number);
    if (at == npos || crt[at].id.generation != id.generation || crt[at].NotInUse())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return crt[at];
}

void Document::CRTSetObjPos(const ObjID& id, std::int64_t pos)
{
    CRTEntry& entry = const_cast<CRTEntry&>(CRTGetObjEntry(id));
    entry.container = 0;
    entry.pos = pos;
    entry.SetModified();
}

void Document::CRTSetObjContainer(const ObjID& id, ObjNo container, std::uint32_t index)
{
    CRTEntry& entry = const_cast<CRTEntry&>(CRTGetObjEntry(id));
    entry.pos = 0;
    entry.container = container;
    entry.index = index;
    entry.SetModified();
}

void Document::CRTFreeEntry(const ObjID& id)
{
    const std::size_t at = FindEntry(id.number);
    if (at == npos || crt[at].id.generation != id.generation)
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    CRTEntry& entry = crt[at];
    if (entry.NotInUse())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    BackupEntry(entry);
    entry.ClearInUse();
    entry.SetModified();
    entry.id.generation = static_cast<std::uint16_t>(entry.id.generation + 1);
    entry.container = 0;
    entry.pos = 0;
}

void Document::BackupEntry(const CRTEntry& entry)
{
    modified = true;
    if (undoSteps.empty())
        return;
    redoSteps.clear();
    std::vector<CRTEntry>& entries = undoSteps.back().entries;
    for (const CRTEntry& kept : entries)
        if (kept.id.number == entry.id.number)
            return;
    entries.push_back(entry);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
