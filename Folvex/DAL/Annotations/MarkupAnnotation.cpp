/*
 * Gives markup annotations their shared properties: opacity, intent, title, rich text, subject,
 * dates, pop-up, and the reply and group relations. Values sit in the markup part of the
 * annotation dictionary; getters read it through Dict, and setters compare first and call
 * DictForChange once a write is needed. Replies and groups share the single /IRT link, with /RT
 * telling them apart, so JoinGroup walks that chain before it adds a link that could close a loop.
 * Most value setters stamp the modification date, while the intent and group changes do not.
 */
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

#include <cmath>
#include <set>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AnnotationLinks.h"
#include "Folvex/DAL/Annotations/Popup.h"
#include "Folvex/DAL/Annotations/TextMarkupAnnotation.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

void CheckOpacity(double opacity)
{
    // The finiteness test is needed for NaN, which is neither below 0 nor above 1 and would pass
    // the range test. The limits 0 and 1 themselves are accepted.
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
}

} // namespace

MarkupAnnotation::MarkupAnnotation(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                                   Core::Ptr core)
    : Annotation(annotation, page, core)
{
    // Checked in the body because the base must have set the handle first.
    if (!AnnotIsMarkup(m_Annotation))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

// The comma expression runs CheckNewMarkup while the base's first argument is evaluated, then
// yields core. A bad opacity is therefore refused before the base constructor can write to the
// dictionary.
MarkupAnnotation::MarkupAnnotation(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation,
                                   ADP::Dictionary_PagePtr page, Type subtype, const RectAltUS& rect,
                                   double opacity, const std::wstring& name)
    : Annotation((CheckNewMarkup(core, annotation, page, rect, opacity, name), core), annotation, page, subtype, rect,
                 name)
{
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.markup.ca = opacity;
    dict.markup.caAbsent = false;
    dict.markup.creationDate = Date::GetCurrent();
}

MarkupAnnotation::~MarkupAnnotation() = default;

void MarkupAnnotation::CheckNewMarkup(const Core::Ptr& core, const ADP::Dictionary_AnnotationPtr& annotation,
                                      const ADP::Dictionary_PagePtr& page, const RectAltUS& rect, double opacity,
                                      const std::wstring& name)
{
    CheckNew(core, annotation, page, rect, name);
    CheckOpacity(opacity);
}

double MarkupAnnotation::GetOpacity() const
{
    return Dict().markup.ca;
}

void MarkupAnnotation::SetOpacity(double opacity)
{
    Dict();
    CheckOpacity(opacity);
    // Setting the opacity already reported changes nothing, so caAbsent also keeps its value and
    // the date is not stamped.
    if (GetOpacity() == opacity)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.markup.ca = opacity;
    dict.markup.caAbsent = false;
    SetModificationDate();
}

COS::NameString MarkupAnnotation::GetIntent() const
{
    return Dict().markup.it;
}

void MarkupAnnotation::SetIntent(const COS::NameString& intent)
{
    if (Dict().markup.it == intent)
        return;
    DictForChange().markup.it = intent;
}

// ---- Text markup ----

bool MarkupAnnotation::IsTextMarkupAnnotation() const
{
    Dict();
    return AnnotIsTextMarkup(m_Annotation);
}

const TextMarkupAnnotation& MarkupAnnotation::AsTextMarkupAnnotation() const
{
    if (!IsTextMarkupAnnotation())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // The check above looks at the subtype in the dictionary, the cast at the class of the C++
    // object. A Highlight carried as a plain MarkupAnnotation passes the first and throws
    // std::bad_cast here.
    return dynamic_cast<const TextMarkupAnnotation&>(*this);
}

TextMarkupAnnotation& MarkupAnnotation::AsTextMarkupAnnotation()
{
    if (!IsTextMarkupAnnotation())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return dynamic_cast<TextMarkupAnnotation&>(*this);
}

// ---- Replies and groups ----

Annotation::Ptr MarkupAnnotation::GetRepliedTo() const
{
    if (!IsReply())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return Create(m_Core, m_Page, Dict().markup.irt);
}

Annotation::Ptr MarkupAnnotation::GetGroupPrimary() const
{
    if (!IsGroupSubordinate())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // The same /IRT link that GetRepliedTo follows; only the guard differs.
    return Create(m_Core, m_Page, Dict().markup.irt);
}

namespace {

// Reaches the protected handles of any annotation object through a member
// pointer named in a derived class.
struct Handles : Annotation
{
    // C++ refuses protected access through an object of another class, so other.m_Annotation would
    // not compile here. Naming the member through Handles is allowed, and the resulting pointer
    // applies to any Annotation. The reference returned is to the handle inside the other object
    // and must not outlive it.
    static const ADP::Dictionary_AnnotationPtr& AnnotationOf(const Annotation& other)
    {
        return other.*(&Handles::m_Annotation);
    }
    static const ADP::Dictionary_PagePtr& PageOf(const Annotation& other) { return other.*(&Handles::m_Page); }
};

bool SameObject(const ADP::Dictionary_AnnotationPtr& a, const ADP::Dictionary_AnnotationPtr& b)
{
    if (a.IsEmpty() || b.IsEmpty())
        return false;
    // Two handles may refer to one object without being the same handle, so indirect objects are
    // also matched by ID. A direct object has no ID to compare and relies on IsSameObject alone.
    return a.IsSameObject(b) || (a.IsIndirect() && b.IsIndirect() && a.GetObjID() == b.GetObjID());
}

// Whether following /IRT from the start reaches the target. The walk
// keeps what it visited and stops at the depth bound, so a loop already in
// the file ends it.
bool IrtReaches(ADP::Dictionary_AnnotationPtr from, const ADP::Dictionary_AnnotationPtr& target)
{
    std::set<COS::ObjID> visited;
    // The start itself is tested too, which is how JoinGroup refuses an annotation as its own
    // primary. Direct dictionaries are not recorded in visited, so for them the depth bound is
    // what ends a loop.
    for (std::size_t depth = 0; !from.IsEmpty() && depth <= ADP::MaxTreeDepth; ++depth) {
        if (SameObject(from, target))
            return true;
        // A repeated ID means a loop without the target, which would have been found on the first
        // pass. Seeking C in A to B to A, the second A ends the walk with false.
        if (from.IsIndirect() && !visited.insert(from.GetObjID()).second)
            return false;
        // Copied before the handle it lives in is replaced.
        const ADP::Dictionary_AnnotationPtr next = LoadTyped(from).markup.irt;
        from = next;
    }
    // Still holding a handle here means the depth bound was hit. Such a chain counts as reaching
    // the target, so JoinGroup refuses it instead of extending a chain it could not check to the
    // end.
    return !from.IsEmpty();
}

} // namespace

const ADP::Dictionary_AnnotationPtr& MarkupAnnotation::AnnotationOf(const Annotation& other)
{
    return Handles::AnnotationOf(other);
}

const ADP::Dictionary_PagePtr& MarkupAnnotation::PageOf(const Annotation& other)
{
    return Handles::PageOf(other);
}

void MarkupAnnotation::JoinGroup(const Annotation::Ptr primary)
{
    // The order of these checks decides which error is reported when several apply. The null test
    // must come before the first use of primary.
    if (IsGroupSubordinate())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (m_Page.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (!primary)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (primary->IsGroupSubordinate())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const ADP::Dictionary_PagePtr& other = PageOf(*primary);
    const bool samePage = m_Page.IsSameObject(other) ||
                          (m_Page.IsIndirect() && other.IsIndirect() && m_Page.GetObjID() == other.GetObjID());
    if (!samePage)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // A primary that is this annotation, or answers it, would make /IRT
    // loop, and every walk over the thread with it.
    if (IrtReaches(AnnotationOf(*primary), m_Annotation))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    ADP::Dictionary_Annotation& dict = DictForChange();
    // A plain reply passes the checks above, and its /IRT is overwritten here. QuitGroup empties
    // the link and does not bring the earlier one back.
    dict.markup.irt = AnnotationOf(*primary);
    dict.markup.rt = ADP::Dictionary_Annotation::Markup::RT::Group;
}

void MarkupAnnotation::QuitGroup()
{
    if (!IsGroupSubordinate())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.markup.irt = ADP::Dictionary_AnnotationPtr();
    dict.markup.rt = ADP::Dictionary_Annotation::Markup::RT::Reply;
}

// ---- Pop-up ----

boost::shared_ptr<Popup> MarkupAnnotation::GetMarkupPopup() const
{
    const ADP::Dictionary_AnnotationPtr popup = Dict().markup.popup;
    if (popup.IsEmpty())
        return boost::shared_ptr<Popup>();
    return boost::shared_ptr<Popup>(new Popup(popup, m_Page, m_Core));
}

boost::shared_ptr<Popup> MarkupAnnotation::AddMarkupPopup()
{
    if (!Dict().markup.popup.IsEmpty())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    AnnotAddPopup(m_Core, m_Page, m_Annotation);
    SetModificationDate();
    // Read back from the dictionary, so the caller gets the pop-up that is stored in /Popup.
    return GetMarkupPopup();
}

// ---- Texts and dates ----

std::wstring MarkupAnnotation::GetTitle() const
{
    const ADP::TextStringPtr& t = Dict().markup.t;
    std::wstring text;
    if (!t.IsEmpty())
        Bastra::U16ToWStr(LoadTyped(t).value, text);
    return text;
}

void MarkupAnnotation::SetTitle(const std::wstring& title)
{
    if (GetTitle() == title)
        return;
    // Stays an empty handle for an empty title, and storing that removes the key. An absent title
    // reads as empty, so clearing it again returns above without a write.
    ADP::TextStringPtr value;
    if (!title.empty()) {
        value = ADP::TextStringPtr(new ADP::TextString());
        Bastra::WStrToU16(title, value->value);
    }
    DictForChange().markup.t = value;
    SetModificationDate();
}

std::wstring MarkupAnnotation::GetText() const
{
    const ADP::Dictionary_Annotation::Markup& markup = Dict().markup;
    std::wstring text;
    // The string form wins if both are present.
    if (!markup.rcText.IsEmpty())
        Bastra::U16ToWStr(LoadTyped(markup.rcText).value, text);
    else if (!markup.rcStream.IsEmpty())
        Bastra::U16ToWStr(LoadTyped(markup.rcStream).text, text);
    return text;
}

void MarkupAnnotation::SetText(const std::wstring& text)
{
    if (GetText() == text)
        return;
    ADP::TextStringPtr string;
    ADP::TextStreamPtr stream;
    if (!text.empty()) {
        const COS::PDFFormat format = m_Core->m_Document.GetFormat();
        // 1023 characters make a string and 1024 a stream, unless the document's format has both
        // structure flags set, in which case a string is used at any length.
        if (text.size() < 1024 || (format.compressedStructures && format.flateStructures)) {
            string = ADP::TextStringPtr(new ADP::TextString());
            Bastra::WStrToU16(text, string->value);
        } else {
            stream = ADP::TextStreamPtr(new ADP::TextStream());
            Bastra::WStrToU16(text, stream->text);
            // A PDF stream has to be an indirect object, so it is added to the document before the
            // dictionary refers to it.
            m_Core->m_Document.AddNewObject(stream);
        }
    }
    ADP::Dictionary_Annotation& dict = DictForChange();
    // A free text holds /RC in its own group too, and writes that one: both
    // change together, and an old object is deleted once.
    std::set<COS::ObjID> deleted;
    // Must run before the handles are overwritten, since they are the way to the old objects.
    // After a long text is set on a free text, both groups hold the same stream, and the next
    // change meets it twice; the set of IDs lets the second call pass without deleting it again.
    // Direct values need no deletion.
    const auto drop = [&](const ADP::Memory::SwapablePtrBase& old) {
        if (!old.IsEmpty() && old.IsIndirect() && deleted.insert(old.GetObjID()).second)
            m_Core->m_Document.DeleteObject(old);
    };
    drop(dict.markup.rcText);
    drop(dict.markup.rcStream);
    // Both forms are assigned, and at most one is filled. Replacing a long text with a short one
    // thus empties the stream handle that GetText would otherwise still find.
    dict.markup.rcText = string;
    dict.markup.rcStream = stream;
    if (dict.Is(Type::FreeText)) {
        drop(dict.freeText.rcText);
        drop(dict.freeText.rcStream);
        dict.freeText.rcText = string;
        dict.freeText.rcStream = stream;
    }
    SetModificationDate();
}

Date MarkupAnnotation::GetCreationDate() const
{
    const ADP::DatePtr& date = Dict().markup.creationDate;
    if (date.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return Date(date);
}

std::wstring MarkupAnnotation::GetSubject() const
{
    std::wstring text;
    // The subject is held as text in the dictionary itself, not behind a handle like the title, so
    // there is nothing to load or test for absence.
    Bastra::U16ToWStr(Dict().markup.subj, text);
    return text;
}

void MarkupAnnotation::SetSubject(const std::wstring& subject)
{
    if (GetSubject() == subject)
        return;
    std::u16string text;
    Bastra::WStrToU16(subject, text);
    DictForChange().markup.subj = text;
    SetModificationDate();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
