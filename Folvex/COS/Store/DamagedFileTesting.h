// Test and benchmark support: damaged files whose reading would cost the
// number of their objects times their size if damaged objects ran on
// through the file.
//
// MakeDamagedFile: the cross-reference section is lost (startxref points
// past the end), so opening rebuilds the table from a scan; its object
// stream has a wrong /Length, so its data runs on to "endstream" over a
// block of binary bytes full of unbalanced parentheses; and every fourth
// member of the object stream, as well as a run of direct objects, is a
// literal string that is never closed.
//
// MakeUnclosedFile: direct objects and object stream members of which three
// in five are dictionaries or arrays that are never closed (one of the
// three a dictionary that a direct object's "endobj" ends), after a run of
// streams whose "endstream" is missing; or an object stream whose data
// cannot be decoded, so that none of its members can be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/Store/CrossReferenceRowTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

struct DamagedFile
{
    std::string bytes;
    // What each object must read as: the PDF text of the objects that are
    // whole, and the bytes of the strings that are never closed (which end
    // where their object ends).
    std::map<ObjNo, std::string> wholeObjects;
    std::map<ObjNo, std::string> cutStrings;
};

namespace DamagedFileDetail {

// Binary bytes (0x80 to 0xFF) with an opening parenthesis and a line break
// now and then, and nothing else: no closing parenthesis, backslash or
// letter, so no keyword and no object header.
inline std::string Binary(std::size_t size, std::uint32_t& seed)
{
    std::string bytes;
    bytes.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t r = seed >> 24;
        if (r < 6)
            bytes.push_back('(');
        else if (r < 9)
            bytes.push_back('\n');
        else
            bytes.push_back(static_cast<char>(0x80 | (r & 0x7F)));
    }
    return bytes;
}

} // namespace DamagedFileDetail

// members objects (numbers from 100) in object stream 4, direct objects
// (numbers from 100 + members) holding unclosed strings, and blobSize bytes
// of binary data after the members inside the object stream's data.
inline DamagedFile MakeDamagedFile(std::size_t members, std::size_t direct, std::size_t blobSize)
{
    using DamagedFileDetail::Binary;
    DamagedFile file;
    std::uint32_t seed = 12345;
    std::string& pdf = file.bytes;
    pdf = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    pdf += "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
    pdf += "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n";
    file.wholeObjects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    file.wholeObjects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    file.wholeObjects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";

    // The members, the last one whole, each on a line of its own.
    std::string header, body;
    for (std::size_t i = 0; i < members; ++i) {
        const ObjNo number = 100 + i;
        const std::string n = std::to_string(i);
        std::string text;
        switch (i == members - 1 ? 1 : i % 4) {
        case 0:
            text = "(member " + n + " " + Binary(40, seed);
            file.cutStrings[number] = text.substr(1) + "\n";
            break;
        case 1:
            text = "<< /Index " + n + " /Note (balanced (" + n + ") and \\) escaped) /Kid 1 0 R >>";
            break;
        case 2:
            text = "[" + n + " /Name true null -3.5 <41" + n + "> (x)]";
            break;
        default:
            text = "(whole \\(" + n + "\\) \\\\ string)";
            break;
        }
        if (!file.cutStrings.count(number))
            file.wholeObjects[number] = text;
        header += std::to_string(number) + " " + std::to_string(body.size()) + " ";
        body += text + "\n";
    }
    pdf += "4 0 obj\n<< /Type /ObjStm /N " + std::to_string(members) + " /First " + std::to_string(header.size()) +
           " /Length 7 >>\nstream\n" + header + body + Binary(blobSize, seed) + "\nendstream\nendobj\n";

    for (std::size_t j = 0; j < direct; ++j) {
        const ObjNo number = 100 + members + j;
        const std::string text = "direct " + std::to_string(j) + " " + Binary(200, seed);
        file.cutStrings[number] = text;
        pdf += std::to_string(number) + " 0 obj\n(" + text + "\nendobj\n";
    }
    pdf += "trailer\n<< /Root 1 0 R /Size " + std::to_string(100 + members + direct) +
           " >>\nstartxref\n999999999\n%%EOF\n";
    return file;
}

struct UnclosedFile
{
    std::string bytes;
    // The PDF text of what the objects that read stand for (a stream that
    // lacks "endstream" as the whole stream it reads as), and the numbers of
    // those no reader can read, never closed or in an object stream that
    // does not decode (qpdf and MuPDF read them as null).
    std::map<ObjNo, std::string> wholeObjects;
    std::set<ObjNo> unreadable;
    // Direct dictionaries whose last key meets "endobj" before ">>": they
    // end there and read as the text given (qpdf reads them as null).
    std::map<ObjNo, std::string> endedAtEndobj;
};

