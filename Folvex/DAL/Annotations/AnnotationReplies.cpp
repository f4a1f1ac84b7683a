/*
 * Implements the parts of Annotation that deal with replies, groups and deletion. A reply factory
 * lets the page create a root annotation of the wanted kind, then AddReply turns it into a reply
 * by writing its /IRT and /RT. Queries go the other way: they collect dictionaries from the page's
 * /Annots and MakeList wraps them as markup objects. Checks run before the first write, so a
 * refused link leaves both annotations as they were.
 */
#include "Folvex/DAL/Annotations/Annotation.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AnnotationLinks.h"
#include "Folvex/DAL/Annotations/Caret.h"
#include "Folvex/DAL/Annotations/Circle.h"
#include "Folvex/DAL/Annotations/FileAttachment.h"
#include "Folvex/DAL/Annotations/FreeText.h"
#include "Folvex/DAL/Annotations/Highlight.h"
#include "Folvex/DAL/Annotations/Ink.h"
#include "Folvex/DAL/Annotations/Line.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Annotations/PolyLine.h"
#include "Folvex/DAL/Annotations/Polygon.h"
#include "Folvex/DAL/Annotations/Sound.h"
#include "Folvex/DAL/Annotations/Square.h"
#include "Folvex/DAL/Annotations/Squiggly.h"
#include "Folvex/DAL/Annotations/Stamp.h"
#include "Folvex/DAL/Annotations/StickyNote.h"
#include "Folvex/DAL/Annotations/StrikeOut.h"
#include "Folvex/DAL/Annotations/Underline.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The new annotation made a reply to the annotation.
template <class Kind>
boost::shared_ptr<Kind> AttachedReply(const Annotation& to, const boost::shared_ptr<Kind>& reply)
{
    // The annotation is already on the page as a root here; this call alone turns it into a reply.
    to.AddReply(reply->GetAnnotationADP());
    return reply;
}

// The page whose /Annots lists the dictionary: the annotation's own page
// first, then the document's pages; none for an indirect one (it is saved
// on its own) or one no page lists.
ADP::Dictionary_PagePtr PageListing(const Core::Ptr& core, const ADP::Dictionary_PagePtr& own,
                                    const ADP::Dictionary_AnnotationPtr& annotation)
{
    // An empty page handle tells AnnotPrepareChange that no page has to be saved on the reply's
    // account.
    if (annotation.IsIndirect())
        return ADP::Dictionary_PagePtr();
    // Compares by object identity, not by content, so two direct dictionaries with equal entries
    // are not mistaken for each other. A page without /Annots lists nothing.
    const auto lists = [&](const ADP::Dictionary_PagePtr& page) {
        if (page.IsEmpty() || page->annotations.IsEmpty())
            return false;
        for (const auto& item : *page->annotations)
            if (!item.second.IsEmpty() && item.second.IsSameObject(annotation))
                return true;
        return false;
    };
    // The annotation's own page is the likely place, and finding it there saves a walk over the
    // whole document.
    if (lists(own))
        return own;
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages.Get())
        if (lists(page))
            return page;
    return ADP::Dictionary_PagePtr();
}

} // namespace

// Wraps each dictionary with this annotation's document and page, keeping the order and any
// repeats. The callers pass what should be markup annotations, so an entry that turns out to be
// another kind is an inconsistency and fails the whole list instead of being skipped.
std::vector<MarkupAnnotation::Ptr> Annotation::MakeList(const std::vector<ADP::Dictionary_AnnotationPtr>& found) const
{
    std::vector<MarkupAnnotation::Ptr> list;
    list.reserve(found.size());
    for (const ADP::Dictionary_AnnotationPtr& entry : found) {
        const Ptr made = Create(m_Core, m_Page, entry);
        const MarkupAnnotation::Ptr markup = boost::dynamic_pointer_cast<MarkupAnnotation>(made);
        if (!markup)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        list.push_back(markup);
    }
    return list;
}

