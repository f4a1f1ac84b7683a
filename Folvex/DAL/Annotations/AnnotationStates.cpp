/*
 * Reads and writes the marked and review state of an annotation, which is kept in state replies:
 * text annotations that answer it and carry a state text and a state model. The getters collect
 * the replies listed on the page, pick the deciding one by date and list order, and map its text
 * to an enum value. The marked state is one reply rewritten in place, while each review change
 * adds a reply to the latest one, so review lookups must follow chains of replies. The setters
 * read the current state first and write nothing when it already matches.
 */
#include "Folvex/DAL/Annotations/Annotation.h"

#include <map>
#include <set>

#include <boost/make_shared.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AnnotationLinks.h"
#include "Folvex/DAL/Annotations/StickyNote.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Annotation AnnotDict;
typedef ADP::Dictionary_AnnotationPtr DictPtr;
typedef AnnotDict::Text::State StateText;
typedef AnnotDict::Text::StateModel ModelText;

// The position in each table is the numeric value of the enum, because the getters cast the index
// and the setters index by the state. Reordering a table or the enum alone would change the
// meaning of saved states. Addresses are stored, so the strings are read only on use and not
// during static initialisation.
const std::u16string* const MarkedTexts[] = {&StateText::marked, &StateText::unmarked};
const std::u16string* const ReviewTexts[] = {&StateText::accepted, &StateText::rejected, &StateText::cancelled,
                                              &StateText::completed, &StateText::none};

// The date that orders state replies: /M as a date, or /M as text that
// reads as one; anything else is unset and counts as the earliest.
Date ReplyDate(const AnnotDict& dict)
{
    // One try covers both forms, so a date that is present but fails to load gives an unset date
    // and the text form is not tried.
    try {
        if (!dict.mDate.IsEmpty())
            return Date(LoadTyped(dict.mDate));
        if (!dict.mText.IsEmpty()) {
            std::wstring text;
            Bastra::U16ToWStr(LoadTyped(dict.mText).value, text);
            return Date(text);
        }
    } catch (const Bastra::Errors&) {
    }
    return Date();
}

bool IsSet(const Date& date)
{
    // An unset date is recognised by GetYear throwing.
    try {
        date.GetYear();
        return true;
    } catch (const Bastra::Errors&) {
        return false;
    }
}

bool EarlierOrEqual(const Date& a, const Date& b)
{
    // An unset first date gives way even to another unset one, so of two undated replies the later
    // entry wins.
    if (!IsSet(a))
        return true;
    if (!IsSet(b))
        return false;
    return a <= b;
}

// The last candidate, in list order, among those with the greatest date.
DictPtr LatestFirst(const std::vector<DictPtr>& candidates)
{
    if (candidates.empty())
        return DictPtr();
    DictPtr kept = candidates.front();
    // With a single candidate there is nothing to compare, so its date is not read.
    Date keptDate = candidates.size() > 1 ? ReplyDate(LoadTyped(kept)) : Date();
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const Date date = ReplyDate(LoadTyped(candidates[i]));
        // Equality also replaces the kept reply: with two replies dated 20240101, the second in
        // the list decides.
        if (EarlierOrEqual(keptDate, date)) {
            kept = candidates[i];
            keptDate = date;
        }
    }
    return kept;
}

// Identity is the address behind the handle, not the content, so two replies with equal entries
// stay distinct.
const ADP::Memory::SwapableRef* Key(const DictPtr& handle)
{
    return handle.GetRef();
}

std::u16string U16(const std::wstring& text)
{
    std::u16string out;
    Bastra::WStrToU16(text, out);
    return out;
}

// The rich-text body of a state reply.
std::u16string RichText(const std::u16string& state, const std::u16string& user)
{
    // Escaping in one pass keeps the ampersands it inserts from being escaped again. Quotes may
    // stay, since the name lands in element text and not in an attribute. The state is inserted
    // unescaped because it comes from the fixed tables.
    std::u16string escaped;
    for (const char16_t unit : user) {
        if (unit == u'&')
            escaped += u"&amp;";
        else if (unit == u'<')
            escaped += u"&lt;";
        else if (unit == u'>')
            escaped += u"&gt;";
        else
            escaped += unit;
    }
    return u"<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
           u"xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:APIVersion=\"Acrobat:15.17.0\" "
           u"xfa:spec=\"2.0.2\" ><p>" +
           state + u" set by " + escaped + u"</p></body>";
}