namespace DamagedFileDetail {

// The i-th damaged or whole object: its text in the file, the text of a
// whole object that reads alike (for the whole ones) and whether it is
// never closed. Each holds its own index, so that no two read alike.
struct UnclosedObject
{
    std::string text;
    std::string expected;
    bool unclosed;
    // For an unclosed dictionary that "endobj" ends: what it reads as.
    std::string beforeEndobj = std::string();
};

// A stream lacks "endstream"; its data ends before its "endobj" line (as
// qpdf reads it).
inline UnclosedObject MakeUnclosedObject(std::size_t i, bool stream)
{
    const std::string n = std::to_string(i);
    if (stream) {
        const std::string text = "<< /Length 99999 >>\nstream\ndata " + n;
        return {text, text + "\nendstream", false};
    }
    switch (i % 5) {
    case 0:
        return {"<< /Index " + n + " /Data [1 2", "", true};
    case 1:
        return {"[" + n + " /Name (s) << /Key " + n, "", true};
    case 2: {
        const std::string text = "<< /Index " + n + " /Kid 1 0 R /Note (x) >>";
        return {text, text, false};
    }
    case 3:
        return {"<< /Index " + n + " /Key", "", true, "<< /Index " + n + " >>"};
    default: {
        const std::string text = "[" + n + " 1 0 R <41> true]";
        return {text, text, false};
    }
    }
}

} // namespace DamagedFileDetail

// direct objects (numbers from 100) and members of object stream 4 (numbers
// after them), each a dictionary or array that is never closed (followed by
// "endobj" or by the next member), a stream without "endstream" (the first
// fifth of the direct objects) or a whole object, after a catalog 1, page
// tree 2 and page 3. With table, a cross-reference stream lists them all;
// without it, startxref points past the end and a classic trailer is left
// for the repair scan. With undecodable, the object stream's data is
// hexadecimal with a byte at its end that is no digit.
inline UnclosedFile MakeUnclosedFile(std::size_t direct, std::size_t members, bool table,
                                     bool undecodable = false)
{
    using DamagedFileDetail::MakeUnclosedObject;
    UnclosedFile file;
    std::string& pdf = file.bytes;
    // Number -> (type, field 2, field 3) of its cross-reference row.
    std::map<ObjNo, std::vector<std::uint64_t>> rows;
    rows[0] = {0, 0, 65535};
    auto add = [&](ObjNo number, const std::string& text) {
        rows[number] = {1, pdf.size(), 0};
        pdf += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
    };
    auto expect = [&](ObjNo number, const DamagedFileDetail::UnclosedObject& object) {
        if (object.unclosed)
            file.unreadable.insert(number);
        else
            file.wholeObjects[number] = object.expected;
    };
    pdf = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    const char* const pages[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"};
    for (ObjNo number = 1; number <= 3; ++number) {
        add(number, pages[number - 1]);
        expect(number, {pages[number - 1], pages[number - 1], false});
    }

    std::string header, body;
    for (std::size_t j = 0; j < members; ++j) {
        const ObjNo number = 100 + direct + j;
        DamagedFileDetail::UnclosedObject object = MakeUnclosedObject(j, false);
        object.unclosed = object.unclosed || undecodable;
        expect(number, object);
        header += std::to_string(number) + " " + std::to_string(body.size()) + " ";
        body += object.text + "\n";
        rows[number] = {2, 4, j};
    }
    std::string data = header + body, filter;
    if (undecodable) {
        static const char digits[] = "0123456789ABCDEF";
        std::string hex;
        for (unsigned char c : data)
            hex += std::string{digits[c >> 4], digits[c & 15]};
        data = hex + "z>";
        filter = "/Filter /ASCIIHexDecode ";
    }
    add(4, "<< /Type /ObjStm /N " + std::to_string(members) + " /First " + std::to_string(header.size()) + " " +
               filter + "/Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");

    for (std::size_t i = 0; i < direct; ++i) {
        // The streams come first: a search for their end that ran on to a
        // later stream's end would cross the rest of the file.
        const DamagedFileDetail::UnclosedObject object = MakeUnclosedObject(i, i < direct / 5);
        add(100 + i, object.text);
        if (!object.beforeEndobj.empty())
            file.endedAtEndobj[100 + i] = object.beforeEndobj;
        else
            expect(100 + i, object);
    }

    const ObjNo xref = 100 + direct + members;
    const std::string size = std::to_string(xref + 1);
    const std::size_t xrefAt = pdf.size();
    if (table) {
        rows[xref] = {1, xrefAt, 0};
        // /Index lists the runs of consecutive numbers.
        std::string index, data;
        ObjNo runStart = 0, runEnd = 0;
        for (const auto& row : rows) {
            if (row.first != runEnd) {
                index += std::to_string(runStart) + " " + std::to_string(runEnd - runStart) + " ";
                runStart = row.first;
            }
            runEnd = row.first + 1;
            data += XRefRow(static_cast<int>(row.second[0]), row.second[1], static_cast<std::uint32_t>(row.second[2]));
        }
        index += std::to_string(runStart) + " " + std::to_string(runEnd - runStart);
        pdf += std::to_string(xref) + " 0 obj\n<< /Type /XRef /Size " + size + " /Root 1 0 R /W [1 4 2] /Index [" +
               index + "] /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
        pdf += "startxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
    } else {
        pdf += "trailer\n<< /Root 1 0 R /Size " + size + " >>\nstartxref\n999999999\n%%EOF\n";
    }
    return file;
}

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