// Collects the replies from the page's /Annots, so they come in array order and an entry listed
// twice is returned twice. State replies are not included, nor are the replies of a reply: with 5
// answering 4 and 7 answering 5, the list of 4 holds 5 but not 7.
std::vector<MarkupAnnotation::Ptr> Annotation::GetReplies() const
{
    Dict();
    // Tested ahead of the page, so a popup or a state reply gets this error whether or not its
    // page has /Annots. A group subordinate passes, since it counts as a root.
    if (!IsRoot() && !IsReply())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (m_Page.IsEmpty() || m_Page->annotations.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    std::vector<ADP::Dictionary_AnnotationPtr> found;
    AnnotGetReplies(m_Page, m_Annotation, found);
    return MakeList(found);
}

// False for a state reply and for a group subordinate, although both carry an /IRT.
bool Annotation::IsReply() const
{
    Dict();
    return AnnotIsReply(m_Annotation);
}

// Links an existing annotation to this one. A link the reply already had is replaced without
// complaint, so a group subordinate of another annotation can be turned into a reply here;
// AddGroupSubordinate is stricter and refuses it.
void Annotation::AddReply(ADP::Dictionary_AnnotationPtr reply) const
{
    Dict();
    if (reply.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A reply written directly in a page's /Annots is saved with the array
    // (or the page) that holds it.
    AnnotPrepareChange(PageListing(m_Core, m_Page, reply), reply);
    ADP::Dictionary_Annotation& dict = *reply;
    // Both entries are written together: if an earlier /RT of Group were left in place, the
    // annotation would count as a subordinate of its new target.
    dict.markup.irt = m_Annotation;
    dict.markup.rt = ADP::Dictionary_Annotation::Markup::RT::Reply;
}

// The reply factories: each adds its kind through the page's own factory
// (which checks the name, writes /P and takes a failed creation off the
// page), then makes the new annotation a reply.
Page Annotation::ReplyPage() const
{
    // This runs before the page's factory is called, so an annotation that may not be answered,
    // such as a state reply, is refused before anything is created.
    Dict();
    CheckRootOrReply();
    return Page(m_Core, m_Page);
}

// The pattern the other factories share: ReplyPage() checks, AddRootFreeText creates,
// AttachedReply links. An exception in either of the first two means that no link is written.
FreeText::Ptr Annotation::AddReplyFreeText(const RectAltUS& rect, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootFreeText(rect, name));
}

Circle::Ptr Annotation::AddReplyCircle(const RectAltUS& rect, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootCircle(rect, name));
}

Caret::Ptr Annotation::AddReplyCaret(const RectAltUS& rect, const bool paragraphSymbol,
                                     const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootCaret(rect, paragraphSymbol, name));
}

// A path that cannot be read makes the page's factory fail, and /Annots stays as it was.
FileAttachment::Ptr Annotation::AddReplyFileAttachment(const RectAltUS& rect, const std::wstring& path,
                                                       const std::wstring& description,
                                                       const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootFileAttachment(rect, path, description, name));
}

Line::Ptr Annotation::AddReplyLine(const RectAltUS& rect, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootLine(rect, name));
}

// Takes the line's two ends instead of a rectangle; a segment whose ends coincide is refused by
// the page's factory.
Line::Ptr Annotation::AddReplyLine(const Bastra::Segment<UserSpace>& segment, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootLine(segment, name));
}

Polygon::Ptr Annotation::AddReplyPolygon(const RectAltUS& rect, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootPolygon(rect, name));
}

Polygon::Ptr Annotation::AddReplyPolygon(const std::vector<PointUS>& vertices, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootPolygon(vertices, name));
}

PolyLine::Ptr Annotation::AddReplyPolyLine(const RectAltUS& rect, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootPolyLine(rect, name));
}

PolyLine::Ptr Annotation::AddReplyPolyLine(const std::vector<PointUS>& vertices, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootPolyLine(vertices, name));
}

// Each array holds the four corners of one marked area; an empty list is refused.
Highlight::Ptr Annotation::AddReplyHighlight(const std::vector<std::array<PointUS, 4>>& quads,
                                             const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootHighlight(quads, name));
}

// The stamp name has to be one the stamp kind knows: Draft is accepted, a made-up name makes the
// creation fail.
Stamp::Ptr Annotation::AddReplyStamp(const RectAltUS& rect, const COS::NameString& stampName,
                                     const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootStamp(rect, stampName, name));
}

Ink::Ptr Annotation::AddReplyInk(const std::vector<std::vector<PointUS>>& strokes, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootInk(strokes, name));
}

