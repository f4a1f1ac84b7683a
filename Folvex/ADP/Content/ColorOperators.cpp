/*
 * Converts the colour and shading operators between their typed classes and the untyped form of
 * keyword and operands. Parse constructors check the keyword, then the operand count, then the
 * minimum version where there is one, and last the kind of each operand, so an operator with
 * several faults reports the earliest. SaveSerialize starts the target with the keyword and
 * appends the operands in the order they are read. Both classes of a pair share one template body
 * and take their keyword from the type code.
 */
#include "Folvex/ADP/Content/ColorOperators.h"

#include "Folvex/ADP/Content/Operands.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

namespace {

// The counts that SC and sc may carry in a stream (gray, RGB, CMYK and the
// other one-, three- and four-component spaces).
bool IsComponentCount(std::size_t count)
{
    return count == 1 || count == 3 || count == 4;
}

} // namespace

// CS cs ------------------------------------------------------------------------

template <OperatorType Type>
ColorSpaceOperator<Type>::ColorSpaceOperator(const std::string& colorSpace)
    : Operator(Type)
    , m_ColorSpace(colorSpace)
{
}

// Check settles keyword and count before the version is looked at, and Name comes last. So
// (DeviceRGB) CS read strictly as PDF 1.0 fails on the version, and as PDF 1.1 on the string
// operand.
template <OperatorType Type>
ColorSpaceOperator<Type>::ColorSpaceOperator(const COS::Content::Operator& op, PDFVersion version,
                                             bool strict)
    : Operator(Type)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    reader.Check(GetKeyword(Type), 1);
    reader.CheckVersion(version, strict, PDF_1_1);
    m_ColorSpace = reader.Name(0);
}

template <OperatorType Type>
void ColorSpaceOperator<Type>::SaveSerialize(COS::Content::Operator& out) const
{
    // Must come first: it drops what out held before, so an operand appended earlier would be
    // lost.
    BeginOperator(out, GetKeyword(Type));
    AppendName(out, m_ColorSpace);
}

// SC sc ------------------------------------------------------------------------

template <OperatorType Type>
ColorComponentsOperator<Type>::ColorComponentsOperator(const std::vector<double>& components)
    : Operator(Type)
{
    if (!IsComponentCount(components.size()))
        FOLVEX_THROW(ERR_WRONG_PARAM, components.size());
    // Fits the four slots only because the check above lets nothing but 1, 3 or 4 through; a
    // vector of five would otherwise be copied past the end of m_Components.
    m_ComponentCount = static_cast<std::uint8_t>(components.size());
    for (std::size_t i = 0; i < components.size(); ++i)
        m_Components[i] = components[i];
}

template <OperatorType Type>
ColorComponentsOperator<Type>::ColorComponentsOperator(const COS::Content::Operator& op,
                                                       PDFVersion version, bool strict)
    : Operator(Type)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    // The keyword is checked alone, as Check takes one exact count and these operators allow
    // three: 1 2 sc fails on its count, 1 2 3 sc goes on to the version.
    reader.CheckKeyword(GetKeyword(Type));
    if (!IsComponentCount(reader.Count()))
        reader.Fail(ERR_PDF_SYNTAX);
    reader.CheckVersion(version, strict, PDF_1_1);
    m_ComponentCount = static_cast<std::uint8_t>(reader.Count());
    for (std::size_t i = 0; i < m_ComponentCount; ++i)
        m_Components[i] = reader.Number(i);
}

// Writes only the used slots: with slots 1, 2, 3 and the count set to 1, the result is 1 sc. The
// cast in the error passes the count as a number, since std::uint8_t is usually a character type.
template <OperatorType Type>
void ColorComponentsOperator<Type>::SaveSerialize(COS::Content::Operator& out) const
{
    // The member is public: a count set by hand must neither reach past the
    // slots nor give an operator that no reader accepts.
    if (!IsComponentCount(m_ComponentCount))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned int>(m_ComponentCount));
    BeginOperator(out, GetKeyword(Type));
    for (std::size_t i = 0; i < m_ComponentCount; ++i)
        AppendNumber(out, m_Components[i]);
}

// SCN scn ----------------------------------------------------------------------

template <OperatorType Type>
PatternColorOperator<Type>::PatternColorOperator(const std::vector<double>& components,
                                                 const std::string& pattern)
    : Operator(Type)
    , m_Components(components)
    , m_Pattern(pattern)
{
}

