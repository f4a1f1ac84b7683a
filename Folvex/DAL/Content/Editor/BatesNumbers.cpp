// The page's Bates number: found, added on top of the page and deleted by
// its marked-content section.
#include "Folvex/DAL/Content/Editor/BatesNumbers.h"

#include <iterator>
#include <memory>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Editor/Insertions.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;

const char* const kBatesNumberTag = "Folvex::BatesNumber";

BatesDepth::Step BatesDepth::Count(const Operator& op)
{
    switch (op.m_Type) {
    case OperatorType_BMC:
        if (m_Depth > 0) {
            ++m_Depth;
        } else if (static_cast<const Operator_BMC&>(op).m_Tag == kBatesNumberTag) {
            m_Depth = 1;
            return Opened;
        }
        return Other;
    case OperatorType_BDC:
        // Its EMC closes it, not the section around it.
        if (m_Depth > 0)
            ++m_Depth;
        return Other;
    case OperatorType_EMC:
        if (m_Depth == 0)
            return Other;
        return --m_Depth == 0 ? Closed : Other;
    default:
        return Other;
    }
}

namespace {

const Operator& Checked(const Operator* op)
{
    if (op == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return *op;
}

std::unique_ptr<Operator> New(Operator* op)
{
    return std::unique_ptr<Operator>(op);
}

} // namespace

TextToken::Ptr ContentEditor::AddBatesNumberToken(Font::ConstPtr font, double size, const MatrixOC2US& matrix)
{
    CheckNewText(m_Core, Token::Ptr(), font, size, matrix);
    Content::Operators& ops = m_Content->GetOperators();
    // The page's own content starts from the initial state, and so does the
    // number behind it.
    InsertedOperators front(*m_Content, ops.begin());
    InsertedOperators back(*m_Content, ops.end());
    try {
        m_Content->InsertOperator(ops.begin(), New(new Operator_q()));
        m_Content->InsertOperator(ops.end(), New(new Operator_Q()));
        m_Content->InsertOperator(ops.end(), New(new Operator_q()));
        m_Content->InsertOperator(ops.end(), New(new Operator_BMC(kBatesNumberTag)));
        const Content::OpIt tj = m_Content->InsertOperator(ops.end(), New(new Operator_TJ()));
        const TextToken::Ptr token = boost::make_shared<TextToken>(m_Core, m_Content, tj, font, size, matrix);
        m_Content->InsertOperator(ops.end(), New(new Operator_EMC()));
        m_Content->InsertOperator(ops.end(), New(new Operator_Q()));
        return token;
    } catch (...) {
        back.Erase();
        front.Erase();
        throw;
    }
}

TextToken::Ptr ContentEditor::GetBatesNumberToken() const
{
    Content::Operators& ops = m_Content->GetOperators();
    BatesDepth depth;
    TextToken::Ptr found;
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
        const Operator& op = Checked(*it);
        if (depth.Get() > 0 && op.IsTextShowingOperator()) {
            found = boost::make_shared<TextToken>(m_Core, m_Content, it);
            it = found->GetTokenLastOpIt();
            continue;
        }
        depth.Count(op);
    }
    return depth.Get() == 0 ? found : TextToken::Ptr();
}

void ContentEditor::DeleteBatesNumberToken()
{
    Content::Operators& ops = m_Content->GetOperators();
    BatesDepth depth;
    // The last section that both opens and closes: an opening that is never
    // closed pairs with no end.
    Content::OpIt open = ops.end(), start = ops.end(), end = ops.end();
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
        switch (depth.Count(Checked(*it))) {
        case BatesDepth::Opened:
            open = it;
            break;
        case BatesDepth::Closed:
            start = open;
            end = it;
            break;
        default:
            break;
        }
    }
    if (start == ops.end())
        return;
    // The q and Q are taken only when they stand right beside the section;
    // an erased operator in between keeps them (an empty q Q pair is left).
    if (start != ops.begin() && std::next(end) != ops.end() &&
        Checked(*std::prev(start)).m_Type == OperatorType_q && Checked(*std::next(end)).m_Type == OperatorType_Q) {
        --start;
        ++end;
    }
    for (Content::OpIt it = start;; ++it) {
        if ((*it)->m_Type != OperatorType_Null)
            m_Content->EraseOperator(it);
        if (it == end)
            break;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
