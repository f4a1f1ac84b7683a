// Shared pieces of the vector token's tests: vector tokens at the painting
// operators of a one-page document, paths and errors as short text, and
// the other renderers' view of what stays outside the token.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "Folvex/DAL/Content/Tokens/TokenTesting.h"
#include "Folvex/DAL/Content/Vector/VectorToken.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

// "M1,2 L3,4 C1,2/3,4/5,6 Z".
inline std::string PathText(const PathOC& path)
{
    std::ostringstream text;
    for (const PathElementOC& e : path) {
        if (text.tellp() > 0)
            text << ' ';
        switch (e.m_Type) {
        case PathElementOC::Close:
            text << 'Z';
            break;
        case PathElementOC::Move:
            text << 'M' << e.m_Point3.GetX() << ',' << e.m_Point3.GetY();
            break;
        case PathElementOC::Line:
            text << 'L' << e.m_Point3.GetX() << ',' << e.m_Point3.GetY();
            break;
        default:
            text << 'C' << e.m_Point1.GetX() << ',' << e.m_Point1.GetY() << '/' << e.m_Point2.GetX() << ','
                 << e.m_Point2.GetY() << '/' << e.m_Point3.GetX() << ',' << e.m_Point3.GetY();
        }
    }
    return text.str();
}

// The reverse of PathText.
inline PathOC ParsePath(const std::string& text)
{
    typedef Bastra::Point<ObjectContextSpace> P;
    PathOC path;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        std::vector<double> n;
        std::string number;
        for (char ch : word.substr(1) + ",")
            if (ch == ',' || ch == '/') {
                if (!number.empty())
                    n.push_back(std::stod(number));
                number.clear();
            } else {
                number += ch;
            }
        if (word[0] == 'Z')
            path.push_back(PathElementOC());
        else if (word[0] == 'M')
            path.push_back(PathElementOC(PathElementOC::Move, P(n[0], n[1])));
        else if (word[0] == 'L')
            path.push_back(PathElementOC(PathElementOC::Line, P(n[0], n[1])));
        else
            path.push_back(PathElementOC(P(n[0], n[1]), P(n[2], n[3]), P(n[4], n[5])));
    }
    return path;
}

// The code and the data items of the list the action throws, as
// "ERR_X 3 4" (the library prefix left out).
template <typename Action>
std::string Failure(Action action)
{
    const Bastra::Errors errors = Bastra::ExpectErrors(action);
    if (errors.empty())
        return std::string();
    std::string text = errors.back().code;
    const std::string prefix = "Folvex::";
    if (text.compare(0, prefix.size(), prefix) == 0)
        text = text.substr(prefix.size());
    for (const std::wstring& item : errors.back().data)
        text += " " + std::string(item.begin(), item.end());
    return text;
}

// Whether the first `prefix` and the last `suffix` entries of two traces
// are the same: what the other renderers draw before and after a token.
inline std::string SameOutside(const std::vector<std::string>& before, const std::vector<std::string>& after,
                               std::size_t prefix, std::size_t suffix)
{
    if (before.size() < prefix + suffix || after.size() < prefix + suffix)
        return "too few entries";
    std::string differences;
    for (std::size_t i = 0; i < prefix; ++i)
        if (before[i] != after[i])
            differences += before[i] + after[i];
    for (std::size_t i = 1; i <= suffix; ++i)
        if (before[before.size() - i] != after[after.size() - i])
            differences += before[before.size() - i] + after[after.size() - i];
    return differences;
}

class VectorTest : public TokenTest
{
protected:
    // The vector token at the index-th painting operator.
    VectorToken::Ptr VectorAt(std::size_t index)
    {
        Content::Operators& ops = m_Content->GetOperators();
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it)
            if ((*it)->IsPathPaintingOperator() && index-- == 0)
                return boost::make_shared<VectorToken>(m_Core, m_Content, it);
        ADD_FAILURE() << "no such painting operator";
        return nullptr;
    }

    // The position of the index-th operator of the list.
    Content::OpIt OpAt(std::size_t index)
    {
        Content::OpIt it = m_Content->GetOperators().begin();
        std::advance(it, index);
        return it;
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
