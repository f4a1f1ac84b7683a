// The index of the parameter setters answers as the walk back over the list
// does: for every position and every parameter of a varied page (nested
// q ... Q, text objects, an inline image, damaged operators, a gs naming a
// missing ExtGState, a Q without its q), and again after every change of a
// long run of insertions, erasures, replacements and undos; and so do the
// transformation it keeps, against the replay of the list from its start,
// the open q it keeps, against the walk back between any two positions, and
// the undercolour-removal and black-generation functions it finds, against
// the walk back over every earlier gs.
#include "Folvex/DAL/Content/Tokens/ParamSetterIndex.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/ContentTesting.h"
#include "Folvex/DAL/Content/Text/TextTesting.h"
#include "Folvex/DAL/Content/TransformationBefore.h"
#include "Folvex/DAL/Content/Tokens/TokenTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

const char* const kPage =
    "/U1 gs q 1 0 0 1 5 5 cm 2 0 0 2 1 1 cm 2 w /LW3 gs BT /F1 9 Tf 1 Tc (a) Tj /FontGS gs 12 TL (b) Tj ET /B2 gs "
    "(b) Tj Q /Gone gs 0 0 1 rg q q 3 w /U3 gs 0 0 1 1 re f Q BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q Q 4 w "
    "0.5 0 0 0.5 3 3 cm Q /Both gs 1 2 frob 0.5 g /CS0 cs 0.2 sc /Gone gs BT /F1 10 Tf 2 Tz 0 -12 Td (c) Tj T* 3 Ts "
    "(d) Tj ET /U2 gs /B1 gs 0 0 1 1 re f /Bad gs 0 0 1 1 re f /LW3 gs 0 0 1 1 re f /Spoiled gs 0 0 1 1 re f "
    "q /Other gs 1 j 0 0.3 -0.7 1 0 9 cm 0 0 5 5 re S [1 2] 0 d 0 0 re f q 1 0 0 1 7 0 cm /F1 3 Tf BT (e) Tj ET";

// Undercolour removal and black generation as functions (objects 6 to 8)
// and as /Default, both forms in one state, and a name no state may give.
const char* const kResources =
    "/Font << /F1 5 0 R >> /ExtGState << /LW3 << /LW 3 >> /Other << /CA 0.5 /LJ 2 >> "
    "/FontGS << /Font [5 0 R 14] /LW 1 >> /U1 << /UCR 6 0 R /ca 1 >> /U2 << /UCR2 /Default >> "
    "/U3 << /UCR2 7 0 R /BG 8 0 R >> /B1 << /BG2 /Default >> /B2 << /BG2 7 0 R >> "
    "/Both << /UCR 6 0 R /UCR2 7 0 R /BG 8 0 R /BG2 /Default >> /Bad << /UCR2 /Other /BG2 /Other >> "
    "/Spoiled 9 0 R >> "
    "/ColorSpace << /CS0 /DeviceGray >>";

const char* const kFunction = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";

const char* const kInserted[] = {"q",      "Q",      "2 w",    "/LW3 gs", "/Gone gs",       "/FontGS gs",
                                 "/U1 gs", "/U2 gs", "/U3 gs", "/B1 gs",  "/B2 gs",         "/Both gs",
                                 "/Bad gs", "/Spoiled gs", "BT",    "ET",     "0 g",     "1 0 0 1 1 1 cm", "5 Tc",
                                 "/F1 3 Tf", "f",    "(x) Tj", "1 2 frob", "0 0 1 1 re"};

class ParamSetterIndexTest : public Testing::TokenTest
{
protected:
    Content::OpIt At(std::size_t index)
    {
        Content::OpIt it = m_Content->GetOperators().begin();
        std::advance(it, static_cast<long>(index));
        return it;
    }

    std::string Outcome(const std::function<Content::OpIt()>& search)
    {
        try {
            const Content::OpIt found = search();
            if (found == m_Content->GetOperators().end())
                return "none";
            return std::to_string(std::distance(m_Content->GetOperators().begin(), found));
        } catch (const Bastra::Errors& errors) {
            return errors.empty() ? "failed" : errors.back().code;
        }
    }

