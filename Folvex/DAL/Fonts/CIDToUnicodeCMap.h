// A CMap from the CIDs of a character collection to Unicode text and back,
// read from a predefined CMap whose codes are the CIDs as two big-endian
// bytes ("<Registry>-<Ordering>-UCS2").
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Fonts/UnicodeCMap.h"
#include "Folvex/IO/Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class CIDToUnicodeCMap : public UnicodeCMap
{
public:
    typedef boost::shared_ptr<CIDToUnicodeCMap> Ptr;

    CIDToUnicodeCMap() = default;
    ~CIDToUnicodeCMap() override = default;

    // Reads CMap text; there is no repair: a failure is the reading's errors
    // with ERR_PDF_RESOURCE_DAMAGED appended.
    void Load(const IO::Stream::Ptr& stream);
    // "Adobe-Identity-UCS2" built in, any other name from the CMaps folder
    // of the data folders (ERR_OBJECT_NOT_FOUND when it is not there); an
    // empty name is ERR_WRONG_PARAM.
    void LoadStandard(const std::string& name);
    // The CMap registry-ordering-UCS2.
    void LoadStandard(const std::string& registry, const std::string& ordering);

    // The length of the code at the start of codes.
    size_t GetCharCodeSize(const std::string& codes) const;
    // Only the low 16 bits of cid take part.
    void CID2Unicode(CID cid, std::u16string& text) const;
    // The CID of the text at the start of text; units: how many it used.
    void Unicode2CID(const std::u16string& text, size_t& units, CID& cid) const;
    // A base that has this map in its own chain would make a ring:
    // ERR_WRONG_PARAM, nothing changed. An empty pointer removes the base.
    void SetBaseCMap(const Ptr& base);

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
