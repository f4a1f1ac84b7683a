/*
 * Answers names, ascents, descents and character widths for a fixed table of fonts built in from
 * generated data. A row's widths stay compressed until a width or bounding box is first asked for;
 * Load then inflates them and spreads them over buckets by character code. That step changes a
 * shared row, so both queries hold one mutex from loading to the end of reading, while the other
 * queries read fields that stay fixed and take no lock. FindFontMetrics turns a full name into the
 * index the other functions take, and an index beyond the table throws.
 */
#include "Folvex/DAL/Fonts/FontMetrics.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <zlib.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/FlatMemReader.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// One row as the generated table holds it.
struct FontMetricsRow
{
    const char* family;
    const char* style;
    std::int32_t ascent;
    std::int32_t descent;
    const unsigned char* data;
    std::size_t dataSize;
    // Used as the divisor that picks a bucket, so it must not be 0; Load throws on such a row.
    std::size_t bucketCount;
};

#include "Folvex/DAL/Fonts/FontMetricsData.inc"

// A width table covers the UTF-16 code units, one 16-bit width each.
const std::uint64_t l_CodeCount = 0x10000;
// A full table needs two doublings: 65,536 grows to 131,072, still 8 bytes short of 131,080, and
// then to 262,144.
const std::size_t l_InitialBuffer = 65536;
// A width table inflates to 131,080 bytes; a stream that wants far more is
// not one of ours and must not take the memory it asks for.
const std::size_t l_MaxBuffer = 1 << 20;

std::recursive_mutex& Mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Built on first use, so that no static initialiser of another file can see
// the table half made.
const std::vector<FontMetricsItem>& FontMetrics()
{
    // Never resized after this, so references handed out by Row stay valid.
    static const std::vector<FontMetricsItem> table = [] {
        std::vector<FontMetricsItem> rows;
        rows.reserve(sizeof(l_FontMetricsRows) / sizeof(l_FontMetricsRows[0]));
        for (const FontMetricsRow& row : l_FontMetricsRows)
            rows.push_back(FontMetricsItem{row.family, row.style, row.ascent, row.descent, row.data,
                                           row.dataSize, row.bucketCount, {}});
        return rows;
    }();
    return table;
}

const FontMetricsItem& Row(std::size_t index)
{
    const std::vector<FontMetricsItem>& table = FontMetrics();
    if (index >= table.size())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(index),
                     static_cast<std::uint64_t>(table.size()));
    return table[index];
}

// The caller must hold Mutex(), because Load may fill the row's buckets and takes no lock itself.
const FontMetricsItem& LoadedRow(std::size_t index)
{
    const FontMetricsItem& row = Row(index);
    row.Load();
    return row;
}

// Inflates a zlib stream into a buffer that doubles while input is left.
void Inflate(const unsigned char* data, std::size_t size, MemoryObject& buffer)
{
    z_stream stream;
    // Null allocator fields tell zlib to use its own default allocation functions.
    std::memset(&stream, 0, sizeof(stream));
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    if (inflateInit(&stream) != Z_OK)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    std::size_t produced = 0;
    int result = Z_OK;
    for (;;)
    {
        // Set again on every round, since Realloc may have moved the buffer; writing resumes after
        // the bytes already produced.
        stream.next_out = buffer.GetData() + produced;
        stream.avail_out = static_cast<uInt>(buffer.GetSize() - produced);
        result = inflate(&stream, Z_FULL_FLUSH);
        produced = buffer.GetSize() - stream.avail_out;
        // Z_OK with input left over means the output space ran out, so the buffer has to grow.
        // Every other outcome ends the loop and is judged below.
        if (result == Z_OK && stream.avail_in > 0)
        {
            // Checked before doubling, so the buffer goes from 64 KiB to 1 MiB in four steps and
            // no further.
            if (buffer.GetSize() >= l_MaxBuffer)
            {
                inflateEnd(&stream);
                FOLVEX_THROW(ERR_INCONSISTENCY);
            }
            try
            {
                buffer.Realloc(buffer.GetSize() * 2, 0);
            }
            catch (...)
            {
                // z_stream has no destructor, so zlib's state has to be released by hand before
                // the exception leaves.
                inflateEnd(&stream);
                throw;
            }
            continue;
        }
        break;
    }
    const int ended = inflateEnd(&stream);
    if ((result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) || ended != Z_OK)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    // Cuts off the unused tail, so the reader sees only inflated bytes.
    buffer.Realloc(produced, 0);
}

} // namespace

