// Adding text: an empty TJ goes in at the insertion point of the given token
// (on top of everything without one), and the text classes make it text of
// the font, size and matrix around it.
#include <memory>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Editor/Insertions.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The new text of both kinds: the TJ at the insertion point, and the token
// made over it; a failure takes out all that went in there. Before the text
// of a text token or block the TJ goes inside that text object; when apart
// is set, a Tf restating the font in effect there follows it, so that the
// new block does not run on into the lines of the one it was put beneath
// (a block spans every TJ and line move that follow it).
template <class Text>
boost::shared_ptr<Text> AddText(Core::Ptr core, Content::Ptr content, const Token::Ptr& token, Content::OpIt at,
                                Font::ConstPtr font, double size, const MatrixOC2US& matrix, bool apart)
{
    InsertedOperators inserted(*content, at);
    try {
        const Content::OpIt tj =
            content->InsertOperator(at, std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_TJ()));
        const auto text = boost::dynamic_pointer_cast<TextObject>(token);
        if (apart && text && at != content->GetOperators().end() && (*at)->IsTextShowingOperator()) {
            const TextObject::Tffs tffs = text->GetTffs(at);
            content->InsertOperator(at, std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_Tf(
                                            content->AddResourceIfNotExists(tffs.first), tffs.second)));
        }
        return boost::make_shared<Text>(core, content, tj, font, size, matrix);
    } catch (...) {
        inserted.Erase();
        throw;
    }
}

} // namespace

TextToken::Ptr ContentEditor::AddTextToken(const Token::Ptr& token, Font::ConstPtr font, double size,
                                           const MatrixOC2US& matrix)
{
    CheckNewText(m_Core, token, font, size, matrix);
    if (m_Core->GetOptions().textBlocks)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return AddText<TextToken>(m_Core, m_Content, token, GetTokenInsertionPoint(token), font, size, matrix, false);
}

TextBlock::Ptr ContentEditor::AddTextBlock(const Token::Ptr& token, Font::ConstPtr font, double size,
                                           const MatrixOC2US& matrix)
{
    CheckNewText(m_Core, token, font, size, matrix);
    if (!m_Core->GetOptions().textBlocks)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return AddText<TextBlock>(m_Core, m_Content, token, GetTokenInsertionPoint(token), font, size, matrix, true);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
