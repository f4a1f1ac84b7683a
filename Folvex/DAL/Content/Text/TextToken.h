// The token of one text-showing operator (a TJ): its text and characters,
// replacing the whole text, and inserting, moving and removing single
// characters. Every change is made in the TJ's items, backed up first for
// undo, and the items are tidied after each edit.
#pragma once

#include <cstddef>
#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Content/Text/TextObject.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class TextToken : public TextObject
{
public:
    typedef boost::shared_ptr<TextToken> Ptr;
    typedef boost::shared_ptr<const TextToken> ConstPtr;

    // Over an existing text-showing operator (ERR_WRONG_PARAM carrying the
    // type of any other).
    TextToken(Core::Ptr core, Content::Ptr content, const OpIt& principal);
    // Over an empty TJ the caller has just inserted: new text in the font,
    // size and matrix (see TextObject::StartNewText).
    TextToken(Core::Ptr core, Content::Ptr content, const OpIt& principal, Font::ConstPtr font, double size,
              const MatrixOC2US& matrix);

    // Every operation below is ERR_OBJECT_NOT_FOUND on a deleted token.

    // The decoded text; gaps of at least one space width become spaces (at
    // most a thousand for one gap). A font without a space measures gaps
    // with the document's fallback space width.
    std::wstring GetText() const override;
    // One string of the text's codes in place of the items; an empty text
    // leaves the TJ without items.
    void SetText(const std::wstring& text) override;

    std::size_t GetCharsNum() const;
    // The characters with boxes and baselines measured from the start of
    // the token's line, before the text matrix.
    OldChars GetChars() const;
    // The gap before character i (for the first: from the line start); an
    // index past the end is ERR_WRONG_PARAM carrying it and the count.
    ObjectContextSpace::Unit GetCharOffset(std::size_t i) const;
    void SetCharOffset(std::size_t i, double offset, bool moveFollowing);
    // Moves character i and those after it in the TJ along the line; with
    // moveFollowing false the text after the token stays in place. No
    // character i is ERR_WRONG_PARAM carrying i; a size or scaling of 0 is
    // ERR_WRONG_PARAM, as no adjustment can express the move.
    void OffsetChar(std::size_t i, ObjectContextSpace::Unit distance, bool moveFollowing);
    // Inserts before character i (i equal to the count appends); false
    // when there is nothing to insert. An index past the count is
    // ERR_WRONG_PARAM carrying it.
    bool AddChars(std::size_t i, const std::wstring& text);
    bool AddChars(std::size_t i, const NewChars& chars);
    // Removes count characters from i on; no character i, or fewer than
    // asked, is ERR_WRONG_PARAM (carrying i, or the number still to remove,
    // with what could be removed gone).
    void RemoveChars(std::size_t i, std::size_t count);

private:
    ADP::Content::Operator_TJ& TJ() const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
