// The FDF store: one FDF file (form data in PDF object syntax) held as a
// store of indirect objects, the way the document store holds a PDF file,
// over a much smaller file structure: the header "%FDF-1.2", at most one
// classic cross-reference table (the one the last "startxref" names), no
// cross-reference or object streams, no encryption, every object of
// generation 0, and a trailer that gives only the catalog ("Root").
//
// Opening loads the table; outside strict mode a file whose table is
// missing, unreadable or wrong about where its objects lie (or that names no
// catalog) is rebuilt from its "N G obj" headers instead. Objects are read on
// demand, parsed anew at every read, with stream data still encoded
// (DecodeIndirectObject undoes the filters).
//
// Writing: a new FDF is made in an empty stream; objects are appended under
// ids taken from the store, and Finalize appends the table (when the format
// asks for one), the trailer and the end. WriteToFile puts the bytes in a
// file without ever putting an existing file at risk.
//
// The table is kept sorted by object number once loading ends, each number
// once; lookups search it by halving. One store is used by one thread at a
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include "Folvex/COS/Store/CRTEntry.h"
#include "Folvex/COS/Store/Compression.h"
#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ObjectSource.h"
#include "Folvex/IO/Stream.h"

namespace Vantrelle {
namespace Bastra {
class ProgressMonitor;
}
namespace Folvex {
namespace COS {

class Forms : private boost::noncopyable, public ObjectSource
{
public:
    typedef boost::shared_ptr<Forms> Ptr;
    typedef boost::shared_ptr<const Forms> ConstPtr;

    // The one FDF version there is; its text is "1.2".
    enum Version : std::int32_t
    {
        FDF_1_2 = 0
    };

    struct Format
    {
        Version version = FDF_1_2;
        // The file has (or, when written, gets) a cross-reference table, the
        // trailer's "Size" and the "startxref" line. Opening sets it when the
        // file holds "startxref".
        bool xrefTable = false;
    };

    // The filters the store can add on write; the numbers are fixed (DCT is
    // 6 here, there is no JBIG2, JPX or Crypt).
    enum FilterType : std::int32_t
    {
        FILTER_ASCII_HEX = 0,
        FILTER_ASCII_85 = 1,
        FILTER_LZW = 2,
        FILTER_FLATE = 3,
        FILTER_RUN_LENGTH = 4,
        FILTER_CCITT_FAX = 5,
        FILTER_DCT = 6
    };

    // Opens the FDF in the stream. strict refuses damaged structures instead
    // of rebuilding them; the monitor may be null and is used only here.
    Forms(IO::Stream::Ptr stream, bool strict, Bastra::ProgressMonitor* monitor);
    // A new FDF in the empty, writable stream: the header, the head of the
    // free list and the catalog's id. A catalog id of generation 0 is taken
    // as it is; number 0 (or one outside the valid numbers), or generation
    // 65535, takes the next free id.
    Forms(IO::Stream::Ptr stream, bool strict, const Format& format, const Compression& compression,
          ObjID catalogID);
    // Releases the stream; writes nothing.
    ~Forms() override;

    // "1.2" for FDF_1_2; any other value: ERR_WRONG_PARAM.
    static std::string GetVersionStr(const Version version);
    // FDF_1_2 for exactly "1.2"; any other text: ERR_WRONG_PARAM.
    static Version GetVersionInt(const std::string& text);
    Format GetFormat() const { return format; }
    ObjID GetCatalogObjID() const { return catalogID; }

    // ---- Reading ----
    // The object with that id (generation 0), freshly parsed, with stream
    // data still encoded and references to missing objects removed. A
    // damaged catalog reads as an empty dictionary.
    ObjectPtr ReadIndirectObject(const ObjID& id) const;
    // ObjectSource: the same as ReadIndirectObject.
    ObjectPtr GetObject(const ObjID& id) const override;
    // Undoes the stream's filter chain in place; false when there was
    // nothing to decode.
    bool DecodeIndirectObject(Object& object) const;
    // Whether an object with that id is in use; a generation other than 0
    // (and 65535) is ERR_WRONG_PARAM.
    bool CheckIfIndirectObjectExists(const ObjID& id) const;
    // The ids in use, in number order from table position first; at most
    // count of them (0: all).
    void GetExistingIndirectObjects(std::vector<ObjID>& ids, unsigned long first, unsigned long count) const;
    static ObjectPtr CreateDefaultCatalogDict();

