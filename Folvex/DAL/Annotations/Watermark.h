// A watermark annotation: an image or lines of text, turned by any angle,
// made partly transparent through the opacity graphics state "GS0" of its
// appearance, and optionally fixed on the printed page (/FixedPrint). It is
// no markup annotation: rotation and opacity live in the appearance forms
// alone.
//
// Angles are clockwise on the page; numbers that are not finite are
// refused. Forms that another annotation shows too are copied before a
// turn or a new opacity changes them.
#pragma once

#include <string>
#include <utility>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Annotations/AppearanceColor.h"
#include "Folvex/DAL/Content/Tokens/TokenSpaces.h"
#include "Folvex/DAL/Fonts/Font.h"
#include "Folvex/DAL/Images/Image.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Watermark : public Annotation
{
public:
    typedef boost::shared_ptr<Watermark> Ptr;
    typedef Bastra::RectAlt<ContentSpace> RectAltC;
    typedef Bastra::Size<UserSpace> SizeUS;

    enum Alignment : int
    {
        Left = 0,
        Center = 1,
        Right = 2
    };

    // Another subtype than Watermark is ERR_WRONG_PARAM with its number.
    Watermark(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new image watermark. The arguments are checked before anything is
    // written: an empty image or a size not above 0 is ERR_WRONG_PARAM, an
    // image without data ERR_OBJECT_NOT_FOUND, an opacity outside (0, 1]
    // ERR_WRONG_PARAM with it. Then the keys of the base and an "AP" whose
    // "N" shows the image in the unit square scaled to the size and turned.
    Watermark(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
              const RectAltUS& rect, const Image::Ptr image, const SizeUS& size, const AngleDegs& angle,
              const double opacity, const std::wstring& name);
    // A new text watermark: the lines of the text (split at line feeds) in
    // the font, size and colour, aligned and spaced, turned. An empty text
    // or font, a size not above 0, no colour, an opacity outside (0, 1]
    // are ERR_WRONG_PARAM, checked before anything is written.
    Watermark(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
              const RectAltUS& rect, const std::wstring& text, const Font::Ptr font, const ContentSpace::Unit size,
              const ColorRGB color, const Alignment alignment, const double lineSpacing, const AngleDegs& angle,
              const double opacity, const std::wstring& name);
    ~Watermark() override;

    // A new registered form of the image: BBox [0 0 1 1], Matrix
    // [w c, w s, -h s, h c, 0, 0] for the clockwise angle, "Do /Im0" of an
    // image XObject or the samples inline (naming "CS0" of the form's
    // resources for an indirect colour space, else in a device or Indexed
    // space of their own); "GS0" when the opacity is not 1 (0 accepted here).
    ADP::Stream_XObject_FormPtr CreateAppStm(const Image::Ptr image, const SizeUS& size, const AngleDegs& angle,
                                             const double opacity, const Appearance appearance = Normal) const;
    // A new registered form of the text in font "F0": BBox the union of
    // the glyph boxes, Matrix the pure rotation.
    ADP::Stream_XObject_FormPtr CreateAppStm(std::wstring text, const Font::Ptr font, const ContentSpace::Unit size,
                                             const ColorRGB color, const Alignment alignment,
                                             const double lineSpacing, const AngleDegs& angle, const double opacity,
                                             const Appearance appearance = Normal) const;

    // Stores the rectangle; the fixed-print data keep their values.
    void SetRect(const RectAltUS& rect) override;
    // The shown form's BBox; without one the annotation rectangle.
    RectAltC GetRectC() const;
    // Form space to the page as a viewer places the shown form in /Rect;
    // the identity without a form.
    MatrixC2US GetTransMtxF() const;
    // The clockwise angle of the form's bottom edge, 0..360; 0 without.
    AngleDegs GetRotation() const;
    // Turns every appearance form and fits /Rect around its old centre;
    // nothing without a shown form with a proper BBox.
    void SetRotation(const AngleDegs& angle);
    // Post-multiplies the form's Matrix by R(360 - angle).
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr form, const AngleDegs& angle);

    MatrixUS2US GetFixedPrintMatrix() const;
    void SetFixedPrintMatrix(const MatrixUS2US& matrix);
    // (H, V); (0, 0) without /FixedPrint.
    std::pair<double, double> GetFixedPrintTranslation() const;
    // (0, 0) removes /FixedPrint only when its Matrix is the identity; a
    // matrix that fixes the size is kept.
    void SetFixedPrintTranslation(const double h, const double v);

    // The mean of "CA" and "ca" of the shown form's first graphics state
    // that has both, else 1. No "AP", no "N" or no "On":
    // ERR_PDF_STRUCTURE.
    double GetOpacity() const;
    // Every appearance form takes the opacity. The opacity the watermark
    // shows already changes nothing, even one above 1; any other value
    // below 0, above 1 or not finite is ERR_WRONG_PARAM.
    void SetOpacity(const double opacity);
    // One form's opacity: the "CA" and "ca" of its graphics states that
    // carry both, else a new "GS0" selected first. An opacity of 1 removes
    // them (false when no state carried both); an already opaque form
    // stays as it is. A form, resources or graphics states another
    // annotation of the document shows are copied first, and the handle
    // then names the copy.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity);
    // The same for a handle the caller keeps as it is: a form another
    // annotation shows is left as it is (false).
    bool UpdateAppStm(const ADP::Stream_XObject_FormPtr& form, const double opacity)
    {
        ADP::Stream_XObject_FormPtr own(form);
        return UpdateForm(own, opacity, AppearanceColor::SharedForm::Kept);
    }

private:
    // The opacity of one form, with what becomes of a form another
    // annotation shows.
    bool UpdateForm(ADP::Stream_XObject_FormPtr& form, double opacity, AppearanceColor::SharedForm shared);
    // The fixed-print dictionary, made for a change.
    ADP::Dictionary_FixedPrint& FixedPrintForChange();
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
