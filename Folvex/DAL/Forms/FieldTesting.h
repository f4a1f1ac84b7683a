// Shared pieces of the field-kind tests: cores over hand-made files whose
// page 3 (200 by 200) lists the caller's widgets, saving a copy that qpdf
// must find clean, the operators of an appearance stream as text, and the
// saved page drawn by other renderers beside our drawing of it.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class FieldTest : public AnnotationsTest
{
protected:
    typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

    // Page 3 (200 by 200) lists annots; objects as given; the catalog gets
    // the extra entries (an /AcroForm, say).
    Core::Ptr OpenWith(const std::string& annots, const std::vector<std::pair<COS::ObjNo, std::string>>& objects,
                       const std::string& catalog = std::string())
    {
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + catalog + " >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [" + annots + "] >>");
        for (const auto& object : objects)
            pdf.Add(object.first, object.second);
        return CoreOf(pdf, "fields.pdf");
    }

    Core::Ptr Blank() { return OpenWith("", {}); }

    // Page 3 listing widget 4: the dictionary "<< widget entries >>", then
    // the further objects.
    Core::Ptr OneWidget(const std::string& widget, const std::string& entries,
                        const std::vector<std::pair<COS::ObjNo, std::string>>& more,
                        const std::string& catalog = std::string())
    {
        std::vector<std::pair<COS::ObjNo, std::string>> objects{{4, "<< " + widget + " " + entries + " >>"}};
        objects.insert(objects.end(), more.begin(), more.end());
        return OpenWith("4 0 R", objects, catalog);
    }

    // The kind over object number as field and widget.
    template <class Kind>
    boost::shared_ptr<Kind> WrapAs(const Core::Ptr& core, COS::ObjNo number = 4)
    {
        return boost::shared_ptr<Kind>(new Kind(core, PageOf(core), Field(core, number), Field(core, number)));
    }

    static FieldPtr Field(const Core::Ptr& core, COS::ObjNo number)
    {
        return Handle<ADP::Dictionary_InteractiveForm_Field>(core, number);
    }

    // The content of a stream as written, tokens separated by one space.
    static std::string Content(const ADP::Stream_XObject_FormPtr& stream) { return stream->data; }

    // The document saved whole under the name; qpdf finds it clean.
    std::string Saved(const Core::Ptr& core, const std::string& name)
    {
        const std::string path = Path(name);
        core->SaveToFile(std::wstring(path.begin(), path.end()), nullptr);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }

    // The saved file's acroform JSON (qpdf) holds each text; pdffonts lists
    // the font the appearances use.
    static void ExpectReadByPeers(const std::string& path, const std::vector<std::string>& acroform,
                                  const std::string& font)
    {
        const std::string json =
            COS::Testing::CommandOutput("qpdf --json --json-key=acroform '" + path + "' 2>/dev/null");
        for (const std::string& expected : acroform)
            EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
        if (COS::Testing::HaveTool("pdffonts")) {
            const std::string fonts = COS::Testing::CommandOutput("pdffonts '" + path + "' 2>&1");
            EXPECT_NE(fonts.find(font), std::string::npos) << fonts;
        }
    }

    // qpdf's reading of the saved form: for each field's full name (its
    // first widget), its inherited value and default value as qpdf's JSON
    // gives them, without quotes or blanks ("/Yes", "u:text", "[u:a,u:b]",
    // "null").
    struct PeerValue
    {
        std::string value;
        std::string defaultValue;
    };
    static std::map<std::string, PeerValue> PeerFieldValues(const std::string& path)
    {
        const std::string json =
            COS::Testing::CommandOutput("qpdf --json --json-key=acroform '" + path + "' 2>/dev/null");
        // The value of a key of one field (its own level: the keys of its
        // annotation are indented further), a bracketed value whole.
        const auto entry = [](const std::string& field, const std::string& key) {
            const std::string marker = "\n        \"" + key + "\": ";
            std::size_t at = field.find(marker);
            if (at == std::string::npos)
                return std::string("?");
            at += marker.size();
            std::size_t end = field.find('\n', at);
            if (field[at] == '[' || field[at] == '{') {
                int depth = 0;
                for (end = at; end < field.size(); ++end) {
                    depth += (field[end] == '[' || field[end] == '{') - (field[end] == ']' || field[end] == '}');
                    if (depth == 0)
                        break;
                }
                ++end;
            }
            std::string text;
            for (const char c : field.substr(at, end - at))
                if (c != ' ' && c != '\n' && c != '"')
                    text += c;
            if (!text.empty() && text.back() == ',')
                text.pop_back();
            return text;
        };
        std::map<std::string, PeerValue> values;
        const std::size_t fields = json.find("\"fields\": [");
        if (fields == std::string::npos)
            return values;
        for (std::size_t at = json.find("\n      {", fields); at != std::string::npos;
             at = json.find("\n      {", at + 1)) {
            const std::string field = json.substr(at, json.find("\n      }", at) - at);
            values.emplace(entry(field, "fullname"), PeerValue{entry(field, "value"), entry(field, "defaultvalue")});
        }
        return values;
    }

    // The one terminal field of the document (empty when there is not
    // exactly one).
    static FieldPtr OnlyField(const Core::Ptr& core)
    {
        FormFieldList fields;
        core->EnumTerminalFormFields(fields);
        EXPECT_EQ(fields.size(), 1u);
        return fields.size() == 1 ? fields[0].first : FieldPtr();
    }

    // A page at the resolution as rows of RGB, top row first; empty when
    // the bytes are no binary PPM of that size. Comment lines (Ghostscript
    // writes one) are passed over.
    static std::vector<std::uint8_t> PpmPixels(std::string bytes, unsigned size)
    {
        for (std::size_t at; (at = bytes.find("\n#")) != std::string::npos && at < 40;)
            bytes.erase(at + 1, bytes.find('\n', at + 1) - at);
        const std::string header = "P6\n" + std::to_string(size) + " " + std::to_string(size) + "\n255\n";
        if (bytes.size() != header.size() + size * size * 3 || bytes.compare(0, header.size(), header) != 0)
            return {};
        return std::vector<std::uint8_t>(bytes.begin() + header.size(), bytes.end());
    }

    // The 200 by 200 page drawn by a peer (pdftoppm, mutool or gs) at 144
    // dpi; what it said on stderr goes to errors.
    std::vector<std::uint8_t> PeerPage(const std::string& tool, const std::string& path, std::string& errors)
    {
        const std::string out = Path(tool + ".ppm");
        const std::string err = Path(tool + ".err");
        std::string command;
        if (tool == "mutool")
            command = "mutool draw -q -r 144 -o '" + out + "' '" + path + "' 1 2>'" + err + "'";
        else if (tool == "gs")
            command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r144 -dTextAlphaBits=4 "
                      "-dGraphicsAlphaBits=4 -o '" + out + "' '" + path + "' 2>'" + err + "'";
        else
            command = "pdftoppm -r 144 -f 1 -l 1 -singlefile '" + path + "' '" + Path("pdftoppm") + "' 2>'" + err +
                      "'";
        COS::Testing::RunCommand(command);
        errors = COS::Testing::ReadBytes(err);
        // This mutool build says so on every run, whatever the file holds.
        const std::string icc = "warning: ICC support is not available\n";
        for (std::size_t at; (at = errors.find(icc)) != std::string::npos;)
            errors.erase(at, icc.size());
        return PpmPixels(COS::Testing::ReadBytes(out), 400);
    }

    // Our drawing of the field's normal appearance on a white 200 by 200
    // page at 144 dpi, top row first.
    static std::vector<std::uint8_t> OurPage(const FormField& field)
    {
        const unsigned size = 400;
        std::vector<std::uint8_t> pixels(size * size * 3, 255);
        const RectAltUS page(0, 0, 200, 200);
        field.Render(FormField::AppearanceNormal, pixels.data(), size, size, ColorSpace::SRGB, {1, 1, 1}, false,
                     size * 3, page, page, Bastra::RightAnglesDegs());
        // The renderer fills rows from the bottom of the page up.
        std::vector<std::uint8_t> flipped(pixels.size());
        for (unsigned row = 0; row < size; ++row)
            std::copy(pixels.begin() + row * size * 3, pixels.begin() + (row + 1) * size * 3,
                      flipped.begin() + (size - 1 - row) * size * 3);
        return flipped;
    }

    // Pixels of the two pages that differ by more than tolerance in a
    // component; -1 when the sizes differ.
    static long Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance)
    {
        if (a.size() != b.size() || a.empty())
            return -1;
        long count = 0;
        for (std::size_t i = 0; i < a.size(); i += 3)
            for (std::size_t c = 0; c < 3; ++c)
                if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                    ++count;
                    break;
                }
        return count;
    }

    // Pixels of the page that are not white.
    static long Inked(const std::vector<std::uint8_t>& page)
    {
        long count = 0;
        for (std::size_t i = 0; i + 2 < page.size(); i += 3)
            if (page[i] < 200 || page[i + 1] < 200 || page[i + 2] < 200)
                ++count;
        return count;
    }

    // Draws the saved file with pdftoppm and mutool and compares each with
    // our drawing of field: both silent on stderr and within a few percent
    // of the inked pixels (glyph edges differ between rasterisers).
    void ExpectParity(const std::string& path, const FormField& field, const std::string& what)
    {
        const std::vector<std::uint8_t> ours = OurPage(field);
        ASSERT_GT(Inked(ours), 100) << what;
        for (const std::string tool : {"pdftoppm", "mutool"}) {
            if (!COS::Testing::HaveTool(tool))
                continue;
            std::string errors;
            const std::vector<std::uint8_t> theirs = PeerPage(tool, path, errors);
            EXPECT_EQ(errors, "") << what << " " << tool;
            const long differing = Differing(ours, theirs, 64);
            EXPECT_GE(differing, 0) << what << " " << tool;
            EXPECT_LT(differing, Inked(ours) / 12 + 40) << what << " " << tool << " inked " << Inked(ours);
        }
    }

    // The saved page drawn by pdftoppm, mutool and Ghostscript against ours
    // (RGB rows, top row first): silent on stderr, and fewer than 1 % of
    // the samples more than 64 levels apart (glyph and curve edges differ a
    // little between rasterisers; shapes do not).
    void ExpectPeersDrawAsWe(const std::string& path, const std::vector<std::uint8_t>& ours)
    {
        for (const std::string tool : {"pdftoppm", "mutool", "gs"}) {
            std::string errors;
            const std::vector<std::uint8_t> theirs = PeerPage(tool, path, errors);
            EXPECT_EQ(errors, "") << tool;
            ASSERT_EQ(theirs.size(), ours.size()) << tool;
            std::size_t differing = 0;
            for (std::size_t i = 0; i < ours.size(); ++i)
                if (std::abs(int(ours[i]) - int(theirs[i])) > 64)
                    ++differing;
            EXPECT_LT(differing, ours.size() / 100) << tool;
        }
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
