// One attachment of a document: the entry of the catalog's /EmbeddedFiles
// name tree under a key. The handle holds the key only and looks it up
// again on every call, so it sees the tree as it is then; once its entry
// is gone every accessor fails with ERR_OBJECT_NOT_FOUND.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Document/Stream_File.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Attachment
{
public:
    typedef boost::shared_ptr<Attachment> Ptr;

    // An empty key or core is ERR_WRONG_PARAM.
    Attachment(const std::string& name, const Core::Ptr core);
    virtual ~Attachment();

    // The file name: "UF", else the first non-empty one of "F", "Mac" and
    // "Unix" read as UTF-8 (bytes that are no UTF-8: Bastra::wrongFormat);
    // all empty: ERR_OBJECT_NOT_FOUND. The name comes from the document:
    // it is no path to trust (see ExportInto).
    std::wstring GetName() const;
    // "Desc", empty when absent.
    std::wstring GetDescription() const;
    // The embedded file stream: "EF" "UF", "F", "Mac" or "Unix", the first
    // set; no "EF" or none of them: ERR_OBJECT_NOT_FOUND.
    ADP::Stream_FilePtr GetStream() const;
    // Empties data, then copies the stream's decoded bytes into it.
    void GetStream(std::string& data) const;
    // The number of decoded bytes ("Params" "Size" is not read).
    std::uint64_t GetStreamSize() const;
    // "Params" "ModDate"; "Params" without it: ERR_WRONG_PARAM; no
    // "Params": the default date.
    Date GetModDate() const;
    // Writes the data into a new file at path. An empty path is
    // ERR_WRONG_PARAM, and so is, with the path, one where something exists;
    // then the entry and its stream are looked up, before the file is
    // created exclusively (never over anything existing, never through a
    // link), every write and the close are checked, and a failed write
    // removes the new file.
    void Export(const std::wstring& path) const;
    // Exports into the folder under the attachment's own file name, which
    // must be a plain name (IsPlainFileName): a name from the document
    // with "/", U+0000, or that is "." or "..", is ERR_WRONG_PARAM with the
    // name and nothing is written. An empty folder is ERR_WRONG_PARAM.
    void ExportInto(const std::wstring& folder) const;

    // Not implemented: ERR_NOT_IMPLEMENTED once the entry is found (else
    // ERR_OBJECT_NOT_FOUND); nothing changes.
    void SetStream(const std::string& data);
    void SetStream(const std::uint8_t* data, const std::uint64_t size);

private:
    // The entry's file specification; ERR_OBJECT_NOT_FOUND when the tree
    // or the entry is missing.
    ADP::Dictionary_FileSpecificationPtr Lookup() const;

    Core::Ptr m_Core;
    std::string m_Name;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
