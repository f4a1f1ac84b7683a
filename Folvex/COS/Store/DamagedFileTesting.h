// Test and benchmark support: a damaged file whose reading would cost the
// number of its objects times its size if damaged strings ran on through
// the file. Its cross-reference section is lost (startxref points past the
// end), so opening rebuilds the table from a scan; its object stream has a
// wrong /Length, so its data runs on to "endstream" over a block of binary
// bytes full of unbalanced parentheses; and every fourth member of the
// object stream, as well as a run of direct objects, is a literal string
// that is never closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Folvex/COS/ObjID.h"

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

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
