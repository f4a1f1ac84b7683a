// New text: an empty TJ that a caller inserted becomes text of its own
// font, size and place.
#include <cmath>
#include <memory>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextObject.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;

namespace {

// Whether the position lies between a BT and its ET.
bool InsideTextObject(const Content::Operators& ops, Token::OpIt it)
{
    while (it != ops.begin()) {
        --it;
        const OperatorType type = (*it)->m_Type;
        if (type == OperatorType_BT)
            return true;
        if (type == OperatorType_ET)
            return false;
    }
    return false;
}

} // namespace

void TextObject::StartNewText(Font::ConstPtr font, double size, const MatrixOC2US& matrix)
{
    if ((*m_Op)->m_Type != OperatorType_TJ)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>((*m_Op)->m_Type));
    if (!font)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (font->m_Core.get() != m_Core.get())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (!(size > 0.0) || !std::isfinite(size))
        FOLVEX_THROW(ERR_WRONG_PARAM, size);
    if (matrix.GetDeterminant() == 0.0 || !std::isfinite(matrix.GetDeterminant()))
        FOLVEX_THROW(ERR_WRONG_PARAM);

    const ADP::Dictionary_FontPtr handle =
        font->m_Font.IsEmpty() ? m_Core->AddStdFontResADP(font->m_StdFont) : font->m_Font;
    Content::Operators& ops = m_Content->GetOperators();
    // Before an image or a path the TJ lies outside any text object, where
    // text cannot be shown: it gets BT, Tf and ET of its own below.
    if (std::next(m_Op) != ops.end() && InsideTextObject(ops, m_Op)) {
        ExcludeOpFromLinePar(false);
        ResetPropertiesToDefaults();
        SetFont(font);
        SetFontSize(size);
        SetTransMtxF(matrix);
        return;
    }
    m_Content->InsertOperator(m_Op, std::unique_ptr<Operator>(new Operator_BT()));
    m_Content->InsertOperator(
        m_Op, std::unique_ptr<Operator>(new Operator_Tf(m_Content->AddResourceIfNotExists(handle), size)));
    m_Content->InsertOperator(std::next(m_Op), std::unique_ptr<Operator>(new Operator_ET()));
    ResetPropertiesToDefaults();
    SetTransMtxF(matrix);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
