/*
 * Pins what the typed operator classes share: the numeric type codes, the predicates that sort
 * codes into categories, the keyword found for a code, and the state of new and copied objects.
 * The predicates are driven through one Operator_Null whose public m_Type is overwritten, so no
 * object has to be built per code. The code table, the category sets and the keyword counts all
 * describe one numbering, so a new operator code has to be entered in each of them that it
 * touches.
 */
#include "Folvex/ADP/Content/Operator.h"

#include <cstdint>
#include <set>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace C = Vantrelle::Folvex::ADP::Content;
namespace COS = Vantrelle::Folvex::COS;

TEST(OperatorModel, EveryCodeHasItsFixedValue)
{
    const std::uint32_t codes[] = {
        C::OperatorType_Null,    C::OperatorType_Undocumented, C::OperatorType_q,
        C::OperatorType_Q,       C::OperatorType_cm,           C::OperatorType_w,
        C::OperatorType_J,       C::OperatorType_j,            C::OperatorType_M,
        C::OperatorType_d,       C::OperatorType_ri,           C::OperatorType_i,
        C::OperatorType_gs,      C::OperatorType_m,            C::OperatorType_l,
        C::OperatorType_c,       C::OperatorType_v,            C::OperatorType_y,
        C::OperatorType_h,       C::OperatorType_re,           C::OperatorType_S,
        C::OperatorType_s,       C::OperatorType_f,            C::OperatorType_f_star,
        C::OperatorType_B,       C::OperatorType_B_star,       C::OperatorType_b,
        C::OperatorType_b_star,  C::OperatorType_n,            C::OperatorType_W,
        C::OperatorType_W_star,  C::OperatorType_BT,           C::OperatorType_ET,
        C::OperatorType_Tc,      C::OperatorType_Tw,           C::OperatorType_Tz,
        C::OperatorType_TL,      C::OperatorType_Tf,           C::OperatorType_Tr,
        C::OperatorType_Ts,      C::OperatorType_Td,           C::OperatorType_Tm,
        C::OperatorType_T_star,  C::OperatorType_TJ,           C::OperatorType_d0,
        C::OperatorType_d1,      C::OperatorType_CS,           C::OperatorType_cs,
        C::OperatorType_SC,      C::OperatorType_SCN,          C::OperatorType_sc,
        C::OperatorType_scn,     C::OperatorType_G,            C::OperatorType_g,
        C::OperatorType_RG,      C::OperatorType_rg,           C::OperatorType_K,
        C::OperatorType_k,       C::OperatorType_sh,           C::OperatorType_BI_ID_EI,
        C::OperatorType_Do,      C::OperatorType_MP,           C::OperatorType_DP,
        C::OperatorType_BMC,     C::OperatorType_BDC,          C::OperatorType_EMC,
        C::OperatorType_BX,      C::OperatorType_EX};
    // Matched to codes by position, so both lists must keep the same order. The gaps belong to the
    // numbering: f is 42 and f* is 44, Td is 80 and Tm is 82, and TJ stands alone at 93.
    const std::uint32_t expected[] = {
        0,   1,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  30,  31,  32,  33,
        34,  35,  36,  40,  41,  42,  44,  45,  46,  47,  48,  49,  50,  51,  60,  61,  70,
        71,  72,  73,  74,  75,  76,  80,  82,  83,  93,  100, 101, 110, 111, 112, 113, 114,
        115, 116, 117, 118, 119, 120, 121, 130, 140, 150, 160, 161, 162, 163, 164, 170, 171};
    // Both arrays hold 32-bit elements, so equal byte sizes mean equal counts. An entry missing
    // from one list stops the build instead of letting the loop read past the shorter array.
    static_assert(sizeof(codes) == sizeof(expected), "one value per code");
    static_assert(sizeof(codes) / sizeof(codes[0]) == 68, "68 operator classes");
    for (std::size_t i = 0; i < sizeof(codes) / sizeof(codes[0]); ++i)
        EXPECT_EQ(codes[i], expected[i]) << i;
    static_assert(sizeof(C::OperatorType) == 4, "a 32-bit type code");
}

