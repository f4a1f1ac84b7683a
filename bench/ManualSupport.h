// Shared helpers for the manual-like documents the render benchmarks write
// with this program's own object calls: embedded fonts with their widths,
// a fixed sequence of words for running text, escaped strings.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Folvex/COS/Filter/Filter.h"

namespace Vantrelle {
namespace BenchSupport {
namespace ManualSupport {

inline std::string Stream(const std::string& dictionary, const std::string& data)
{
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The font dictionary, descriptor and font file of an embedded font with
// the widths of its characters 32 to 126, objects from `first` on.
struct EmbeddedFont
{
    std::vector<std::string> objects;
    std::vector<double> widths; // per 1000 units, characters 32 to 126
};

// The font file stream of a Type 1 font as it stands on disk (clear part,
// binary encrypted part, trailer of zeros), with the three lengths a reader
// needs to split it; empty when the file is not of that form.
inline std::string Type1FontFile(const std::string& bytes)
{
    const std::string eexec = "eexec";
    std::size_t clear = bytes.find(eexec);
    const std::size_t mark = bytes.rfind("cleartomark");
    if (clear == std::string::npos || mark == std::string::npos || mark < clear)
        return std::string();
    clear += eexec.size();
    while (clear < bytes.size() && (bytes[clear] == '\r' || bytes[clear] == '\n'))
        ++clear;
    std::size_t trailer = mark;
    while (trailer > clear && (bytes[trailer - 1] == '0' || bytes[trailer - 1] == '\r' ||
                               bytes[trailer - 1] == '\n' || bytes[trailer - 1] == ' '))
        --trailer;
    std::string packed = bytes;
    Folvex::COS::Filter::FlateEncode(packed);
    return Stream("/Length1 " + std::to_string(clear) + " /Length2 " + std::to_string(trailer - clear) +
                      " /Length3 " + std::to_string(bytes.size() - trailer) + " /Filter /FlateDecode",
                  packed);
}

// A TrueType (.ttf) or Type 1 (.t1) font from `path`, embedded whole.
inline EmbeddedFont Embed(const std::string& path, const std::string& name, int first)
{
    EmbeddedFont font;
    const bool type1 = path.size() > 3 && path.compare(path.size() - 3, 3, ".t1") == 0;
    const std::string bytes = ReadFile(path);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (bytes.empty() || FT_Init_FreeType(&library) != 0)
        return font;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0,
                           &face) != 0) {
        FT_Done_FreeType(library);
        return font;
    }
    std::ostringstream widths;
    for (FT_ULong c = 32; c <= 126; ++c) {
        double width = 500;
        if (FT_Load_Char(face, c, FT_LOAD_NO_SCALE) == 0)
            width = std::round(1000.0 * face->glyph->metrics.horiAdvance / face->units_per_EM);
        font.widths.push_back(width);
        widths << width << ' ';
    }
    const double scale = 1000.0 / face->units_per_EM;
    std::ostringstream box;
    box << std::lround(face->bbox.xMin * scale) << ' ' << std::lround(face->bbox.yMin * scale) << ' '
        << std::lround(face->bbox.xMax * scale) << ' ' << std::lround(face->bbox.yMax * scale);
    const long ascent = std::lround(face->ascender * scale), descent = std::lround(face->descender * scale);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    std::string file;
    if (type1) {
        file = Type1FontFile(bytes);
        if (file.empty())
            return EmbeddedFont();
    } else {
        std::string packed = bytes;
        Folvex::COS::Filter::FlateEncode(packed);
        file = Stream("/Length1 " + std::to_string(bytes.size()) + " /Filter /FlateDecode", packed);
    }
    font.objects.push_back("<< /Type /Font /Subtype /" + std::string(type1 ? "Type1" : "TrueType") + " /BaseFont /" +
                           name + " /FirstChar 32 /LastChar 126 /Widths [" + widths.str() +
                           "] /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(first + 1) + " 0 R >>");
    font.objects.push_back("<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [" + box.str() +
                           "] /ItalicAngle 0 /Ascent " + std::to_string(ascent) + " /Descent " +
                           std::to_string(descent) + " /CapHeight " + std::to_string(ascent) + " /StemV 80 " +
                           (type1 ? "/FontFile " : "/FontFile2 ") + std::to_string(first + 2) + " 0 R >>");
    font.objects.push_back(file);
    return font;
}

// The objects of `fonts` in turn from object 3 on (`objects` holds the
// document's objects from object 1); false when one could not be embedded.
inline bool PlaceFonts(std::vector<std::string>& objects, const std::vector<const EmbeddedFont*>& fonts)
{
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        if (fonts[f]->objects.size() != 3)
            return false;
        for (std::size_t i = 0; i < 3; ++i)
            objects[2 + 3 * f + i] = fonts[f]->objects[i];
    }
    return true;
}

// Words of running text from a fixed sequence.
class Words
{
public:
    std::string Next()
    {
        static const char* const words[] = {"the",     "printer", "converts", "each",    "job",      "into",
                                            "a",       "document", "whose",   "fonts",   "are",      "embedded",
                                            "and",     "whose",   "pages",    "keep",    "their",    "size;",
                                            "options", "of",      "the",      "queue",   "decide",   "how",
                                            "colour",  "images",  "are",      "kept,",   "compressed", "or",
                                            "reduced", "(see",    "section",  "4.2).",   "When",     "a"};
        m_State = m_State * 1664525u + 1013904223u;
        return words[(m_State >> 16) % (sizeof words / sizeof words[0])];
    }

private:
    std::uint32_t m_State = 2026;
};

inline std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// The width of `text` at `size` points in a font of `widths`.
inline double Measure(const std::string& text, const std::vector<double>& widths, double size)
{
    double width = 0;
    for (unsigned char ch : text)
        width += ch >= 32 && ch <= 126 ? widths[ch - 32] : 500;
    return width * size / 1000;
}

} // namespace ManualSupport
} // namespace BenchSupport
} // namespace Vantrelle