// A sticky note is stored with the subtype /Text.
StickyNote::Ptr Annotation::AddReplyStickyNote(const RectAltUS& rect, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootStickyNote(rect, name));
}

Square::Ptr Annotation::AddReplySquare(const RectAltUS& rect, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootSquare(rect, name));
}

Sound::Ptr Annotation::AddReplySound(const RectAltUS& rect, const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootSound(rect, name));
}

Underline::Ptr Annotation::AddReplyUnderline(const std::vector<std::array<PointUS, 4>>& quads,
                                             const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootUnderline(quads, name));
}

Squiggly::Ptr Annotation::AddReplySquiggly(const std::vector<std::array<PointUS, 4>>& quads,
                                           const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootSquiggly(quads, name));
}

StrikeOut::Ptr Annotation::AddReplyStrikeOut(const std::vector<std::array<PointUS, 4>>& quads,
                                             const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootStrikeOut(quads, name));
}

Highlight::Ptr Annotation::AddReplyHighlight(const RectAltUS& rect, bool snapToContent,
                                             const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootHighlight(rect, snapToContent, name));
}

Underline::Ptr Annotation::AddReplyUnderline(const RectAltUS& rect, bool snapToContent,
                                             const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootUnderline(rect, snapToContent, name));
}

Squiggly::Ptr Annotation::AddReplySquiggly(const RectAltUS& rect, bool snapToContent,
                                           const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootSquiggly(rect, snapToContent, name));
}

StrikeOut::Ptr Annotation::AddReplyStrikeOut(const RectAltUS& rect, bool snapToContent,
                                             const std::wstring& name) const
{
    return AttachedReply(*this, ReplyPage().AddRootStrikeOut(rect, snapToContent, name));
}

// Takes the whole thread below this annotation off the page: replies at any depth, state replies
// and popups. Group subordinates stay and become independent roots. Deleting a popup removes just
// the popup and clears the link in its parent.
void Annotation::Delete()
{
    Dict();
    if (m_Page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    AnnotDelete(m_Core, m_Page, m_Annotation);
}

// Unlike GetReplies, this has no root-or-reply check of its own; it needs just a page with
// /Annots.
std::vector<MarkupAnnotation::Ptr> Annotation::GetGroupSubordinates() const
{
    Dict();
    if (m_Page.IsEmpty() || m_Page->annotations.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    std::vector<ADP::Dictionary_AnnotationPtr> found;
    AnnotGetGroupSubordinates(m_Page, m_Annotation, found);
    return MakeList(found);
}

// Can be true together with IsRoot(), because a subordinate is still a root of its own replies.
bool Annotation::IsGroupSubordinate() const
{
    Dict();
    return AnnotIsGroupSubordinate(m_Annotation);
}

// Puts an independent markup annotation into the group headed by this one. The checks go from
// missing arguments to the links and last the pages, and the first that fails decides the error
// code.
void Annotation::AddGroupSubordinate(MarkupAnnotation::Ptr subordinate)
{
    Dict();
    if (m_Page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (!subordinate)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Dictionary_Annotation& other = subordinate->Dict();
    if (!subordinate->IsMarkupAnnotation())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // An annotation has a single /IRT, so joining a group would cut it off from whatever it
    // answers now. This holds for replies and subordinates alike.
    if (!other.markup.irt.IsEmpty())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // The head must not be a subordinate itself, or its members would hang below another group.
    if (IsGroupSubordinate())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // Two handles may stand for one page without being the same object, so object IDs are compared
    // as well. That needs both pages to be indirect, since a direct one has no ID of its own.
    const bool samePage = m_Page.IsSameObject(subordinate->m_Page) ||
                          (m_Page.IsIndirect() && subordinate->m_Page.IsIndirect() &&
                           m_Page.GetObjID() == subordinate->m_Page.GetObjID());
    if (!samePage)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // Asked for after the last check, so a refused call does not prepare the subordinate for a
    // change.
    ADP::Dictionary_Annotation& dict = subordinate->DictForChange();
    dict.markup.irt = m_Annotation;
    // Has to be written out: a link without /RT is read as a plain reply.
    dict.markup.rt = ADP::Dictionary_Annotation::Markup::RT::Group;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