// Every predicate is true exactly for its listed codes; the sweep covers the
// gaps between categories, the unused codes and values no operator has.
TEST(OperatorModel, CategoryPredicatesCoverExactlyTheirCodes)
{
    // A pointer to a const member function lets one loop run every predicate on the same object
    // through op.*row.predicate.
    typedef bool (C::Operator::*Predicate)() const;
    struct Row
    {
        const char* name;
        Predicate predicate;
        std::set<std::uint32_t> codes;
    };
    // The sets hold plain numbers because some members have no enumerator in the table above: 43
    // counts as path painting and 81 as text positioning. In contrast, 90 to 92 belong to no row,
    // and text showing is 93 alone.
    const Row rows[] = {
        {"GraphicsState", &C::Operator::IsGraphicsStateOperator, {10, 11, 12}},
        {"PathConstruction", &C::Operator::IsPathConstructionOperator, {30, 31, 32, 33, 34, 35, 36}},
        {"PathPainting",
         &C::Operator::IsPathPaintingOperator,
         {40, 41, 42, 43, 44, 45, 46, 47, 48, 49}},
        {"ClippingPath", &C::Operator::IsClippingPathOperator, {50, 51}},
        {"TextObject", &C::Operator::IsTextObjectOperator, {60, 61}},
        {"TextState", &C::Operator::IsTextStateOperator, {70, 71, 72, 73, 74, 75, 76}},
        {"TextPositioning", &C::Operator::IsTextPositioningOperator, {80, 81, 82, 83}},
        {"TextShowing", &C::Operator::IsTextShowingOperator, {93}},
        {"Type3Font", &C::Operator::IsType3FontOperator, {100, 101}},
        {"Color",
         &C::Operator::IsColorOperator,
         {112, 113, 114, 115, 116, 117, 118, 119, 120, 121}},
        {"MarkedContent", &C::Operator::IsMarkedContentOperator, {160, 161, 162, 163, 164}},
        {"Compatibility", &C::Operator::IsCompatibilityOperator, {170, 171}},
        {"ImageShowing", &C::Operator::IsImageShowingOperator, {140, 150}},
    };
    std::set<std::uint32_t> values;
    for (std::uint32_t v = 0; v <= 200; ++v)
        values.insert(v);
    // Values that a signed comparison would put below every range.
    values.insert(0x80000000u);
    // Read as signed, these two are -1 and -10, and the value before them is the smallest 32-bit
    // integer.
    values.insert(0xFFFFFFFFu);
    values.insert(0xFFFFFFF6u);
    C::Operator_Null op;
    for (const Row& row : rows) {
        // The sweep is 204 values, 0 to 200 and the three large ones, for each row. The set keeps
        // them unique and in ascending order.
        for (std::uint32_t v : values) {
            op.m_Type = static_cast<C::OperatorType>(v);
            // count gives 0 or 1 for a set, so the comparison fails both when a listed code is
            // refused and when an unlisted one is accepted.
            EXPECT_EQ((op.*row.predicate)(), row.codes.count(v) == 1) << row.name << ' ' << v;
        }
    }
}

TEST(OperatorModel, NamedCategoryEdges)
{
    C::Operator_Null op;
    // Codes chosen for lying close to a category without belonging to it: w (13) follows cm (12),
    // the last graphics state code; CS and cs (110, 111) come just before the first colour code,
    // 112; sh (130) lies between the last colour code, 121, and the first image code, 140.
    const C::OperatorType outside[] = {C::OperatorType_CS,
                                       C::OperatorType_cs,
                                       C::OperatorType_w,
                                       C::OperatorType_gs,
                                       C::OperatorType_sh,
                                       C::OperatorType_Null,
                                       C::OperatorType_Undocumented};
    for (C::OperatorType type : outside) {
        op.m_Type = type;
        EXPECT_FALSE(op.IsColorOperator()) << type;
        EXPECT_FALSE(op.IsGraphicsStateOperator()) << type;
        EXPECT_FALSE(op.IsImageShowingOperator()) << type;
    }
}

