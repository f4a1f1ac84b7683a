// A free-text annotation: a text box drawn on the page, optionally with a
// callout line ending in a line-ending shape. It reads and writes the
// default appearance (/DA), justification (/Q), default style (/DS),
// callout (/CL), intent (/IT), border effect (/BE), inner indent (/RD) and
// line ending (/LE); its rectangle operations keep room for the line ending
// and a cloudy border around /Rect.
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/DAL/Content/Vector/Path.h"

#include "Folvex/DAL/Annotations/BorderGeometry.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The points of a callout line in /CL order; a point whose x is negative
// is absent, and reads as (-1, -1).
struct CalloutCoordinates
{
    PointUS p1{-1, -1};
    PointUS p2{-1, -1};
    PointUS p3{-1, -1};
};

class FreeText : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<FreeText> Ptr;
    typedef ADP::Dictionary_Annotation::LineEndingStyle LineEndingStyle;
    typedef enum ADP::Dictionary_BorderEffect::S BorderEffect;

    // Another subtype than FreeText is ERR_WRONG_PARAM with its number.
    FreeText(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new free text: the keys of the markup base (opacity 1) and /DA
    // "1 0 0 rg /Helv 7.92 Tf".
    FreeText(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
             const RectAltUS& rect, const std::wstring& name);
    ~FreeText() override;

    // /Rect grown by the margin: the larger of 7 x width for a line ending
    // and intensity x width x 7 for a cloudy border (a width of 0 counting
    // as 1).
    RectAltUS GetRect() const override;
    // The rectangle shrunk by that margin; one smaller than twice the
    // margin collapses to its centre.
    void SetRect(const RectAltUS& rect) override;

    LineEndingStyle GetLineEndingStyle() const;
    // A style outside the table is ERR_WRONG_PARAM.
    void SetLineEndingStyle(const LineEndingStyle style);
    BorderEffect GetBorderEffect() const;
    // None or Cloudy (another value has no PDF name: ERR_WRONG_PARAM with
    // it); always writes; /M stays.
    void SetBorderEffect(const BorderEffect effect);
    double GetBorderEffectIntensity() const;
    // 0..2, else ERR_WRONG_PARAM with it; always writes and dates.
    void SetBorderEffectIntensity(const double intensity);
    // Empty, "FreeTextCallout" or "FreeTextTypeWriter"; any other is
    // ERR_WRONG_PARAM with it.
    void SetIntent(const COS::NameString& intent) override;

    // The bytes of /DA; empty without it.
    std::string GetDefaultAppearance() const;
    // Always writes a new direct /DA and dates the change.
    void SetDefaultAppearance(const std::string& da);
    ADP::Dictionary_Annotation::FreeText::Q GetTextJustification() const;
    // A value outside the table is ERR_WRONG_PARAM.
    void SetTextJustification(ADP::Dictionary_Annotation::FreeText::Q q);
    std::u16string GetDefaultStyle() const;
    // Always writes a new direct /DS and dates the change.
    void SetDefaultStyle(const std::u16string& ds);

    // Two or three points of /CL; any other count gives three absent points.
    CalloutCoordinates GetCalloutCoordinates() const;
    // No points when p1 is absent (its x negative or NaN), else p1, p2 and
    // p3 when present. A coordinate of a written point that is not finite
    // is ERR_WRONG_PARAM, nothing changed.
    void SetCalloutCoordinates(CalloutCoordinates cl);

    // As for circles, except that a new indent leaves /AP in place.
    InnerIndent GetInnerIndent() const;
    void SetInnerIndent(InnerIndent indent);

    // Without an appearance, drawn as other viewers draw a free text: /Rect
    // filled with /C and outlined in the text colour of /DA (black without
    // one, or when /DA cannot be read) at the border width and dash. The
    // text is not drawn (it needs the fonts of the form). Nothing is drawn
    // without /C and without a border; the result is true all the same.
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

    // ---- Colours of the normal appearance stream (held in DeviceRGB) ----
    // The first RG of the normal appearance in the space; no /AP, no N
    // form or no RG: ERR_WRONG_PARAM.
    std::vector<double> GetLineColor(const ColorSpace space) const;
    // Every RG of the normal appearance gets the colour (one RG first when
    // there is none). The colour is converted before anything changes (a
    // count that does not fit the space, an empty colour or a value that is
    // not finite: ERR_WRONG_PARAM); an annotation without a normal
    // appearance form is ERR_NOT_INITIALIZED, since an appearance made of a
    // colour alone would hide the text in every viewer. /M stays.
    void SetLineColor(const ColorSpace space, std::vector<double>& color);
    // The first rg inside the last text object; no /AP or N form:
    // ERR_NOT_INITIALIZED; no such rg: ERR_WRONG_PARAM.
    std::vector<double> GetTextColor(const ColorSpace space) const;
    // That rg gets the colour; without one, a new rg right after the last
    // BT, or BT rg ET appended when there is no text object. The checks of
    // SetLineColor.
    void SetTextColor(const ColorSpace space, std::vector<double>& color);

    // ---- The line-ending shape of the callout ----
    // The shape in the active appearance stream; empty without one.
    PathUS GetLineEnding() const;
    // The shape /LE names, read from the operators after the first "s":
    // empty without an "s" or for /LE None; operators that do not fit the
    // shape are ERR_PDF_SYNTAX (what was read stays in path).
    void LoadLineEnding(const ADP::Content::Operators& operators, PathUS& path) const;
    // Appends the operators of the shape /LE names; a path whose elements
    // do not fit it is ERR_WRONG_FORMAT, a point that is not finite
    // ERR_WRONG_PARAM, and nothing is appended then. Nothing for /LE None.
    void SaveLineEnding(ADP::Content::Operators& operators, PathUS& path, bool fill);

private:
    double Margin() const;
    // The colour of the text /DA sets, black without one.
    ColorRGB TextColorOfDA() const;
    // The normal appearance form, after the checks of the colour setters.
    ADP::Stream_XObject_FormPtr NormalFormForChange() const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
