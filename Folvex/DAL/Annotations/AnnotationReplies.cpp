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
#include "Folvex/DAL/Annotations/NewAnnotation.h"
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
    to.AddReply(reply->GetAnnotationADP());
    return reply;
}

} // namespace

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

std::vector<MarkupAnnotation::Ptr> Annotation::GetReplies() const
{
    Dict();
    if (!IsRoot() && !IsReply())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (m_Page.IsEmpty() || m_Page->annotations.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    std::vector<ADP::Dictionary_AnnotationPtr> found;
    AnnotGetReplies(m_Page, m_Annotation, found);
    return MakeList(found);
}

bool Annotation::IsReply() const
{
    Dict();
    return AnnotIsReply(m_Annotation);
}

void Annotation::AddReply(ADP::Dictionary_AnnotationPtr reply) const
{
    Dict();
    if (reply.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    reply.PrepareChange();
    ADP::Dictionary_Annotation& dict = *reply;
    dict.markup.irt = m_Annotation;
    dict.markup.rt = ADP::Dictionary_Annotation::Markup::RT::Reply;
}

// The reply factories, one per creating constructor of a kind. The text
// markup kinds take their quadrilaterals; finding them under a rectangle of
// page text is the page's work.
template <class Kind, class... Args>
boost::shared_ptr<Kind> Annotation::AddReplyOf(const Args&... args) const
{
    Dict();
    CheckRootOrReply();
    const boost::shared_ptr<Kind> reply = AddNewAnnotation<Kind>(m_Core, m_Page, args...);
    AddReply(reply->m_Annotation);
    return reply;
}

FreeText::Ptr Annotation::AddReplyFreeText(const RectAltUS& rect, const std::wstring& name) const
{
    return AddReplyOf<FreeText>(rect, name);
}

Circle::Ptr Annotation::AddReplyCircle(const RectAltUS& rect, const std::wstring& name) const
{
    return AddReplyOf<Circle>(rect, name);
}

Caret::Ptr Annotation::AddReplyCaret(const RectAltUS& rect, const bool paragraphSymbol,
                                     const std::wstring& name) const
{
    return AddReplyOf<Caret>(rect, paragraphSymbol, name);
}

FileAttachment::Ptr Annotation::AddReplyFileAttachment(const RectAltUS& rect, const std::wstring& path,
                                                       const std::wstring& description,
                                                       const std::wstring& name) const
{
    return AddReplyOf<FileAttachment>(rect, path, description, name);
}

Line::Ptr Annotation::AddReplyLine(const RectAltUS& rect, const std::wstring& name) const
{
    return AddReplyOf<Line>(rect, name);
}

Line::Ptr Annotation::AddReplyLine(const Bastra::Segment<UserSpace>& segment, const std::wstring& name) const
{
    return AddReplyOf<Line>(segment, name);
}

Polygon::Ptr Annotation::AddReplyPolygon(const RectAltUS& rect, const std::wstring& name) const
{
    return AddReplyOf<Polygon>(rect, name);
}

Polygon::Ptr Annotation::AddReplyPolygon(const std::vector<PointUS>& vertices, const std::wstring& name) const
{
    return AddReplyOf<Polygon>(vertices, name);
}

PolyLine::Ptr Annotation::AddReplyPolyLine(const RectAltUS& rect, const std::wstring& name) const
{
    return AddReplyOf<PolyLine>(rect, name);
}

PolyLine::Ptr Annotation::AddReplyPolyLine(const std::vector<PointUS>& vertices, const std::wstring& name) const
{
    return AddReplyOf<PolyLine>(vertices, name);
}

Highlight::Ptr Annotation::AddReplyHighlight(const std::vector<std::array<PointUS, 4>>& quads,
                                             const std::wstring& name) const
{
    return AddReplyOf<Highlight>(quads, Highlight::FontExtents(), name);
}

Stamp::Ptr Annotation::AddReplyStamp(const RectAltUS& rect, const COS::NameString& stampName,
                                     const std::wstring& name) const
{
    return AddReplyOf<Stamp>(rect, stampName, name);
}

Ink::Ptr Annotation::AddReplyInk(const std::vector<std::vector<PointUS>>& strokes, const std::wstring& name) const
{
    return AddReplyOf<Ink>(strokes, name);
}

StickyNote::Ptr Annotation::AddReplyStickyNote(const RectAltUS& rect, const std::wstring& name) const
{
    return AddReplyOf<StickyNote>(rect, name);
}

Square::Ptr Annotation::AddReplySquare(const RectAltUS& rect, const std::wstring& name) const
{
    return AddReplyOf<Square>(rect, name);
}

Sound::Ptr Annotation::AddReplySound(const RectAltUS& rect, const std::wstring& name) const
{
    return AddReplyOf<Sound>(rect, name);
}

Underline::Ptr Annotation::AddReplyUnderline(const std::vector<std::array<PointUS, 4>>& quads,
                                             const std::wstring& name) const
{
    return AddReplyOf<Underline>(quads, TextMarkupAnnotation::FontExtents(), name);
}

Squiggly::Ptr Annotation::AddReplySquiggly(const std::vector<std::array<PointUS, 4>>& quads,
                                           const std::wstring& name) const
{
    return AddReplyOf<Squiggly>(quads, TextMarkupAnnotation::FontExtents(), name);
}

StrikeOut::Ptr Annotation::AddReplyStrikeOut(const std::vector<std::array<PointUS, 4>>& quads,
                                             const std::wstring& name) const
{
    return AddReplyOf<StrikeOut>(quads, TextMarkupAnnotation::FontExtents(), name);
}

Highlight::Ptr Annotation::AddReplyHighlight(const RectAltUS& rect, bool snapToContent,
                                             const std::wstring& name) const
{
    Dict();
    CheckRootOrReply();
    return AttachedReply(*this, Page(m_Core, m_Page).AddRootHighlight(rect, snapToContent, name));
}

Underline::Ptr Annotation::AddReplyUnderline(const RectAltUS& rect, bool snapToContent,
                                             const std::wstring& name) const
{
    Dict();
    CheckRootOrReply();
    return AttachedReply(*this, Page(m_Core, m_Page).AddRootUnderline(rect, snapToContent, name));
}

Squiggly::Ptr Annotation::AddReplySquiggly(const RectAltUS& rect, bool snapToContent,
                                           const std::wstring& name) const
{
    Dict();
    CheckRootOrReply();
    return AttachedReply(*this, Page(m_Core, m_Page).AddRootSquiggly(rect, snapToContent, name));
}

StrikeOut::Ptr Annotation::AddReplyStrikeOut(const RectAltUS& rect, bool snapToContent,
                                             const std::wstring& name) const
{
    Dict();
    CheckRootOrReply();
    return AttachedReply(*this, Page(m_Core, m_Page).AddRootStrikeOut(rect, snapToContent, name));
}

void Annotation::Delete()
{
    Dict();
    if (m_Page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    AnnotDelete(m_Core, m_Page, m_Annotation);
}

std::vector<MarkupAnnotation::Ptr> Annotation::GetGroupSubordinates() const
{
    Dict();
    if (m_Page.IsEmpty() || m_Page->annotations.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    std::vector<ADP::Dictionary_AnnotationPtr> found;
    AnnotGetGroupSubordinates(m_Page, m_Annotation, found);
    return MakeList(found);
}

bool Annotation::IsGroupSubordinate() const
{
    Dict();
    return AnnotIsGroupSubordinate(m_Annotation);
}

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
    if (!other.markup.irt.IsEmpty())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (IsGroupSubordinate())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const bool samePage = m_Page.IsSameObject(subordinate->m_Page) ||
                          (m_Page.IsIndirect() && subordinate->m_Page.IsIndirect() &&
                           m_Page.GetObjID() == subordinate->m_Page.GetObjID());
    if (!samePage)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    ADP::Dictionary_Annotation& dict = subordinate->DictForChange();
    dict.markup.irt = m_Annotation;
    dict.markup.rt = ADP::Dictionary_Annotation::Markup::RT::Group;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
