/*
 * Clears the replacement words of structure elements in two passes. The first walks the tree from
 * the catalog's root, works out each element's page and gathers the elements that own one of the
 * ids. The second clears these owners and their ancestors, flagging the object that holds each
 * element before its entries change. Both passes run inside one guarded read, so a failure in
 * either becomes a leftover at the end of the operator list.
 */
#include "Folvex/DAL/Content/Editor/RedactionStructure.h"

#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Structure/Dictionary_StructureTree.h"
#include "Folvex/DAL/Content/Editor/RedactionTargets.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_StructureElementPtr ElementPtr;

// Whether the element, standing on page (its own /Pg or the nearest one
// above it), owns marked content of content with one of the ids.
bool Owns(const ADP::Dictionary_StructureElement& element, const ADP::Dictionary_PagePtr& page,
          const Content& content, const std::set<std::int64_t>& ids)
{
    // False for content without a page, so a plain id can't match there; only a reference naming
    // the content's form stream can.
    const auto onPage = [&](const ADP::Dictionary_PagePtr& p) {
        return !content.GetPage().IsEmpty() && !p.IsEmpty() && p.IsSameObject(content.GetPage());
    };
    for (const ADP::StructureKid& kid : element.Kids()) {
        // A bare id carries no page of its own, so the element's own or inherited page decides.
        if (!kid.markedContentId.IsEmpty()) {
            const ADP::Memory::AutoLockPtr pin(kid.markedContentId);
            if (onPage(page) && ids.count(kid.markedContentId->value) != 0)
                return true;
        } else if (!kid.markedContent.IsEmpty()) {
            const ADP::Memory::AutoLockPtr pin(kid.markedContent);
            const ADP::Dictionary_MarkedContentReference& reference = *kid.markedContent;
            if (reference.MCID.IsEmpty())
                continue;
            bool here = false;
            // Ids are unique only within one content stream: id 3 in a form is not id 3 of the
            // page that draws it. A reference with a stream is therefore matched on the form
            // alone.
            if (!reference.Stm.IsEmpty())
                here = !content.GetForm().IsEmpty() && reference.Stm.GetRef() == content.GetForm().GetRef();
            else
                here = onPage(reference.Pg.IsEmpty() ? page : reference.Pg);
            const ADP::Memory::AutoLockPtr idPin(reference.MCID);
            if (here && ids.count(reference.MCID->value) != 0)
                return true;
        }
    }
    return false;
}

class Dropper
{
public:
    explicit Dropper(const ADP::Dictionary_StructureTreeRootPtr& root) : m_Root(root) {}

    // The element loses its words; the object that holds it is flagged
    // first: the element itself, else the nearest indirect element above
    // it, else the root.
    void Drop(const ElementPtr& element) const
    {
        {
            const ADP::Memory::AutoLockPtr pin(element);
            // An element without words is left unflagged. This also ends repeat visits early: of
            // two owners under one parent, the second finds the parent already cleared.
            if (element->ActualText.IsEmpty() && element->Alt.IsEmpty() && element->E.IsEmpty())
                return;
        }
        if (!MarkModified(element)) {
            bool marked = false;
            // The climb stops at the first ancestor that takes the flag; with a direct parent
            // under an indirect grandparent, only the grandparent is flagged.
            ADP::Dictionary_StructureTreeRoot::ForEachAncestor(element, [&](const ElementPtr& above) {
                marked = MarkModified(above);
                return !marked;
            });
            if (!marked)
                MarkModified(m_Root);
        }
        const ADP::Memory::AutoLockPtr pin(element);
        element->ActualText = ADP::StringPtr();
        element->Alt = ADP::StringPtr();
        element->E = ADP::StringPtr();
    }

private:
    ADP::Dictionary_StructureTreeRootPtr m_Root;
};

} // namespace

void DropStructureAlternateTexts(ADP::Document& document, Content& content, const std::set<std::int64_t>& ids,
                                 std::vector<RedactionLeftover>& leftovers)
{
    if (ids.empty() || document.catalog.IsEmpty())
        return;
    ADP::Dictionary_StructureTreeRootPtr root;
    const Content::OpIt end = content.GetOperators().end();
    if (!RedactionRead(
            [&] {
                const ADP::Memory::AutoLockPtr pin(document.catalog);
                root = document.catalog->structTreeRoot;
            },
            RedactionLeftover::Kind::StructureTree, end, leftovers))
        return;
    // A document without a structure tree holds no such words, so nothing is reported.
    if (root.IsEmpty())
        return;
    const COS::ObjID id = root.IsIndirect() ? root.GetObjID() : COS::ObjID();
    // Filled completely before anything is dropped, so a failure during the walk leaves the tree
    // unchanged.
    std::vector<ElementPtr> owners;
    const Dropper dropper(root);
    RedactionRead(
        [&] {
            const ADP::Memory::AutoLockPtr pin(root);
            // The page of the element last met at each depth, inherited by
            // the elements below it that name none.
            std::vector<ADP::Dictionary_PagePtr> pages;
            root->ForEachElement([&](const ElementPtr& element, std::size_t depth) {
                const ADP::Memory::AutoLockPtr elementPin(element);
                ADP::Dictionary_PagePtr page = element->Pg;
                // Depth counts from 1. An element at depth 3 without a page takes pages[1], its
                // parent's entry, which already holds what the parent inherited. The depth test
                // keeps the unsigned subtraction from wrapping.
                if (page.IsEmpty() && depth >= 2 && pages.size() >= depth - 1)
                    page = pages[depth - 2];
                // Cuts off entries of a deeper branch visited earlier, so they can't be inherited
                // here.
                pages.resize(depth);
                pages[depth - 1] = page;
                if (Owns(*element, page, content, ids))
                    owners.push_back(element);
                return true;
            });
            for (const ElementPtr& owner : owners) {
                dropper.Drop(owner);
                ADP::Dictionary_StructureTreeRoot::ForEachAncestor(owner, [&](const ElementPtr& above) {
                    dropper.Drop(above);
                    return true;
                });
            }
        },
        RedactionLeftover::Kind::StructureTree, end, leftovers, id);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
