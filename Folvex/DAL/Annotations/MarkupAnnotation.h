// The base of the markup annotations (Text, FreeText to Ink,
// FileAttachment and Sound): title, pop-up, opacity, rich text, creation
// date, subject, intent, and the reply and group relations. A markup
// annotation whose kind has no class of its own is carried as a plain
// MarkupAnnotation.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Popup;
class TextMarkupAnnotation;

class MarkupAnnotation : public Annotation
{
public:
    typedef boost::shared_ptr<MarkupAnnotation> Ptr;

    // Wraps an existing markup annotation; another subtype is
    // ERR_WRONG_PARAM with the subtype number. Writes nothing.
    MarkupAnnotation(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // The new annotation of the base, then /CA := opacity (finite, 0..1,
    // else ERR_WRONG_PARAM with it, checked after the base's refusals and
    // before anything is written) and /CreationDate := now.
    MarkupAnnotation(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                     Type subtype, const RectAltUS& rect, double opacity, const std::wstring& name);
    ~MarkupAnnotation() override;

    double GetOpacity() const;
    // Finite and 0..1, else ERR_WRONG_PARAM with it; a new value stamps /M.
    virtual void SetOpacity(double opacity);
    COS::NameString GetIntent() const;
    // An empty name removes /IT; /M stays.
    virtual void SetIntent(const COS::NameString& intent);

    // ---- Text markup ----
    // Highlight, Underline, Squiggly or StrikeOut.
    bool IsTextMarkupAnnotation() const;
    // Another subtype: ERR_OBJ_NOT_SUPPORTED_OPERATION; an object not built
    // as one: std::bad_cast.
    const TextMarkupAnnotation& AsTextMarkupAnnotation() const;
    TextMarkupAnnotation& AsTextMarkupAnnotation();

    // ---- Replies and groups ----
    // The annotation /IRT names, wrapped with this annotation's page; not a
    // reply (IsReply) or not a group subordinate (IsGroupSubordinate):
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    Annotation::Ptr GetRepliedTo() const;
    Annotation::Ptr GetGroupPrimary() const;
    // Makes this annotation a subordinate of the primary (/IRT, /RT Group;
    // /M stays). Already a subordinate, or a primary that is one or lies on
    // another page: ERR_OBJ_NOT_SUPPORTED_OPERATION; no page:
    // ERR_OBJECT_NOT_FOUND; no primary, the primary being this annotation,
    // or one whose /IRT chain leads back to it: ERR_WRONG_PARAM.
    void JoinGroup(const Annotation::Ptr primary);
    // Removes /IRT and sets /RT R (/M stays); not a group subordinate:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    void QuitGroup();

    // ---- Pop-up ----
    // Empty without /Popup; a /Popup of another subtype: ERR_WRONG_PARAM.
    boost::shared_ptr<Popup> GetMarkupPopup() const;
    // A new pop-up attached and listed on the page; one already there:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    boost::shared_ptr<Popup> AddMarkupPopup();

    // ---- Texts and dates ----
    std::wstring GetTitle() const;
    // An empty title removes /T.
    void SetTitle(const std::wstring& title);
    // /RC as given (string or stream form), empty when absent.
    std::wstring GetText() const;
    // Stored as given, not wrapped in XHTML: a string below 1024
    // characters (or in a document saved with compressed object streams),
    // else a new indirect text stream; an empty text removes /RC. An
    // indirect /RC replaced is deleted.
    void SetText(const std::wstring& text);
    // No /CreationDate: ERR_OBJECT_NOT_FOUND.
    Date GetCreationDate() const;
    std::wstring GetSubject() const;
    // An empty subject removes /Subj.
    void SetSubject(const std::wstring& subject);

protected:
    // The refusals of the creating constructor, which write nothing: the
    // base's (CheckNew), then the opacity. A kind that checks arguments of
    // its own calls it first, so that these refusals come first.
    static void CheckNewMarkup(const Core::Ptr& core, const ADP::Dictionary_AnnotationPtr& annotation,
                               const ADP::Dictionary_PagePtr& page, const RectAltUS& rect, double opacity,
                               const std::wstring& name);
    // The handles another annotation object holds.
    static const ADP::Dictionary_AnnotationPtr& AnnotationOf(const Annotation& other);
    static const ADP::Dictionary_PagePtr& PageOf(const Annotation& other);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
