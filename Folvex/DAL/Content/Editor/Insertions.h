// What the adding operations of the content editor share: the checks of
// their arguments, and taking out again what a failed addition put in.
#pragma once

#include <cmath>
#include <iterator>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/Tokens/Token.h"
#include "Folvex/DAL/Fonts/Font.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// A matrix new content can be placed with: invertible, and finite too, as a
// determinant that is not a number would write such numbers into the content.
inline bool IsPlaceable(const MatrixOC2US& m)
{
    return std::isfinite(m.GetA()) && std::isfinite(m.GetB()) && std::isfinite(m.GetC()) &&
           std::isfinite(m.GetD()) && std::isfinite(m.GetE()) && std::isfinite(m.GetF()) &&
           m.GetA() * m.GetD() - m.GetB() * m.GetC() != 0.0;
}

// A token given to place new content by must be of the editor's document.
inline void CheckOwnToken(const Token::Ptr& token, const Core::Ptr& core)
{
    if (token && token->GetCore() != core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// The checks of every addition of text, in their order: the token, the
// font (given, of the document), the size (above 0) and the matrix.
inline void CheckNewText(const Core::Ptr& core, const Token::Ptr& token, const Font::ConstPtr& font, double size,
                         const MatrixOC2US& matrix)
{
    CheckOwnToken(token, core);
    if (!font)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (font->m_Core != core)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (!(size > 0.0) || !std::isfinite(size))
        FOLVEX_THROW(ERR_WRONG_PARAM, size);
    // Finite entries can still multiply past the range of a double: the new
    // token's own checks refuse such a determinant, so it is refused here,
    // before anything is inserted.
    if (!IsPlaceable(matrix) || !std::isfinite(matrix.GetDeterminant()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// The operators inserted at one position from now on. List nodes are never
// removed, so every operator between the neighbours the position has now is
// one that was inserted there.
class InsertedOperators
{
public:
    InsertedOperators(Content& content, Content::OpIt at)
        : m_Content(content), m_At(at), m_First(at == content.GetOperators().begin()),
          m_Before(m_First ? at : std::prev(at))
    {
    }

    // Erases them (those already erased stay so).
    void Erase()
    {
        Content::Operators& ops = m_Content.GetOperators();
        for (Content::OpIt it = m_First ? ops.begin() : std::next(m_Before); it != m_At; ++it)
            if ((*it)->m_Type != ADP::Content::OperatorType_Null)
                m_Content.EraseOperator(it);
    }

private:
    Content& m_Content;
    Content::OpIt m_At;
    bool m_First;
    Content::OpIt m_Before;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
