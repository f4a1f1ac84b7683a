/*
 * Settles at construction what a font helper works from: descriptor, face, base name and ToUnicode
 * map. The order matters: the embedded program is tried first, the system file is opened when that
 * left no face, and the name may then be borrowed from the embedded face. Later calls read this
 * state, so the flag test uses the descriptor and the settled name, and the box comes from face,
 * metrics row or descriptor. The whole-string loops call the subclass's per-code virtuals and move
 * forward whatever those answer.
 */
#include "Folvex/DAL/Fonts/BasicFont.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/CMaps.h"
#include "Folvex/DAL/Fonts/DeclaredFontName.h"
#include "Folvex/DAL/Fonts/FontMetrics.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

typedef enum ADP::Dictionary_Font::Subtype Subtype;

bool Contains(const std::string& name, const char* word)
{
    return name.find(word) != std::string::npos;
}

// Matches anywhere in the name, so a subset prefix as in ABCDEF+Symbol does not hide the font.
// Case counts.
bool IsSymbolName(const std::string& name)
{
    return Contains(name, "ZapfDingbats") || Contains(name, "Symbol");
}

bool IsFixedPitchName(const std::string& name)
{
    for (const char* word : {"Courier", "Terminal", "Console", "Consolas", "Fixed"})
        if (Contains(name, word))
            return true;
    return false;
}

struct Ligature
{
    std::uint16_t character;
    const char16_t* letters;
};

// Rows are compared as whole strings, so their order does not matter: ffi finds 0xFB03 and is not
// caught by ff. 0xFB05 has no row and is unknown in both directions.
const Ligature c_Ligatures[] = {
    {0xFB00, u"ff"}, {0xFB01, u"fi"}, {0xFB02, u"fl"}, {0xFB03, u"ffi"}, {0xFB04, u"ffl"}, {0xFB06, u"st"},
};

} // namespace

BasicFont::BasicFont(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
                     const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
                     const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex)
    : m_Font(font),
      m_TimeStampCounter(timeStampCounter),
      m_Library(library),
      m_MappedName(mappedName),
      m_FontFilePath(fontFilePath),
      m_MetricsIndex(metricsIndex)
{
    // Must come before the first stamp, which dereferences the counter.
    if (!m_TimeStampCounter || m_Font.IsEmpty() || !m_Library)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    UpdateTimeStamp();
    const ADP::Memory::AutoLockPtr pin(m_Font);

    if (m_Font->Subtype == Subtype::Type0) {
        if (m_Font->DescendantFonts.size() != 1 || m_Font->DescendantFonts.front().IsEmpty())
            FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED);
        m_FontDescriptor = m_Font->DescendantFonts.front()->FontDescriptor;
    } else {
        m_FontDescriptor = m_Font->FontDescriptor;
    }

    OpenEmbeddedProgram();
    // A Type 3 font gets no face even when a file was matched. Errors from the system file are not
    // caught, so they end the construction.
    if (m_Font->Subtype != Subtype::Type3 && !m_Face && !m_FontFilePath.empty())
        OpenSystemFont();

    m_BaseFontName = GetBaseFontName(m_Font);
    // The name of a system face is not borrowed, since that face is a substitute: a nameless font
    // with a refused program becomes Times-Roman whatever file was opened.
    if (m_BaseFontName.empty() && m_FaceFromProgram)
        m_BaseFontName = m_Face->GetPostScriptName();
    if (m_BaseFontName.empty())
        m_BaseFontName = "Times-Roman";

    m_ToUnicodeCMap = cmaps.CreateToUnicodeCMaps(m_Font);
}

BasicFont::~BasicFont()
{
    // The face goes before the bytes it reads (it shares them anyway).
    m_ToUnicodeCMap.reset();
    m_Face.reset();
    m_FontProgram.reset();
}