    // The six numbers of the matrix, to the last bit, or the error.
    std::string MatrixOutcome(const std::function<DecomposedMatrixC2US::MatrixType()>& replay)
    {
        try {
            const DecomposedMatrixC2US::MatrixType m = replay();
            char text[160];
            std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g %.17g %.17g", m.GetA(), m.GetB(), m.GetC(),
                          m.GetD(), m.GetE(), m.GetF());
            return text;
        } catch (const Bastra::Errors& errors) {
            return errors.empty() ? "failed" : errors.back().code;
        }
    }

    // The last operator of the type before it at its level, as the walk of
    // FindLastOpSameContext finds it.
    Content::OpIt LastOfType(ADP::Content::OperatorType type, Content::OpIt it)
    {
        Content::Operators& ops = m_Content->GetOperators();
        int level = 0;
        while (it != ops.begin()) {
            --it;
            const ADP::Content::OperatorType t = (*it)->m_Type;
            if (t == ADP::Content::OperatorType_Q) {
                --level;
            } else if (t == ADP::Content::OperatorType_q) {
                if (level < 0)
                    ++level;
            } else if (level == 0 && t == type) {
                return it;
            }
        }
        return ops.end();
    }

    // Whether the walk back from from down to found (found excluded) meets
    // a q enclosing from, as Token::PassesEnclosingQ walked it.
    bool WalkPassesEnclosingQ(Content::OpConstIt from, Content::OpConstIt found)
    {
        int level = 0;
        for (Content::OpConstIt it = from; it != found; --it) {
            const ADP::Content::OperatorType type = (*it)->m_Type;
            if (type == ADP::Content::OperatorType_Q) {
                --level;
            } else if (type == ADP::Content::OperatorType_q) {
                if (level == 0)
                    return true;
                ++level;
            }
            if (it == m_Content->GetOperators().begin())
                break;
        }
        return false;
    }

    // The undercolour-removal (or black-generation) function in force at
    // the operator, as the walk back over every earlier gs of its level
    // found it (a gs naming no ExtGState sets nothing): the gs it stopped
    // at, or the error; the function in function.
    std::string WalkColorFunction(Content::OpIt op, bool undercolorRemoval, ADP::FunctionPtr& function)
    {
        try {
            return WalkColorFunctionOrThrow(op, undercolorRemoval, function);
        } catch (const Bastra::Errors& errors) {
            function = ADP::FunctionPtr();
            return errors.empty() ? "failed" : errors.back().code;
        }
    }

    std::string WalkColorFunctionOrThrow(Content::OpIt op, bool undercolorRemoval, ADP::FunctionPtr& function)
    {
        function = ADP::FunctionPtr();
        const ADP::Dictionary_ResourcePtr resources = m_Content->GetResources();
        if (resources.IsEmpty())
            return "none";
        // A deleted token has no level to search.
        if ((*op)->m_Type == ADP::Content::OperatorType_Null)
            return GetErrorCodeString(ERR_OBJECT_NOT_FOUND);
        Content::OpIt where = op;
        for (;;) {
            where = LastOfType(ADP::Content::OperatorType_gs, where);
            if (where == m_Content->GetOperators().end())
                return "none";
            const auto& states = resources->extGState.values;
            const auto found = states.find(static_cast<const ADP::Content::Operator_gs*>(*where)->m_Name);
            if (found == states.end() || found->second.IsEmpty())
                continue;
            const ADP::Dictionary_GraphicsStateParameter& gs = *found->second;
            const ADP::FunctionPtr& function2 = undercolorRemoval ? gs.UCR2_Function : gs.BG2_Function;
            const ADP::NamePtr& name2 = undercolorRemoval ? gs.UCR2_Name : gs.BG2_Name;
            const ADP::FunctionPtr& function1 = undercolorRemoval ? gs.UCR : gs.BG;
            const std::string at = std::to_string(std::distance(m_Content->GetOperators().begin(), where));
            if (!function2.IsEmpty()) {
                function = function2;
                return at;
            }
            if (!name2.IsEmpty())
                return name2->value == "Default" ? at : GetErrorCodeString(ERR_PDF_SYNTAX);
            if (!function1.IsEmpty()) {
                function = function1;
                return at;
            }
        }
    }

    // Every operator: the undercolour-removal and black-generation
    // functions of a token there against the walk; what the walk found
    // ("none", "function", "default" or the error).
    std::set<std::string> CompareColorFunctions()
    {
        std::set<std::string> kinds;
        const std::size_t n = m_Content->GetOperators().size();
        for (std::size_t i = 0; i < n; ++i) {
            if (*At(i) == nullptr)
                continue;
            const Testing::PlainPathToken token(Token::Type::Vector, m_Core, m_Content, At(i));
            for (const bool undercolorRemoval : {true, false}) {
                ADP::FunctionPtr indexed, walked;
                const std::string found = Outcome([&] {
                    Content::OpIt where;
                    indexed = undercolorRemoval ? token.GetUCR(where) : token.GetBG(where);
                    return where;
                });
                EXPECT_EQ(found, WalkColorFunction(At(i), undercolorRemoval, walked))
                    << (undercolorRemoval ? "UCR" : "BG") << " at " << i << ": " << Ops();
                EXPECT_TRUE(indexed.IsEmpty() ? walked.IsEmpty() : indexed.IsSameObject(walked))
                    << (undercolorRemoval ? "UCR" : "BG") << " function at " << i << ": " << Ops();
                const bool position = !found.empty() && std::isdigit(static_cast<unsigned char>(found[0]));
                kinds.insert(!position ? found : walked.IsEmpty() ? "default" : "function");
            }
        }
        return kinds;
    }

    // Every position (the end too) and every parameter: the indexed search
    // against the walk; the number of answers compared.
    std::size_t CompareAll(const Token& token)
    {
        std::size_t compared = 0;
        const std::size_t n = m_Content->GetOperators().size();
        for (std::size_t i = 0; i <= n; ++i) {
            const Content::OpIt at = At(i);
            for (const GSParameterTable::Row& row : GSParameterTable::kRows) {
                const std::string indexed = Outcome([&] { return token.GetParamChangingOp(at, row.bit); });
                const std::string walked = Outcome([&] { return ParamSetterIndex::Walk(*m_Content, at, row); });
                EXPECT_EQ(indexed, walked) << "at " << i << " " << row.name << ": " << Ops();
                ++compared;
            }
            // The matrix in force there, as the replay from the start has it.
            const std::string replayed =
                MatrixOutcome([&] { return TransformationBefore(m_Content->GetOperators(), at); });
            EXPECT_EQ(MatrixOutcome([&] { return m_Content->GetParamSetterIndex().TransformationBefore(at); }),
                      replayed)
                << "matrix at " << i << ": " << Ops();
            ++compared;
            // Whether the walk back from there (an operator) to each other
            // position (the end too) passes an enclosing q.
            for (std::size_t j = 0; i < n && j <= n; ++j) {
                const Content::OpIt found = At(j);
                EXPECT_EQ(m_Content->GetParamSetterIndex().PassesEnclosingQ(at, found), WalkPassesEnclosingQ(at, found))
                    << "enclosing q from " << i << " to " << j << ": " << Ops();
                ++compared;
            }
            if (i == 0)
                continue;
            for (const ADP::Content::OperatorType type : {ADP::Content::OperatorType_gs, ADP::Content::OperatorType_BT,
                                                          ADP::Content::OperatorType_cm}) {
                Content::OpIt found = at;
                const bool any = token.FindLastOpSameContext(type, found);
                const Content::OpIt expected = LastOfType(type, at);
                EXPECT_EQ(any, expected != m_Content->GetOperators().end()) << "at " << i;
                EXPECT_EQ(Outcome([&] { return found; }), Outcome([&] { return any ? expected : at; }))
                    << "at " << i << " type " << type;
                ++compared;
            }
        }
        return compared;
    }
};

