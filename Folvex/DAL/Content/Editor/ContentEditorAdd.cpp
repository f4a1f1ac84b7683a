// Adding image and vector tokens: the new operators go in at the insertion
// point of the given token (on top of everything without one), and the
// token classes build the rest around a placeholder.

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Editor/Insertions.h"
#include "Folvex/DAL/Content/Vector/VectorOperators.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

ADP::Content::OperatorType Painting(FillMode mode, bool stroke)
{
    switch (mode) {
    case FillMode::None:
        return stroke ? ADP::Content::OperatorType_S : ADP::Content::OperatorType_n;
    case FillMode::NonZeroWinding:
        return stroke ? ADP::Content::OperatorType_B : ADP::Content::OperatorType_f;
    case FillMode::EvenOdd:
        return stroke ? ADP::Content::OperatorType_B_star : ADP::Content::OperatorType_f_star;
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(mode));
    }
}

} // namespace

ImageToken::Ptr ContentEditor::AddImageToken(const Token::Ptr& token, Image::ConstPtr image,
                                             const MatrixOC2US& matrix)
{
    CheckOwnToken(token, m_Core);
    if (!image)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (image->m_Core != m_Core)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (!IsPlaceable(matrix))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Content::OpIt at = GetTokenInsertionPoint(token);
    // A failed placement takes out the placeholder and whatever it put
    // around it, and puts back what it rewrote in place (the cm in force,
    // say).
    Content::Rollback rollback(*m_Content);
    const Content::OpIt placeholder = m_Content->InsertOperator(
        at, std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_Do()));
    const ImageToken::Ptr added = boost::make_shared<ImageToken>(m_Core, m_Content, placeholder, image, matrix);
    rollback.Commit();
    return added;
}

VectorToken::Ptr ContentEditor::AddVectorToken(const Token::Ptr& token, const PathOC& path, FillMode mode,
                                               bool stroke, const MatrixOC2US& matrix)
{
    CheckOwnToken(token, m_Core);
    if (!IsPlaceable(matrix))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Content::OpIt at = GetTokenInsertionPoint(token);
    const ADP::Content::OperatorType type = Painting(mode, stroke);
    // A failure takes out what went in and puts back the colour, line-style
    // and cm operators the defaults rewrote in place.
    Content::Rollback rollback(*m_Content);
    const Content::OpIt painting = m_Content->InsertOperator(at, VectorOps::NewPainting(type));
    const VectorToken::Ptr added =
        boost::make_shared<VectorToken>(m_Core, m_Content, painting, path, mode, stroke, matrix);
    rollback.Commit();
    return added;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
