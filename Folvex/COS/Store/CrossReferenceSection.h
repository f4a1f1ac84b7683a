// The rows of one cross-reference section and their two written forms: the
// classic table of 20-byte lines and the binary rows of a cross-reference
// stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/COS/Store/CRTEntry.h"
#include "Folvex/COS/ObjID.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

struct CrossReferenceRow
{
    enum : std::uint8_t
    {
        Free = 0,
        InFile = 1,
        InObjectStream = 2
    };

    ObjNo number = 0;
    std::uint8_t type = Free;
    // Free: the next free number; in the file: the offset of the object
    // line; in an object stream: the stream's object number.
    std::uint64_t field2 = 0;
    // Free or in the file: the generation; in an object stream: the index.
    std::uint64_t field3 = 0;
};

// A run of rows with consecutive object numbers.
struct CrossReferenceSubsection
{
    ObjNo first = 0;
    std::uint64_t count = 0;
};

// Readies a store's table for writing: it must be sorted by number with
// each number once (ERR_INCONSISTENCY otherwise), and gets the head of the
// free list (0 65535) first when it has none. With fillGaps, returns the
// numbers missing between its entries that free rows should fill, in
// order, as long as they stay within the table's size and a fixed
// allowance; a larger gap stays open and splits the section into
// subsections, so that one very high number costs no memory.
std::vector<ObjNo> SettleTableForSave(std::vector<CRTEntry>& crt, bool fillGaps);

// Rows sorted by number, no number twice; each maximal run of consecutive
// numbers becomes one subsection. Rows out of order are ERR_INCONSISTENCY.
std::vector<CrossReferenceSubsection> GroupSubsections(const std::vector<CrossReferenceRow>& rows);

// Appends "xref", then each subsection's "first count" line and its rows as
// "oooooooooo ggggg n" lines, all ended by CR LF. A row in an object stream
// cannot be written in a table (ERR_INCONSISTENCY); an offset or link of ten
// or more digits, or a generation above 65,535, does not fit its field
// (ERR_PDF_UNSUPPORTED_FEATURE, with the object number).
void AppendTableSection(std::string& out, const std::vector<CrossReferenceRow>& rows,
                        const std::vector<CrossReferenceSubsection>& subsections);

// Bytes needed to write the value big-endian; at least 1.
unsigned FieldWidth(std::uint64_t value);

// Appends each row as its type byte, then field 2 and field 3 big-endian in
// width2 and width3 bytes. Values that do not fit are ERR_INCONSISTENCY.
void AppendStreamRows(std::string& out, const std::vector<CrossReferenceRow>& rows, unsigned width2,
                      unsigned width3);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