TEST_F(ParamSetterIndexTest, AnswersAsTheWalkOverAVariedPage)
{
    Open(kPage, kResources, {Testing::FontObject(), kFunction, kFunction, kFunction, "(no state)"});
    ASSERT_GT(m_Content->GetOperators().size(), 45u);
    const auto token = TokenAt(0);
    EXPECT_GT(CompareAll(*token), 2000u);
    // The page holds every case of the functions' search.
    EXPECT_EQ(CompareColorFunctions(),
              (std::set<std::string>{"none", "function", "default", GetErrorCodeString(ERR_PDF_SYNTAX)}));
    // Asked again: the answers kept are the same.
    CompareAll(*token);
    CompareColorFunctions();
}

TEST_F(ParamSetterIndexTest, AnswersAsTheWalkAfterEveryChange)
{
    Open(kPage, kResources, {Testing::FontObject(), kFunction, kFunction, kFunction, "(no state)"});
    const auto token = TokenAt(0);
    std::set<std::string> kinds;
    Content::Operators& ops = m_Content->GetOperators();
    std::mt19937 random(79);
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        if (step % 10 == 0)
            m_Content->TakeSnapshot();
        const std::size_t at = random() % ops.size();
        const char* text = kInserted[random() % std::size(kInserted)];
        // The token's own operator stays; erased and damaged operators
        // cannot be recorded again, and a damaged one cannot be inserted.
        const ADP::Content::OperatorType there = (*At(at))->m_Type;
        const bool recordable = At(at) != token->GetOpIt() && there != ADP::Content::OperatorType_Null &&
                                there != ADP::Content::OperatorType_Undocumented;
        const bool damaged = std::string(text) == "1 2 frob";
        switch (random() % 5) {
        case 0:
        case 1:
            if (!damaged) {
                const Content::OpIt added =
                    m_Content->InsertOperator(random() % 4 == 0 ? ops.end() : At(at), Testing::ParseOp(text));
                // The matrix it got is the one the replay from the start
                // gives.
                if (auto* drawing = dynamic_cast<ADP::Content::DrawingOperator*>(*added)) {
                    const std::string kept = MatrixOutcome([&] { return drawing->m_CTMCache.GetMatrix(); });
                    m_Content->CalcCTMCache(added);
                    EXPECT_EQ(kept, MatrixOutcome([&] { return drawing->m_CTMCache.GetMatrix(); })) << text;
                }
            }
            break;
        case 2:
            if (recordable)
                m_Content->EraseOperator(At(at));
            break;
        case 3:
            if (recordable)
                m_Content->ReplaceOperator(At(at), Testing::ParseOp(text));
            break;
        default:
            if (step % 7 == 0)
                m_Content->Undo(true);
            else if (step % 11 == 0)
                m_Content->Redo();
            break;
        }
        // Half the time a few searches between the changes, so that the
        // index is partly worked out when the next change comes, each
        // parameter's answers to a different place.
        if (random() % 2 == 0) {
            for (int k = 0; k < 3; ++k) {
                const Content::OpIt probe = At(random() % ops.size());
                const GSParameterTable::Row& row = GSParameterTable::kRows[random() % std::size(GSParameterTable::kRows)];
                Outcome([&] { return token->GetParamChangingOp(probe, row.bit); });
                const Testing::PlainPathToken there(Token::Type::Vector, m_Core, m_Content, probe);
                Content::OpIt where;
                Outcome([&] { return k % 2 == 0 ? (there.GetUCR(where), where) : (there.GetBG(where), where); });
            }
            continue;
        }
        CompareAll(*token);
        for (const std::string& kind : CompareColorFunctions())
            kinds.insert(kind);
    }
    CompareAll(*token);
    CompareColorFunctions();
    // Erased tokens were asked too (and refused, as the walk refuses them),
    // and an ExtGState that cannot be read failed where the walk fails.
    EXPECT_EQ(kinds.count(GetErrorCodeString(ERR_OBJECT_NOT_FOUND)), 1u);
    EXPECT_EQ(kinds.count(GetErrorCodeString(ERR_PDF_SYNTAX)), 1u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