ADP::TextStringPtr NewText(const std::u16string& value)
{
    ADP::TextStringPtr text(new ADP::TextString());
    text->value = value;
    return text;
}

} // namespace

void Annotation::CheckRootOrReply() const
{
    Dict();
    if (!IsRoot() && !IsReply())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

// Gives the direct state replies only: a marked reply answered by a chain of two review replies
// yields a list of one. Unlike the state getters it also accepts a state reply, so a caller can
// follow a chain step by step.
std::vector<StickyNote::Ptr> Annotation::GetStateReplies() const
{
    Dict();
    if (!IsRoot() && !IsReply() && !IsStateReply())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (m_Page.IsEmpty() || m_Page->annotations.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    std::vector<DictPtr> found;
    AnnotGetStateReplies(m_Page, m_Annotation, found);
    std::vector<StickyNote::Ptr> list;
    list.reserve(found.size());
    for (const DictPtr& entry : found)
        list.push_back(boost::make_shared<StickyNote>(entry, m_Page, m_Core));
    return list;
}

bool Annotation::IsStateReply() const
{
    Dict();
    return AnnotIsStateReply(m_Annotation);
}

// Looks at direct replies only, which is enough because SetStateMarked rewrites an existing marked
// reply instead of chaining a new one. The result is an empty handle if there is none.
ADP::Dictionary_AnnotationPtr Annotation::GetMarkedStateAnnotADP(const ADP::Dictionary_AnnotationPtr annotation) const
{
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::vector<DictPtr> replies, marked;
    AnnotGetStateReplies(m_Page, annotation, replies);
    for (const DictPtr& reply : replies)
        if (LoadTyped(reply).text.stateModel == ModelText::marked)
            marked.push_back(reply);
    return LatestFirst(marked);
}

ADP::Dictionary_AnnotationPtr Annotation::GetReviewStateAnnotADP(const ADP::Dictionary_AnnotationPtr annotation) const
{
    return LatestInChain(annotation, &ModelText::review);
}

ADP::Dictionary_AnnotationPtr Annotation::GetLatestStateAnnotADP(const ADP::Dictionary_AnnotationPtr annotation) const
{
    return LatestInChain(annotation, nullptr);
}

// Finds the reply that decides for the annotation, following replies to replies; a null model
// accepts every state model. A reply gives way to the latest match below it whatever their dates,
// and dates are compared only between replies to the same target. The result is empty if nothing
// matches.
ADP::Dictionary_AnnotationPtr Annotation::LatestInChain(const ADP::Dictionary_AnnotationPtr annotation,
                                                        const std::u16string* model) const
{
    if (annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // One scan of the page: the state replies of every annotation.
    if (m_Page.IsEmpty() || m_Page->annotations.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    // Equal keys keep their insertion order, so children come out in page order, which LatestFirst
    // needs to settle equal dates.
    std::multimap<const ADP::Memory::SwapableRef*, DictPtr> byTarget;
    std::map<COS::ObjID, const ADP::Memory::SwapableRef*> blockById;
    std::vector<DictPtr> entries;
    for (const auto& item : *m_Page->annotations)
        if (!item.second.IsEmpty()) {
            entries.push_back(item.second);
            if (item.second.IsIndirect())
                blockById.emplace(item.second.GetObjID(), item.second.GetRef());
        }
    // Brings different handles of one indirect object to a single key, that of its page entry.
    // Without it a reply link and the page's own handle could count as two annotations and the
    // chain would break there.
    const auto blockOf = [&](const DictPtr& handle) {
        if (handle.IsIndirect()) {
            const auto found = blockById.find(handle.GetObjID());
            if (found != blockById.end())
                return found->second;
        }
        return Key(handle);
    };
    // An entry sharing its key with an earlier one is passed over, so it is not counted as two
    // replies.
    std::set<const ADP::Memory::SwapableRef*> listed;
    for (const DictPtr& entry : entries) {
        if (!listed.insert(Key(entry)).second || !AnnotIsStateReply(entry))
            continue;
        byTarget.emplace(blockOf(LoadTyped(entry).markup.irt), entry);
    }

    // Each reply is replaced by the latest reply of its own chain; the
    // walk runs on an explicit stack and skips a reply that leads back into
    // the chain being read, so it ends after each entry of the page is
    // entered once: a chain of any length (every review change adds one)
    // is read, and needs no depth bound.
    struct Frame
    {
        DictPtr node;
        std::vector<DictPtr> children;
        std::size_t next = 0;
        std::vector<DictPtr> candidates;
    };
    // Holds the outcome for each finished reply; an empty handle means that nothing below it
    // matched, which differs from having no entry yet.
    std::map<const ADP::Memory::SwapableRef*, DictPtr> results;
    std::set<const ADP::Memory::SwapableRef*> onStack;
    std::vector<Frame> stack;
    const auto push = [&](const DictPtr& node) {
        Frame frame;
        frame.node = node;
        const auto range = byTarget.equal_range(blockOf(node));
        for (auto it = range.first; it != range.second; ++it)
            frame.children.push_back(it->second);
        onStack.insert(blockOf(node));
        stack.push_back(frame);
    };
    push(annotation);
    while (true) {
        Frame& top = stack.back();
        if (top.next < top.children.size()) {
            // Copied, since push may reallocate the stack and leave top dangling; top is not used
            // after that call.
            const DictPtr child = top.children[top.next];
            const auto done = results.find(blockOf(child));
            if (done != results.end()) {
                // The child stands for itself when nothing below it matched. With marked reply 5
                // to annotation 4 and review reply 6 to 5, a review lookup stores an empty result
                // for 6, then 6 as the result for 5, so 4 receives 6.
                top.candidates.push_back(done->second.IsEmpty() ? child : done->second);
                ++top.next;
            } else if (onStack.count(blockOf(child)) != 0) {
                ++top.next;
            } else {
                // The index stays put: once the child is finished, the same position is visited
                // again and finds its result.
                push(child);
            }
            continue;
        }
        // Filtering happens here and not while collecting, so a reply of another model still links
        // its target to the matching replies below it.
        std::vector<DictPtr> kept;
        for (const DictPtr& candidate : top.candidates)
            if (model == nullptr || LoadTyped(candidate).text.stateModel == *model)
                kept.push_back(candidate);
        const DictPtr latest = LatestFirst(kept);
        // Copied before the frame that owns it is popped.
        const DictPtr node = top.node;
        onStack.erase(blockOf(node));
        stack.pop_back();
        if (stack.empty())
            return latest;
        results[blockOf(node)] = latest;
    }
}

// No marked reply, or one with an empty state, counts as Unmarked. The comparison is exact, so a
// state of "marked" in lower case throws ERR_PDF_SYNTAX.
Annotation::StateMarked Annotation::GetStateMarked() const
{
    CheckRootOrReply();
    const DictPtr found = GetMarkedStateAnnotADP(m_Annotation);
    if (found.IsEmpty() || LoadTyped(found).text.state.empty())
        return Unmarked;
    const std::u16string& state = LoadTyped(found).text.state;
    for (int i = 0; i < 2; ++i)
        if (state == *MarkedTexts[i])
            return static_cast<StateMarked>(i);
    FOLVEX_THROW(ERR_PDF_SYNTAX, state);
}

Annotation::StateReview Annotation::GetStateReview() const
{
    CheckRootOrReply();
    const DictPtr found = GetReviewStateAnnotADP(m_Annotation);
    if (found.IsEmpty() || LoadTyped(found).text.state.empty())
        return None;
    const std::u16string& state = LoadTyped(found).text.state;
    for (int i = 0; i < 5; ++i)
        if (state == *ReviewTexts[i])
            return static_cast<StateReview>(i);
    FOLVEX_THROW(ERR_PDF_SYNTAX, state);
}

StickyNote::Ptr Annotation::GetStateMarkedReply() const
{
    CheckRootOrReply();
    const DictPtr found = GetMarkedStateAnnotADP(m_Annotation);
    return found.IsEmpty() ? StickyNote::Ptr() : boost::make_shared<StickyNote>(found, m_Page, m_Core);
}

StickyNote::Ptr Annotation::GetStateReviewReply() const
{
    CheckRootOrReply();
    const DictPtr found = GetReviewStateAnnotADP(m_Annotation);
    return found.IsEmpty() ? StickyNote::Ptr() : boost::make_shared<StickyNote>(found, m_Page, m_Core);
}

// Reading the current state comes before the range check, so an unreadable stored state is
// reported even when the new value is invalid too. Setting the same state again keeps the earlier
// user and date.
void Annotation::SetStateMarked(const StateMarked state, const std::wstring& user)
{
    CheckRootOrReply();
    if (user.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (GetStateMarked() == state)
        return;
    if (state != Marked && state != Unmarked)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(state));
    // Relies on the check above, as the state is used directly as an index.
    const std::u16string& text = *MarkedTexts[state];
    const DictPtr found = GetMarkedStateAnnotADP(m_Annotation);
    if (found.IsEmpty()) {
        AddStateReply(ModelText::marked, text, user, m_Annotation);
        return;
    }
    // A reply written directly in /Annots is saved through what holds it.
    AnnotPrepareChange(m_Page, found);
    AnnotDict& reply = *found;
    const std::u16string name = U16(user);
    reply.contents = text + u" set by " + name;
    // Drops the text form of the date, leaving the new date as the only one.
    reply.mText = ADP::TextStringPtr();
    reply.mDate = Date::GetCurrent();
    reply.markup.t = NewText(name);
    reply.markup.rcText = NewText(RichText(text, name));
    reply.text.state = text;
}

void Annotation::SetStateReview(const StateReview state, const std::wstring& user)
{
    CheckRootOrReply();
    if (GetStateReview() == state)
        return;
    // The cast turns negative values into large ones, so one comparison guards both ends of the
    // five-entry table.
    if (static_cast<unsigned>(state) > 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(state));
    // The latest reply of either model is the target, so a review reply may answer a marked one.
    // Answering it lets the new reply take its place in LatestInChain without a date comparison
    // between the two.
    DictPtr target = GetLatestStateAnnotADP(m_Annotation);
    if (target.IsEmpty())
        target = m_Annotation;
    AddStateReply(ModelText::review, *ReviewTexts[state], user, target);
}

void Annotation::AddStateReply(const std::u16string& model, const std::u16string& state, const std::wstring& user,
                               const ADP::Dictionary_AnnotationPtr target) const
{
    const std::u16string name = U16(user);
    DictPtr reply(new AnnotDict());
    {
        AnnotDict& dict = *reply;
        dict.subtype = AnnotDict::Subtype::Text;
        dict.rect = RectAltUS(100, 82, 118, 100);
        dict.contents = state + u" set by " + name;
        dict.page = m_Page;
        dict.nm = U16(NewAnnotationName());
        dict.mDate = Date::GetCurrent();
        dict.f = 30;
        dict.c = Dict().c;
        dict.markup.t = NewText(name);
        dict.markup.rcText = NewText(RichText(state, name));
        dict.markup.creationDate = Date::GetCurrent();
        // This link and the state model below are what LatestInChain uses to place and filter the
        // reply.
        dict.markup.irt = target;
        dict.markup.subj = u"Sticky Note";
        dict.markup.rt = AnnotDict::Markup::RT::Reply;
        dict.text.name = AnnotDict::Text::Name::comment;
        dict.text.state = state;
        dict.text.stateModel = model;
    }
    // A failure on the way leaves neither the reply nor its entry behind.
    m_Core->m_Document.AddNewObject(reply);
    // Tells the cleanup whether the page already lists the reply, as the failure may come from
    // adding the entry or from the popup after it.
    bool listed = false;
    try {
        PageAddAnnot(m_Page, reply);
        listed = true;
        AnnotAddPopup(m_Core, m_Page, reply);
    } catch (...) {
        // Undoes the steps in reverse, the page entry before the object it refers to. Library
        // errors raised here are swallowed so that the caller receives the original failure.
        try {
            if (listed)
                PageRemoveAnnot(m_Page, reply);
            m_Core->m_Document.DeleteObject(reply);
        } catch (const Bastra::Errors&) {
        }
        throw;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
