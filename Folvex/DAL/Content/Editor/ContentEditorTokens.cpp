// The token view: one walk over the operator list that tells which
// operators head a token.
#include <iterator>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/BatesNumbers.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Editor/TextHeadTokens.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;

// Token lists grow in steps of 100 entries.
template <class T>
void Append(std::vector<T>& list, T token)
{
    if (list.size() % 100 == 0)
        list.reserve(list.size() + 100);
    list.push_back(std::move(token));
}

// The state of a walk from the first operator: whether a font is known and
// how deep the walk is inside the marked content of a Bates number.
class Scan
{
public:
    explicit Scan(const Content& content) : m_Resources(content.GetResources())
    {
        if (!m_Resources.IsEmpty())
            m_Pin.reset(new ADP::Memory::AutoLockPtr(m_Resources));
    }

    // A null pointer in the list stops every walk.
    static const Operator& Checked(const Operator* op)
    {
        if (op == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        return *op;
    }

    // Takes note of what op changes of the state, before the heads are
    // tested.
    void Before(const Operator& op)
    {
        switch (op.m_Type) {
        case OperatorType_BT:
            m_InText = true;
            break;
        case OperatorType_ET:
            m_InText = false;
            break;
        case OperatorType_Tf:
            // Nothing forgets the font again: not ET, not Q.
            if (m_InText)
                m_FontKnown = true;
            break;
        case OperatorType_gs:
            if (GSHasFont(static_cast<const Operator_gs&>(op).m_Name))
                m_FontKnown = true;
            break;
        default:
            break;
        }
    }

    // Counts the marked-content nesting after the heads are tested.
    void After(const Operator& op) { m_Bates.Count(op); }

    bool IsTextHead(const Operator& op) const
    {
        return op.IsTextShowingOperator() && m_Bates.Get() == 0 && m_FontKnown;
    }

    // An inline image, or a Do naming an image XObject of the resources.
    bool IsImageHead(const Operator& op) const
    {
        if (op.m_Type == OperatorType_BI_ID_EI)
            return true;
        if (op.m_Type != OperatorType_Do || m_Resources.IsEmpty())
            return false;
        const auto& images = m_Resources->xObject.first;
        const auto found = images.find(static_cast<const Operator_Do&>(op).m_Name);
        // An entry without an object (a reference to nothing) names no image.
        return found != images.end() && !found->second.IsEmpty();
    }

    static bool IsVectorHead(const Operator& op) { return op.IsPathPaintingOperator(); }

    void EndBates() { m_Bates.Reset(); }

private:
    bool GSHasFont(const std::string& name) const
    {
        if (m_Resources.IsEmpty())
            return false;
        const auto& states = m_Resources->extGState.values;
        const auto found = states.find(name);
        if (found == states.end() || found->second.IsEmpty())
            return false;
        const ADP::Memory::AutoLockPtr pin(found->second);
        return !found->second->Font.IsEmpty();
    }

    ADP::Dictionary_ResourcePtr m_Resources;
    std::unique_ptr<ADP::Memory::AutoLockPtr> m_Pin;
    bool m_InText = false;
    bool m_FontKnown = false;
    BatesDepth m_Bates;
};

} // namespace

std::vector<Token::Ptr> ContentEditor::GetTokens() const
{
    std::vector<Token::Ptr> tokens;
    Content::Operators& ops = m_Content->GetOperators();
    const bool textBlocks = m_Core->GetOptions().textBlocks;
    Scan scan(*m_Content);
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
        const Operator& op = Scan::Checked(*it);
        scan.Before(op);
        Token::Ptr token;
        if (scan.IsTextHead(op)) {
            token = MakeTextHeadToken(m_Core, m_Content, it, textBlocks);
            scan.EndBates();
        } else if (scan.IsImageHead(op)) {
            token = boost::make_shared<ImageToken>(m_Core, m_Content, it);
        } else if (Scan::IsVectorHead(op)) {
            token = boost::make_shared<VectorToken>(m_Core, m_Content, it);
        }
        if (token) {
            // A text block spans lines: the walk goes on after its last.
            it = token->GetTokenLastOpIt();
            Append(tokens, std::move(token));
            continue;
        }
        scan.After(op);
    }
    return tokens;
}

