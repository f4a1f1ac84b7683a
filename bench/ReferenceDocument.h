// A reference document as a DocBook tool chain writes it, made with this
// program's own object calls: A4 pages of many short text runs (each word
// placed on its own, inline literals in the monospaced font) in three
// embedded fonts (a TrueType serif body, a Type 1 sans for the numbered
// headings, a TrueType monospaced font for listings), tables drawn as thin
// ruled lines with cell text, code listings on a grey ground, running
// headers and footers, and a first page of contents whose entries link to
// the sections; no photographs.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/ManualSupport.h"

namespace Vantrelle {
namespace BenchSupport {
namespace ManualSupport {

const char* const c_ReferenceTitle = "Print Queue Format Reference, Version 2.1";

inline const char* ReferenceSection(int section)
{
    static const char* const titles[] = {"Scope",          "Terms",         "Job structure", "Queue options",
                                         "Page sizes",     "Fonts",         "Colour",        "Images",
                                         "Compression",    "Links",         "Forms",         "Security",
                                         "Error handling", "Conformance",   "Examples",      "Change history"};
    return titles[section % (sizeof titles / sizeof titles[0])];
}

// The first page: the contents, each entry with dot leaders, its page
// number and a link to its page; `links` receives the link rectangles and
// their target pages.
inline std::string ReferenceContents(int sections, const std::vector<double>& body,
                                     std::vector<std::pair<std::string, int>>& links, int pages)
{
    std::ostringstream c;
    c << "BT /H 18 Tf 72 770 Td (" << Escaped(c_ReferenceTitle) << ") Tj ET\n";
    c << "BT /H 14 Tf 72 730 Td (Table of Contents) Tj ET\n0.5 w 72 722 m 523 722 l S\n";
    double y = 700;
    for (int s = 0; s < sections; ++s)
        for (int sub = 0; sub < 3; ++sub, y -= 13.5) {
            const double x = sub == 0 ? 72 : 90;
            std::ostringstream label;
            label << s + 1;
            if (sub > 0)
                label << '.' << sub;
            label << ' ' << ReferenceSection(sub == 0 ? s : s + 1 + sub * 5);
            const std::string text = label.str();
            const std::string number = std::to_string(s + 2);
            const double end = 523 - Measure(number, body, 10);
            c << "BT /" << (sub == 0 ? 'H' : 'B') << " 10 Tf " << x << ' ' << y << " Td (" << Escaped(text)
              << ") Tj ET\n";
            const double start = x + Measure(text, body, 10) + 6;
            const int dots = std::max(0, static_cast<int>((end - 4 - start) / (Measure(".", body, 10) + 2)));
            c << "BT /B 10 Tf " << start << ' ' << y << " Td 2 Tc (" << std::string(dots, '.') << ") Tj 0 Tc ET\n";
            c << "BT /B 10 Tf " << end << ' ' << y << " Td (" << number << ") Tj ET\n";
            std::ostringstream rect;
            rect << x << ' ' << y - 3 << " 523 " << y + 10;
            links.push_back({rect.str(), std::min(s + 1, pages - 1)});
        }
    return c.str();
}

// One section page: a running header and footer, the numbered heading,
// then paragraphs, subsection headings, a ruled table and a code listing
// in turn while they fit.
inline std::string ReferencePage(int page, int pages, Words& words, const std::vector<double>& body,
                                 const std::vector<double>& code)
{
    std::ostringstream c;
    c << "BT /B 8 Tf 72 810 Td (" << Escaped(c_ReferenceTitle) << ") Tj ET\n0.3 w 72 804 m 523 804 l S\n";
    c << "72 50 m 523 50 l S BT /B 8 Tf 72 38 Td (Queue Format Reference) Tj ET BT /B 8 Tf 470 38 Td (Page "
      << page + 1 << " of " << pages << ") Tj ET\n";
    c << "BT /H 14 Tf 72 770 Td (" << page << ". " << ReferenceSection(page - 1) << ") Tj ET\n";
    double y = 745;
    int subsection = 0;
    const auto paragraph = [&](int lines) {
        for (int line = 0; line < lines; ++line, y -= 12) {
            // Each word on its own, as such tool chains place them; every
            // seventh word is an inline literal.
            c << "BT /B 10 Tf 72 " << y << " Td";
            double x = 0, last = 0;
            for (int w = 0; x < 430; ++w) {
                const std::string word = words.Next();
                const bool literal = w % 7 == 5;
                const double width = Measure(word, literal ? code : body, literal ? 9 : 10);
                c << ' ' << x - last << " 0 Td" << (literal ? " /M 9 Tf (" : " (") << Escaped(word) << ") Tj"
                  << (literal ? " /B 10 Tf" : "");
                last = x;
                x += width + 2.5;
            }
            c << " ET\n";
        }
        y -= 8;
    };
    const auto table = [&](int rows) {
        static const char* const heads[] = {"Option", "Kind", "Default", "Meaning"};
        const double columns[] = {72, 172, 242, 312, 523};
        const double top = y, height = 14;
        c << "0.5 w";
        for (int r = 0; r <= rows; ++r)
            c << " 72 " << top - r * height << " m 523 " << top - r * height << " l";
        for (double x : columns)
            c << ' ' << x << ' ' << top << " m " << x << ' ' << top - rows * height << " l";
        c << " S\n";
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < 4; ++col) {
                std::string text = r == 0 ? heads[col] : words.Next();
                if (r > 0 && col == 3)
                    text += " " + words.Next() + " " + words.Next();
                c << "BT /" << (r == 0 ? 'H' : col == 0 ? 'M' : 'B') << " 9 Tf " << columns[col] + 4 << ' '
                  << top - r * height - 10 << " Td (" << Escaped(text) << ") Tj ET\n";
            }
        y = top - rows * height - 18;
    };
    const auto listing = [&](int lines) {
        const double top = y + 4;
        c << "q 0.94 g 0.6 G 0.5 w 80 " << top - lines * 10.5 - 6 << " 435 " << lines * 10.5 + 6 << " re B Q\n";
        for (int line = 0; line < lines; ++line)
            c << "BT /M 8.5 Tf 88 " << top - 10 - line * 10.5 << " Td (" << std::string(2 * (line % 3), ' ')
              << "<option name=\"" << Escaped(words.Next()) << "\" value=\"" << 72 * (line + 1) << "\"/>) Tj ET\n";
        y = top - lines * 10.5 - 22;
    };
    for (int block = 0;; ++block) {
        const int kind = block % 6;
        const double need = kind == 1 ? 30 : kind == 2 ? 14 * 6 + 18 : kind == 4 ? 8 * 10.5 + 22 : 5 * 12 + 8;
        if (y - need < 70)
            break;
        if (kind == 1) {
            c << "BT /H 11 Tf 72 " << y - 6 << " Td (" << page << '.' << ++subsection << ' '
              << ReferenceSection(page + subsection * 5) << ") Tj ET\n";
            y -= 26;
        } else if (kind == 2 && page % 2 == 0) {
            table(6);
        } else if (kind == 4 && page % 3 != 0) {
            listing(8);
        } else {
            paragraph(kind == 0 ? 5 : 4);
        }
    }
    return c.str();
}

// The whole document of `pages` pages (the contents and `pages` - 1
// sections); the contents list 16 sections whatever `pages` is.
inline std::string ReferencePdf(int pages, const std::string& serif, const std::string& sans,
                                const std::string& mono)
{
    // 1 catalog, 2 pages, 3-11 fonts, then per page: page and content; the
    // links follow.
    std::vector<std::string> objects(11);
    const EmbeddedFont body = Embed(serif, "LiberationSerif", 3);
    const EmbeddedFont heading = Embed(sans, "NimbusSans-Bold", 6);
    const EmbeddedFont code = Embed(mono, "LiberationMono", 9);
    if (!PlaceFonts(objects, {&body, &heading, &code}))
        return std::string();
    const std::string resources = "<< /Font << /B 3 0 R /H 6 0 R /M 9 0 R >> >>";
    const int firstPage = 12, sections = 16;
    int nextLink = firstPage + 2 * pages;
    Words words;
    std::ostringstream kids;
    std::vector<std::string> annotations;
    for (int page = 0; page < pages; ++page) {
        const int object = firstPage + 2 * page;
        kids << object << " 0 R ";
        std::vector<std::pair<std::string, int>> links;
        const std::string content = page == 0 ? ReferenceContents(sections, body.widths, links, pages)
                                              : ReferencePage(page, pages, words, body.widths, code.widths);
        std::ostringstream annots;
        for (std::size_t i = 0; i < links.size(); ++i)
            annots << nextLink + static_cast<int>(i) << " 0 R ";
        nextLink += static_cast<int>(links.size());
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources " + resources +
                          " /Contents " + std::to_string(object + 1) + " 0 R" +
                          (links.empty() ? std::string() : " /Annots [" + annots.str() + "]") + " >>");
        std::string packed = content;
        Folvex::COS::Filter::FlateEncode(packed);
        objects.push_back(Stream("/Filter /FlateDecode", packed));
        for (const auto& link : links)
            annotations.push_back("<< /Type /Annot /Subtype /Link /Rect [" + link.first + "] /Border [0 0 0] /Dest [" +
                              std::to_string(firstPage + 2 * link.second) + " 0 R /XYZ 0 842 0] >>");
    }
    objects.insert(objects.end(), annotations.begin(), annotations.end());
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [" + kids.str() + "] /Count " + std::to_string(pages) + " >>";
    return PdfOfObjects(objects);
}

} // namespace ManualSupport
} // namespace BenchSupport
} // namespace Vantrelle
