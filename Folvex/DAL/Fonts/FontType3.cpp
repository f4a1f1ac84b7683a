/*
 * Settles everything about a font drawn by content streams in the constructor, one code at a time;
 * later calls look up the results or map the box. The name of a code comes first, since both its
 * procedure and, where ToUnicode gives nothing, its text are found through it, while the width
 * depends on the code alone. Text and width go into the records inherited from SimpleFont, the
 * parsed operators into m_CharProcs, from which GetCharProc hands them out. Damaged data in one
 * procedure becomes a warning and leaves that slot empty; any other error ends the construction.
 */
#include "Folvex/DAL/Fonts/FontType3.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Fonts/Encoding.h"
#include "Folvex/DAL/Fonts/FreeType.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

typedef std::array<double, 6> Matrix;

// The x extent of glyph space's (0, 0)-(width, 1) in text space; 0 when the
// matrix makes it something not finite.
double TextSpaceWidth(double width, const Matrix& m)
{
    // All four corners are needed because a skew moves the upper ones sideways. With the matrix
    // 0.001 0 0.0005 0.001 7 0 and width 500 they lie at x = 7, 7.5, 7.5005 and 7.0005, so the
    // extent is 0.5005 and the offset 7 cancels out.
    const double xs[4] = {m[4], m[0] * width + m[4], m[0] * width + m[2] + m[4], m[2] + m[4]};
    const double extent = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);
    // Infinity minus infinity is NaN, so both results of an overflow are caught here.
    return std::isfinite(extent) ? extent : 0;
}

// Returns a copy, which stays valid after the pins end with this function. Without an encoding
// dictionary or Differences the map is empty.
std::map<unsigned char, std::string> DifferencesOf(const ADP::Dictionary_Font& font)
{
    const ADP::Dictionary_EncodingPtr& encoding = font.Encoding_Dictionary;
    if (encoding.IsEmpty())
        return {};
    const ADP::Memory::AutoLockPtr pin(encoding);
    if (encoding->Differences.IsEmpty())
        return {};
    const ADP::Memory::AutoLockPtr differencesPin(encoding->Differences);
    return encoding->Differences->GlyphNames;
}

} // namespace

