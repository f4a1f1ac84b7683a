// A CMap from character codes to Unicode text and back: the ToUnicode
// stream of a font or a predefined ToUnicode CMap.
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Fonts/Stream_Font_ToUnicode.h"
#include "Folvex/DAL/Fonts/UnicodeCMap.h"
#include "Folvex/IO/Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class ToUnicodeCMap : public UnicodeCMap
{
public:
    typedef boost::shared_ptr<ToUnicodeCMap> Ptr;

    ToUnicodeCMap() = default;
    ~ToUnicodeCMap() override = default;

    // Reads CMap text; on any failure the text is read again by LoadDamaged,
    // whose failure is the one reported.
    void Load(const IO::Stream::Ptr& stream);
    // Tolerant reading: starts at the first section, skipping a header it
    // may not parse, and ignores "usecmap". Fails with the reading's errors
    // and ERR_PDF_RESOURCE_DAMAGED appended.
    void LoadDamaged(const IO::Stream::Ptr& stream);
    // "Adobe-Identity-UCS2" built in, any other name from the CMaps folder
    // of the data folders (ERR_OBJECT_NOT_FOUND when it is not there); an
    // empty name is ERR_WRONG_PARAM.
    void LoadStandard(const std::string& name);
    void LoadEmbedded(const ADP::Stream_Font_ToUnicodePtr& stream);

    // The length of the code at the start of codes.
    size_t GetCharCodeSize(const std::string& codes) const;
    // size in: the length a bfchar code must have, 0 for any; out: the
    // length of the code that matched, also when a code-space range holds
    // the code but nothing maps it (ERR_CANNOT_MAP_CHARACTER).
    void CharCode2Unicode(const std::string& codes, size_t& size, std::u16string& text) const;
    // The code of the text at the start of text; units: how many it used.
    void Unicode2CharCode(const std::u16string& text, size_t& units, std::string& code) const;
    // A base that has this map in its own chain would make a ring:
    // ERR_WRONG_PARAM, nothing changed. An empty pointer removes the base.
    void SetBaseCMap(const Ptr& base);
    // The code length every entry of the map and its bases has; 0 when they
    // differ or there is none.
    size_t GetCommonCharCodeSize() const;

    Ptr m_BaseCMap;

private:
    friend class UnicodeCMap;

    // names: the CMaps whose loading led here, to refuse a "usecmap" ring.
    void LoadChained(const IO::Stream::Ptr& stream, const std::vector<std::string>& names);
    void LoadStandardChained(const std::string& name, const std::vector<std::string>& names);
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
