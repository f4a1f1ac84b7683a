#include "Folvex/ADP/Content/TextShowingOperator.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/Operands.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

namespace {

// The array number that gives the adjustment again when read (negated and
// divided by 1000). The plain product can miss the number read by an ulp,
// which the ten-decimal text shows for numbers of a million and more; the
// shortest decimal that reads back to the same adjustment is the number that
// was read. Numbers of up to fifteen significant digits come back as written.
double ArrayNumber(TextSpace::Unit adjustment)
{
    // 0 minus rather than a negative factor: a zero adjustment is written as
    // 0, never as -0.
    const double product = 0.0 - adjustment * 1000.0;
    double scale = 1.0;
    for (int decimals = 0; decimals < 10; ++decimals, scale *= 10.0) {
        const double candidate = std::round(product * scale) / scale;
        if (-candidate / 1000.0 == adjustment)
            return candidate + 0.0;
    }
    return product;
}

} // namespace

// Item -------------------------------------------------------------------------

Operator_TJ::Item Operator_TJ::Item::MakeString(const std::string& bytes)
{
    Item item;
    item.m_Str = bytes;
    return item;
}

Operator_TJ::Item Operator_TJ::Item::MakeAdjustment(TextSpace::Unit adjustment)
{
    Item item;
    item.m_IsAdjustment = true;
    item.m_AdjTS = adjustment;
    return item;
}

const TextSpace::Unit& Operator_TJ::Item::AsAdjTS() const
{
    if (!m_IsAdjustment)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return m_AdjTS;
}

TextSpace::Unit& Operator_TJ::Item::AsAdjTS()
{
    if (!m_IsAdjustment)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return m_AdjTS;
}

const std::string& Operator_TJ::Item::AsStr() const
{
    if (m_IsAdjustment)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return m_Str;
}

std::string& Operator_TJ::Item::AsStr()
{
    if (m_IsAdjustment)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return m_Str;
}

// TJ ---------------------------------------------------------------------------

Operator_TJ::Operator_TJ(const Item& item)
    : Operator(OperatorType_TJ)
    , m_Items(1, item)
{
}

Operator_TJ::Operator_TJ(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_TJ)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    reader.Check("TJ", 1);
    const COS::Array& elements = reader.Operand(0, COS::Object::Type::Array).arrayItems;
    // The array is already in memory, so its size is a safe reservation.
    m_Items.reserve(elements.Size());
    for (std::size_t i = 0; i < elements.Size(); ++i) {
        const COS::ConstObjectPtr element = elements[i];
        if (!element)
            reader.Fail(ERR_PDF_SYNTAX);
        switch (element->kind) {
        case COS::Object::Type::None:
            break;
        case COS::Object::Type::String:
            m_Items.push_back(Item::MakeString(element->valueText));
            break;
        default:
            // Dividing keeps the stored value the double nearest to the
            // thousandth (multiplying by 0.001 rounds twice), so that the
            // number written back is the number read.
            m_Items.push_back(Item::MakeAdjustment(-reader.NumberElement(*element) / 1000.0));
            break;
        }
    }
}

void Operator_TJ::SaveSerialize(COS::Content::Operator& out) const
{
    BeginOperator(out, "TJ");
    const COS::ObjectPtr elements = boost::make_shared<COS::Object>();
    elements->MakeArray();
    elements->arrayItems.Reserve(m_Items.size());
    for (const Item& item : m_Items) {
        if (item.m_IsAdjustment)
            elements->arrayItems.PushBack(NumberObject(ArrayNumber(item.m_AdjTS)));
        else
            elements->arrayItems.PushBack(boost::make_shared<COS::Object>(item.m_Str, false));
    }
    out.operands.push_back(elements);
}

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
