#include "Folvex/DAL/Content/Editor/TextHeadTokens.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Token::Ptr MakeTextHeadToken(const Core::Ptr&, const Content::Ptr&, const Token::OpIt&, bool)
{
    return Token::Ptr();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
