/*
 * Finds what is still in use by a depth-first search with two explicit stacks: one of object ids
 * still to visit, one of the direct values inside the object at hand. References found among the
 * values feed the first stack, and the search ends when that one is empty.
 */
#include "Folvex/DAL/Core/ReachableObjects.h"

#include <utility>
#include <vector>

#include "Folvex/COS/Store/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

std::set<COS::ObjID> ReachableObjects(const Core& core, ReferenceCounts* references)
{
    const ADP::Document& document = core.m_Document;
    const COS::Document::Ptr cos = document.GetCOSDocument();
    std::set<COS::ObjID> reached;
    // The flag is true when the reference stood under a /Kids key, which the page test below asks
    // for.
    std::vector<std::pair<COS::ObjID, bool>> pending;
    if (!document.catalog.IsEmpty() && document.catalog.IsIndirect())
        pending.emplace_back(document.catalog.GetObjID(), false);
    if (!document.documentInfo.IsEmpty() && document.documentInfo.IsIndirect())
        pending.emplace_back(document.documentInfo.GetObjID(), false);
    while (!pending.empty()) {
        const std::pair<COS::ObjID, bool> next = pending.back();
        pending.pop_back();
        // An id can wait here once per reference to it, but it is scanned only once, so its own
        // references are not counted twice.
        if (reached.count(next.first) != 0 || !cos->CheckIfIndirectObjectExists(next.first))
            continue;
        COS::ObjectPtr object;
        try {
            document.GetCOSObjectSkeleton(next.first, object);
        } catch (const Bastra::Errors&) {
            // A damaged object names nothing anyone can follow.
            object.reset();
        }
        if (!object)
            continue;
        if (!next.second && (object->kind == COS::Object::Type::Dictionary)) {
            const COS::ConstObjectPtr type = object->dictItems.Get("Type");
            if (type && type->kind == COS::Object::Type::Name && type->valueText == "Page")
                continue;
        }
        // Marked only after the page test: a page met first through, say, an annotation's /P stays
        // unmarked and is still taken when /Kids leads to it later.
        reached.insert(next.first);
        // The direct values inside the object, with whether they sit in /Kids.
        std::vector<std::pair<const COS::Object*, bool>> values{{object.get(), false}};
        while (!values.empty()) {
            const std::pair<const COS::Object*, bool> value = values.back();
            values.pop_back();
            const COS::Object& item = *value.first;
            if (item.kind == COS::Object::Type::Reference) {
                // Counted before the target is looked at, so a target that is missing or passed
                // over gets a count too.
                if (references != nullptr)
                    ++(*references)[item.objID];
                pending.emplace_back(item.objID, value.second);
            } else if (item.kind == COS::Object::Type::Array) {
                // Elements take the flag of their array: in a direct /Kids [5 0 R 6 0 R] both ids
                // are queued with true.
                for (std::size_t i = 0; i < item.arrayItems.Size(); ++i)
                    if (item.arrayItems[i])
                        values.emplace_back(item.arrayItems[i].get(), value.second);
            } else if (item.kind == COS::Object::Type::Dictionary || item.kind == COS::Object::Type::Stream) {
                for (std::size_t i = 0; i < item.dictItems.Size(); ++i) {
                    const COS::Dictionary::DicItem& entry = item.dictItems[i];
                    if (entry.value)
                        values.emplace_back(entry.value.get(), entry.key == "Kids");
                }
            }
        }
    }
    return reached;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
