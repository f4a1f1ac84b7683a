// Test and benchmark support for the object parser: a minimal document over
// a file with a classic cross-reference table (as qpdf's QDF form writes it),
// and helpers that run the outside tools.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Reader.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

// True when the command can be found on PATH.
inline bool HaveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; true when it exits with 0.
inline bool RunCommand(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// Runs a shell command and returns what it writes to standard output.
inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char block[65536];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, pipe)) > 0)
            output.append(block, n);
        pclose(pipe);
    }
    return output;
}

// The columns of each image row of pdfimages -list (page, num, type, width,
// height, color, comp, bpc, enc, interp, object, ID, x-ppi, y-ppi, ...).
inline std::vector<std::vector<std::string>> PdfImagesList(const std::string& path)
{
    std::istringstream lines(CommandOutput("pdfimages -list '" + path + "' 2>&1"));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    for (int header = 2; std::getline(lines, line);) {
        if (header-- > 0)
            continue;
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string field; fields >> field;)
            row.push_back(field);
        row.resize(14);
        rows.push_back(row);
    }
    return rows;
}

// The value after "Key:" on a tool's line for that key (pdfinfo's layout);
// "<Key missing>" when no line has it.
inline std::string ToolField(const std::string& output, const std::string& key)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0) {
            const std::size_t start = line.find_first_not_of(' ', key.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    return "<" + key + " missing>";
}

// The indirect objects of one PDF file, found through its last classic
// cross-reference table (no object streams, no incremental updates), and
// read on demand with a reader of its own.
class XrefTableDocument : public Document
{
public:
    explicit XrefTableDocument(IO::InputStream::ConstPtr stream, bool strict = false)
        : reader(stream, this, PDF_1_7, strict), stream(stream), strict(strict)
    {
        // "startxref", its offset, then the table of entries.
        const std::int64_t at = stream->FindString("startxref", 0, -1, IO::InputStream::Backward);
        if (at < 0)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        reader.SetStreamPos(at + 9);
        reader.SetStreamPos(reader.Read(false, false)->ToInt());
        if (reader.Read(false, false)->valueText != "xref")
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        for (;;) {
            ObjectPtr first = reader.Read(false, false);
            if (first->kind != Object::Type::Numeric)
                break; // "trailer"
            const std::int64_t start = first->ToInt();
            const std::int64_t count = reader.Read(false, false)->ToInt();
            for (std::int64_t i = 0; i < count; ++i) {
                const std::int64_t offset = reader.Read(false, false)->ToInt();
                const std::int64_t generation = reader.Read(false, false)->ToInt();
                if (reader.Read(false, false)->valueText == "n")
                    offsets[ObjID(static_cast<ObjNo>(start + i), static_cast<std::uint16_t>(generation))] = offset;
            }
        }
        trailer = reader.Read(false, true);
    }

    // Reads the object-number, generation, "obj" ... "endobj" frame with a
    // fresh reader, as a document store does.
    ObjectPtr ReadIndirectObject(const ObjID& id) const override
    {
        auto found = offsets.find(id);
        if (found == offsets.end())
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, id.number, id.generation);
        Reader frame(stream, this, PDF_1_7, strict);
        frame.SetStreamPos(found->second);
        ObjectPtr number = frame.Read(false, false);
        ObjectPtr generation = frame.Read(false, false);
        ObjectPtr keyword = frame.Read(false, false);
        if (number->ToInt() != static_cast<std::int64_t>(id.number)
            || generation->ToInt() != id.generation || keyword->valueText != "obj")
            FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
        ObjectPtr value = frame.Read(false, true);
        if (frame.Read(false, false)->valueText != "endobj")
            FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
        return value;
    }

    std::map<ObjID, std::int64_t> offsets;
    ObjectPtr trailer;

private:
    Reader reader;
    IO::InputStream::ConstPtr stream;
    bool strict;
};

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
