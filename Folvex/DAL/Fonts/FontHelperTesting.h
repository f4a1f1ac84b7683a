// Shared pieces of the font-helper tests: font dictionaries made in memory,
// the fonts of a Ghostscript file (an embedded TrueType subset of DejaVu
// Sans, Helvetica left out, a re-encoded Times embedded as CFF) read through
// the typed document, and what the outside tools say about them.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Fonts/FontTesting.h"
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/CMaps.h"
#include "Folvex/DAL/Fonts/FontMetrics.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace Testing {

typedef enum ADP::Dictionary_Font::Subtype Subtype;

const char* const c_DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const c_UrwTimes = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";

// The code text of the last record of what action throws; "" when nothing.
template <typename Action>
std::string FailureCode(Action action)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(action);
    return errors.empty() ? std::string() : errors.back().code;
}

inline std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

inline ADP::Dictionary_FontPtr MakeFont(Subtype subtype, const std::string& baseFont)
{
    ADP::Dictionary_FontPtr font(new ADP::Dictionary_Font());
    font->Subtype = subtype;
    font->BaseFont = baseFont;
    return font;
}

inline ADP::Dictionary_FontDescriptorPtr MakeDescriptor(unsigned int flags)
{
    ADP::Dictionary_FontDescriptorPtr descriptor(new ADP::Dictionary_FontDescriptor());
    descriptor->Flags = flags;
    return descriptor;
}

inline ADP::Stream_FontFilePtr MakeFontFile(const std::string& bytes)
{
    ADP::Stream_FontFilePtr file(new ADP::Stream_FontFile());
    file->data = bytes;
    return file;
}

class FontHelperTest : public ADP::Testing::TypedSuite
{
protected:
    FreeType::Library::Ptr library = boost::make_shared<FreeType::Library>();
    boost::shared_ptr<std::uint64_t> counter = boost::make_shared<std::uint64_t>(0);
    CMaps cmaps;

    static bool HaveTools()
    {
        for (const char* tool : {"gs", "qpdf", "pdffonts", "pdftotext"})
            if (!COS::Testing::HaveTool(tool))
                return false;
        return true;
    }

    // Ghostscript's PDF of a PostScript program with the fonts of a font
    // map (lines "/Name (path) ;"), both written to the test's folder; the
    // file, or empty when gs fails.
    std::string RunGhostscript(const std::string& fontmap, const std::string& program, const std::string& name)
    {
        WriteBytes(Path(name + ".Fontmap"), fontmap);
        WriteBytes(Path(name + ".ps"), program);
        const std::string pdf = Path(name + ".pdf");
        const bool made = COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sFONTMAP='" +
                                                   Path(name + ".Fontmap") + "':Fontmap.GS -sDEVICE=pdfwrite -o '" +
                                                   pdf + "' '" + Path(name + ".ps") + "' >/dev/null 2>&1");
        return made ? pdf : std::string();
    }

    // The Ghostscript file; empty when gs fails.
    std::string MakeFontsFile()
    {
        return RunGhostscript(std::string("/DejaVuSans (") + c_DejaVuSans + ") ;\n",
                   "%!PS\n"
                   "/DejaVuSans findfont 18 scalefont setfont 72 760 moveto (DejaVu fine) show\n"
                   "/Helvetica findfont 18 scalefont setfont 72 730 moveto (Helvetica plain) show\n"
                   "/Times-Roman findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall\n"
                   "/Encoding Encoding 256 array copy def Encoding 65 /fi put Encoding 66 /Euro put\n"
                   "Encoding 67 /germandbls put currentdict end /TimesCustom exch definefont 18 scalefont setfont\n"
                              "72 700 moveto (ABC Times) show showpage\n",
                              "fonts");
    }

    static boost::shared_ptr<ADP::Document> OpenTyped(const std::string& path)
    {
        return boost::make_shared<ADP::Document>(
            boost::make_shared<IO::File>(COS::Testing::Wide(path), false, true), COS::SecurityHandler::Ptr(),
            ADP::DocumentOptions(), nullptr);
    }

    // Every font dictionary of the file by its BaseFont, with its object
    // number.
    static std::map<std::string, std::pair<ADP::Dictionary_FontPtr, std::uint64_t>> Fonts(ADP::Document& document)
    {
        std::map<std::string, std::pair<ADP::Dictionary_FontPtr, std::uint64_t>> fonts;
        for (const COS::ObjID& id : ADP::Testing::FontObjectIDs(*document.GetCOSDocument())) {
            const ADP::Dictionary_FontPtr font =
                ADP::Dictionary_Font::Create(document, boost::make_shared<COS::Object>(id), true);
            if (!font.IsEmpty())
                fonts[font->BaseFont] = std::make_pair(font, id.number);
        }
        return fonts;
    }

    // pdffonts' rows: name -> (type, emb).
    static std::map<std::string, std::pair<std::string, std::string>> PdfFonts(const std::string& path)
    {
        std::map<std::string, std::pair<std::string, std::string>> rows;
        std::istringstream lines(COS::Testing::CommandOutput("pdffonts '" + path + "' 2>/dev/null"));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.size() < 60 || line.compare(0, 4, "name") == 0 || line[0] == '-')
                continue;
            std::istringstream fields(line);
            std::string name;
            fields >> name;
            // The type may be two words ("Type 1C"); emb follows the encoding.
            std::string type = line.substr(37, 17);
            type.erase(type.find_last_not_of(' ') + 1);
            std::istringstream rest(line.substr(72));
            std::string emb;
            rest >> emb;
            rows[name] = std::make_pair(type, emb);
        }
        return rows;
    }
};

} // namespace Testing
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
