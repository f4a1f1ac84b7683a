// Shared pieces of the token tests: a plain path token over one painting
// operator (its path runs back over the construction and clipping
// operators before it), one-page documents made from content text, and the
// outside checks: the other renderers' trace of what each painting
// operator draws, and pixels.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/DAL/Content/ContentTesting.h"
#include "Folvex/DAL/Content/Tokens/PathToken.h"
#include "Folvex/DAL/Core/CoreTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class PlainPathToken : public PathToken
{
public:
    PlainPathToken(Type type, Core::Ptr core, Content::Ptr content, const OpIt& principal)
        : PathToken(type, core, content, principal)
    {
    }

    bool GetStrokeMode() const override { return false; }
    void SetStrokeMode(bool) override {}
    FillMode GetFillMode() const override { return FillMode::None; }
    void SetFillMode(FillMode) override {}
    FillMode GetClipMode() const override { return FillMode::None; }
    void SetClipMode(FillMode) override {}
    bool IsInside(const PointUS&) const override { return false; }
    void Render(std::uint8_t* const, const std::uint32_t, const std::uint32_t, const ColorSpace,
                const std::vector<double>&, const bool, const std::int32_t, const RectAltUS&, const RectAltUS&,
                const Bastra::RightAnglesDegs&, const std::vector<boost::shared_ptr<ContentEditor>>&) const override
    {
    }

    OpIt GetTokenFirstOpIt() const override
    {
        CheckNotNull();
        OpIt first = m_Op;
        while (first != m_Content->GetOperators().begin()) {
            const ADP::Content::Operator* op = *std::prev(first);
            if (!op->IsPathConstructionOperator() && !op->IsClippingPathOperator())
                break;
            --first;
        }
        return first;
    }

    // The rectangles of the path (1 by 1 at the origin for anything else).
    RectAltOC GetBoundingRectO() const override
    {
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (OpIt it = GetTokenFirstOpIt(); it != m_Op; ++it)
            if ((*it)->m_Type == ADP::Content::OperatorType_re) {
                const auto* re = static_cast<const ADP::Content::Operator_re*>(*it);
                x0 = std::fmin(x0, std::fmin(re->m_X, re->m_X + re->m_Width));
                x1 = std::fmax(x1, std::fmax(re->m_X, re->m_X + re->m_Width));
                y0 = std::fmin(y0, std::fmin(re->m_Y, re->m_Y + re->m_Height));
                y1 = std::fmax(y1, std::fmax(re->m_Y, re->m_Y + re->m_Height));
            }
        return x0 <= x1 ? RectAltOC(x0, y0, x1, y1) : RectAltOC(0, 0, 1, 1);
    }

    void Delete() override
    {
        CheckNotNull();
        const OpIt first = GetTokenFirstOpIt();
        for (OpIt it = first; it != m_Op; ++it)
            m_Content->EraseOperator(it);
        m_Content->EraseOperator(m_Op);
    }
};

// A one-page PDF, 200 by 200, with the content and the resources (the
// inside of a dictionary) given; extra objects from number 5 on.
inline std::string OnePagePdf(const std::string& content, const std::string& resources,
                              const std::vector<std::string>& extra = {})
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources +
                   " >> /Contents 4 0 R >>");
    pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    for (std::size_t i = 0; i < extra.size(); ++i)
        pdf.Add(static_cast<COS::ObjNo>(5 + i), extra[i]);
    pdf.StartXRef(pdf.Table("/Size " + std::to_string(5 + extra.size()) + " /Root 1 0 R"));
    return pdf.bytes;
}

// The elements of mutool trace that paint, one string each.
inline std::vector<std::string> TraceEntries(const std::string& path)
{
    const std::string text = COS::Testing::CommandOutput("mutool trace '" + path + "' 2>&1");
    std::vector<std::string> entries;
    std::istringstream lines(text);
    std::string line, current;
    while (std::getline(lines, line)) {
        if (line.rfind("<document", 0) == 0 || line.rfind("</document", 0) == 0 || line.rfind("<page", 0) == 0 ||
            line.rfind("</page", 0) == 0 || line.rfind("<set_default", 0) == 0)
            continue;
        if (line.rfind("    ", 0) == 0 || line.rfind("</", 0) == 0) {
            current += line + "\n";
            continue;
        }
        if (!current.empty())
            entries.push_back(current);
        current = line + "\n";
    }
    if (!current.empty())
        entries.push_back(current);
    return entries;
}

// Every entry the same but the one at index (which must differ); the
// differences as text, empty when the check holds.
inline std::string OnlyEntryDiffers(const std::vector<std::string>& before, const std::vector<std::string>& after,
                                    std::size_t index)
{
    if (before.size() != after.size())
        return "entry counts " + std::to_string(before.size()) + " and " + std::to_string(after.size());
    std::string differences;
    for (std::size_t i = 0; i < before.size(); ++i)
        if ((before[i] != after[i]) != (i == index))
            differences += "entry " + std::to_string(i) + ":\n" + before[i] + after[i];
    return differences;
}

