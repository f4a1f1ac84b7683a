// The token the content editor builds at a text head (a text-showing
// operator met while a font is known, outside Bates-number blocks): a text
// block when the document presents text as blocks, else a text token.
//
// This is the one place the token view learns about the text token classes.
#pragma once

#include "Folvex/DAL/Content/Tokens/Token.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The token over the text-showing operator at head. Its GetTokenLastOpIt
// tells the walk where to go on; failures of the constructor pass on.
Token::Ptr MakeTextHeadToken(const Core::Ptr& core, const Content::Ptr& content, const Token::OpIt& head,
                             bool textBlocks);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
