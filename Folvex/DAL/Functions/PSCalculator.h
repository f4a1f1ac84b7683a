// The PostScript calculator behind type 4 functions: the lexer, the parser
// that hangs the procedures of if and ifelse under their node, and the
// executor that runs a parsed program on an operand stack.
//
// A program is lexed and parsed once and may then run on any number of
// stacks, also at the same time (execution only reads it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/DAL/Functions/PSOperand.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// One node of a parsed program. Literal nodes push their operand; "if" and
// "ifelse" nodes own their procedures.
struct PSOperator
{
    enum Code : std::uint32_t
    {
        Abs = 0, Add, Atan, Ceiling, Cos, Cvi, Cvr, Div, Exp, Floor, Idiv, Ln, Log, Mod, Mul, Neg, Round, Sin,
        Sqrt, Sub, Truncate, And, Bitshift, Eq, Ge, Gt, Le, Lt, Ne, Not, Or, Xor, If, IfElse, Copy, Dup, Exch,
        Index, Pop, Roll, Literal
    };

    std::uint32_t code = Literal;
    PSOperand operand;
    std::vector<PSOperator> firstProcedure;
    std::vector<PSOperator> secondProcedure;
};

// The deepest operand stack a program may build; one more push is
// ERR_PS_STACK_OVERFLOW.
const size_t c_PSMaxStackDepth = 100;
// The deepest nesting of procedures a program may hold; deeper is
// ERR_PS_STRUCTURE.
const unsigned c_PSMaxNesting = 64;

// Splits a program text into lexes: separators are space, tab, CR and LF;
// a brace is a lex of its own. Clears lexes first; never fails.
void StringToLexes(const std::string& text, std::vector<std::string>& lexes);
// Appends to program the nodes of the sequence that starts at index, up to
// its closing "}", on which index then stands. An opening "{" at index 0 is
// optional. A malformed program is ERR_PS_STRUCTURE, a word that is neither
// keyword nor number ERR_PS_SYNTAX.
void LexesToOps(const std::vector<std::string>& lexes, size_t& index, std::vector<PSOperator>& program);
// Runs the program on the stack (top last) and leaves the results there.
// The first failing operator throws, its operands already removed.
void ExecuteOps(const std::vector<PSOperator>& program, std::vector<PSOperand>& stack);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
