// The handle of one page of a document: the document core and the page's
// typed dictionary. It caches nothing: each call reads the page and the core
// afresh, so two handles of one page always agree, and two handles compare
// equal when they refer to the same page dictionary.
//
// Boxes are read normalised (left <= right, bottom <= top) and stored as
// given. MediaBox and CropBox are inherited from the page-tree nodes above
// the page; BleedBox, TrimBox and ArtBox default to the crop box and the
// crop box to the media box. Setting a box never changes what a box that
// had defaulted to it shows: the old area is written into it first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Bastra/GeometryAngle.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class CheckBox;
class ComboBox;
class ContentEditor;
class Core;
class Date;
class FormField;
class LazyFormWidgetIndex;
class ListBox;
class PushButton;
class RadioButton;
class Signature;
class Text;
struct DocumentOptions;

class Page
{
public:
    typedef boost::shared_ptr<Page> Ptr;

    // An empty core or page is ERR_WRONG_PARAM.
    Page(boost::shared_ptr<Core> core, ADP::Dictionary_PagePtr page);
    // The same for a page that stands at index (from 0) of the core's page
    // list, which lets GetPageNo answer without a search while the list
    // keeps it there.
    Page(boost::shared_ptr<Core> core, ADP::Dictionary_PagePtr page, std::size_t index);
    virtual ~Page();

    // Every member below but IsValid refuses a handle without page with
    // ERR_OBJECT_NOT_FOUND (for == and !=, only this side is tested).
    bool operator==(const Page& other) const;
    bool operator!=(const Page& other) const;
    bool IsValid() const;

    // The page's number counted from 1, by its place in the core's page
    // list; a page not in the list is ERR_INCONSISTENCY with its object
    // number and generation.
    std::uint32_t GetPageNo() const;
    // The page's own LastModified; none: ERR_OBJECT_NOT_FOUND.
    Date GetLastModified() const;

    // UserUnit, 1 when absent; a stored value that is not a finite positive
    // number, which no viewer can apply, also reads as 1.
    double GetUserUnit() const;
    // A value that is not finite or below 1 is ERR_WRONG_PARAM with the
    // value; the current value changes nothing.
    void SetUserUnit(double userUnit);

    // The rotation in effect: the page's own Rotate, else the nearest
    // node's, else 0, reduced into 0..359 (450 is 90, -90 is 270). A value
    // off the quarter turns was already brought to the nearest one when the
    // page or node was read.
    Bastra::RightAnglesDegs GetRotation() const;
    // Writes the page's own Rotate unless the rotation in effect is the
    // given one.
    void SetRotation(const Bastra::RightAnglesDegs& rotation);

    // No MediaBox on the page or any node above it: ERR_MM_GENERAL_FAILURE.
    RectAltUS GetMediaBox() const;
    RectAltUS GetCropBox() const;
    RectAltUS GetBleedBox() const;
    RectAltUS GetTrimBox() const;
    RectAltUS GetArtBox() const;
    // Each setter changes nothing, and flags nothing, when the box in effect
    // equals box exactly. A value that is not finite is ERR_WRONG_PARAM.
    void SetMediaBox(const RectAltUS& box);
    void SetCropBox(const RectAltUS& box);
    void SetBleedBox(const RectAltUS& box);
    void SetTrimBox(const RectAltUS& box);
    void SetArtBox(const RectAltUS& box);

    // A new editor over the page's content as the core caches it: every
    // editor of one page works on the same content while it stays cached.
    // Failures of reading the content pass on (PageContent.cpp).
    boost::shared_ptr<ContentEditor> GetContentEditor() const;

    // Makes the page sx times as wide and sy times as high (PageScaling.cpp).
    // A factor that is not a finite number above 0 is ERR_WRONG_PARAM with
    // both factors; (1, 1) changes nothing. Equal factors that leave the
    // user unit at 1 or above only change the user unit. Otherwise the user
    // unit becomes 1 and the content, the page's boxes (an inherited
    // MediaBox or CropBox becomes the page's own), the rectangles of every
    // annotation of the page with the points they carry (QuadPoints,
    // InkList, L, Vertices, CL, RD) and the widget rectangles are scaled
    // about the origin by the factors times the old user unit. Everything
    // that can refuse the scaling (no MediaBox: ERR_MM_GENERAL_FAILURE, a
    // content matrix or box that would overflow: ERR_WRONG_PARAM) is
    // checked before the page changes.
    void Scale(double sx, double sy);

