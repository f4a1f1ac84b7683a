// Shared pieces of the document store tests: the library started per suite,
// a fresh folder per test, files made by Ghostscript and qpdf, hand-built
// PDF files, and a comparison of every object with qpdf's JSON view.
#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/Store/CrossReferenceRowTesting.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/TextString.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

class DocumentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(COS::Initialize({L"/tmp"}, L"", nullptr, nullptr, 1 << 20).empty());
    }
    static void TearDownTestSuite() { COS::UnInitialize(); }

    void SetUp() override
    {
        folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("doc-test-%%%%-%%%%-%%%%");
        boost::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(folder, ignored);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // A three-page file from Ghostscript, with text, a font, an outline-free
    // page tree and a document information dictionary; empty when gs fails.
    std::string MakeGhostscriptFile(const std::string& name)
    {
        const std::string ps = Path(name + ".ps");
        WriteBytes(ps, "%!PS\n"
                       "/Helvetica findfont 24 scalefont setfont\n"
                       "1 1 3 { /n exch def 72 700 moveto (Page ) show n 3 string cvs show\n"
                       "  100 100 n 50 mul 200 rectfill showpage } for\n");
        const std::string pdf = Path(name);
        if (!RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf + "' '" + ps + "' >/dev/null 2>&1"))
            return std::string();
        return pdf;
    }

    static IO::Stream::Ptr OpenStream(const std::string& path)
    {
        return boost::make_shared<IO::File>(Bastra::ToWStr(Bastra::U8String(path.begin(), path.end())), false, true);
    }

    static Document::Ptr Open(const std::string& path, bool strict = false)
    {
        return boost::make_shared<Document>(OpenStream(path), strict, SecurityHandler::Ptr(), Options(), nullptr);
    }

    boost::filesystem::path folder;
};

// ---- A small JSON reader, enough for qpdf's output ----

struct Json
{
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    const Json* Get(const std::string& key) const
    {
        for (const auto& member : members)
            if (member.first == key)
                return &member.second;
        return nullptr;
    }
};

class JsonParser
{
public:
    explicit JsonParser(const std::string& text) : s(text) {}

    Json Parse()
    {
        Skip();
        Json value;
        const char c = s[at];
        if (c == '{') {
            value.kind = Json::Object;
            ++at;
            Skip();
            if (s[at] == '}') {
                ++at;
                return value;
            }
            for (;;) {
                Skip();
                std::string key = ParseString();
                Skip();
                ++at; // ':'
                value.members.emplace_back(key, Parse());
                Skip();
                if (s[at++] == '}')
                    return value;
            }
        }
        if (c == '[') {
            value.kind = Json::Array;
            ++at;
            Skip();
            if (s[at] == ']') {
                ++at;
                return value;
            }
            for (;;) {
                value.items.push_back(Parse());
                Skip();
                if (s[at++] == ']')
                    return value;
            }
        }
        if (c == '"') {
            value.kind = Json::String;
            value.text = ParseString();
            return value;
        }
        if (s.compare(at, 4, "true") == 0 || s.compare(at, 5, "false") == 0) {
            value.kind = Json::Bool;
            value.boolean = s[at] == 't';
            at += value.boolean ? 4 : 5;
            return value;
        }
        if (s.compare(at, 4, "null") == 0) {
            at += 4;
            return value;
        }
        value.kind = Json::Number;
        std::size_t end = at;
        while (end < s.size() && std::string("+-0123456789.eE").find(s[end]) != std::string::npos)
            ++end;
        value.text = s.substr(at, end - at);
        value.number = std::strtod(value.text.c_str(), nullptr);
        at = end;
        return value;
    }

private:
    void Skip()
    {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
            ++at;
    }
    static void AppendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    std::string ParseString()
    {
        std::string out;
        ++at; // '"'
        while (s[at] != '"') {
            char c = s[at++];
            if (c != '\\') {
                out += c;
                continue;
            }
            c = s[at++];
            switch (c) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                unsigned cp = static_cast<unsigned>(std::stoul(s.substr(at, 4), nullptr, 16));
                at += 4;
                if (cp >= 0xD800 && cp < 0xDC00 && s[at] == '\\' && s[at + 1] == 'u') {
                    const unsigned low = static_cast<unsigned>(std::stoul(s.substr(at + 2, 4), nullptr, 16));
                    at += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            default: out += c; break;
            }
        }
        ++at;
        return out;
    }

    const std::string& s;
    std::size_t at = 0;
};

