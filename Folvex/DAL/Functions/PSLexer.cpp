/*
 * Cuts calculator source into the words the parser reads, in one pass from left to right.
 */
#include "PSCalculator.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBrace(char c)
{
    return c == '{' || c == '}';
}

} // namespace

void StringToLexes(const std::string& text, std::vector<std::string>& lexes)
{
    lexes.clear();
    size_t position = 0;
    const size_t size = text.size();
    while (true) {
        while (position < size && IsSeparator(text[position]))
            ++position;
        if (position >= size)
            return;
        size_t end = position + 1;
        // A brace is a word by itself and also ends the word before it, so "{2 mul}" gives "{",
        // "2", "mul" and "}" without needing spaces.
        if (!IsBrace(text[position])) {
            while (end < size && !IsSeparator(text[end]) && !IsBrace(text[end]))
                ++end;
        }
        lexes.emplace_back(text, position, end - position);
        position = end;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