namespace {

// The text heads as tokens of one class, each walk going on after the
// token's last operator.
template <class Text>
std::vector<boost::shared_ptr<Text>> TextHeads(const Core::Ptr& core, const Content::Ptr& content)
{
    std::vector<boost::shared_ptr<Text>> tokens;
    Content::Operators& ops = content->GetOperators();
    Scan scan(*content);
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
        const Operator& op = Scan::Checked(*it);
        scan.Before(op);
        if (scan.IsTextHead(op)) {
            boost::shared_ptr<Text> token = boost::make_shared<Text>(core, content, it);
            it = token->GetTokenLastOpIt();
            Append(tokens, std::move(token));
            scan.EndBates();
            continue;
        }
        scan.After(op);
    }
    return tokens;
}

} // namespace

std::vector<TextToken::Ptr> ContentEditor::GetTextTokens() const
{
    if (m_Core->GetOptions().textBlocks)
        return std::vector<TextToken::Ptr>();
    return TextHeads<TextToken>(m_Core, m_Content);
}

std::vector<TextBlock::Ptr> ContentEditor::GetTextBlocks() const
{
    if (!m_Core->GetOptions().textBlocks)
        return std::vector<TextBlock::Ptr>();
    return TextHeads<TextBlock>(m_Core, m_Content);
}

std::vector<ImageToken::Ptr> ContentEditor::GetImageTokens() const
{
    std::vector<ImageToken::Ptr> tokens;
    Content::Operators& ops = m_Content->GetOperators();
    const Scan scan(*m_Content);
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it)
        if (scan.IsImageHead(Scan::Checked(*it)))
            Append(tokens, boost::make_shared<ImageToken>(m_Core, m_Content, it));
    return tokens;
}

std::vector<VectorToken::Ptr> ContentEditor::GetVectorTokens() const
{
    std::vector<VectorToken::Ptr> tokens;
    Content::Operators& ops = m_Content->GetOperators();
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it)
        if (Scan::IsVectorHead(Scan::Checked(*it)))
            Append(tokens, boost::make_shared<VectorToken>(m_Core, m_Content, it));
    return tokens;
}

Content::OpIt ContentEditor::GetTokenInsertionPoint(const Token::Ptr& token) const
{
    Content::Operators& ops = m_Content->GetOperators();
    if (!token)
        return ops.end();
    const Token::Type type = token->GetType();
    if (type != Token::Type::Text && type != Token::Type::Vector && type != Token::Type::Image &&
        type != Token::Type::TextBlock)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(type));
    // Positions of another content's list never match.
    if (token->GetContent() != m_Content)
        return ops.end();
    const Content::OpIt at = token->GetOpIt();
    switch (type) {
    case Token::Type::Text:
    case Token::Type::TextBlock: {
        Scan scan(*m_Content);
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
            const Operator& op = Scan::Checked(*it);
            scan.Before(op);
            if (scan.IsTextHead(op)) {
                if (it == at)
                    return it;
                scan.EndBates();
                continue;
            }
            scan.After(op);
        }
        return ops.end();
    }
    case Token::Type::Vector:
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
            if (!Scan::IsVectorHead(Scan::Checked(*it)) || it != at)
                continue;
            // Erased operators inside the run do not end it: the path
            // goes in front of the whole run, never into it.
            Content::OpIt first = it;
            for (Content::OpIt back = it; back != ops.begin();) {
                --back;
                const Operator& before = Scan::Checked(*back);
                if (before.IsPathConstructionOperator() || before.IsClippingPathOperator())
                    first = back;
                else if (before.m_Type != OperatorType_Null)
                    break;
            }
            return first;
        }
        return ops.end();
    case Token::Type::Image: {
        const Scan scan(*m_Content);
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it)
            if (scan.IsImageHead(Scan::Checked(*it)) && it == at)
                return it;
        return ops.end();
    }
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(type));
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