FontType3::FontType3(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
                     const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
                     const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex)
    : SimpleFont(timeStampCounter, cmaps, font, library, mappedName, fontFilePath, metricsIndex)
{
    const ADP::Memory::AutoLockPtr pin(m_Font);
    const ADP::Dictionary_Font& dictionary = *m_Font;
    if (dictionary.CharProcs.empty())
        FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED, "CharProcs");

    const std::map<unsigned char, std::string> differences = DifferencesOf(dictionary);
    double missingWidth = 0;
    if (!m_FontDescriptor.IsEmpty()) {
        const ADP::Memory::AutoLockPtr descriptorPin(m_FontDescriptor);
        if (!m_FontDescriptor->MissingWidth.IsEmpty())
            missingWidth = m_FontDescriptor->MissingWidth->GetAsDouble();
    }
    // Searches within the name, so a subset prefix does not matter.
    const bool zapfDingbats = m_BaseFontName.find("ZapfDingbats") != std::string::npos;
    // PDFDoc is a text encoding, not a font's: a Type 3 font based on it
    // names its glyphs by its Differences alone.
    const TextEnc* const table = m_BaseEncoding == BASE_ENC_PDFDOC ? nullptr : BaseEncodingNames(m_BaseEncoding);

    // The counter is wider than a byte: an unsigned char would wrap from 255 to 0 and the loop
    // would not end.
    for (unsigned code = 0; code < 256; ++code) {
        const unsigned char byte = static_cast<unsigned char>(code);

        std::string name;
        const auto difference = differences.find(byte);
        if (difference != differences.end())
            name = difference->second;
        // An empty name in Differences counts as no entry and leaves the code to the base
        // encoding.
        if (name.empty() && table != nullptr)
            table->GetName(static_cast<std::uint16_t>(code), name);
        if (name.empty() && code > 32 && m_BaseEncoding == BASE_ENC_WINANSI)
            name = "bullet";

        // A negative width is a sign slip of the producer, not a reason to
        // lose the font.
        const std::optional<double> declared = dictionary.WidthOf(byte);
        // A declared width of 0 still counts as declared; MissingWidth steps in only when there is
        // no entry.
        const double width = std::fabs(declared ? *declared : missingWidth);

        std::u16string unicode = ToUnicodeOfCode(static_cast<unsigned char>(byte));
        if (unicode.empty() && !name.empty() && name != ".notdef") {
            std::uint16_t unit = 0;
            // The first list that knows the name decides. The dingbats list is asked first, and
            // only for a font of that name.
            if ((zapfDingbats && g_UniEncZapfDingbats.GetCode(name, unit)) || g_UniEncAdobe.GetCode(name, unit) ||
                g_UniEncLucidaMath.GetCode(name, unit) || g_UniEncAdditional.GetCode(name, unit))
                unicode.assign(1, static_cast<char16_t>(unit));
        }
        // A name no list knows leaves the code itself, so 69 reads as E. Only .notdef keeps an
        // empty text.
        if (unicode.empty() && name != ".notdef")
            unicode.assign(1, static_cast<char16_t>(code));

        if (!name.empty()) {
            const auto procedure = dictionary.CharProcs.find(name);
            if (procedure != dictionary.CharProcs.end() && !procedure->second.IsEmpty()) {
                // One glyph that cannot be read costs that glyph only.
                try {
                    const ADP::Memory::AutoLockPtr streamPin(procedure->second);
                    // Data whose filters could not be undone are no content.
                    if (procedure->second->keptEntries.Get("Filter"))
                        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, name);
                    const boost::shared_ptr<ADP::Content::Operators> operators =
                        boost::make_shared<ADP::Content::Operators>();
                    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(procedure->second->data), PDF_1_7,
                                       false, *operators);
                    // Stored only after Load has returned, so a failure midway leaves the slot
                    // empty, not half filled.
                    m_CharProcs[code] = operators;
                } catch (const Bastra::Errors& errors) {
                    if (!IsDataDamage(errors))
                        throw;
                    COS::ReportWarning(errors);
                }
            }
        }

        GlyphRecord& record = m_Glyphs[code];
        record.m_GID = 0;
        record.m_Unicode = unicode;
        record.m_Width = TextSpaceWidth(width, dictionary.FontMatrix);
    }
}

FontType3::~FontType3() = default;

bool FontType3::GetBoundingBox(RectAltTS& box) const
{
    if (m_Font.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Memory::AutoLockPtr pin(m_Font);
    const std::array<double, 4>& b = m_Font->FontBBox;
    const Matrix& m = m_Font->FontMatrix;
    // A rotation or flip can make any corner the outermost, so all four are mapped. Matrix 0 0.001
    // -0.001 0 1 2 turns the box 0 0 100 200 into x 0.8 to 1 and y 2 to 2.1.
    const double corners[4][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
    double xs[4];
    double ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = m[0] * corners[i][0] + m[2] * corners[i][1] + m[4];
        ys[i] = m[1] * corners[i][0] + m[3] * corners[i][1] + m[5];
    }
    box = RectAltTS(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                    *std::max_element(ys, ys + 4));
    // A NaN fails the comparisons; an infinite corner is no box either.
    const double width = box.GetWidth();
    const double height = box.GetHeight();
    if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height)))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return false;
}

FreeType::Face::Ptr FontType3::GetFace() const
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

FreeType::GID FontType3::GetGID(const std::string& /*codes*/) const
{
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

FontType3::CharProcPtr FontType3::GetCharProc(const std::string& codes) const
{
    if (codes.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Comes before the lookup, so asking for a code without a procedure counts as a use too.
    UpdateTimeStamp();
    // Without the cast, codes from 0x80 up would be negative indexes where char is signed.
    const CharProcPtr& operators = m_CharProcs[static_cast<unsigned char>(codes.front())];
    if (!operators)
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return operators;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
