// The scan for "N G obj" headers that a repair of a damaged file starts
// from.
#include "Folvex/COS/Store/ObjectHeaderScan.h"

#include <algorithm>
#include <string>

#include "Bastra/Progress.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/Reader.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const std::size_t BlockSize = 1 << 20;

// The bytes of a stream, read a block at a time.
class BlockView
{
public:
    explicit BlockView(const IO::InputStream& stream) : stream(stream) {}

    char At(std::int64_t pos)
    {
        if (pos < start || pos >= start + static_cast<std::int64_t>(block.size())) {
            Fill(pos >= static_cast<std::int64_t>(BlockSize / 2) ? pos - static_cast<std::int64_t>(BlockSize / 2) : 0);
        }
        return block[static_cast<std::size_t>(pos - start)];
    }

    // Moves the window so that it starts at pos (for the forward scan).
    void Load(std::int64_t pos) { Fill(pos); }

    std::int64_t Start() const { return start; }
    std::int64_t End() const { return start + static_cast<std::int64_t>(block.size()); }
    const char* Data() const { return block.data(); }

private:
    // Reads the block at from; it is sized to what the stream still holds,
    // so a small file does not pay for clearing a whole block.
    void Fill(std::int64_t from)
    {
        start = from;
        const std::int64_t left = std::max<std::int64_t>(0, stream.GetLength() - from);
        const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(left, BlockSize));
        block.resize(count);
        if (count > 0)
            block.resize(stream.GetAvailableChars(start, count, &block[0]));
    }

    const IO::InputStream& stream;
    std::int64_t start = 0;
    std::string block;
};

bool IsDelimitedAfterObj(char c)
{
    return IsWhiteSpace(c) || c == '<' || c == '[' || c == '/';
}

// Looks back from the white-space byte before "obj" for "number white
// generation white"; the header's start, or -1.
std::int64_t FindHeaderStart(BlockView& view, std::int64_t p)
{
    int state = 0;
    for (std::int64_t q = p;; --q) {
        const char c = view.At(q);
        const bool white = IsWhiteSpace(c), digit = IsDigit(c);
        switch (state) {
        case 0:
            if (digit)
                state = 1;
            else if (!white)
                return -1;
            break;
        case 1:
            if (white)
                state = 2;
            else if (!digit)
                return -1;
            break;
        case 2:
            if (digit)
                state = 3;
            else if (!white)
                return -1;
            break;
        default:
            if (!digit)
                return q + 1;
            // An object at the very start of a file without a header is
            // one too: such files are rebuilt from their objects.
            if (q == 0)
                return 0;
            break;
        }
        if (q == 0)
            return -1;
    }
}

} // namespace

void ScanObjectHeaders(const IO::InputStream::ConstPtr& stream, Bastra::ProgressReporter& progress,
                       const std::function<void(std::int64_t start, const ObjID& id)>& found)
{
    Reader reader(stream, nullptr, PDF_1_7, false);
    const std::int64_t length = stream->GetLength();
    BlockView view(*stream);
    BlockView back(*stream);
    // Progress is the parser's position, which moves only where a header
    // is read.
    progress.SetProgress(0);
    for (std::int64_t blockStart = 0; blockStart + 5 < length; blockStart += BlockSize - 5) {
        view.Load(blockStart);
        const std::int64_t last = std::min<std::int64_t>(view.End() - 6, length - 6);
        const char* data = view.Data();
        for (std::int64_t p = blockStart; p <= last; ++p) {
            const char* b = data + (p - blockStart);
            if (b[1] != 'o' || b[2] != 'b' || b[3] != 'j' || !IsWhiteSpace(b[0]) || !IsDelimitedAfterObj(b[4]))
                continue;
            const std::int64_t start = FindHeaderStart(back, p);
            if (start < 0)
                continue;
            reader.SetStreamPos(start);
            std::int64_t number = 0, generation = 0;
            const bool read =
                IntegerOf(*reader.Read(false, false), number) && IntegerOf(*reader.Read(false, false), generation);
            progress.SetProgress(reader.GetStreamPos());
            if (!read)
                continue;
            if (number < 1 || static_cast<std::uint64_t>(number) > ObjID::MaxObjNo || generation < 0
                || generation > ObjID::MaxGeneration)
                continue;
            found(start, ObjID(static_cast<ObjNo>(number), static_cast<std::uint16_t>(generation)));
        }
    }
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
