// One item of the document outline (a bookmark), or the outline root (the
// catalog's /Outlines): its kids, parent and position, title, destination
// or action, colour, style and open state. Every change is written into the
// typed outline dictionaries, from which the document is saved, and keeps
// the sibling links (/First, /Last, /Prev, /Next, /Parent) consistent.
//
// An item is a light handle: the dictionary and the core. Nothing is
// cached; every operation walks the sibling chain again from /First. Two
// items are the same item when their dictionary handles share one block.
//
// The kids of an item are the items on its /First, /Next chain, whatever
// /Count holds (many files write an outline root without /Count). /Count
// follows the outline rule: positive on an open item, negative on a closed
// one, its magnitude the number of descendants visible while the item is
// open; the root's is never negative. Inserting and removing a kid keep it
// so on the item and on its open ancestors.
//
// Outlines come from files: every walk keeps the items it entered and a
// bound on depth (ADP::Dictionary_Outline's walks), so a chain that meets
// itself is ERR_PDF_STRUCTURE instead of a loop.
//
// Failures throw Bastra::Errors with one record. The item operations other
// than the kid operations and the open state refuse the root with
// ERR_INCONSISTENCY.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Document/Dictionary_Outline.h"
#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/Destination.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Outline
{
public:
    typedef boost::shared_ptr<Outline> Ptr;

    // An empty handle or a null core is ERR_WRONG_PARAM.
    Outline(ADP::Dictionary_OutlinePtr dictionary, Core::Ptr core);
    virtual ~Outline();

    ADP::Dictionary_OutlinePtr GetADPObject() const { return m_Dictionary; }
    // Whether this is the catalog's /Outlines.
    bool IsRoot() const;

    // ---- Kids (OutlineKids.cpp) ----
    // The number of items on the /First chain. A /Count other than 0
    // without /First is ERR_PDF_OBJECT_DAMAGED.
    size_t GetKidsNum() const;
    // Kid number index (from 0); an item with neither /Count nor kids is
    // ERR_OBJ_NOT_SUPPORTED_OPERATION, an index not below the number of
    // kids ERR_WRONG_PARAM with the index.
    Ptr GetKid(const size_t index) const;
    // Empties kids, then one new item per kid in chain order.
    void GetKids(std::vector<Ptr>& kids) const;

    // A new kid at index (equal to the number of kids: appended) with the
    // title and a local destination. An index above the number of kids is
    // ERR_WRONG_PARAM with the index, an empty destination ERR_WRONG_PARAM,
    // a remote one ERR_OBJ_NOT_SUPPORTED_OPERATION; nothing changes then.
    // The new item has no /Count. /Count here grows by the visible item:
    // an open item (and each open ancestor up to the first closed one, which
    // grows in magnitude) counts one more; a closed item one more in
    // magnitude; an item without /Count (or with 0) becomes closed over its
    // kids, the root open over its kids.
    Ptr InsertKid(const size_t index, const std::wstring& title, Destination::Ptr destination);
    // Unlinks kid number index; its dictionary stays in the document with
    // its own links. An index not below the number of kids is
    // ERR_WRONG_PARAM with the index. Everything that can fail is read
    // before the first change. /Count here loses the kid's visible items (1,
    // plus its own /Count when open), in magnitude, as do the open
    // ancestors of an open item; a /Count too small for that is brought to
    // the smallest value the kids left allow (the number of kids left here,
    // 1 on an ancestor) instead of failing, and with no kid left it becomes
    // 0. An absent /Count stays absent.
    void RemoveKid(const size_t index);

    // ---- The item (Outline.cpp) ----
    // The parent item; empty for a top-level item. /Parent absent is
    // ERR_PDF_STRUCTURE.
    Ptr GetParent() const;
    // The position among the parent's kids. /Parent absent, or this item not
    // on the parent's chain, is ERR_PDF_STRUCTURE.
    size_t GetPos() const;

    // /Title absent is ERR_PDF_OBJECT_DAMAGED.
    std::wstring GetTitle() const;
    // Always writes, even the same text.
    void SetTitle(const std::wstring& title);

    // A local destination over /Dest (array, else name, else string); empty
    // when the item carries an action instead; neither is ERR_PDF_STRUCTURE.
    Destination::Ptr GetDestination() const;
    // Replaces /Dest and /A: a remote destination is accepted here. An
    // empty destination is ERR_WRONG_PARAM.
    void SetDestination(Destination::Ptr destination);
    // The action of /A in the class of its kind; empty when the item has a
    // /Dest instead; neither is ERR_PDF_STRUCTURE.
    Action::Ptr GetAction() const;
    // Replaces /A and every /Dest form. An empty action is ERR_WRONG_PARAM.
    void SetAction(Action::Ptr action);

    // Three RGB components; black (three zeros) without /C. A /C of another
    // count is ERR_PDF_SYNTAX with the count (colour is then empty).
    void GetColor(std::vector<double>& colour) const;
    // Empty or three components; black is written as no /C. Another count is
    // ERR_WRONG_PARAM with the count, a number that is not finite
    // ERR_WRONG_PARAM. The same colour changes nothing.
    void SetColor(const std::vector<double>& colour);

    // /F bit 1 and bit 2; setting one keeps the other bits.
    bool IsItalic() const;
    void SetItalic(bool on);
    bool IsBold() const;
    void SetBold(bool on);

    // ---- Open state (OutlineKids.cpp) ----
    // /Count above 0.
    bool IsOpen() const;
    // Negates /Count when the state differs (0 stays 0, so stays closed).
    // /Count absent is ERR_OBJ_NOT_SUPPORTED_OPERATION, and so is closing
    // the root, whose /Count is never negative.
    void SetOpen(bool open);

private:
    ADP::Dictionary_OutlinePtr m_Dictionary;
    Core::Ptr m_Core;

    // The three forms of /Dest, of which the destination rule sets one.
    struct DestinationForms
    {
        ADP::DestinationPtr array;
        ADP::NamePtr name;
        ADP::ByteStringPtr string;
    };

    const ADP::Dictionary_Outline& Read() const;
    // Flags the dictionary for change (undo, modified) and gives it.
    ADP::Dictionary_Outline& Change() const;
    // ERR_INCONSISTENCY for the root.
    void RefuseRoot() const;
    // The kids' handles in chain order.
    std::vector<ADP::Dictionary_OutlinePtr> KidHandles() const;
    Ptr Wrap(const ADP::Dictionary_OutlinePtr& item) const;
    // An explicit destination as an array, a named one by its name when it
    // has one, else by its string. Made before anything changes.
    static DestinationForms FormsOf(const Destination& destination);
    // Replaces every /Dest form and /A of a dictionary being changed.
    static void Store(ADP::Dictionary_Outline& item, const DestinationForms& forms);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