    boost::shared_ptr<Core> GetCore() const { return m_Core; }
    ADP::Dictionary_PagePtr GetPageADP() const { return m_Page; }

    // Form fields (PageFormFields.cpp)
    // The widgets of the page's /Annots, in order, each as an object of its
    // field's kind; none when the document has no form. Failures of the
    // form's walk pass on.
    std::vector<boost::shared_ptr<FormField>> GetFormFields() const;
    // The /Annots entries that are widgets; 0 without a form.
    std::uint32_t GetFormFieldsNum() const;
    // Field index (from 0) of GetFormFields; no form: ERR_OBJECT_NOT_FOUND;
    // too high: ERR_OUT_OF_RANGE with the index.
    boost::shared_ptr<FormField> GetFormField(std::uint32_t index) const;
    // Whether a new field named name would clash: a field of this page
    // answers to it (the static test), or any field of the whole form,
    // terminal or not and on any page, has it as its fully qualified name.
    bool FormFieldNameExists(const std::u16string& name) const;
    // The field's own /T, else that of its nearest named ancestor, equals
    // name code unit by code unit; a chain without /T fails as an empty
    // handle does (ERR_MM_GENERAL_FAILURE).
    static bool FormFieldNameExists(ADP::Dictionary_InteractiveForm_FieldPtr field, const std::u16string& name);
    const DocumentOptions& GetDocOptions() const;
    // A new field of the kind with one widget at rect on this page. A name
    // FormFieldNameExists knows is ERR_WRONG_PARAM, as is one holding a
    // period; a creation that fails leaves the document as it was (the
    // form, its defaults, /Fields and the page's /Annots).
    boost::shared_ptr<PushButton> AddPushButton(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<CheckBox> AddCheckBox(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<RadioButton> AddRadioButton(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<Text> AddText(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<ComboBox> AddComboBox(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<ListBox> AddListBox(const std::u16string& name, const RectAltUS& rect);
    boost::shared_ptr<Signature> AddSignature(const std::u16string& name, const RectAltUS& rect);
    // One more widget of an existing check box or radio group on this page
    // (null: ERR_WRONG_PARAM).
    boost::shared_ptr<CheckBox> AddCheckBox(boost::shared_ptr<CheckBox> existing, const RectAltUS& rect);
    boost::shared_ptr<RadioButton> AddRadioButton(boost::shared_ptr<RadioButton> existing, const RectAltUS& rect);
    // Takes the widget off the page and deletes it, then every ancestor
    // left without kids; a top-level field that goes leaves /Fields. The
    // last signature field going clears bit 1 of /SigFlags.
    void RemoveFormField(std::uint32_t index);
    void RemoveFormField(ADP::Dictionary_InteractiveForm_FieldPtr field,
                         ADP::Dictionary_InteractiveForm_FieldPtr widget);
    void RemoveFormField(boost::shared_ptr<FormField> field);
    // Scale, with the widgets paired through fields, which the caller keeps
    // for every page of the document it scales (PageScaling.cpp); fields
    // of another document's core: ERR_WRONG_PARAM.
    void Scale(double sx, double sy, LazyFormWidgetIndex& fields);

private:
    // The content scaled about the origin through the page's editor
    // (PageContent.cpp); refusals change nothing.
    void ScaleContent(double sx, double sy) const;
    // The page handle, after the test every member makes.
    const ADP::Dictionary_PagePtr& Checked() const;
    // The box the page itself holds in slot, or the crop box in effect.
    RectAltUS GetOwnOrCropBox(ADP::RectanglePtr ADP::Dictionary_Page::*slot) const;
    // Flags the page and stores box in its own slot, unless the box in
    // effect equals it.
    void StoreOwnBox(ADP::RectanglePtr ADP::Dictionary_Page::*slot, const RectAltUS& box);

    boost::shared_ptr<Core> m_Core;
    ADP::Dictionary_PagePtr m_Page;
    // Where the page was last found in the page list; checked before use,
    // so a stale place only costs a search.
    mutable std::size_t m_IndexHint = 0;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