template <OperatorType Type>
PatternColorOperator<Type>::PatternColorOperator(const COS::Content::Operator& op,
                                                 PDFVersion version, bool strict)
    : Operator(Type)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    reader.CheckKeyword(GetKeyword(Type));
    const std::size_t count = reader.Count();
    if (count == 0)
        reader.Fail(ERR_PDF_SYNTAX);
    reader.CheckVersion(version, strict, PDF_1_2);
    // The operands are already in memory, so their count is a safe
    // reservation.
    m_Components.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const COS::ObjectPtr& operand = op.operands[i];
        // A name is the pattern only in the last place. In 0.5 /P1 scn, operand 0 goes to
        // m_Components and operand 1, where i + 1 equals the count 2, to m_Pattern. In /P1 0.5 scn
        // the name stands at i = 0, so Number(0) is asked for it and throws the syntax error.
        if (operand && operand->kind == COS::Object::Type::Name && i + 1 == count)
            m_Pattern = operand->valueText;
        else
            m_Components.push_back(reader.Number(i));
    }
}

template <OperatorType Type>
void PatternColorOperator<Type>::SaveSerialize(COS::Content::Operator& out) const
{
    BeginOperator(out, GetKeyword(Type));
    for (double component : m_Components)
        AppendNumber(out, component);
    // Without components the pattern is written even when empty: the
    // operator needs at least one operand to be read again.
    if (!m_Pattern.empty() || m_Components.empty())
        AppendName(out, m_Pattern);
}

// G g RG rg K k ----------------------------------------------------------------

template <OperatorType Type>
GrayOperator<Type>::GrayOperator(double gray)
    : Operator(Type)
    , m_Gray(gray)
{
}

// Version and strictness go unused, but the signature stays that of the other classes, so
// templates can build any of them with the same arguments.
template <OperatorType Type>
GrayOperator<Type>::GrayOperator(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(Type)
{
    // The list of member pointers sets both how many operands are required and where each number
    // goes, so 1 2 g is refused.
    ReadNumbers(op, __PRETTY_FUNCTION__, Type, {&m_Gray});
}

template <OperatorType Type>
void GrayOperator<Type>::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, Type, {m_Gray});
}

template <OperatorType Type>
RGBOperator<Type>::RGBOperator(double red, double green, double blue)
    : Operator(Type)
    , m_Red(red)
    , m_Green(green)
    , m_Blue(blue)
{
}

template <OperatorType Type>
RGBOperator<Type>::RGBOperator(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(Type)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, Type, {&m_Red, &m_Green, &m_Blue});
}

template <OperatorType Type>
void RGBOperator<Type>::SaveSerialize(COS::Content::Operator& out) const
{
    // Same order as in the parse constructor; two values swapped would read back without an error,
    // but as another colour.
    WriteNumbers(out, Type, {m_Red, m_Green, m_Blue});
}

template <OperatorType Type>
CMYKOperator<Type>::CMYKOperator(double cyan, double magenta, double yellow, double black)
    : Operator(Type)
    , m_Cyan(cyan)
    , m_Magenta(magenta)
    , m_Yellow(yellow)
    , m_Black(black)
{
}

template <OperatorType Type>
CMYKOperator<Type>::CMYKOperator(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(Type)
{
    ReadNumbers(op, __PRETTY_FUNCTION__, Type, {&m_Cyan, &m_Magenta, &m_Yellow, &m_Black});
}

template <OperatorType Type>
void CMYKOperator<Type>::SaveSerialize(COS::Content::Operator& out) const
{
    WriteNumbers(out, Type, {m_Cyan, m_Magenta, m_Yellow, m_Black});
}

// sh ---------------------------------------------------------------------------

Operator_sh::Operator_sh(const std::string& shading)
    : Operator(OperatorType_sh)
    , m_Shading(shading)
{
}

Operator_sh::Operator_sh(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_sh)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    reader.Check("sh", 1);
    m_Shading = reader.Name(0);
}

void Operator_sh::SaveSerialize(COS::Content::Operator& out) const
{
    BeginOperator(out, "sh");
    AppendName(out, m_Shading);
}

// The member bodies are visible only in this file, so a type code without a line here leaves its
// users with no definition at link time. The list must match the extern one in the header.
template class ColorSpaceOperator<OperatorType_CS>;
template class ColorSpaceOperator<OperatorType_cs>;
template class ColorComponentsOperator<OperatorType_SC>;
template class ColorComponentsOperator<OperatorType_sc>;
template class PatternColorOperator<OperatorType_SCN>;
template class PatternColorOperator<OperatorType_scn>;
template class GrayOperator<OperatorType_G>;
template class GrayOperator<OperatorType_g>;
template class RGBOperator<OperatorType_RG>;
template class RGBOperator<OperatorType_rg>;
template class CMYKOperator<OperatorType_K>;
template class CMYKOperator<OperatorType_k>;

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
