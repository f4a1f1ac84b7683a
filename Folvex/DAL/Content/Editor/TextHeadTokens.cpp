/*
 * Picks one of two token classes from a single flag and returns it through the common base
 * pointer, so callers handle a Token without needing either concrete class.
 */
#include "Folvex/DAL/Content/Editor/TextHeadTokens.h"

#include <boost/make_shared.hpp>

#include "Folvex/DAL/Content/Text/TextBlock.h"
#include "Folvex/DAL/Content/Text/TextToken.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

Token::Ptr MakeTextHeadToken(const Core::Ptr& core, const Content::Ptr& content, const Token::OpIt& head,
                             bool textBlocks)
{
    if (textBlocks)
        return boost::make_shared<TextBlock>(core, content, head);
    return boost::make_shared<TextToken>(core, content, head);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
