// The base of the tokens whose drawing is stroked, filled or used as a clip:
// painted paths and text. It adds the graphics-state properties such drawing
// uses, the line style (PathTokenLineStyle.cpp) and the stroke and fill
// colours (PathTokenColors.cpp), and declares the paint modes its
// subclasses implement.
//
// Nothing is stored: a getter finds the operator that sets the value in
// effect at the token by walking back through the operator list, and reads
// it, from an ExtGState, or takes the initial value of the graphics state.
// A setter changes what the token draws and nothing else: it replaces the
// setting operator when no other operator can see the change, else inserts
// a setting operator in front of the token; and it restores the old value
// right after the token when a later operator still reads it.
#pragma once

#include <utility>
#include <vector>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/DAL/Content/Tokens/LineStyle.h"
#include "Folvex/DAL/Content/Tokens/Token.h"
#include "Folvex/DAL/Core/FillMode.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class PathToken : public Token
{
public:
    // The identity transformation, black stroke and fill in the library's
    // default RGB space, width 1, butt caps, miter joins, miter limit 10 and
    // a solid line.
    void ResetPropertiesToDefaults() override;

    // ---- Paint modes, by the subclasses ----
    virtual bool GetStrokeMode() const = 0;
    virtual void SetStrokeMode(bool stroke) = 0;
    // The stroke colour in effect converted into space; setting it writes it
    // (a wrong number of components is ERR_WRONG_PARAM).
    virtual std::vector<double> GetStrokeColor(ColorSpace space) const;
    virtual void SetStrokeColor(ColorSpace space, const std::vector<double>& components);
    virtual FillMode GetFillMode() const = 0;
    virtual void SetFillMode(FillMode mode) = 0;
    virtual std::vector<double> GetFillColor(ColorSpace space) const;
    virtual void SetFillColor(ColorSpace space, const std::vector<double>& components);
    virtual FillMode GetClipMode() const = 0;
    virtual void SetClipMode(FillMode mode) = 0;

    // ---- Line style ----
    // The value in effect at the token; the locating forms also set where
    // to the operator it comes from (its own operator, or a gs), or the end
    // of the list when the initial value applies. A gs whose ExtGState lacks
    // the entry is ERR_INCONSISTENCY; a gs without resources
    // ERR_PDF_STRUCTURE.
    double GetLineWidth() const;
    double GetLineWidth(OpIt& where) const;
    // A width below 0 (or not finite) is ERR_OUT_OF_RANGE.
    void SetLineWidth(double width);
    // A value of 3 or more found in the content is ERR_INCONSISTENCY.
    LineCapStyle GetLineCap() const;
    ADP::Content::Operator_J::LineCapStyle GetLineCap(OpIt& where) const;
    // 3 or more is ERR_WRONG_PARAM carrying the value.
    void SetLineCap(LineCapStyle cap);
    LineJoinStyle GetLineJoin() const;
    ADP::Content::Operator_j::LineJoinStyle GetLineJoin(OpIt& where) const;
    void SetLineJoin(LineJoinStyle join);
    double GetMiterLimit() const;
    double GetMiterLimit(OpIt& where) const;
    // Below 0 (or not finite) is ERR_OUT_OF_RANGE.
    void SetMiterLimit(double limit);
    LineDashPattern GetLineDashPattern() const;
    // An ExtGState D entry without its array or phase is ERR_PDF_SYNTAX.
    std::pair<std::vector<double>, double> GetLineDashPattern(OpIt& where) const;
    // A dash or gap of 0 or less, or a number that is not finite, is
    // ERR_WRONG_PARAM.
    void SetLineDashPattern(const LineDashPattern& pattern);

    // ---- Colours, located (PathTokenColors.cpp) ----
    // The colour space in effect and the colour's components in it, with
    // the operators that set each (the end of the list when none does).
    ADP::ColorSpacePtr GetStrokeColor(OpIt& spaceAt, OpIt& colourAt, std::vector<double>& components) const;
    ADP::ColorSpacePtr GetFillColor(OpIt& spaceAt, OpIt& colourAt, std::vector<double>& components) const;
    // The undercolour-removal and black-generation functions in effect
    // (empty for none), and the gs they come from.
    ADP::FunctionPtr GetUCR(OpIt& where) const;
    ADP::FunctionPtr GetBG(OpIt& where) const;

protected:
    PathToken(Type type, Core::Ptr core, Content::Ptr content, const OpIt& principal);

    // Where the backward searches start: the operator before the principal
    // one, or the end of the list when the token comes first (then nothing
    // sets anything and the initial values apply).
    OpIt SearchStart() const;

private:
    // The shared steps of the five setters: locate the old value, replace
    // or insert the new operator, and restore the old value after the token.
    template <class Value, class Locate, class Make>
    void SetLineStyleValue(GSParameter bit, ADP::Content::OperatorType type, const Value& value, Locate locate,
                           Make make);

    template <bool Stroke>
    ADP::ColorSpacePtr LocateColor(OpIt& spaceAt, OpIt& colourAt, std::vector<double>& components) const;
    template <bool Stroke>
    std::vector<double> ReadColor(ColorSpace space) const;
    template <bool Stroke>
    void WriteColor(ColorSpace space, const std::vector<double>& components);
    ADP::FunctionPtr FindColorFunction(OpIt& where, bool undercolorRemoval) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
