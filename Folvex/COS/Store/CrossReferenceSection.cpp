#include "Folvex/COS/Store/CrossReferenceSection.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Free rows written for missing numbers, beyond the table's own size.
const std::uint64_t c_FillerAllowance = 4096;

// value as exactly `digits` decimal digits with leading zeros.
void AppendDigits(std::string& out, std::uint64_t value, int digits)
{
    char text[24];
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(text, static_cast<std::size_t>(digits));
}

void AppendDecimal(std::string& out, std::uint64_t value)
{
    char text[24];
    int n = 0;
    do {
        text[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out += text[--n];
}

} // namespace

std::vector<ObjNo> SettleTableForSave(std::vector<CRTEntry>& crt, bool fillGaps)
{
    for (std::size_t i = 1; i < crt.size(); ++i)
        if (crt[i].id.number <= crt[i - 1].id.number)
            FOLVEX_THROW(ERR_INCONSISTENCY);
    if (crt.empty() || crt.front().id.number != 0)
        crt.insert(crt.begin(), CRTEntry(ObjID(0, 65535), 0, 0, false, true));
    std::vector<ObjNo> fillers;
    if (!fillGaps)
        return fillers;
    const std::uint64_t allowance = crt.size() + c_FillerAllowance;
    for (std::size_t i = 1; i < crt.size(); ++i) {
        const std::uint64_t gap = crt[i].id.number - crt[i - 1].id.number - 1;
        if (gap == 0 || fillers.size() + gap > allowance)
            continue;
        for (ObjNo n = crt[i - 1].id.number + 1; n < crt[i].id.number; ++n)
            fillers.push_back(n);
    }
    return fillers;
}

std::vector<CrossReferenceSubsection> GroupSubsections(const std::vector<CrossReferenceRow>& rows)
{
    std::vector<CrossReferenceSubsection> subsections;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && rows[i].number <= rows[i - 1].number)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (subsections.empty() || rows[i].number != rows[i - 1].number + 1)
            subsections.push_back({rows[i].number, 0});
        ++subsections.back().count;
    }
    return subsections;
}

void AppendTableSection(std::string& out, const std::vector<CrossReferenceRow>& rows,
                        const std::vector<CrossReferenceSubsection>& subsections)
{
    static const std::uint64_t fieldLimit = 10000000000ull;
    out += "xref\r\n";
    out.reserve(out.size() + rows.size() * 20 + subsections.size() * 24);
    std::size_t at = 0;
    for (const CrossReferenceSubsection& subsection : subsections) {
        AppendDecimal(out, subsection.first);
        out += ' ';
        AppendDecimal(out, subsection.count);
        out += "\r\n";
        for (std::uint64_t k = 0; k < subsection.count; ++k, ++at) {
            const CrossReferenceRow& row = rows.at(at);
            if (row.type == CrossReferenceRow::InObjectStream)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            if (row.field2 >= fieldLimit || row.field3 > 65535)
                FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE, row.number);
            // Ten digits, written as two halves of five.
            AppendDigits(out, row.field2 / 100000, 5);
            AppendDigits(out, row.field2 % 100000, 5);
            out += ' ';
            AppendDigits(out, row.field3, 5);
            out += row.type == CrossReferenceRow::Free ? " f\r\n" : " n\r\n";
        }
    }
}

unsigned FieldWidth(std::uint64_t value)
{
    unsigned width = 1;
    while (width < 8 && (value >> (8 * width)) != 0)
        ++width;
    return width;
}

void AppendStreamRows(std::string& out, const std::vector<CrossReferenceRow>& rows, unsigned width2,
                      unsigned width3)
{
    if (width2 < 1 || width2 > 8 || width3 < 1 || width3 > 8)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    out.reserve(out.size() + rows.size() * (1 + width2 + width3));
    for (const CrossReferenceRow& row : rows) {
        if (FieldWidth(row.field2) > width2 || FieldWidth(row.field3) > width3)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        out += static_cast<char>(row.type);
        for (unsigned i = width2; i-- > 0;)
            out += static_cast<char>((row.field2 >> (8 * i)) & 0xFF);
        for (unsigned i = width3; i-- > 0;)
            out += static_cast<char>((row.field3 >> (8 * i)) & 0xFF);
    }
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
