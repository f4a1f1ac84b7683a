// Shared pieces of the action and destination tests: cores over hand-built
// files, typed handles of their objects, and a navigation file made by
// Ghostscript and finished by hand through qpdf's editable form.
#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;
using COS::Testing::RunCommand;

// Two numbers are the same coordinate: equal, or both NOT_SET.
inline bool SameCoordinate(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// A number of qpdf's JSON as our writer writes it: integral values without
// a point.
inline std::string NumberText(double value)
{
    char text[64];
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The items of an explicit destination array after its page, as qpdf shows
// them: "/XYZ null null null".
inline std::string ViewText(const COS::Testing::Json& array)
{
    std::string text;
    for (std::size_t i = 1; i < array.items.size(); ++i) {
        const COS::Testing::Json& item = array.items[i];
        text += i > 1 ? " " : "";
        if (item.kind == COS::Testing::Json::Null)
            text += "null";
        else if (item.kind == COS::Testing::Json::Number)
            text += NumberText(item.number);
        else
            text += item.text;
    }
    return text;
}

// Every pair of a name-tree leaf in the file whose value is an array: the
// key (qpdf's text without its "u:" or "b:" prefix) and ViewText of the
// array, which may be given by reference. Leaves may sit inside other
// objects.
inline std::map<std::string, std::string> QpdfTreeArrays(const std::string& path)
{
    typedef COS::Testing::Json Json;
    const std::map<COS::ObjID, Json> objects = COS::Testing::QpdfObjects(path);
    std::map<std::string, std::string> arrays;
    std::vector<const Json*> pending;
    for (const auto& object : objects)
        pending.push_back(&object.second);
    while (!pending.empty()) {
        const Json* at = pending.back();
        pending.pop_back();
        for (const Json& item : at->items)
            pending.push_back(&item);
        for (const auto& member : at->members)
            pending.push_back(&member.second);
        const Json* names = at->Get("/Names");
        if (names == nullptr || names->kind != Json::Array)
            continue;
        for (std::size_t i = 0; i + 1 < names->items.size(); i += 2) {
            const Json* value = &names->items[i + 1];
            unsigned long long number = 0;
            unsigned generation = 0;
            if (value->kind == Json::String &&
                std::sscanf(value->text.c_str(), "%llu %u R", &number, &generation) == 2) {
                const auto found = objects.find(COS::ObjID(number, static_cast<std::uint16_t>(generation)));
                value = found == objects.end() ? nullptr : &found->second;
            }
            if (value != nullptr && value->kind == Json::Array && names->items[i].text.size() > 2)
                arrays[names->items[i].text.substr(2)] = ViewText(*value);
        }
    }
    return arrays;
}

// What pdfinfo -dests lists: each name with its page number and view kind.
inline std::map<std::string, std::pair<unsigned, std::string>> PdfinfoDests(const std::string& path)
{
    const std::string text = COS::Testing::CommandOutput("pdfinfo -dests '" + path + "' 2>/dev/null");
    std::map<std::string, std::pair<unsigned, std::string>> dests;
    const std::regex line("\\n *([0-9]+) +\\[ *([A-Za-z]+)[^\\n]*\\] +\"([^\\n]*)\"");
    const std::string all = "\n" + text;
    for (std::sregex_iterator it(all.begin(), all.end(), line), end; it != end; ++it)
        dests[(*it)[3].str()] = {static_cast<unsigned>(std::stoul((*it)[1].str())), (*it)[2].str()};
    return dests;
}

// Whether a code text is one of the codes.
inline bool OneOf(const std::string& code, const std::vector<ErrorCode>& codes)
{
    for (const ErrorCode candidate : codes)
        if (code == GetErrorCodeString(candidate))
            return true;
    return false;
}

class ActionsTest : public CoreTest
{
protected:
    // A core over the builder's objects, with catalog 1, page tree 2 and
    // the pages 3, 4 and 5 of the catalog's extra entries; further objects
    // from 6 on are the caller's.
    Core::Ptr CoreOf(PdfBuilder& pdf, const std::string& name = "built.pdf")
    {
        pdf.StartXRef(pdf.Table("/Size " + std::to_string(pdf.offsets.rbegin()->first + 1) + " /Root 1 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return OpenCore(path);
    }

    static void AddThreePages(PdfBuilder& pdf, const std::string& catalogExtra = std::string())
    {
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + ">>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
        for (int page = 3; page <= 5; ++page)
            pdf.Add(static_cast<COS::ObjNo>(page), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    }

    // The document's handle of an indirect object.
    template <class T>
    static ADP::Memory::SwapablePtr<T> Handle(const Core::Ptr& core, COS::ObjNo number)
    {
        return ADP::Memory::SwapablePtr<T>(core->m_Document.GetObjectPtr(COS::ObjID(number, 0)));
    }

    // Three pages from Ghostscript with the named destinations "alpha"
    // (page 2, XYZ 10 700 2) and "beta" (page 3, FitH 500) in the name tree,
    // an outline item to "alpha" and one to page 3 (FitR), and a link on
    // page 1 to "beta"; then, added by hand, the catalog's /Dests dictionary
    // with "gamma" (page 3, FitV 72) and "viaAction" (a go-to action to page
    // 1, FitB), and a second link on page 1 that names "gamma" by a name.
    // Empty when a tool is missing or fails.
    std::string MakeNavigationFile()
    {
        if (!HaveTool("gs") || !HaveTool("qpdf") || !HaveTool("fix-qdf"))
            return std::string();
        const std::string ps = Path("nav.ps");
        WriteBytes(ps, "%!PS\n"
                       "[ /Dest /alpha /Page 2 /View [/XYZ 10 700 2] /DEST pdfmark\n"
                       "[ /Dest /beta /Page 3 /View [/FitH 500] /DEST pdfmark\n"
                       "[ /Title (To alpha) /Dest /alpha /OUT pdfmark\n"
                       "[ /Title (To page 3) /Page 3 /View [/FitR 10 20 300 400] /OUT pdfmark\n"
                       "/Helvetica findfont 24 scalefont setfont\n"
                       "1 1 3 { /n exch def 72 700 moveto (Page ) show n 3 string cvs show\n"
                       "  n 1 eq {\n"
                       "    [ /Rect [70 600 200 650] /Border [0 0 1] /Dest /beta /Subtype /Link /ANN pdfmark\n"
                       "    [ /Rect [70 500 200 550] /Border [0 0 1] /Dest /gamma /Subtype /Link /ANN pdfmark\n"
                       "  } if showpage } for\n");
        const std::string made = Path("nav-gs.pdf");
        const std::string qdf = Path("nav.qdf");
        if (!RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + made + "' '" + ps +
                        "' >/dev/null 2>&1") ||
            !RunCommand("qpdf --qdf --object-streams=disable '" + made + "' '" + qdf + "' >/dev/null 2>&1"))
            return std::string();
        std::string text = ReadBytes(qdf);
        // The page objects, from the comments of the editable form.
        std::map<int, std::string> pages;
        const std::regex page("%% Page ([0-9]+)\n%% Original object ID: [0-9]+ [0-9]+\n([0-9]+) 0 obj");
        for (std::sregex_iterator it(text.begin(), text.end(), page), end; it != end; ++it)
            pages[std::stoi((*it)[1])] = (*it)[2].str() + " 0 R";
        const std::string catalogEnd = "  /Type /Catalog\n>>";
        const std::size_t at = text.find(catalogEnd);
        const std::size_t link = text.find("/Dest (gamma)");
        if (pages.size() != 3 || at == std::string::npos || link == std::string::npos)
            return std::string();
        text.replace(link, 13, "/Dest /gamma ");
        text.insert(at + catalogEnd.size() - 2, "  /Dests << /gamma [" + pages[3] + " /FitV 72] /viaAction << /S /GoTo /D [" +
                                                  pages[1] + " /FitB] >> >>\n");
        const std::string edited = Path("nav-edited.qdf");
        const std::string path = Path("nav.pdf");
        WriteBytes(edited, text);
        if (!RunCommand("fix-qdf '" + edited + "' > '" + path + "' 2>/dev/null"))
            return std::string();
        return path;
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
