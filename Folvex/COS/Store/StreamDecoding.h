// Decoding stream data: the one filter step the document store and the FDF
// store share. Which filters a store accepts, and how it reads the chain,
// is each store's own choice.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class Document;

// Undoes the filter of this name on data in place: ASCIIHex, ASCII85, LZW
// and Flate (each with the predictor stage), RunLength, CCITTFax and DCT,
// and with imageCodecs also JBIG2 and JPX. stream is the stream whose
// dictionary describes an image; params the filter's decode parameters
// (null: none); document resolves references inside them (null: none may
// be given). abbreviations admits the short names of inline images. False,
// with data untouched, for any other name.
bool RunDecoder(const std::string& name, Object& stream, std::string& data, const ConstObjectPtr& params,
                const Document* document, bool abbreviations, bool imageCodecs);

// Undoes a chain of count filters on the stream's data in place, in list
// order, through undo(j, stream, data) for the filter at j. firstNonName is
// the index of the first element that is no name (count when all are): the
// filters before it run on a copy of the stream, so that one of them that
// fails does so in its own way, as in the chain's order, and the chain then
// fails with ERR_PDF_SYNTAX, or through fail when given (an element that
// could not be read at its turn); the stream is left whole either way.
void UndoFilterChain(Object& stream, std::size_t count, std::size_t firstNonName,
                     const std::function<void(std::size_t, Object&, std::string&)>& undo,
                     const std::function<void()>& fail = std::function<void()>());

// Takes the entries of a filter chain that was undone off the dictionary:
// /Filter and /DecodeParms (with its misspelling /DecodeParams).
void DropFilterEntries(Dictionary& dict);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
