// Shared pieces of the outline tests: outlines over hand-built files, items
// by object number, /Count as text, and a Ghostscript file with bookmarks.
#pragma once

#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Actions/Outline.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class OutlineTest : public ActionsTest
{
protected:
    // One outline dictionary of a hand-built tree: its object number, its
    // parent's (0 for the root) and its /Count as text ("" for none).
    struct Node
    {
        COS::ObjNo number;
        COS::ObjNo parent;
        std::string count;
    };

    // A core over three pages (objects 3, 4 and 5) and the objects given
    // from number 6 on; the catalog's /Outlines is outlinesEntry.
    Core::Ptr OutlineCore(const std::vector<std::string>& objects,
                          const std::string& outlinesEntry = "/Outlines 6 0 R ")
    {
        PdfBuilder pdf;
        AddThreePages(pdf, outlinesEntry);
        COS::ObjNo number = 6;
        for (const std::string& object : objects)
            pdf.Add(number++, object);
        return CoreOf(pdf);
    }

    // A core whose outline is the tree of nodes (the first is the root, the
    // kids in the order given), linked as a sound file links it; item n has
    // the title "Tn" and a destination on the first page.
    Core::Ptr TreeCore(const std::vector<Node>& nodes)
    {
        PdfBuilder pdf;
        AddThreePages(pdf, "/Outlines " + std::to_string(nodes.front().number) + " 0 R ");
        auto ref = [](COS::ObjNo number) { return " " + std::to_string(number) + " 0 R"; };
        for (const Node& node : nodes) {
            std::vector<COS::ObjNo> kids;
            for (const Node& other : nodes)
                if (other.parent == node.number && &other != &nodes.front())
                    kids.push_back(other.number);
            std::string body = "<< ";
            if (&node == &nodes.front()) {
                body += "/Type /Outlines";
            } else {
                const std::string n = std::to_string(node.number);
                body += "/Title (T" + n + ") /Parent" + ref(node.parent) + " /Dest [3 0 R /Fit]";
                std::vector<COS::ObjNo> siblings;
                for (const Node& other : nodes)
                    if (other.parent == node.parent && &other != &nodes.front())
                        siblings.push_back(other.number);
                for (std::size_t i = 0; i < siblings.size(); ++i)
                    if (siblings[i] == node.number) {
                        body += i > 0 ? " /Prev" + ref(siblings[i - 1]) : "";
                        body += i + 1 < siblings.size() ? " /Next" + ref(siblings[i + 1]) : "";
                    }
            }
            if (!kids.empty())
                body += " /First" + ref(kids.front()) + " /Last" + ref(kids.back());
            if (!node.count.empty())
                body += " /Count " + node.count;
            pdf.Add(node.number, body + " >>");
        }
        return CoreOf(pdf);
    }

    static Outline::Ptr Item(const Core::Ptr& core, COS::ObjNo number)
    {
        return boost::make_shared<Outline>(Handle<ADP::Dictionary_Outline>(core, number), core);
    }

    static Outline::Ptr Root(const Core::Ptr& core)
    {
        return boost::make_shared<Outline>(core->m_Catalog->outlines, core);
    }

    // /Count of an item as held now; "" when absent.
    static std::string CountText(const Core::Ptr& core, COS::ObjNo number)
    {
        const ADP::Dictionary_OutlinePtr item = Handle<ADP::Dictionary_Outline>(core, number);
        return item->count.IsEmpty() ? std::string() : std::to_string(item->count->value);
    }

    // Three pages from Ghostscript with bookmarks: "One" (open, page 1, XYZ)
    // over "One.A" (page 2) and "One.B" (page 3, red, bold); "Two" (closed,
    // page 2) over "Two.A" (page 3); "Three" with a launch action. Empty
    // when a tool is missing or fails.
    std::string MakeBookmarkFile()
    {
        if (!HaveTool("gs"))
            return std::string();
        const std::string ps = Path("bookmarks.ps");
        WriteBytes(ps, "%!PS\n"
                       "[ /Title (One) /Page 1 /View [/XYZ 0 792 2] /Count 2 /OUT pdfmark\n"
                       "[ /Title (One.A) /Page 2 /OUT pdfmark\n"
                       "[ /Title (One.B) /Page 3 /C [1 0 0] /F 2 /OUT pdfmark\n"
                       "[ /Title (Two) /Page 2 /Count -1 /OUT pdfmark\n"
                       "[ /Title (Two.A) /Page 3 /OUT pdfmark\n"
                       "[ /Title (Three) /Action /Launch /File (x.pdf) /OUT pdfmark\n"
                       "1 1 3 { pop showpage } for\n");
        const std::string path = Path("bookmarks.pdf");
        if (!RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + path + "' '" + ps +
                        "' >/dev/null 2>&1"))
            return std::string();
        return path;
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
