// Shared pieces of the text-markup tests: upright quadrilaterals, the
// decoded content of a saved object, and the names of a saved dictionary
// in file order.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/TextMarkupAnnotation.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class TextMarkupTest : public AnnotationsTest
{
protected:
    static QuadPointsUS Box(double x0, double y0, double x1, double y1)
    {
        return {{{PointUS(x0, y0), PointUS(x1, y0), PointUS(x1, y1), PointUS(x0, y1)}}};
    }
    // The decoded content of an object, white space made single spaces.
    static std::string Content(const std::string& path, COS::ObjNo number)
    {
        return Squeezed(COS::Testing::CommandOutput("qpdf --show-object=" + std::to_string(number) +
                                                    " --filtered-stream-data '" + path + "'"));
    }
    // The content a form holds in memory, white space made single spaces.
    static std::string Content(const ADP::Stream_XObject_FormPtr& form)
    {
        return Squeezed(LoadTyped(form).data);
    }
    static std::string Squeezed(const std::string& raw)
    {
        std::string out;
        for (const char c : raw) {
            const bool space = c == ' ' || c == '\n' || c == '\r';
            if (space && (out.empty() || out.back() == ' '))
                continue;
            out += space ? ' ' : c;
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }
    // The names at the top level of an object, in the order of the file as
    // mutool shows them: its keys, and the names among its values.
    static std::vector<std::string> FileNames(const std::string& path, COS::ObjNo number)
    {
        const std::string text = COS::Testing::CommandOutput("mutool show '" + path + "' " + std::to_string(number));
        std::vector<std::string> keys;
        int depth = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "<<") == 0) {
                ++depth;
                ++i;
            } else if (text.compare(i, 2, ">>") == 0) {
                --depth;
                ++i;
            } else if (text[i] == '[') {
                ++depth;
            } else if (text[i] == ']') {
                --depth;
            } else if (text[i] == '/' && depth == 1) {
                std::size_t end = i + 1;
                while (end < text.size() && std::string(" /[<(\n\r").find(text[end]) == std::string::npos)
                    ++end;
                keys.push_back(text.substr(i + 1, end - i - 1));
                i = end - 1;
            }
        }
        return keys;
    }
    // A new text-markup annotation's keys, in the order they are written,
    // and defaults (/F 0, /BS, /Border, /RT R ...) left out.
    static void ExpectNewMarkupKeys(const std::string& path, COS::ObjNo number)
    {
        const std::vector<std::string> keys = FileNames(path, number);
        const std::vector<std::string> expected = {"Type", "Subtype", "Rect", "NM", "M", "AP", "C", "CA",
                                                   "CreationDate", "QuadPoints"};
        std::vector<std::string> present;
        for (const std::string& key : keys)
            if (std::find(expected.begin(), expected.end(), key) != expected.end())
                present.push_back(key);
        EXPECT_EQ(present, expected);
        for (const char* absent : {"F", "Border", "BS", "RT", "IT", "Subj", "T"})
            EXPECT_EQ(std::count(keys.begin(), keys.end(), absent), 0) << absent;
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
