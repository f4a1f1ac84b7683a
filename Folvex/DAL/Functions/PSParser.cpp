/*
 * Turns the lexer's words into a tree of operator nodes for the executor. Parse reads one brace
 * level and calls itself for each inner procedure, which it stores inside the node of the
 * conditional that will run it. All levels share one index into the words, so each call goes on
 * where the last one stopped. Words that are neither structure, keyword nor boolean go to
 * ReadNumber, so an unknown word is refused there as a bad number.
 */
#include "PSCalculator.h"

#include <cmath>
#include <unordered_map>

#include "Bastra/NumberParsing.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The keywords that make a node of their own; "if" and "ifelse" only close
// the procedures written before them.
const std::unordered_map<std::string, std::uint32_t>& Keywords()
{
    // Built once, on the first call, and shared by all later ones.
    static const std::unordered_map<std::string, std::uint32_t> keywords = {
        {"abs", PSOperator::Abs},       {"add", PSOperator::Add},           {"atan", PSOperator::Atan},
        {"ceiling", PSOperator::Ceiling}, {"cos", PSOperator::Cos},         {"cvi", PSOperator::Cvi},
        {"cvr", PSOperator::Cvr},       {"div", PSOperator::Div},           {"exp", PSOperator::Exp},
        {"floor", PSOperator::Floor},   {"idiv", PSOperator::Idiv},         {"ln", PSOperator::Ln},
        {"log", PSOperator::Log},       {"mod", PSOperator::Mod},           {"mul", PSOperator::Mul},
        {"neg", PSOperator::Neg},       {"round", PSOperator::Round},       {"sin", PSOperator::Sin},
        {"sqrt", PSOperator::Sqrt},     {"sub", PSOperator::Sub},           {"truncate", PSOperator::Truncate},
        {"and", PSOperator::And},       {"bitshift", PSOperator::Bitshift}, {"eq", PSOperator::Eq},
        {"ge", PSOperator::Ge},         {"gt", PSOperator::Gt},             {"le", PSOperator::Le},
        {"lt", PSOperator::Lt},         {"ne", PSOperator::Ne},             {"not", PSOperator::Not},
        {"or", PSOperator::Or},         {"xor", PSOperator::Xor},           {"copy", PSOperator::Copy},
        {"dup", PSOperator::Dup},       {"exch", PSOperator::Exch},         {"index", PSOperator::Index},
        {"pop", PSOperator::Pop},       {"roll", PSOperator::Roll}};
    return keywords;
}

PSOperand ReadNumber(const std::string& lex)
{
    // Radix form: 16#1F reads the radix 16, then 1F in it, giving 31. Tested before the real form
    // because digits may contain an E, as in 16#1E.
    const size_t hash = lex.find('#');
    if (hash != std::string::npos) {
        int radix = 0;
        int value = 0;
        if (!Bastra::Str2Int(lex.substr(0, hash), true, 10, radix) ||
            !Bastra::Str2Int(lex.substr(hash + 1), true, radix, value))
            FOLVEX_THROW(ERR_PS_SYNTAX);
        return PSOperand::MakeInteger(value);
    }
    if (lex.find_first_of(".eE") != std::string::npos) {
        std::string copy = lex;
        // Drops a point with no digits after it before the conversion: "5." becomes "5" and "1.e3"
        // becomes "1e3". The value stays a real.
        if (copy.back() == '.')
            copy.pop_back();
        for (size_t i = 0; i + 1 < copy.size(); ++i) {
            if (copy[i] == '.' && (copy[i + 1] == 'e' || copy[i + 1] == 'E')) {
                copy.erase(i, 1);
                break;
            }
        }
        double value = 0.0;
        // Infinity and NaN are no numbers of a program.
        if (!Bastra::Str2Double(copy, true, value) || !std::isfinite(value))
            FOLVEX_THROW(ERR_PS_SYNTAX);
        return PSOperand::MakeReal(value);
    }
    int value = 0;
    // Beyond 32 bits is refused rather than cut to the low bits.
    if (!Bastra::Str2Int(lex, true, 10, value))
        FOLVEX_THROW(ERR_PS_SYNTAX);
    return PSOperand::MakeInteger(value);
}

// A nested call starts at the word after its "{" and returns with index on the matching "}", which
// the caller's own ++index then steps over.
void Parse(const std::vector<std::string>& lexes, size_t& index, std::vector<PSOperator>& program, unsigned nesting)
{
    // Bounds the recursion here, and with it that of the executor over the finished tree.
    if (nesting > c_PSMaxNesting)
        FOLVEX_THROW(ERR_PS_STRUCTURE);
    if (index >= lexes.size())
        FOLVEX_THROW(ERR_PS_STRUCTURE);
    // Number of procedures read that still wait for their "if" or "ifelse": 0, 1 or 2.
    int pending = 0;
    while (true) {
        const std::string& lex = lexes[index];
        if (lex == "{") {
            // The brace at index 0 opens the program itself and makes no node.
            if (index != 0) {
                if (pending == 0) {
                    // The node goes in before its keyword is known, so the procedure can be parsed
                    // straight into it. The inner call appends only to that procedure, not to
                    // program, so the reference it holds stays valid.
                    PSOperator node;
                    node.code = PSOperator::If;
                    program.push_back(std::move(node));
                    ++index;
                    Parse(lexes, index, program.back().firstProcedure, nesting + 1);
                    pending = 1;
                } else if (pending == 1) {
                    ++index;
                    Parse(lexes, index, program.back().secondProcedure, nesting + 1);
                    pending = 2;
                } else {
                    FOLVEX_THROW(ERR_PS_STRUCTURE);
                }
            }
        } else if (lex == "if") {
            if (pending != 1)
                FOLVEX_THROW(ERR_PS_STRUCTURE);
            pending = 0;
        } else if (lex == "ifelse") {
            if (pending != 2)
                FOLVEX_THROW(ERR_PS_STRUCTURE);
            // The node was made as an If and already holds both procedures, so only its code
            // changes.
            program.back().code = PSOperator::IfElse;
            pending = 0;
        } else if (pending != 0) {
            // Tested before "}", so a procedure left without its keyword is refused at the end of
            // a level too.
            FOLVEX_THROW(ERR_PS_STRUCTURE);
        } else if (lex == "}") {
            return;
        } else {
            PSOperator node;
            const auto keyword = Keywords().find(lex);
            if (keyword != Keywords().end()) {
                node.code = keyword->second;
            } else {
                node.code = PSOperator::Literal;
                if (lex == "true" || lex == "false")
                    node.operand = PSOperand::MakeBoolean(lex == "true");
                else
                    node.operand = ReadNumber(lex);
            }
            program.push_back(std::move(node));
        }
        ++index;
        // The words ran out before this level's closing brace.
        if (index >= lexes.size())
            FOLVEX_THROW(ERR_PS_STRUCTURE);
    }
}

} // namespace

// index must be 0 on entry for the first brace to count as the program's own. It is left on the
// matching brace, and words after that are not looked at. Nodes are appended to whatever program
// holds.
void LexesToOps(const std::vector<std::string>& lexes, size_t& index, std::vector<PSOperator>& program)
{
    Parse(lexes, index, program, 0);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