void BasicFont::OpenEmbeddedProgram()
{
    if (m_FontDescriptor.IsEmpty())
        return;
    const ADP::Memory::AutoLockPtr descriptorPin(m_FontDescriptor);
    ADP::Stream_FontFilePtr stream;
    switch (m_Font->Subtype) {
    case Subtype::Type0:
    case Subtype::TrueType:
        // FontFile2 wins over FontFile3 when both are present; the Type 1 branch prefers FontFile
        // in the same way.
        stream = m_FontDescriptor->FontFile2.IsEmpty() ? m_FontDescriptor->FontFile3 : m_FontDescriptor->FontFile2;
        break;
    case Subtype::Type1:
    case Subtype::MMType1:
        stream = m_FontDescriptor->FontFile.IsEmpty() ? m_FontDescriptor->FontFile3 : m_FontDescriptor->FontFile;
        break;
    default:
        return;
    }
    if (stream.IsEmpty())
        return;
    // Set before the program is opened: a font whose program is refused still reports itself as
    // embedded, while m_FaceFromProgram stays false.
    m_Embedded = true;
    // The face keeps the program for its life, so the typed stream need not:
    // a stream loaded only for this hands its bytes over and goes again (the
    // document reads it anew from the file when someone asks for it), which
    // keeps one copy of the program in memory instead of two. One that was
    // in memory before, or that holds changes, keeps its bytes.
    const bool handOver = !stream.IsLoaded() && !stream.IsModified() && stream.IsIndirect();
    {
        // This pin ends with the block, before the unload below, since a pinned stream cannot be
        // unloaded.
        const ADP::Memory::AutoLockPtr streamPin(stream);
        if (handOver)
            m_FontProgram = boost::make_shared<const std::string>(std::move(stream->data));
        else
            m_FontProgram = boost::make_shared<const std::string>(stream->data);
    }
    // The unload is tried only for a stream whose bytes were moved out. It fails when a caller
    // holds a pin, and without the copy back that caller would find the data gone.
    if (handOver && !stream.UnloadIfUnchanged()) {
        // Still in memory after all: it must hold what it read.
        const ADP::Memory::AutoLockPtr streamPin(stream);
        stream->data = *m_FontProgram;
    }
    // A program FreeType refuses (or none at all) leaves the font to the
    // system font and the built-in metrics; it does not make it unusable.
    try {
        m_Face = boost::make_shared<FreeType::Face>(m_Library, m_FontProgram);
        m_FaceFromProgram = true;
    } catch (...) {
        m_FontProgram.reset();
    }
}

void BasicFont::OpenSystemFont()
{
    m_Face = boost::make_shared<FreeType::Face>(m_Library, m_FontFilePath);
    // Takes another charmap when the file has no Unicode one. The second result is ignored, so a
    // face without a usable charmap is still kept.
    if (!m_Face->SetCharmap(FreeType::Face::ENC_UNICODE))
        m_Face->SetCharmap(FreeType::Face::ENC_ANY);
}

// Turns thousandths into ems and sorts the corners: 1000, 800, 0, -200 becomes 0, -0.2, 1, 0.8.
// Without a descriptor or FontBBox, box is left alone.
bool BasicFont::GetDescriptorBox(RectAltTS& box) const
{
    if (m_FontDescriptor.IsEmpty())
        return false;
    const ADP::Memory::AutoLockPtr pin(m_FontDescriptor);
    const ADP::RectanglePtr& rectangle = m_FontDescriptor->FontBBox;
    if (rectangle.IsEmpty())
        return false;
    const RectAltTS found = RectAltTS(rectangle->llx.GetAsDouble() / 1000, rectangle->lly.GetAsDouble() / 1000,
                                      rectangle->urx.GetAsDouble() / 1000, rectangle->ury.GetAsDouble() / 1000)
                                .GetNormalized();
    // A box without width or height is still handed out before the caller
    // fails; a NaN fails both comparisons and is never handed out.
    if (std::isfinite(found.GetX0()) && std::isfinite(found.GetY0()) && std::isfinite(found.GetX1()) &&
        std::isfinite(found.GetY1()))
        box = found;
    return found.GetWidth() > 0 && found.GetHeight() > 0;
}

// Does not stamp, so asking for the box does not count as use. The return value names the source,
// not success: false means the descriptor answered, and failure is an exception.
bool BasicFont::GetBoundingBox(RectAltTS& box) const
{
    if (m_Face) {
        // When the face fails with Bastra::Errors, the metrics row is skipped and the descriptor
        // is asked directly.
        try {
            box = m_Face->GetBoundingBox();
            return true;
        } catch (const Bastra::Errors&) {
        }
        if (GetDescriptorBox(box))
            return false;
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    }
    // A font the catalogue matched to no metrics row has no built-in box; its
    // descriptor is the only source left.
    if (m_MetricsIndex >= GetFontMetricsNum()) {
        if (GetDescriptorBox(box))
            return false;
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    }
    const RectAltF metrics = GetFontMetricBBox(m_MetricsIndex);
    box = RectAltTS(metrics.GetX0() / 1000, metrics.GetY0() / 1000, metrics.GetX1() / 1000, metrics.GetY1() / 1000)
              .GetNormalized();
    return true;
}

void BasicFont::GetSystemFontMatch(std::string& mappedName, std::wstring& fontFilePath,
                                   std::size_t& metricsIndex) const
{
    UpdateTimeStamp();
    mappedName = m_MappedName;
    fontFilePath = m_FontFilePath;
    metricsIndex = m_MetricsIndex;
}

std::string BasicFont::GetCharName(const std::string& /*codes*/) const
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

boost::shared_ptr<const ADP::Content::Operators> BasicFont::GetCharProc(const std::string& /*name*/) const
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

