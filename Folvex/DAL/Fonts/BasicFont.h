// The base of the font helpers: one object per font dictionary of an open
// document, built by the document's font cache. A helper decodes code strings
// to Unicode and encodes Unicode back, measures widths, finds glyph ids in a
// FreeType face and answers the font's box, descriptor flags and name.
//
// The base finds the descriptor and the embedded program, opens a face on
// that program or else on the system font the catalogue matched, settles the
// base font name and stamps every use with the document's shared counter, so
// that the cache can drop the least recently used helper. The subclasses
// answer the per-code questions.
//
// No locks: the helpers of one document, their faces and their counter are
// used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/DAL/Fonts/FreeType.h"
#include "Folvex/DAL/Fonts/ToUnicodeCMap.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {
class Operators;
} // namespace Content
} // namespace ADP

namespace DAL {
namespace Helpers {

class CMaps;

class BasicFont
{
public:
    typedef boost::shared_ptr<BasicFont> Ptr;

    // A helper is one per font dictionary: never copied.
    BasicFont(const BasicFont&) = delete;
    BasicFont& operator=(const BasicFont&) = delete;

    // mappedName, fontFilePath and metricsIndex are the system-font
    // catalogue's answer for this font (metricsIndex 0 for a file entry, a
    // metrics row otherwise); cmaps serves the construction only. An empty
    // counter, font or library is ERR_WRONG_PARAM; a Type 0 font without
    // exactly one descendant is ERR_PDF_RESOURCE_DAMAGED. An embedded program
    // FreeType cannot open is dropped, and the system font is tried instead;
    // a system-font file that cannot be read or opened fails the
    // construction.
    BasicFont(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
              const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
              const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex);
    virtual ~BasicFont();

    // The byte length of the first code of codes.
    virtual std::size_t GetCharCodeSize(const std::string& codes) const = 0;
    // The most bytes one code takes.
    static constexpr std::size_t MaxCodeBytes = 4;
    // The byte length of the code that starts at at: what GetCharCodeSize
    // says of the at most MaxCodeBytes bytes from there, yet never less than
    // one byte nor more than are left (0 at the end). A long string read
    // code by code so costs time in proportion to its length.
    std::size_t CodeLengthAt(const std::string& bytes, std::size_t at) const;
    // The Unicode text of the first code; the bytes that code takes, at
    // least 1.
    virtual std::size_t GetU16Code(const std::string& codes, std::u16string& text) const = 0;
    // The code of the character at the start of text; the UTF-16 units
    // used, at least 1. ERR_CANNOT_MAP_CHARACTER when the font cannot show it.
    virtual std::size_t GetCharCode(const std::u16string& text, std::string& code) const = 0;
    // The advance of the first code in text-space units at size 1.
    virtual double GetWidth(const std::string& codes) const = 0;
    // The font box in ems: from the face, or from the built-in metrics when
    // there is no face (true); from the descriptor when the face has no box
    // (false). ERR_OBJ_NOT_SUPPORTED_OPERATION when no source gives a box
    // with a positive width and height.
    virtual bool GetBoundingBox(RectAltTS& box) const;
    virtual bool IsHorWriteMode() const = 0;
    // The catalogue's answer the helper was built with.
    virtual void GetSystemFontMatch(std::string& mappedName, std::wstring& fontFilePath,
                                    std::size_t& metricsIndex) const;
    // ERR_OBJ_NOT_SUPPORTED_OPERATION when there is no face.
    virtual FreeType::Face::Ptr GetFace() const = 0;
    virtual FreeType::GID GetGID(const std::string& codes) const = 0;
    // ERR_OBJ_NOT_SUPPORTED_OPERATION unless the font kind names its glyphs.
    virtual std::string GetCharName(const std::string& codes) const;
    // ERR_OBJ_NOT_SUPPORTED_OPERATION unless the font kind draws its glyphs
    // with procedures.
    virtual boost::shared_ptr<const ADP::Content::Operators> GetCharProc(const std::string& name) const;

    void UpdateTimeStamp() const;
    std::uint64_t GetTimeStamp() const { return m_TimeStamp; }
    enum ADP::Dictionary_Font::Subtype GetFontType() const;
    // Never empty: the declared name, else the embedded face's PostScript
    // name, else "Times-Roman".
    std::string GetBaseFontName() const;
    // The name the dictionary declares, as it holds it; may be empty.
    static std::string GetBaseFontName(const ADP::Dictionary_FontPtr& font);
    bool IsEmbedded() const { return m_Embedded; }
    // The font dictionary the helper was built for.
    const ADP::Dictionary_FontPtr& GetFontDictionary() const { return m_Font; }
    // One descriptor flag, with guesses from the name for a font without a
    // descriptor. A value that names no flag is ERR_WRONG_PARAM.
    bool IsFlagSet(enum ADP::Dictionary_FontDescriptor::Flags flag) const;

    // The whole code string decoded; a code without Unicode adds nothing.
    // Each code is decoded from at most MaxCodeBytes bytes.
    std::u16string GetU16Codes(const std::string& codes) const;
    // The whole text encoded; any character the font cannot show fails the
    // call with ERR_CANNOT_MAP_CHARACTER.
    std::string GetCharCodes(std::u16string text) const;

    // The ligature character of ff, fi, fl, ffi, ffl or st (else 0 and
    // false); empty text is ERR_WRONG_PARAM.
    static bool UnicodeMultipleToSingle(const std::u16string& text, std::uint16_t& ligature);
    // The letters of one of those ligatures; false otherwise (text cleared,
    // except for a ligature of 0, which leaves it as it was).
    static bool UnicodeSingleToMultiple(std::uint16_t ligature, std::u16string& text);

protected:
    ADP::Dictionary_FontPtr m_Font;
    // Of the descendant CIDFont for a Type 0 font; empty when there is none.
    ADP::Memory::SwapablePtr<ADP::Dictionary_FontDescriptor> m_FontDescriptor;
    boost::shared_ptr<std::uint64_t> m_TimeStampCounter;
    mutable std::uint64_t m_TimeStamp = 0;
    FreeType::Library::Ptr m_Library;
    std::string m_MappedName;
    std::wstring m_FontFilePath;
    std::size_t m_MetricsIndex;
    // The embedded program the face was opened on, shared with the face so
    // that a face handed out outlives the helper; a system font's face owns
    // the file's bytes itself.
    FreeType::Face::Bytes m_FontProgram;
    FreeType::Face::Ptr m_Face;
    bool m_Embedded = false;
    bool m_FaceFromProgram = false;
    std::string m_BaseFontName;
    ToUnicodeCMap::Ptr m_ToUnicodeCMap;

private:
    void OpenEmbeddedProgram();
    void OpenSystemFont();
    // The descriptor's FontBBox in ems, normalised; false when there is none
    // or it has no positive width and height.
    bool GetDescriptorBox(RectAltTS& box) const;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