// Whether two JSON values are equal: numbers by value, objects whatever the
// order of their members. skip(key) names the members that do not count at
// all (a stream's /Length, say); absentOk(key, value, owner) tells whether a
// member that only one side holds, in the object owner, may be missing on
// the other side (a default written out, or left out).
template <class Skip, class AbsentOk>
bool SameJson(const Json& a, const Json& b, const Skip& skip, const AbsentOk& absentOk)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case Json::Null:
        return true;
    case Json::Bool:
        return a.boolean == b.boolean;
    case Json::Number:
        return a.number == b.number;
    case Json::String:
        return a.text == b.text;
    case Json::Array:
        if (a.items.size() != b.items.size())
            return false;
        for (std::size_t i = 0; i < a.items.size(); ++i)
            if (!SameJson(a.items[i], b.items[i], skip, absentOk))
                return false;
        return true;
    case Json::Object:
        for (const auto& member : a.members) {
            if (skip(member.first))
                continue;
            const Json* other = b.Get(member.first);
            if (other ? !SameJson(member.second, *other, skip, absentOk)
                      : !absentOk(member.first, member.second, a))
                return false;
        }
        for (const auto& member : b.members)
            if (!skip(member.first) && !a.Get(member.first) && !absentOk(member.first, member.second, b))
                return false;
        return true;
    }
    return false;
}

inline std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00u);
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Equal JSON values; in objects the keys in ignored do not count, at any
// depth.
inline bool JsonSame(const Json& a, const Json& b, const std::set<std::string>& ignored)
{
    return SameJson(
        a, b, [&](const std::string& key) { return ignored.count(key) != 0; },
        [](const std::string&, const Json&, const Json&) { return false; });
}