// Const because queries stamp too. The counter is raised first, so with the counter at 4 this
// helper gets 5 and is newer than its siblings.
void BasicFont::UpdateTimeStamp() const
{
    m_TimeStamp = ++*m_TimeStampCounter;
}

enum ADP::Dictionary_Font::Subtype BasicFont::GetFontType() const
{
    UpdateTimeStamp();
    const ADP::Memory::AutoLockPtr pin(m_Font);
    return m_Font->Subtype;
}

std::string BasicFont::GetBaseFontName() const
{
    UpdateTimeStamp();
    return m_BaseFontName;
}

std::string BasicFont::GetBaseFontName(const ADP::Dictionary_FontPtr& font)
{
    return GetDeclaredBaseFontName(font);
}

// With a descriptor, the name matters just for the symbolic pair. Neither switch has a default, so
// a value outside the enum drops through to the throw.
bool BasicFont::IsFlagSet(enum ADP::Dictionary_FontDescriptor::Flags flag) const
{
    typedef ADP::Dictionary_FontDescriptor FD;
    UpdateTimeStamp();
    const std::string& name = m_BaseFontName;
    if (m_FontDescriptor.IsEmpty()) {
        switch (flag) {
        case FD::FixedPitch:
            return IsFixedPitchName(name);
        case FD::Symbolic:
            return IsSymbolName(name);
        case FD::Italic:
            return Contains(name, "Italic") || Contains(name, "Oblique");
        // No guess is made for these, so without a descriptor a font such as Helvetica is neither
        // Symbolic nor Nonsymbolic.
        case FD::Serif:
        case FD::Script:
        case FD::Nonsymbolic:
        case FD::AllCap:
        case FD::SmallCap:
        case FD::ForceBold:
            return false;
        }
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint32_t>(flag));
    }
    const ADP::Memory::AutoLockPtr pin(m_FontDescriptor);
    const unsigned int bits = m_FontDescriptor->Flags;
    switch (flag) {
    case FD::Symbolic:
        // The Symbolic bit itself is not read: what counts is a symbol name or a clear Nonsymbolic
        // bit. Flags 0 give true, 4 | 32 gives false. The next case is the exact negation, so the
        // two cannot agree.
        return IsSymbolName(name) || (bits & FD::Nonsymbolic) == 0;
    case FD::Nonsymbolic:
        return !IsSymbolName(name) && (bits & FD::Nonsymbolic) != 0;
    case FD::FixedPitch:
    case FD::Serif:
    case FD::Script:
    case FD::Italic:
    case FD::AllCap:
    case FD::SmallCap:
    case FD::ForceBold:
        return (bits & flag) != 0;
    }
    FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint32_t>(flag));
}

std::size_t BasicFont::CodeLengthAt(const std::string& bytes, std::size_t at) const
{
    if (at >= bytes.size())
        return 0;
    const std::size_t left = bytes.size() - at;
    const std::size_t n = GetCharCodeSize(bytes.substr(at, MaxCodeBytes));
    // With 3 bytes left, an answer of 9 becomes 3 and an answer of 0 becomes 1.
    return std::min(std::max<std::size_t>(n, 1), left);
}

std::u16string BasicFont::GetU16Codes(const std::string& codes) const
{
    std::u16string result;
    std::u16string text;
    for (std::size_t at = 0; at < codes.size();) {
        // The subclass sees a window of at most four bytes. An answer past the end of codes just
        // ends the loop.
        const std::size_t used = GetU16Code(codes.substr(at, MaxCodeBytes), text);
        // At least one byte goes, so a subclass answering 0 cannot loop.
        at += std::max<std::size_t>(used, 1);
        result += text;
    }
    return result;
}

// Takes text by value because encoded units are erased from its front. The subclass gets the whole
// remainder, so it may use several units for one code. An exception from it leaves no partial
// result.
std::string BasicFont::GetCharCodes(std::u16string text) const
{
    std::string result;
    std::string code;
    while (!text.empty()) {
        const std::size_t used = GetCharCode(text, code);
        text.erase(0, std::max<std::size_t>(used, 1));
        result += code;
    }
    return result;
}

bool BasicFont::UnicodeMultipleToSingle(const std::u16string& text, std::uint16_t& ligature)
{
    if (text.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    ligature = 0;
    for (const Ligature& row : c_Ligatures)
        if (text == row.letters) {
            ligature = row.character;
            return true;
        }
    return false;
}

bool BasicFont::UnicodeSingleToMultiple(std::uint16_t ligature, std::u16string& text)
{
    // Returns before the clear, which is what keeps the caller's text for 0; an unknown ligature
    // such as 0xFB05 reaches the clear.
    if (ligature == 0)
        return false;
    text.clear();
    for (const Ligature& row : c_Ligatures)
        if (ligature == row.character) {
            text = row.letters;
            return true;
        }
    return false;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
