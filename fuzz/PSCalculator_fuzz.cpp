// Feeds arbitrary bytes to the PostScript calculator as a program text: it
// is lexed, parsed and, when it parses, run on a few input stacks. Every
// step either succeeds or fails with an error list, with no crash, hang or
// runaway memory; the stack never grows past its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/DAL/Functions/PSCalculator.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::DAL;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Bastra::Initialize().empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lexes;
    StringToLexes(text, lexes);
    std::vector<PSOperator> program;
    try {
        size_t index = 0;
        LexesToOps(lexes, index, program);
        if (index >= lexes.size() || lexes[index] != "}")
            std::abort();
    } catch (const Bastra::Errors&) {
        return 0;
    }
    const std::vector<std::vector<double>> inputs = {{}, {0.5}, {-1, 0, 1}, {1e300, -3.5}};
    for (const std::vector<double>& input : inputs) {
        std::vector<PSOperand> stack;
        for (double value : input)
            stack.push_back(PSOperand::MakeReal(value));
        try {
            ExecuteOps(program, stack);
            for (const PSOperand& operand : stack)
                if (operand.IsNumber())
                    (void)operand.AsReal();
        } catch (const Bastra::Errors&) {
        }
        if (stack.size() > c_PSMaxStackDepth)
            std::abort();
    }
    return 0;
}
