/*
 * Scales the matrices of the patterns a page's resources name, splitting the work into a reading
 * half and a writing half. The constructor gathers tiling patterns and then shading patterns into
 * one entry per pattern object, with its new matrix and all its names, and Decide marks the
 * entries that may be changed where they stand. Apply relies on those marks: it writes the
 * in-place matrices first, then makes sure the page has resources of its own and puts copies there
 * under the same names.
 */
#include "Folvex/DAL/Document/PagePatterns.h"

#include <cmath>

#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/CloneResources.h"
#include "Folvex/DAL/Core/DocumentReferences.h"
#include "Folvex/DAL/Core/ResourceView.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// A pattern that cannot be read as one is drawn by nobody: it stays.
bool Unreadable(const Bastra::Errors& errors)
{
    // Only the first error of the list decides, so a failure of another kind in front is passed on
    // even if a syntax error follows it.
    if (errors.empty())
        return false;
    for (const ErrorCode code : {ERR_PDF_SYNTAX, ERR_PDF_STRUCTURE, ERR_OUT_OF_RANGE, ERR_PDF_STREAM_CORRUPTED})
        if (errors.front().code == GetErrorCodeString(code))
            return true;
    return false;
}

// The pattern matrix followed by the scaling: pattern space to the scaled
// page's default space.
ADP::Matrix6 Scaled(const ADP::Matrix6& m, double sx, double sy)
{
    // Elements 0, 2 and 4 yield x and take sx; 1, 3 and 5 yield y and take sy. With sx 2 and sy 3,
    // [1 0 0 1 10 20] becomes [2 0 0 3 20 60].
    const ADP::Matrix6 result = {m[0] * sx, m[1] * sy, m[2] * sx, m[3] * sy, m[4] * sx, m[5] * sy};
    // Finite factors can still overflow: 1e308 times 10 is infinite.
    for (const double value : result)
        if (!std::isfinite(value))
            FOLVEX_THROW(ERR_WRONG_PARAM, sx, sy);
    return result;
}

// Appends to four parallel vectors, where index i is the same pattern in each. Called once per
// kind on the same vectors.
template <class Handle>
void Collect(const std::map<std::string, Handle>& patterns, bool tiling, double sx, double sy,
             std::vector<ADP::Memory::SwapablePtrBase>& handles, std::vector<bool>& kinds,
             std::vector<ADP::Matrix6>& matrices, std::vector<std::vector<std::string>>& names)
{
    for (const auto& entry : patterns) {
        if (entry.second.IsEmpty())
            continue;
        // A pattern under two names becomes one entry with two names. Decide needs this, as it
        // compares the number of names with the number of references.
        std::size_t i = 0;
        while (i < handles.size() && handles[i].GetRef() != entry.second.GetRef())
            ++i;
        if (i == handles.size()) {
            ADP::Matrix6 matrix;
            try {
                matrix = LoadTyped(entry.second).Matrix;
            } catch (const Bastra::Errors& errors) {
                if (Unreadable(errors))
                    continue;
                throw;
            }
            handles.push_back(entry.second);
            kinds.push_back(tiling);
            matrices.push_back(Scaled(matrix, sx, sy));
            names.emplace_back();
        }
        // For a new pattern i is the old size of the vectors, hence the index of the element just
        // added.
        names[i].push_back(entry.first);
    }
}

// The value under key of a dictionary's skeleton; null when there is none.
COS::ConstObjectPtr Value(const COS::ConstObjectPtr& dictionary, const char* key)
{
    // Accepting null lets lookups be chained without a check between them.
    if (!dictionary || dictionary->kind != COS::Object::Type::Dictionary)
        return COS::ConstObjectPtr();
    return dictionary->dictItems.Get(key);
}

template <class Pattern>
void SetMatrix(const ADP::Memory::SwapablePtrBase& handle, const ADP::Matrix6& matrix)
{
    const ADP::Memory::SwapablePtr<Pattern> pattern(handle);
    pattern.PrepareChange();
    pattern->Matrix = matrix;
}

} // namespace

