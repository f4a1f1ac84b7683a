// File specifications that carry a whole file inside the PDF: making one
// from a file's bytes, finding its embedded file stream, reading its file
// name, and telling whether such a name may serve as a file name on disk.
// Shared by the document's attachments, its other embedded files and the
// file-attachment annotation.
//
// A new specification's "F" holds the UTF-8 bytes of the name whatever the
// process locale, since a locale that cannot spell a name would turn its
// letters into "_" and lose it; owners that name the file in the locale set
// "F" again (SetLocaleFileName). Without "UF", a name is read from "F",
// "Mac" or "Unix" in the locale (GetLocaleFileSpecificationName).
#pragma once

#include <string>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Document/Stream_File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// A new file specification of "Type" "Filespec" with "F" (UTF-8) and "UF"
// set to fileName, and an "EF" whose "F" and "UF" refer to one new
// embedded file stream holding bytes (taken: bytes is left empty), with
// "Params" "Size" when withSize is set. The stream is registered in
// document as an indirect object; the specification is not: the caller
// registers it or holds it directly.
ADP::Dictionary_FileSpecificationPtr NewEmbeddedFileSpecification(ADP::Document& document,
                                                                  const std::wstring& fileName, std::string& bytes,
                                                                  bool withSize);

// Reads the file at path, opened read-only (a FIFO fails at once with ESPIPE,
// a folder with EISDIR), and embeds its bytes as above
// under the path's file name (URI2FileSpecificationString), with "Params"
// "Size"; the specification is registered as an indirect object too.
// Nothing enters the document before the whole file has been read; a file
// that cannot be read is the C library's error with the path.
ADP::Dictionary_FileSpecificationPtr EmbedFileFromPath(ADP::Document& document, const std::wstring& path);

// The embedded file stream: the first of "EF" "UF", "F", "Mac" and "Unix"
// that is set ("DOS" is not consulted). No "EF", or none of the four:
// ERR_OBJECT_NOT_FOUND.
ADP::Stream_FilePtr GetEmbeddedFileStream(const ADP::Dictionary_FileSpecification& specification);

// Whether a name read from a document may become a file name in a folder
// of our choosing: not empty, neither "." nor "..", and without "/" or
// U+0000 (so never absolute and never leading elsewhere).
bool IsPlainFileName(const std::wstring& name);

// The forms of an attachment or movie annotation, whose "F" holds the name
// as text of the process locale with "_" for every character the locale
// cannot hold ("UF" keeps it whole): the name written into "F"; and the name
// read: "UF" when not empty, else the first non-empty one of "F", "Mac" and
// "Unix" as locale text (bytes the locale cannot read: Bastra::wrongFormat),
// all empty ERR_OBJECT_NOT_FOUND. Embedded files of the document's list are
// named so too, though their "F" is written in UTF-8.
void SetLocaleFileName(ADP::Dictionary_FileSpecification& specification, const std::wstring& fileName);
std::wstring GetLocaleFileSpecificationName(const ADP::Dictionary_FileSpecification& specification);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