std::string FontMetricsItem::GetFullName() const
{
    std::string name = m_Family;
    // A row without a style gets no trailing blank, which would make the exact comparison in
    // FindFontMetrics miss it.
    if (*m_Style != '\0')
        name.append(" ").append(m_Style);
    return name;
}

void FontMetricsItem::Load() const
{
    // A loaded row has at least one bucket, even if all its widths are 0, so non-empty buckets
    // reliably mean the work is done.
    if (!m_Buckets.empty())
        return;
    std::vector<std::uint16_t> widths;
    {
        MemoryObject buffer;
        buffer.Realloc(l_InitialBuffer, 0);
        Inflate(m_Data, m_DataSize, buffer);
        FlatMemReader reader(buffer);
        reader >> widths;
    }
    // Positions beyond the UTF-16 code units would wrap onto other codes.
    if (widths.size() > l_CodeCount || m_BucketCount == 0)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    std::vector<std::vector<std::pair<char16_t, std::uint16_t>>> buckets(m_BucketCount);
    // With 16 buckets, for instance, code 65 would go to bucket 65 % 16 = 1. Zero widths are left
    // out, as a lookup that finds nothing returns 0 anyway.
    for (std::size_t c = 0; c < widths.size(); ++c)
        if (widths[c] != 0)
            buckets[c % m_BucketCount].emplace_back(static_cast<char16_t>(c), widths[c]);
    // Done last, so a failure above leaves the row unloaded and the next call tries again.
    m_Buckets.swap(buckets);
}

std::size_t GetFontMetricsNum()
{
    return FontMetrics().size();
}

std::string GetFontMetricStyleName(std::size_t index)
{
    return Row(index).m_Style;
}

std::string GetFontMetricFullName(std::size_t index)
{
    return Row(index).GetFullName();
}

FontSpace::Unit GetFontMetricCharWidth(std::size_t index, char16_t c)
{
    // Throws on a bad index before waiting for the lock.
    Row(index);
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    const FontMetricsItem& row = LoadedRow(index);
    // Must pick the bucket by the same remainder as Load, or stored widths would not be found.
    for (const auto& pair : row.m_Buckets[c % row.m_BucketCount])
        if (pair.first == c)
            return pair.second;
    return 0;
}

FontSpace::Unit GetFontMetricAscent(std::size_t index)
{
    return Row(index).m_Ascent;
}

FontSpace::Unit GetFontMetricDescent(std::size_t index)
{
    return Row(index).m_Descent;
}

RectAltF GetFontMetricBBox(std::size_t index)
{
    Row(index);
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    const FontMetricsItem& row = LoadedRow(index);
    // The box is not measured from outlines: it runs from 0 to the widest character's width, and
    // has no width if the row stores none.
    std::uint16_t right = 0;
    for (const auto& bucket : row.m_Buckets)
        for (const auto& pair : bucket)
            right = std::max(right, pair.second);
    return RectAltF(0, row.m_Descent, right, row.m_Ascent);
}

std::size_t FindFontMetrics(const std::string& fullName)
{
    struct Entry
    {
        std::string name;
        std::size_t index;
        bool operator<(const Entry& other) const { return name < other.name; }
    };
    static const std::vector<Entry> sorted = [] {
        std::vector<Entry> entries;
        const std::vector<FontMetricsItem>& table = FontMetrics();
        entries.reserve(table.size());
        for (std::size_t i = 0; i < table.size(); ++i)
            entries.push_back(Entry{table[i].GetFullName(), i});
        std::sort(entries.begin(), entries.end());
        return entries;
    }();
    // The index 0 is only a filler, since entries are ordered by name alone.
    const auto found = std::lower_bound(sorted.begin(), sorted.end(), Entry{fullName, 0});
    // lower_bound gives the first name not less than the one sought, which may be a different name
    // or the end; both mean the font is not in the table.
    return found != sorted.end() && found->name == fullName ? found->index : NoFontMetrics;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