PagePatterns::PagePatterns(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page, double sx, double sy)
    : m_Core(core), m_Page(page), m_Resources(ResourceView(ADP::GetInheritedElement_Resource(page)))
{
    // With no entries, Apply changes nothing.
    if (m_Resources.IsEmpty() || (sx == 1 && sy == 1))
        return;
    const ADP::Memory::AutoLockPtr pin(m_Resources);
    const ADP::Dictionary_Resource& resources = LoadTyped(m_Resources);
    std::vector<ADP::Memory::SwapablePtrBase> handles;
    std::vector<bool> kinds;
    std::vector<ADP::Matrix6> matrices;
    std::vector<std::vector<std::string>> names;
    Collect(resources.pattern.first, true, sx, sy, handles, kinds, matrices, names);
    Collect(resources.pattern.second, false, sx, sy, handles, kinds, matrices, names);
    for (std::size_t i = 0; i < handles.size(); ++i)
        m_Entries.push_back(Entry{handles[i], kinds[i], matrices[i], names[i]});
    if (!m_Entries.empty())
        Decide();
}

void PagePatterns::Decide()
{
    DocumentReferences& references = ReferencesOf(*m_Core);
    const ADP::Dictionary_ResourcePtr own = m_Page->resources;
    // inPlace stays false for every entry, so Apply copies them all.
    if (own.IsEmpty())
        return;
    // Resources of the page's own that nothing else names, and in them a
    // /Pattern entry that nothing else names either.
    // A page that is its own resource dictionary is read through a view,
    // which is never its own: it gets a copy.
    m_OwnResources = m_Resources.IsSameObject(own) &&
                     (own.IsDirect() || references.ReferencesTo(own.GetObjID()) == 1);
    if (!m_OwnResources)
        return;
    // Direct resources have no object number, so they are looked up inside the page's object.
    COS::ObjectPtr container;
    const Bastra::Errors errors = m_Core->m_Document.GetCOSObjectSkeleton(
        own.IsDirect() ? m_Page.GetObjID() : own.GetObjID(), container);
    if (!errors.empty())
        throw errors;
    const COS::ConstObjectPtr dictionary = own.IsDirect() ? Value(container, "Resources") : container;
    const COS::ConstObjectPtr entry = Value(dictionary, "Pattern");
    // A direct or absent entry belongs to the dictionary already found to be the page's own; only
    // a reference can be shared.
    if (entry && entry->kind == COS::Object::Type::Reference) {
        m_OwnPatternEntry = references.ReferencesTo(entry->objID) == 1;
    } else {
        m_OwnPatternEntry = true;
    }
    // A pattern under two names here needs exactly two references; a third comes from elsewhere,
    // and changing the pattern would show there too. A direct pattern is always copied.
    for (Entry& pattern : m_Entries)
        pattern.inPlace = m_OwnPatternEntry && pattern.handle.IsIndirect() &&
                          references.ReferencesTo(pattern.handle.GetObjID()) == pattern.names.size();
}

template <class Handle>
void PagePatterns::Copy(ADP::Document& document, const Entry& entry, std::map<std::string, Handle>& patterns)
{
    // A copy through the pattern's own form: the same entries and data,
    // naming the same resources and shading.
    const Handle pattern(entry.handle);
    const Handle copy(new typename Handle::element_type(document, LoadTyped(pattern).SaveSerialize()));
    copy->Matrix = entry.matrix;
    document.AddNewObject(copy);
    // All names share the one copy.
    for (const std::string& name : entry.names)
        patterns[name] = copy;
}

void PagePatterns::Apply()
{
    bool copies = false;
    for (const Entry& entry : m_Entries) {
        copies = copies || !entry.inPlace;
        if (!entry.inPlace)
            continue;
        if (entry.tiling)
            SetMatrix<ADP::Stream_Pattern_Type1>(entry.handle, entry.matrix);
        else
            SetMatrix<ADP::Dictionary_Pattern_Type2>(entry.handle, entry.matrix);
    }
    if (!copies)
        return;

    const ADP::Dictionary_ResourcePtr own = m_Page->resources;
    ADP::Dictionary_ResourcePtr target = own;
    // Direct resources are stored within the page, so the page is the object to prepare for the
    // change.
    if (m_OwnResources) {
        if (own.IsDirect())
            m_Page.PrepareChange();
        else
            own.PrepareChange();
    } else {
        // No entry is in place on this path, so no matrix has been changed if cloning fails.
        target = CloneResources(m_Resources);
        m_Page.PrepareChange();
        m_Page->resources = target;
    }
    const ADP::Memory::AutoLockPtr pin(target);
    ADP::Dictionary_Resource& resources = *target;
    ADP::Document& document = m_Core->m_Document;
    for (const Entry& entry : m_Entries) {
        if (entry.inPlace)
            continue;
        if (entry.tiling)
            Copy(document, entry, resources.pattern.first);
        else
            Copy(document, entry, resources.pattern.second);
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
