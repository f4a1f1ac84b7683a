// A rubber-stamp annotation: a ready-made picture chosen by its stamp name
// (/Name, "Draft" by default) from the template Annots/Stamp-<name>-N.pdf
// of the data folders, copied operator by operator into the appearance
// stream, and turned by any angle.
//
// Angles are clockwise on the page; the file keeps /Rotate, the
// counter-clockwise angle, so an angle A is stored as 360 - A. Angles and
// /Rotate values that are not finite are refused.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Content/Tokens/TokenSpaces.h"

namespace Vantrelle {
namespace Folvex {

// Boxes and sizes in content and user space, by the names the stamp and
// watermark interfaces use.
typedef Bastra::RectAlt<ContentSpace> RectAltC;
typedef Bastra::Size<ContentSpace> SizeC;
typedef Bastra::Size<UserSpace> SizeUS;

namespace DAL {

class Stamp : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<Stamp> Ptr;
    typedef Bastra::RectAlt<ContentSpace> RectAltC;

    // Another subtype than Stamp is ERR_WRONG_PARAM with its number.
    Stamp(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new stamp: the keys of the markup base (opacity 1), /Name, and a
    // normal appearance built from the stamp's template. The template is
    // read before anything is written, so a stamp name without a template
    // fails ("Bastra::externalResourceNotFound") and leaves the dictionary
    // empty.
    Stamp(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
          const RectAltUS& rect, const COS::NameString& stampName, const std::wstring& name);
    ~Stamp() override;

    // A new registered form of the template of the name and appearance:
    // BBox the template's MediaBox, Matrix base x R(360 - angle), and the
    // opacity state "GS0" when the opacity is not 1. An opacity outside
    // 0..1 or not finite, or an angle not finite, is ERR_WRONG_PARAM;
    // nothing is added to the document when it fails.
    ADP::Stream_XObject_FormPtr CreateAppStm(const COS::NameString& stampName, const MatrixC2C& base,
                                             const AngleDegs& angle, const double opacity,
                                             const Appearance appearance) const;

    // The clockwise angle in 0..360: 360 - /Rotate. A /Rotate that is not
    // finite is ERR_PDF_STRUCTURE.
    AngleDegs GetRotation() const;
    COS::NameString GetIcon() const;
    // An empty name is ERR_WRONG_PARAM. A new name removes /AP: the stamp
    // is then drawn from the templates of its new name.
    void SetIcon(const COS::NameString& stampName);
    // The normal template document of the stamp name.
    static boost::shared_ptr<Document> GetExtPDFResDoc(const std::string& stampName);
    // The box of the picture in its own space: the BBox of the shown form,
    // else the MediaBox of the name's template, else /Rect.
    RectAltC GetRectC() const;

    // The template of the appearance stretched onto /Rect, turned by
    // /Rotate. No template file: false, nothing drawn.
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

    // Turns the stamp to the clockwise angle: /Rotate, a /Rect that holds
    // the turned picture at its old scale around the old centre, and every
    // appearance form turned (a normal appearance built from the template
    // when there is none). A missing normal appearance is built first, so
    // a stamp name without a template fails with nothing changed. Forms
    // that other annotations show too are copied before they turn.
    void SetRotation(const AngleDegs& angle);
    // Post-multiplies the form's Matrix by R(360 - angle). An empty handle
    // or an angle not finite is ERR_WRONG_PARAM.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr form, const AngleDegs& angle);
    // Form space to user space, as a viewer places the shown form in
    // /Rect; without a form the template's placement, or the identity.
    MatrixC2US GetTransMtxF() const;

private:
    struct Picture;
    static boost::shared_ptr<Picture> ReadPicture(const COS::NameString& stampName);
    Stamp(const boost::shared_ptr<Picture>& picture, Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation,
          ADP::Dictionary_PagePtr page, const RectAltUS& rect, const COS::NameString& stampName,
          const std::wstring& name);
    // The placement from the template: its box, the picture's matrix m
    // (base, the scale to the inner size, then the current turn) and the
    // map onto the page.
    void TemplatePlacement(const RectAltUS& rect, RectAltC& box, MatrixC2C& m, MatrixC2C& base,
                           MatrixC2US& onto) const;
};

// The unrotated size of a picture whose box turned by 360 - angle is
// size (a side not above 0 gives 0 x 0). An empty box is ERR_WRONG_PARAM.
// Near 45 degrees, where the system has no stable solution, the box's
// aspect decides as at 45 exactly.
SizeC GetInnerRectSize(const SizeUS& size, const AngleDegs& angle, const RectAltC& box);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
