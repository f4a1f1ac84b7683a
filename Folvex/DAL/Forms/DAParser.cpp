/*
 * Turns a default-appearance string into a font name, a size and a fill colour by running it
 * through the content-stream reader. Constructing the parser reads the whole text: the reader
 * hands each operator to Consume, which keeps its typed form in m_Operators. Parse then searches
 * that list, so it must run before the getters are of use; until then they return Helv, 0 and a
 * single component of 0.
 */
#include "Folvex/DAL/Forms/DAParser.h"

#include <memory>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/COS/Content/ContentReader.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

DAParser::DAParser(Core::Ptr core, const std::string& text) : m_Core(core)
{
    if (!core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    COS::Content::Reader reader(boost::make_shared<IO::ConstStringBuffer>(text),
                                core->m_Document.GetFormat().version, false);
    // Calls back into Consume while this object is still being constructed. The members are ready
    // by then, but an override in a derived class would not run.
    reader.Enumerate(*this);
}

bool DAParser::Consume(const COS::Content::Operator& op)
{
    std::vector<std::unique_ptr<ADP::Content::Operator>> typed;
    ADP::Content::Operator::Create(op, m_Core->m_Document.GetFormat().version, false, typed);
    if (typed.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const auto& one : typed)
        if (!one)
            FOLVEX_THROW(ERR_WRONG_PARAM);
    // Added only after every entry was checked, so a refused operator leaves nothing in the list.
    for (auto& one : typed)
        m_Operators.ConsumeOwned(one);
    return true;
}

void DAParser::Parse()
{
    bool font = false;
    bool color = false;
    // Walks backwards because the last setting wins. For "1 0 0 rg /F1 9 Tf 0 g" it takes {0} from
    // g, then F1 and 9 from Tf, and stops before rg.
    for (auto at = m_Operators.rbegin(); at != m_Operators.rend() && !(font && color); ++at) {
        const ADP::Content::Operator* op = *at;
        switch (op->m_Type) {
        case ADP::Content::OperatorType_Tf:
            if (!font) {
                const auto& tf = static_cast<const ADP::Content::Operator_Tf&>(*op);
                m_FontName = tf.m_FontName;
                m_FontSize = tf.m_FontSize;
                font = true;
            }
            break;
        case ADP::Content::OperatorType_g:
            if (!color) {
                m_Color = {static_cast<const ADP::Content::Operator_g&>(*op).m_Gray};
                color = true;
            }
            break;
        case ADP::Content::OperatorType_rg:
            if (!color) {
                const auto& rg = static_cast<const ADP::Content::Operator_rg&>(*op);
                m_Color = {rg.m_Red, rg.m_Green, rg.m_Blue};
                color = true;
            }
            break;
        case ADP::Content::OperatorType_k:
            if (!color) {
                const auto& k = static_cast<const ADP::Content::Operator_k&>(*op);
                m_Color = {k.m_Cyan, k.m_Magenta, k.m_Yellow, k.m_Black};
                color = true;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