    // ---- Stream data on write ----
    // Chooses and adds the stream's filters from the compression settings:
    // Flate for streams that are not images, CCITT fax for bilevel images,
    // Flate or DCT for other images, ASCII85 on top when asked. The source
    // resolves indirect values of the dictionary (null: the store itself).
    // True when a compression filter ran.
    bool EncodeIndirectObject(Object& object, const ObjectSource* source) const;
    // Adds one filter in front of the stream's chain; false, changing
    // nothing, for empty data.
    bool EncodeIndirectObjectInternal(Object& object, FilterType filter, bool isImage, std::uint32_t width,
                                      std::uint32_t height, std::uint8_t bitsPerComponent,
                                      const std::string& colorSpaceName) const;

    // ---- Writing ----
    // The next id: the lowest missing number, else one above the highest.
    ObjID CreateIndirectObject();
    // Reserves the id (generation 0).
    void CreateIndirectObject(const ObjID& id);
    // Appends the object under the id, which must be in use. The catalog is
    // written with "Version" set to 1.2 (on a copy).
    void WriteIndirectObject(const ObjID& id, const Object& object);
    // Appends the table (when the format asks for one), the trailer and the
    // end of file; always true. The catalog must have been written.
    bool Finalize(Bastra::ProgressMonitor* monitor);
    // Writes the store's bytes to the file at path: completed under a new
    // sibling name, flushed, synced and closed, then renamed over path. A
    // failure leaves a file already at path as it was.
    void WriteToFile(const std::wstring& path) const;

    // ---- Data ----
    bool strict = false;
    // Where the table lies: the number after the last "startxref" when the
    // table it names was loaded, else the offset of the last table written;
    // -1 when there is none.
    std::int64_t startXRef = -1;
    // Sorted by object number (after loading), each number once; the head of
    // the free list (0 65535) first.
    std::vector<CRTEntry> crt;
    ObjID catalogID;
    bool catalogExists = false;
    IO::Stream::Ptr stream;
    Format format;
    Compression compression;

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // ---- Opening (FormsOpen.cpp, FormsRepair.cpp) ----
    void CRTLoad(Bastra::ProgressMonitor* monitor);
    void CRTLoadNormal(const std::int64_t offset, Bastra::ProgressMonitor* monitor);
    // Whether the catalog's id is in use in the table being loaded.
    bool CatalogInLoadedTable() const;
    // Whether every entry in use names an "N 0 obj" header at its offset.
    bool CRTCheckPositions() const;
    void CRTBuild(Bastra::ProgressMonitor* monitor);
    // After a repair that found no catalog, or one the file does not hold:
    // the last object, in file order, whose dictionary holds "FDF".
    void CRTFindCatalog();
    void CRTAddEntry(const CRTEntry& entry, bool replace);
    void CRTReadTrailerDic(const Object& trailer);
    void CRTFinishLoading();
    static bool CheckTrailerCatalog(const ConstObjectPtr& value);

    // ---- Reading (FormsRead.cpp) ----
    ObjectPtr ReadIndirectObjectInternal(const ObjID& id) const;
    void RemoveBrokenReferences(Object& object) const;
    // Table position of the number, or npos.
    std::size_t FindEntry(ObjNo number) const;
    // Whether the number is in use with generation 0.
    bool IsObjectInUse(ObjNo number) const;
    // The entry in use with exactly this id; none: ERR_OBJECT_NOT_FOUND.
    const CRTEntry& CRTGetObjEntry(const ObjID& id) const;
    // The entry of the number, in use or not, whatever its generation;
    // none: ERR_OBJECT_NOT_FOUND.
    const CRTEntry& CRTGetEntry(ObjNo number) const;

    // ---- Writing (FormsWrite.cpp, FormsSave.cpp) ----
    ObjID CRTGetFreeEntry();
    void CRTGetFreeEntry(const ObjID& id);
    void WriteIndirectObjectInternal(const ObjID& id, const Object& object);
    void CRTSetObjPos(const ObjID& id, std::int64_t pos);
    void CRTSave(Bastra::ProgressMonitor* monitor);

    // While loading: object number -> table position (the table is in file
    // order then). Empty once the table is sorted.
    std::unordered_map<ObjNo, std::size_t> crtLoadIndex;
    bool crtLoading = false;
    // Table positions below this hold the numbers 0, 1, 2 ... without a gap;
    // checked before use, so any change of the table leaves it safe.
    std::size_t firstGapHint = 0;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
