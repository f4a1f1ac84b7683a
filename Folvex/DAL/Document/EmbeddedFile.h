// A file embedded in a document without an attachment entry: the handle of
// its file specification, which other dictionaries (media clips) refer to.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class EmbeddedFile
{
public:
    typedef boost::shared_ptr<EmbeddedFile> Ptr;

    // Shares the handle and the core; checks neither.
    EmbeddedFile(ADP::Dictionary_FileSpecificationPtr fileSpecification, const Core::Ptr core);

    // Sets "Subtype" of the embedded file stream ("EF" "F") to a name of
    // the bytes of type, replacing one there. The stream is flagged as
    // modified first, so a stream loaded from the file keeps the change
    // when it is swapped out and is written at the next save. An empty
    // handle or no "EF": ERR_OBJECT_NOT_FOUND; a type with a NUL byte:
    // ERR_WRONG_PARAM; "EF" without "F": ERR_MM_GENERAL_FAILURE. A failure
    // changes nothing.
    void SetMIMEMediaType(const std::string& type);

    // The handle of the file specification (media clips are built on it).
    ADP::Dictionary_FileSpecificationPtr GetFileSpecification() const { return m_FileSpecification; }

private:
    Core::Ptr m_Core;
    ADP::Dictionary_FileSpecificationPtr m_FileSpecification;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
