// Compacting a text block's TJ operators line by line, to a fixed point.
#include <iterator>
#include <memory>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextBlock.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;
typedef Operator_TJ::Item Item;

namespace {

// One pass over the items: zeros and empty strings out, neighbours of a
// kind merged. Whether anything changed.
bool CompactItems(Content& content, Token::OpIt it)
{
    std::vector<Item>& items = static_cast<Operator_TJ*>(*it)->m_Items;
    bool changed = false;
    const auto change = [&] {
        if (!changed)
            content.BackupOperator(it, Content::Modify);
        changed = true;
    };
    for (std::size_t j = 0; j < items.size();) {
        const bool drop = items[j].m_IsAdjustment ? items[j].m_AdjTS == 0.0 : items[j].m_Str.empty();
        if (!drop) {
            ++j;
            continue;
        }
        change();
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
    }
    for (std::size_t j = 1; j < items.size();) {
        if (items[j].m_IsAdjustment != items[j - 1].m_IsAdjustment) {
            ++j;
            continue;
        }
        change();
        if (items[j].m_IsAdjustment)
            items[j - 1].m_AdjTS += items[j].m_AdjTS;
        else
            items[j - 1].m_Str += items[j].m_Str;
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
    }
    return changed;
}

} // namespace

void TextBlock::OptimizeOps()
{
    const std::vector<std::vector<OpIt>> lines = GetOpIts().first;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (lines[l].empty())
            continue;
        const OpIt first = lines[l].front();
        const OpIt last = lines[l].back();
        const bool lastLine = l + 1 == lines.size();
        for (OpIt it = first;; ++it) {
            if (*it == nullptr)
                FOLVEX_THROW(ERR_WRONG_PARAM);
            if ((*it)->m_Type == OperatorType_TJ)
                while (CompactItems(*m_Content, it)) {
                }
            if (it == last)
                break;
        }
        for (bool changed = true; changed;) {
            changed = false;
            // Empty TJs go, but the block's first and its last.
            for (OpIt it = first;; ++it) {
                if (*it == nullptr)
                    FOLVEX_THROW(ERR_WRONG_PARAM);
                const bool keep = it == m_Op || (lastLine && it == last);
                if ((*it)->m_Type == OperatorType_TJ && !keep &&
                    static_cast<const Operator_TJ*>(*it)->m_Items.empty()) {
                    m_Content->EraseOperator(it);
                    changed = true;
                }
                if (it == last)
                    break;
            }
            // A TJ takes in the items of a TJ that directly follows it.
            for (OpIt it = first; it != last; ++it) {
                if ((*it)->m_Type != OperatorType_TJ)
                    continue;
                OpIt next = std::next(it);
                while (next != last && (*next)->m_Type == OperatorType_Null)
                    ++next;
                if ((*next)->m_Type != OperatorType_TJ)
                    continue;
                m_Content->BackupOperator(it, Content::Modify);
                std::vector<Item>& items = static_cast<Operator_TJ*>(*it)->m_Items;
                const std::vector<Item>& more = static_cast<const Operator_TJ*>(*next)->m_Items;
                items.insert(items.end(), more.begin(), more.end());
                m_Content->EraseOperator(next);
                // The joint may put two strings side by side.
                while (CompactItems(*m_Content, it)) {
                }
                changed = true;
            }
            // Adjustments at the end of a line that another follows move
            // nothing anyone sees.
            if (!lastLine)
                for (OpIt it = last;; --it) {
                    if (*it == nullptr)
                        FOLVEX_THROW(ERR_INCONSISTENCY);
                    if ((*it)->m_Type == OperatorType_TJ) {
                        std::vector<Item>& items = static_cast<Operator_TJ*>(*it)->m_Items;
                        if (!items.empty() && items.back().m_IsAdjustment) {
                            m_Content->BackupOperator(it, Content::Modify);
                            while (!items.empty() && items.back().m_IsAdjustment)
                                items.pop_back();
                            changed = true;
                        }
                    }
                    if (it == first)
                        break;
                }
        }
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
