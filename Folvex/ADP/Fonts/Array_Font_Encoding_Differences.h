// The Differences array of an encoding dictionary, held as the glyph name
// of each code it names, and written back compactly: each run of
// consecutive codes as one number followed by its names.
#pragma once

#include <map>
#include <string>

#include "Folvex/ADP/ArrayBase.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Array_Font_Encoding_Differences : public ArrayBase
{
public:
    Array_Font_Encoding_Differences();
    // A direct array (else ERR_WRONG_PARAM). A current code starts at 0; a
    // number sets it to the low 8 bits of its integer part (300 gives 44, -1
    // gives 255); a name is assigned to it, replacing any earlier one, and
    // advances it by one, 255 wrapping to 0. A reference is resolved
    // strictly (its failure passes on); an element of any other kind is
    // ERR_PDF_SYNTAX.
    Array_Font_Encoding_Differences(Document& document, const COS::ConstObjectPtr& object);
    ~Array_Font_Encoding_Differences() override;

    // Codes in ascending order: a number before each code that does not
    // follow the one before it, then the name. An empty map gives [].
    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<Array_Font_Encoding_Differences> Create(Document& document,
                                                                       const COS::ConstObjectPtr& object,
                                                                       bool check);

    std::map<unsigned char, std::string> GlyphNames;
};

typedef Memory::SwapablePtr<Array_Font_Encoding_Differences> Array_Font_Encoding_DifferencesPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