// Where our value and qpdf's JSON value (version 2 form) differ, a
// description of the first difference; empty when they agree.
inline std::string Compare(const Object& ours, const Json& theirs, const std::string& where)
{
    auto differ = [&](const std::string& what) { return where + ": " + what; };
    switch (ours.kind) {
    case Object::Type::Null:
        return theirs.kind == Json::Null ? std::string() : differ("null expected");
    case Object::Type::Boolean:
        return theirs.kind == Json::Bool && theirs.boolean == ours.ToBoolean() ? std::string() : differ("boolean");
    case Object::Type::Numeric:
        if (theirs.kind != Json::Number || std::fabs(ours.ToDouble() - theirs.number) > 1e-6 * (1 + std::fabs(theirs.number)))
            return differ("number " + ours.valueText + " vs " + theirs.text);
        return std::string();
    case Object::Type::Reference: {
        const std::string text = std::to_string(ours.objID.number) + " " + std::to_string(ours.objID.generation) + " R";
        return theirs.kind == Json::String && theirs.text == text ? std::string() : differ("reference " + text + " vs " + theirs.text);
    }
    case Object::Type::Name: {
        if (theirs.kind != Json::String || theirs.text.empty() || theirs.text[0] != '/')
            return differ("name " + ours.valueText);
        std::string name;
        for (std::size_t i = 1; i < theirs.text.size(); ++i) {
            if (theirs.text[i] == '#' && i + 2 < theirs.text.size()) {
                name += static_cast<char>(std::stoi(theirs.text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                name += theirs.text[i];
            }
        }
        return name == ours.valueText ? std::string() : differ("name " + ours.valueText + " vs " + theirs.text);
    }
    case Object::Type::String: {
        if (theirs.kind != Json::String)
            return differ("string");
        if (theirs.text.compare(0, 2, "b:") == 0)
            return theirs.text.substr(2) == Hex(ours.valueText) ? std::string() : differ("string bytes");
        std::u16string decoded;
        TextStringDecode(ours.valueText, decoded, false);
        return theirs.text.substr(2) == ToUtf8(decoded) ? std::string() : differ("text " + theirs.text);
    }
    case Object::Type::Array: {
        if (theirs.kind != Json::Array || theirs.items.size() != ours.arrayItems.Size())
            return differ("array size");
        for (std::size_t i = 0; i < theirs.items.size(); ++i) {
            std::string d = Compare(*ours.arrayItems[i], theirs.items[i], where + "[" + std::to_string(i) + "]");
            if (!d.empty())
                return d;
        }
        return std::string();
    }
    case Object::Type::Dictionary:
    case Object::Type::Stream: {
        const Json* dict = &theirs;
        if (ours.kind == Object::Type::Stream) {
            const Json* stream = theirs.Get("stream");
            dict = stream ? stream->Get("dict") : nullptr;
            if (!dict)
                return differ("stream expected");
        }
        if (dict->kind != Json::Object || dict->members.size() != ours.dictItems.Size())
            return differ("dictionary size " + std::to_string(ours.dictItems.Size()));
        for (std::size_t i = 0; i < ours.dictItems.Size(); ++i) {
            const Json* value = dict->Get("/" + ours.dictItems[i].key);
            if (!value)
                return differ("missing key " + ours.dictItems[i].key);
            std::string d = Compare(*ours.dictItems[i].value, *value, where + "/" + ours.dictItems[i].key);
            if (!d.empty())
                return d;
        }
        return std::string();
    }
    default:
        return differ("unexpected kind");
    }
}

// qpdf's objects: "N G" -> value; options such as a password go before the
// file name.
inline std::map<ObjID, Json> QpdfObjects(const std::string& path, const std::string& options = std::string())
{
    const std::string text =
        CommandOutput("qpdf " + options + " --json=2 --json-key=qpdf '" + path + "' 2>/dev/null");
    std::map<ObjID, Json> objects;
    if (text.empty())
        return objects;
    Json root = JsonParser(text).Parse();
    const Json* list = root.Get("qpdf");
    if (!list || list->items.size() < 2)
        return objects;
    for (const auto& member : list->items[1].members) {
        unsigned long long number = 0;
        unsigned generation = 0;
        if (std::sscanf(member.first.c_str(), "obj:%llu %u R", &number, &generation) != 2)
            continue;
        const Json* value = member.second.Get("value");
        objects[ObjID(number, static_cast<std::uint16_t>(generation))] = value ? *value : member.second;
    }
    return objects;
}

// Reads every object qpdf lists and compares it; adds a failure per
// difference. Object and cross-reference streams, which the store hides,
// are skipped, as is the encryption dictionary; a cross-reference stream
// that a newer section lists as an object of its own (a replaced hybrid
// file's) is compared like any other. Returns the number of objects
// compared.
inline std::size_t CompareWithQpdf(const Document& document, const std::string& path,
                                   const std::string& qpdfOptions = std::string())
{
    const std::map<ObjID, Json> expected = QpdfObjects(path, qpdfOptions);
    EXPECT_FALSE(expected.empty()) << path;
    std::size_t compared = 0;
    for (const auto& object : expected) {
        const Json* stream = object.second.Get("stream");
        const Json* dict = stream ? stream->Get("dict") : nullptr;
        const Json* type = dict ? dict->Get("/Type") : nullptr;
        const bool listedXRef = type && type->text == "/XRef" && document.CheckIfIndirectObjectExists(object.first);
        if (type && (type->text == "/ObjStm" || type->text == "/XRef") && !listedXRef) {
            EXPECT_FALSE(document.CheckIfIndirectObjectExists(object.first)) << object.first.number;
            continue;
        }
        const Json* filter = object.second.Get("/Filter");
        if (filter && filter->text == "/Standard" && object.second.Get("/O")) {
            EXPECT_FALSE(document.CheckIfIndirectObjectExists(object.first)) << object.first.number;
            continue;
        }
        // qpdf lists an object a newer section freed, with the value null.
        if (object.second.kind == Json::Null && !document.CheckIfIndirectObjectExists(object.first))
            continue;
        Bastra::Errors errors = Bastra::CaughtErrors([&] {
            ObjectPtr ours = document.ReadIndirectObject(object.first);
            const std::string difference = Compare(*ours, object.second, std::to_string(object.first.number));
            EXPECT_TRUE(difference.empty()) << path << " object " << difference;
        });
        EXPECT_TRUE(errors.empty()) << path << " object " << object.first.number << ": "
                                    << (errors.empty() ? "" : errors.front().code);
        ++compared;
    }
    // And nothing more than qpdf sees.
    std::vector<ObjID> ids;
    document.GetExistingIndirectObjects(ids, 0, 0);
    for (const ObjID& id : ids)
        EXPECT_TRUE(expected.count(id) != 0 || id == document.GetDocInfoObjID()) << path << " extra object " << id.number;
    return compared;
}

// An object parsed from its PDF text (no references resolved).
inline ObjectPtr ParseObject(const std::string& text)
{
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(text), nullptr, PDF_1_7, false);
    return reader.Read(false, false);
}

// Builds a PDF file by hand, keeping each object's offset.
class PdfBuilder
{
public:
    explicit PdfBuilder(const std::string& header = "%PDF-1.4\n") : bytes(header) {}

    std::int64_t Add(ObjNo number, const std::string& body, std::uint16_t generation = 0)
    {
        const std::int64_t at = static_cast<std::int64_t>(bytes.size());
        offsets[number] = at;
        bytes += std::to_string(number) + " " + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
        return at;
    }

    // A classic table listing the given numbers (or all added ones) and a
    // trailer; returns the section's offset.
    std::int64_t Table(const std::string& trailerEntries, std::vector<ObjNo> numbers = {})
    {
        if (numbers.empty())
            for (const auto& entry : offsets)
                numbers.push_back(entry.first);
        const std::int64_t at = static_cast<std::int64_t>(bytes.size());
        bytes += "xref\n0 1\n0000000000 65535 f \n";
        for (ObjNo n : numbers) {
            char line[64];
            std::snprintf(line, sizeof line, "%llu 1\n%010lld 00000 n \n", static_cast<unsigned long long>(n),
                          static_cast<long long>(offsets[n]));
            bytes += line;
        }
        bytes += "trailer\n<< " + trailerEntries + " >>\n";
        return at;
    }

    void StartXRef(std::int64_t at) { bytes += "startxref\n" + std::to_string(at) + "\n%%EOF\n"; }

    std::string bytes;
    std::map<ObjNo, std::int64_t> offsets;
};

// Catalog 1, pages 2, one page 3 with the given extra catalog entries.
inline void AddMinimalPages(PdfBuilder& pdf, const std::string& catalogExtra = std::string())
{
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + ">>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
}

inline std::string CodeOf(ErrorCode code)
{
    return GetErrorCodeString(code);
}

inline std::string LastCode(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.back().code;
}

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