// The page at 72 dpi as a binary PPM; empty on failure.
inline std::string Pixels(const std::string& path, const std::string& stem)
{
    if (!COS::Testing::RunCommand("pdftoppm -r 72 -f 1 -l 1 '" + path + "' '" + stem + "' 2>/dev/null"))
        return std::string();
    return COS::Testing::CommandOutput("cat '" + stem + "'-*1.ppm 2>/dev/null");
}

// The number of pixels of two PPMs of the same 200 by 200 page that differ
// outside the user-space box (grown by margin); -1 when they are no such
// images.
inline int PixelsDifferingOutside(const std::string& a, const std::string& b, const RectAltUS& box, double margin)
{
    const std::string header = "P6\n200 200\n255\n";
    if (a.size() != header.size() + 200 * 200 * 3 || b.size() != a.size() || a.compare(0, header.size(), header) != 0)
        return -1;
    int count = 0;
    for (int row = 0; row < 200; ++row)
        for (int x = 0; x < 200; ++x) {
            const double y = 200 - row - 0.5, cx = x + 0.5;
            if (cx >= box.GetX0() - margin && cx <= box.GetX1() + margin && y >= box.GetY0() - margin &&
                y <= box.GetY1() + margin)
                continue;
            const std::size_t at = header.size() + 3 * (static_cast<std::size_t>(row) * 200 + x);
            if (a.compare(at, 3, b, at, 3) != 0)
                ++count;
        }
    return count;
}

// The checks every edit must pass: qpdf finds the file clean, and pdftoppm,
// Ghostscript and mutool draw it without a word on stderr. Empty when all
// hold, else what each said.
inline std::string ValidityProblems(const std::string& path, const std::string& stem)
{
    std::string problems;
    std::string check;
    if (!COS::Testing::QpdfCheckClean(path, &check))
        problems += "qpdf: " + check;
    const std::string commands[] = {
        "pdftoppm -r 36 '" + path + "' '" + stem + "-v' 2>&1 >/dev/null",
        "gs -sDEVICE=nullpage -dBATCH -dNOPAUSE -q '" + path + "' 2>&1 >/dev/null",
        // This mutool is built without colour management and says so on
        // every run, and it reports each page it draws; neither is a finding.
        "mutool draw -o '" + stem + "-m.png' '" + path +
            "' 2>&1 >/dev/null | grep -v -e '^warning: ICC support is not available$' -e '^page '",
    };
    for (const std::string& command : commands) {
        const std::string said = COS::Testing::CommandOutput(command);
        if (!said.empty())
            problems += command + ": " + said;
    }
    return problems;
}

inline bool HaveOutsideTools()
{
    return COS::Testing::HaveTool("mutool") && COS::Testing::HaveTool("qpdf") &&
           COS::Testing::HaveTool("pdftoppm") && COS::Testing::HaveTool("gs");
}

// A core over a one-page document and the page's content, with tokens at
// the painting operators.
class TokenTest : public CoreTest
{
protected:
    void Open(const std::string& content, const std::string& resources = std::string(),
              const std::vector<std::string>& extra = {})
    {
        // The content goes before the core it belongs to.
        m_Content.reset();
        m_Core.reset();
        m_Input = Path("in.pdf");
        COS::Testing::WriteBytes(m_Input, OnePagePdf(content, resources, extra));
        m_Core = OpenCore(m_Input, 5);
        m_Content = m_Core->GetContent(m_Core->m_Pages[0]);
    }

    // The token at the index-th operator that paints (paths, images, text).
    boost::shared_ptr<PlainPathToken> TokenAt(std::size_t index)
    {
        Content::Operators& ops = m_Content->GetOperators();
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
            const ADP::Content::Operator* op = *it;
            const bool paints = op->IsPathPaintingOperator() || op->IsImageShowingOperator() ||
                                op->IsTextShowingOperator();
            if (paints && index-- == 0)
                return boost::make_shared<PlainPathToken>(op->IsImageShowingOperator() ? Token::Type::Image
                                                                                        : Token::Type::Vector,
                                                          m_Core, m_Content, it);
        }
        ADD_FAILURE() << "no such painting operator";
        return nullptr;
    }

    // The operators as written, each separated by one space.
    std::string Ops()
    {
        std::istringstream words(WriteOps(m_Content->GetOperators()));
        std::string word, text;
        while (words >> word)
            text += (text.empty() ? "" : " ") + word;
        return text;
    }

    // Saves a copy; the path.
    std::string Saved(const std::string& name)
    {
        m_Content->Save();
        const std::string path = Path(name);
        m_Core->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(path), true, false), nullptr);
        return path;
    }

    std::string m_Input;
    Core::Ptr m_Core;
    Content::Ptr m_Content;
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