TEST(OperatorModel, NullOperatorClearsItsTarget)
{
    const C::Operator_Null null;
    EXPECT_EQ(null.m_Type, C::OperatorType_Null);
    COS::Content::Operator out;
    // The target is filled first, since one that started out empty could not show that
    // SaveSerialize removes an earlier keyword and its operands.
    out.keyword = "cm";
    out.operands.push_back(boost::make_shared<COS::Object>(1LL));
    null.SaveSerialize(out);
    EXPECT_TRUE(out.keyword.empty());
    EXPECT_TRUE(out.operands.empty());

    // Copies are plain values.
    C::Operator_Null copy(null);
    EXPECT_EQ(copy.m_Type, C::OperatorType_Null);
}

TEST(OperatorModel, NewDrawingPartsHoldTheIdentity)
{
    const C::TextDrawingOperator text;
    EXPECT_EQ(text.m_CTMCache, Vantrelle::Folvex::DecomposedMatrixC2US());
    EXPECT_EQ(text.m_TMCTMCache, Vantrelle::Folvex::DecomposedMatrixUTS2US());
    EXPECT_FALSE(text.m_TMCTMCacheValid);
    EXPECT_TRUE(text.m_CTMCache.HasNeutralParts());

    C::TextDrawingOperator changed;
    // The flag and the cached matrix are both moved away from their starting values, so a copy
    // that reset either one would fail. The two must travel together, because the flag describes
    // the cache beside it.
    changed.m_TMCTMCache.m_Rotation = 90;
    changed.m_TMCTMCacheValid = true;
    const C::TextDrawingOperator copy(changed);
    EXPECT_TRUE(copy.m_TMCTMCacheValid);
    EXPECT_EQ(copy.m_TMCTMCache.m_Rotation, 90);
}

TEST(OperatorModel, KeywordsOfTheTypeCodes)
{
    // EXPECT_STREQ compares characters, not pointers, and tells a null pointer from "". The checks
    // with "" therefore also require a real empty string for codes without a keyword, which the
    // std::string built in the loop below relies on.
    EXPECT_STREQ(C::GetKeyword(C::OperatorType_f), "f");
    EXPECT_STREQ(C::GetKeyword(C::OperatorType_f_star), "f*");
    EXPECT_STREQ(C::GetKeyword(C::OperatorType_T_star), "T*");
    EXPECT_STREQ(C::GetKeyword(C::OperatorType_BI_ID_EI), "BI ID EI");
    EXPECT_STREQ(C::GetKeyword(C::OperatorType_EX), "EX");
    EXPECT_STREQ(C::GetKeyword(C::OperatorType_Null), "");
    EXPECT_STREQ(C::GetKeyword(C::OperatorType_Undocumented), "");
    // Unused codes and values beyond the table have no keyword.
    for (std::uint32_t unused : {43u, 81u, 90u, 91u, 92u, 172u, 0xFFFFFFFFu})
        EXPECT_STREQ(C::GetKeyword(static_cast<C::OperatorType>(unused)), "") << unused;
    // Every other code of the table has a keyword of its own.
    std::set<std::string> keywords;
    std::size_t named = 0;
    // Starts at 2 because codes 0 and 1 were shown above to have no keyword, and ends at 171, the
    // code of EX.
    for (std::uint32_t code = 2; code <= 171; ++code) {
        const std::string keyword = C::GetKeyword(static_cast<C::OperatorType>(code));
        if (!keyword.empty()) {
            ++named;
            keywords.insert(keyword);
        }
    }
    // The 68 codes less Null and Undocumented leave 66. The counter catches a missing or extra
    // keyword, and the set, which drops duplicates, catches two codes sharing one.
    EXPECT_EQ(named, 66u);
    EXPECT_EQ(keywords.size(), 66u);
}
