#include "Folvex/COS/Content/ContentOperator.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/Content/ContentTesting.h"
#include "Folvex/COS/ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

// Kind and text of each operand, e.g. "n:12 /F1 s:Hi".
std::string Describe(const Content::Operator& op)
{
    std::string text = op.keyword + ":";
    for (const ObjectPtr& operand : op.operands) {
        text += ' ';
        switch (operand->kind) {
        case Object::Type::Numeric: text += "n" + operand->valueText; break;
        case Object::Type::Name: text += "/" + operand->valueText; break;
        case Object::Type::String: text += "(" + operand->valueText + ")"; break;
        default: text += "?"; break;
        }
    }
    return text;
}

} // namespace

class ContentOperator : public Content::Testing::InitializedTest
{
};

TEST_F(ContentOperator, Builders)
{
    struct Case
    {
        std::function<void(Content::Operator&)> build;
        const char* expected;
    };
    const double six[6] = {1, 0, 0, 1, 72.5, -0.25};
    const Case cases[] = {
        {[](Content::Operator& op) { op.Make_q(); }, "q:"},
        {[](Content::Operator& op) { op.Make_Q(); }, "Q:"},
        {[&](Content::Operator& op) { op.Make_cm(six); }, "cm: n1 n0 n0 n1 n72.5 n-0.25"},
        {[](Content::Operator& op) { op.Make_cm(2, 0, 0, 2, 0, 1.0 / 3); }, "cm: n2 n0 n0 n2 n0 n0.3333333333"},
        {[](Content::Operator& op) { op.Make_BT(); }, "BT:"},
        {[](Content::Operator& op) { op.Make_ET(); }, "ET:"},
        {[](Content::Operator& op) { op.Make_Tc(0.5); }, "Tc: n0.5"},
        {[](Content::Operator& op) { op.Make_Tw(-1); }, "Tw: n-1"},
        {[](Content::Operator& op) { op.Make_Tz(100); }, "Tz: n100"},
        {[](Content::Operator& op) { op.Make_TL(14.4); }, "TL: n14.4"},
        {[](Content::Operator& op) { op.Make_Tf("F1", 12); }, "Tf: /F1 n12"},
        {[](Content::Operator& op) { op.Make_Tr(3); }, "Tr: n3"},
        {[](Content::Operator& op) { op.Make_Ts(-2.5); }, "Ts: n-2.5"},
        {[&](Content::Operator& op) { op.Make_Tm(six); }, "Tm: n1 n0 n0 n1 n72.5 n-0.25"},
        {[](Content::Operator& op) { op.Make_Tm(1, 2, 3, 4, 5, 6); }, "Tm: n1 n2 n3 n4 n5 n6"},
        {[](Content::Operator& op) { op.Make_T_star(); }, "T*:"},
        {[](Content::Operator& op) { op.Make_Tj("Hi"); }, "Tj: (Hi)"},
        {[](Content::Operator& op) { op.Make_SingleQuote("a"); }, "': (a)"},
        {[](Content::Operator& op) { op.Make_DoubleQuote(1, 2, "b"); }, "\": n1 n2 (b)"},
        {[](Content::Operator& op) { op.Make_Do(""); }, "Do: /"},
    };
    for (const Case& c : cases) {
        Content::Operator op;
        op.Make_Tj("old operands are replaced");
        c.build(op);
        EXPECT_EQ(Describe(op), c.expected);
    }
}

TEST_F(ContentOperator, FailedBuilderLeavesOperatorUnchanged)
{
    Content::Operator op;
    op.Make_Tf("F1", 12);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"Folvex::ERR_WRONG_PARAM", [&] { op.Make_Tf("", 10); }},
        {"Folvex::ERR_WRONG_PARAM", [&] { op.Make_Tf(std::string("a\0b", 3), 10); }},
        {"Folvex::ERR_WRONG_PARAM", [&] { op.Make_cm(1, 0, 0, 1, nan, 0); }},
        {"Folvex::ERR_WRONG_PARAM", [&] { op.Make_Tm(nullptr); }},
        {"Folvex::ERR_WRONG_PARAM", [&] { op.Make_Tc(std::numeric_limits<double>::infinity()); }},
    };
    for (const auto& failure : failures) {
        Bastra::Errors errors = Bastra::ExpectErrors(failure.second);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].code, failure.first);
        EXPECT_EQ(Describe(op), "Tf: /F1 n12");
    }
}

TEST_F(ContentOperator, CopiesAreDeep)
{
    Content::Operator original;
    original.Make_Tf("F1", 12);
    Content::Operator copy(original);
    copy.operands[0]->valueText = "F2";
    EXPECT_EQ(Describe(original), "Tf: /F1 n12");

    Content::Operator assigned;
    assigned.Make_q();
    assigned = original;
    EXPECT_NE(assigned.operands[1].get(), original.operands[1].get());
    EXPECT_EQ(Describe(assigned), "Tf: /F1 n12");

    Content::Operator& self = assigned;
    assigned = self;
    EXPECT_EQ(Describe(assigned), "Tf: /F1 n12");

    // A null operand cannot be copied.
    original.operands.push_back(ObjectPtr());
    Bastra::Errors errors = Bastra::ExpectErrors([&] { Content::Operator broken(original); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, "Folvex::ERR_INCONSISTENCY");

    original.Clear();
    EXPECT_TRUE(original.keyword.empty());
    EXPECT_TRUE(original.operands.empty());
}
