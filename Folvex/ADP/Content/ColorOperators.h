// The colour operators CS cs SC sc SCN scn G g RG rg K k and the shading
// operator sh. Each pair has a stroking class (upper-case keyword) and a
// non-stroking one (lower-case keyword) that differ only in keyword and type
// code, so each pair is one template. Every class has a default constructor,
// a value constructor, a parse constructor from one untyped operator (the
// check order of Operands.h) and SaveSerialize. Colour components are kept as
// read; no range is enforced. CS, cs, SC and sc need PDF 1.1, SCN and scn PDF
// 1.2 when reading strictly; the others have no minimum version.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// "CS", "cs": selects the colour space, named without the solidus: a family
// such as DeviceRGB or Pattern, or a key of the ColorSpace resources.
template <OperatorType Type>
class ColorSpaceOperator : public Operator
{
public:
    std::string m_ColorSpace;

    ColorSpaceOperator() : Operator(Type) {}
    explicit ColorSpaceOperator(const std::string& colorSpace);
    ColorSpaceOperator(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // A NUL byte in the name cannot be written: ERR_WRONG_PARAM.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

typedef ColorSpaceOperator<OperatorType_CS> Operator_CS;
typedef ColorSpaceOperator<OperatorType_cs> Operator_cs;

// "SC", "sc": the components of a colour in the current colour space. Only
// the first m_ComponentCount slots are used; the count is 1, 3 or 4, the
// only counts that these operators may carry in a stream.
template <OperatorType Type>
class ColorComponentsOperator : public Operator
{
public:
    // 0 until set: an operator without components cannot be written.
    std::uint8_t m_ComponentCount = 0;
    std::array<double, 4> m_Components = {{0.0, 0.0, 0.0, 0.0}};

    ColorComponentsOperator() : Operator(Type) {}
    // Takes the count and the components from the vector. Any count other
    // than 1, 3 or 4 throws ERR_WRONG_PARAM with the count as data item: the
    // operator could not be read back once written.
    explicit ColorComponentsOperator(const std::vector<double>& components);
    // One, three or four numbers.
    ColorComponentsOperator(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // Writes the used components in slot order. A count other than 1, 3 or 4
    // (set directly) throws ERR_WRONG_PARAM with the count as data item.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

typedef ColorComponentsOperator<OperatorType_SC> Operator_SC;
typedef ColorComponentsOperator<OperatorType_sc> Operator_sc;

// "SCN", "scn": any number of components and, last, optionally the name of a
// pattern in the Pattern resources (empty when there is none). A lone
// pattern name is valid.
template <OperatorType Type>
class PatternColorOperator : public Operator
{
public:
    std::vector<double> m_Components;
    std::string m_Pattern;

    PatternColorOperator() : Operator(Type) {}
    PatternColorOperator(const std::vector<double>& components, const std::string& pattern);
    // At least one operand: numbers, then at most one name as the last one.
    PatternColorOperator(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // The components, then the pattern as a name when it is not empty, or
    // when there are no components (the operator needs an operand). A NUL
    // byte in the pattern cannot be written: ERR_WRONG_PARAM.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

typedef PatternColorOperator<OperatorType_SCN> Operator_SCN;
typedef PatternColorOperator<OperatorType_scn> Operator_scn;

// "G", "g": selects DeviceGray and sets the gray level.
template <OperatorType Type>
class GrayOperator : public Operator
{
public:
    double m_Gray = 0.0;

    GrayOperator() : Operator(Type) {}
    explicit GrayOperator(double gray);
    GrayOperator(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

typedef GrayOperator<OperatorType_G> Operator_G;
typedef GrayOperator<OperatorType_g> Operator_g;

// "RG", "rg": selects DeviceRGB and sets the colour.
template <OperatorType Type>
class RGBOperator : public Operator
{
public:
    double m_Red = 0.0;
    double m_Green = 0.0;
    double m_Blue = 0.0;

    RGBOperator() : Operator(Type) {}
    RGBOperator(double red, double green, double blue);
    RGBOperator(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

typedef RGBOperator<OperatorType_RG> Operator_RG;
typedef RGBOperator<OperatorType_rg> Operator_rg;

// "K", "k": selects DeviceCMYK and sets the colour.
template <OperatorType Type>
class CMYKOperator : public Operator
{
public:
    double m_Cyan = 0.0;
    double m_Magenta = 0.0;
    double m_Yellow = 0.0;
    double m_Black = 0.0;

    CMYKOperator() : Operator(Type) {}
    CMYKOperator(double cyan, double magenta, double yellow, double black);
    CMYKOperator(const COS::Content::Operator& op, PDFVersion version, bool strict);
    void SaveSerialize(COS::Content::Operator& out) const override;
};

typedef CMYKOperator<OperatorType_K> Operator_K;
typedef CMYKOperator<OperatorType_k> Operator_k;

// "sh": paints a shading of the Shading resources, named without the
// solidus. It paints without a current path, so it is no drawing operator.
class Operator_sh : public Operator
{
public:
    std::string m_Shading;

    Operator_sh() : Operator(OperatorType_sh) {}
    explicit Operator_sh(const std::string& shading);
    Operator_sh(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // A NUL byte in the name cannot be written: ERR_WRONG_PARAM.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// The templates are instantiated for these type codes only, in
// ColorOperators.cpp.
extern template class ColorSpaceOperator<OperatorType_CS>;
extern template class ColorSpaceOperator<OperatorType_cs>;
extern template class ColorComponentsOperator<OperatorType_SC>;
extern template class ColorComponentsOperator<OperatorType_sc>;
extern template class PatternColorOperator<OperatorType_SCN>;
extern template class PatternColorOperator<OperatorType_scn>;
extern template class GrayOperator<OperatorType_G>;
extern template class GrayOperator<OperatorType_g>;
extern template class RGBOperator<OperatorType_RG>;
extern template class RGBOperator<OperatorType_rg>;
extern template class CMYKOperator<OperatorType_K>;
extern template class CMYKOperator<OperatorType_k>;

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
