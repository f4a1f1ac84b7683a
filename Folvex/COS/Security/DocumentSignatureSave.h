// Signing while a document is finalized: the signature dictionary is written
// with room for the byte ranges and the signature, and once the file is
// complete the ranges are filled in and the signature is made over them.
#pragma once

#include <cstdint>
#include <string>

#include "Folvex/COS/Store/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// What a pending signature needs, gathered before anything is written, and
// where its placeholders landed.
struct SignatureSave
{
    // The signer's certificate subject, the signing time and the room for
    // the signature in bytes.
    std::wstring signerName;
    std::string signingTime;
    std::uint64_t reserved = 0;

    // Filled when the dictionary is written: the positions of the last
    // three ByteRange numbers, and the position and length of the Contents
    // string as written (its delimiters included).
    std::int64_t rangePositions[3] = {-1, -1, -1};
    std::int64_t contentsPosition = -1;
    std::int64_t contentsLength = -1;
};

// Checks the held dictionary and asks the signer file for its name and the
// size of its signatures: every refusal comes before the file is touched.
SignatureSave PrepareSignature(const Document& document);

// Completes the held signature dictionary and appends it, never packed into
// an object stream; an encrypted document enciphers its strings but leaves
// Contents plain.
void WriteSignatureDictionary(Document& document, SignatureSave& save);

// Fills in the byte ranges of the complete file, signs them and writes the
// signature over the Contents placeholder.
void SignSavedFile(Document& document, const SignatureSave& save);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
