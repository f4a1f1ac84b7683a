// The document store: one PDF file held as a store of indirect objects.
//
// Opening loads the file's cross-reference data (tables, cross-reference
// streams, or a repair scan of a damaged file); objects are read on demand,
// also out of object streams, and handed out with their stream data still
// encoded (DecodeIndirectObject undoes the filters). New and changed objects
// are appended to the file, so every save of an opened file is an
// incremental update.
//
// The cross-reference table is kept sorted by object number once loading
// ends, each number once; lookups search it by halving. While loading,
// entries are appended in file order and found through a hash index.
//
// One document is used by one thread at a time; reads are const but fill
// the object-stream cache.
//
// The object parser sees the store only through ReadIndirectObject, which
// stays virtual so that tests can serve objects from fakes (the protected
// default constructor is for them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Bastra/Errors.h"

#include "Folvex/COS/Store/CRTEntry.h"
#include "Folvex/COS/Store/Compression.h"
#include "Folvex/COS/Store/DocumentFormat.h"
#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ObjectSource.h"
#include "Folvex/COS/PDFVersion.h"
#include "Folvex/COS/Security/SecurityHandler.h"
#include "Folvex/COS/Security/SignatureTypes.h"
#include "Folvex/IO/Stream.h"

namespace Vantrelle {
namespace Bastra {
class Errors;
class ProgressMonitor;
}
namespace Folvex {
namespace COS {

class Reader;

class Document : public ObjectSource
{
public:
    typedef boost::shared_ptr<Document> Ptr;
    typedef boost::shared_ptr<const Document> ConstPtr;

    // The filters the store can add on write; the numbers are fixed.
    enum FilterType : std::int32_t
    {
        FILTER_ASCII_HEX = 0,
        FILTER_ASCII_85 = 1,
        FILTER_LZW = 2,
        FILTER_FLATE = 3,
        FILTER_RUN_LENGTH = 4,
        FILTER_CCITT_FAX = 5,
        FILTER_JBIG2 = 6,
        FILTER_DCT = 7,
        FILTER_JPX = 8,
        FILTER_CRYPT = 9
    };

    // One decoded object stream kept for later reads: its data lies in a
    // temporary file, and the (number, offset) pairs of its header are
    // parsed once, as far as they are well formed.
    struct ObjectStream
    {
        // number 0: ERR_WRONG_PARAM. The temporary file failing: its error.
        ObjectStream(ObjNo number, const std::string& data, std::int64_t firstOffset,
                     std::uint64_t lastUse);

        ObjNo number = 0;
        IO::Stream::Ptr file;
        std::int64_t firstOffset = 0;
        std::uint64_t lastUse = 0;
        // The header's pairs up to the first malformed one.
        std::vector<std::pair<std::int64_t, std::int64_t>> header;
        // Per pair, where its object's bytes end at the latest: the next
        // larger offset of the header, or -1 for the end of the data.
        std::vector<std::int64_t> ends;
        // When the header ends early on a pair whose offset is no number,
        // that token's text and the pair's index (else -1).
        std::string badOffsetText;
        std::int64_t badOffsetIndex = -1;
        // The header's pairs by object number (the first pair of a number),
        // made when a member is first not found at the index its
        // cross-reference entry gives; and whether that was reported.
        std::unordered_map<std::int64_t, std::size_t> byNumber;
        bool misplacedReported = false;
    };

    struct UndoStep
    {
        // The state of each object number before its first change in the step.
        std::vector<CRTEntry> entries;
        // The document's modified flag when the step was opened.
        bool wasModified = false;
    };

    // Opens the file in the stream. strict refuses damaged structures instead
    // of repairing them. The handler may be null (an encrypted file then
    // fails with ERR_PDF_NO_SEC_HANDLER); the monitor may be null.
    Document(IO::Stream::Ptr stream, bool strict, SecurityHandler::Ptr handler, const Options& options,
             Bastra::ProgressMonitor* monitor);
    // A new document whose file holds only the header.
    Document(IO::Stream::Ptr stream, bool strict, const PDFFormat& format, SecurityHandler::Ptr handler,
             ObjID catalogID, ObjID docInfoID, const std::string& fileID0, const std::string& fileID1,
             const Options& options);
    // Releases everything; writes nothing.
    ~Document() override;

    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // ObjectSource: the object as ReadIndirectObject reads it.
    ObjectPtr GetObject(const ObjID& id) const override;

    // "1.0" ... "1.7"; a value above 7: ERR_WRONG_PARAM.
    static std::string GetVersionStr(PDFVersion version);
    // The version whose text is exactly this; any other: ERR_WRONG_PARAM.
    static PDFVersion GetVersionInt(const std::string& text);
    PDFFormat GetFormat() const { return format; }

    // ---- Cross-reference table ----
    // Allocates a new object number (lowest gap first), in use and modified.
    ObjID CRTGetFreeEntry(bool reuse);
    // Claims the given id.
    void CRTGetFreeEntry(const ObjID& id);
    // Adds an entry found while loading; the first definition of a number
    // wins unless replace is set.
    void CRTAddEntry(const CRTEntry& entry, bool replace);
    // The entry of the number, in any state; none: ERR_OBJECT_NOT_FOUND.
    const CRTEntry& CRTGetEntry(ObjNo number) const;
    // The in-use entry of exactly this id; none: ERR_OBJECT_NOT_FOUND.
    const CRTEntry& CRTGetObjEntry(const ObjID& id) const;
    void CRTSetObjPos(const ObjID& id, std::int64_t pos);
    void CRTSetObjContainer(const ObjID& id, ObjNo container, std::uint32_t index);
    void CRTFreeEntry(const ObjID& id);
    void BackupEntry(const CRTEntry& entry);

    // ---- Reading ----
    // The object with stream data still encoded; a damaged catalog or
    // document information dictionary reads as a default one.
    virtual ObjectPtr ReadIndirectObject(const ObjID& id) const;
    ObjectPtr ReadIndirectObject(const Object& reference) const;
    // The same with streams parsed for their dictionary only.
    ObjectPtr ReadIndirectObjectSkeleton(const ObjID& id) const;
    ObjectPtr ReadIndirectObjectSkeleton(const Object& reference) const;
    // ReadIndirectObject (or, with skeleton, ReadIndirectObjectSkeleton)
    // with its failure returned instead of thrown, for callers that go
    // through many objects and carry on past damaged ones: out is the object
    // and the list empty, or out is empty and the list is the error list
    // the read would throw. A member of an object stream that failed before
    // is answered from that failure without an exception, so a damaged
    // object stream costs once, not once per member.
    Bastra::Errors TryReadIndirectObject(const ObjID& id, ObjectPtr& out, bool skeleton = false) const;
    ObjectPtr ReadIndirectObjectInternal(const ObjID& id, bool allowInternal, bool skeleton,
                                         bool decrypt) const;
    static ObjectPtr CreateDefaultCatalogDict();
    static ObjectPtr CreateDefaultDocInfoDict();
    // Erases dictionary entries and nulls array elements that refer to
    // objects that do not exist (or are internal), at any depth.
    void RemoveBrokenReferences(Object& object) const;
    bool CheckIfIndirectObjectExists(const ObjID& id) const;
    bool CheckIfIndirectObjectExists(const Object& reference) const;
    // The in-use, non-internal ids in table order from table position first;
    // at most count of them (0: all).
    void GetExistingIndirectObjects(std::vector<ObjID>& ids, std::size_t first, std::size_t count) const;

    // ---- Stream data ----
    // Undoes the stream's filter chain in place; false when it had none.
    bool DecodeIndirectObject(Object& object) const;
    bool EncodeIndirectObject(Object& object, const ObjectSource* source, bool identityCrypt) const;
    bool EncodeIndirectObjectInternal(Object& object, FilterType filter, bool isImage, std::uint32_t width,
                                      std::uint32_t height, std::uint8_t bitsPerComponent,
                                      const std::string& colorSpaceName) const;

    // ---- Security ----
    // Nothing for an unencrypted document.
    void DecryptObjectData(Object& object, const ObjID& id) const;
    void EncryptObjectData(Object& object, const ObjID& id) const;

    // ---- Signatures ----
    // The pending signature: the dictionary the next Finalize completes and
    // signs, and the signer. A second request while one is pending is
    // ERR_OBJECT_ALREADY_EXISTS.
    void SetSignParams(const ObjID& id, const SigCertSel& params);
    void GetSignParams(ObjID& id, SigCertSel& params) const;
    // The bytes of the ranges of the document's stream, raw (one string per
    // range) or as one SHA-1 digest; without ranges the serialisation of the
    // catalog's object graph.
    SigHashOrData SigGetHashOrData(const SigByteRanges& ranges, const SigDigestType type,
                                   const SigSelection selection) const;
    // Appends the canonical serialisation of the object, following
    // references; visited lists the indirect objects already serialised.
    void SigObjectDigest(const Object& object, const SigSelection selection, std::vector<ObjID>& visited,
                         std::string& out) const;
    // Validates a signature dictionary (a direct dictionary whose entries may
    // be references).
    SigStatus SigValidate(const Object& sigDict, Bastra::ProgressMonitor* monitor) const;
    // Whether the selection's signer file can sign; failures throw.
    bool SigCheckCertificate(const SigCertSel& params) const;
    // No certificate store is searched: always ERR_NOT_IMPLEMENTED.
    std::vector<SigCertID> SigListCertificates() const;

    // ---- The indirect-object interface ----
    ObjID CreateIndirectObject();
    void CreateIndirectObject(const ObjID& id);
    void DeleteIndirectObject(const ObjID& id);
    void DeleteIndirectObject(const Object& reference);
    void SwitchStream(IO::Stream::Ptr newStream, Bastra::ProgressMonitor* monitor);
    bool IsModified() const { return modified; }
    bool IsEncrypted() const { return encryptEntry != nullptr; }
    std::uint32_t GetPermissions() const;
    ObjID GetCatalogObjID() const { return catalogID; }
    // True for a number that was reserved and never written: nothing reads
    // under it, and a save frees it.
    bool IsReservedOnly(const ObjID& id) const;
    ObjID GetDocInfoObjID() const { return docInfoID; }
    void GetID(std::string& id0, std::string& id1) const
    {
        id0 = fileID0;
        id1 = fileID1;
    }
    Compression GetCompression() const { return compression; }
    void SetCompression(const Compression& value) { compression = value; }

    // ---- Undo and redo ----
    std::size_t TakeSnapshot();
    std::size_t Undo(bool keepRedo);
    std::size_t Redo();
    std::size_t GetUndoSteps() const { return undoSteps.size(); }
    std::size_t GetRedoSteps() const { return redoSteps.size(); }
    void ClearRedoStack();

    // ---- Writing ----
    void WriteIndirectObject(const ObjID& id, const Object& object);
    void WriteIndirectObjectInternal(const ObjID& id, const Object& object);
    void WriteCRTOrObjectStream(const ObjID& id, Object& object, bool encrypt);
    void CreateObjectStream();
    void FlushCompressedObjects();
    // Called before each append: a file that has no header at offset 0 and
    // no room to get one is first padded with white space up to its 1,024th
    // byte, so that nothing this session writes lands where other readers
    // look for the header.
    void PadBeforeFirstAppend();
    // Appends the pending objects, the cross-reference section and the
    // trailer; false, writing nothing, when nothing changed.
    bool Finalize(Bastra::ProgressMonitor* monitor);
    // Finalizes into a new sibling of the file at path and renames it over
    // that file, so the file (which the document may still be reading from)
    // is never truncated or written, and a failure leaves it as it was. The
    // document then goes on in the new file. False, touching nothing, when
    // nothing changed. A failure leaves the document as it was before.
    bool SaveInPlace(const std::wstring& path, Bastra::ProgressMonitor* monitor);

    // What writing objects and finalizing change in the store. Taken before
    // a save and put back when the save's output never reached its place
    // (a flush, close or rename that failed), so that the changes still
    // count as unsaved and the table never points at bytes that were cut off.
    struct SaveState
    {
        IO::Stream::Ptr stream;
        std::vector<CRTEntry> crt;
        bool catalogExists = false;
        ObjectPtr directCatalog;
        bool docInfoExists = false;
        bool modified = false;
        bool rewriteHeader = false;
        bool hybridXRef = false;
        std::int64_t headerOffset = 0;
        std::int64_t offsetBase = 0;
        std::int64_t startXRef = -1;
        std::int64_t lineEndAt = -1;
        std::set<ObjNo> internalObjNums;
        ObjID openObjStmID;
        ObjectPtr openObjStm;
        std::uint16_t openObjStmCount = 0;
        std::string openObjStmHeader;
        std::vector<UndoStep> undoSteps, redoSteps;
        ObjID sigObjID;
        Object sigDict;
        SigCertSel signParams;
    };
    SaveState GetSaveState() const;
    // Puts the state back, the stream included.
    void RestoreSaveState(const SaveState& state);
    void CRTSave(Bastra::ProgressMonitor* monitor);

    // ---- Opening ----
    void CRTLoad(Bastra::ProgressMonitor* monitor);
    std::int64_t CRTLoadNormal(std::int64_t offset, Bastra::ProgressMonitor* monitor);
    std::int64_t CRTReadTrailerDic(const Object& trailer, std::int64_t& xrefStm);
    std::int64_t CRTLoadCRTStream(std::int64_t offset, Bastra::ProgressMonitor* monitor);
    void CRTLoadDamaged(Bastra::ProgressMonitor* monitor);
    static bool CheckTrailerCatalog(ConstObjectPtr value);
    static bool CheckTrailerEncrypt(ConstObjectPtr value);
    static bool CheckTrailerInformation(ConstObjectPtr value);
    // Absent, or an array of two strings of 16 bytes each. A lenient open
    // also takes identifiers of any other non-empty length.
    static bool CheckTrailerID(ConstObjectPtr value);

    // ---- Data ----
    bool strict = false;
    bool trailerRead = false;
    bool hybridXRef = false;
    std::int64_t startXRef = -1;
    // Sorted by object number after loading, each number once.
    std::vector<CRTEntry> crt;
    ObjID catalogID;
    bool catalogExists = false;
    // A catalog that the trailer held as a dictionary instead of a
    // reference. It was given a number of its own at open and reads under
    // catalogID until the catalog is written into the file (the next save
    // writes it).
    ObjectPtr directCatalog;
    ObjectPtr encryptEntry;
    ObjID docInfoID;
    bool docInfoExists = false;
    // The file identifier. An encrypted file whose own could not be used
    // has its key made with an empty first element: it is kept empty, with
    // a second element made at open, for every section written after it.
    std::string fileID0, fileID1;
    IO::Stream::Ptr stream;
    bool modified = false;
    PDFFormat format;
    bool rewriteHeader = false;
    // Where "%PDF-" starts; -1 for a file without a header.
    std::int64_t headerOffset = 0;
    // What the offsets of the file's cross-reference sections count from:
    // 0, or the header's position in a file with bytes before its header
    // whose offsets count from there. The table holds positions in the
    // stream; a save writes its offsets (and startXRef holds the newest
    // section's) counting from this base.
    std::int64_t offsetBase = 0;
    // Cross-reference streams, object streams, an indirect encryption
    // dictionary: hidden from ordinary reads.
    std::set<ObjNo> internalObjNums;
    ObjID openObjStmID;
    ObjectPtr openObjStm;
    std::uint16_t openObjStmCount = 0;
    std::string openObjStmHeader;
    mutable std::vector<ObjectStream> objStmCache;
    mutable std::uint64_t objStmCacheClock = 0;
    Options options;
    Compression compression;
    EncryptionData encryptionKey;
    // False when the encryption dictionary says /EncryptMetadata false:
    // metadata streams stay in clear then.
    bool encryptMetadata = true;
    std::uint8_t cryptV = 0;
    ConstObjectPtr cryptFilters;
    std::string stmF = "Identity", strF = "Identity", effF = "Identity";
    SecurityHandler::Ptr securityHandler;
    std::vector<UndoStep> undoSteps, redoSteps;
    ObjID sigObjID;
    Object sigDict;
    SigCertSel signParams;
    // The stream's length right after the store's last append, which ended
    // in a line end; -1 when unknown. While the length still equals it, the
    // next append needs no separator and reads nothing back.
    std::int64_t lineEndAt = -1;

protected:
    // For test documents that serve objects of their own.
    Document();

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // Bytes of each element of a file identifier made here.
    static constexpr std::size_t FileIDLength = 16;
    // Object streams nested deeper than this (an object stream inside an
    // object stream ...) are refused.
    static constexpr int MaxObjStmDepth = 8;

    // True when the list tells of damaged data (a structure, syntax or
    // stream fault, a missing object), not of memory, an abort or a
    // decryption failure.
    static bool IsDamage(const Bastra::Errors& errors);
    // Table position of the number, or npos.
    std::size_t FindEntry(ObjNo number) const;
    bool IsInternal(ObjNo number) const { return internalObjNums.count(number) != 0; }
    // After loading: sorts the table, supplies the free-list head, collects
    // the object streams among the internal numbers.
    void CRTFinishLoading();
    // Loading: startxref and the chain of sections from it, every offset the
    // file gives moved by base (DocumentOpen.cpp).
    void CRTLoadChain(std::int64_t base, Bastra::ProgressMonitor* monitor);
    // The position in the stream of a section offset the file gives, with
    // the load base added; one outside the file is ERR_PDF_STRUCTURE.
    std::int64_t SectionOffset(std::int64_t offset) const;
    // A generation a section gives: ERR_WRONG_FORMAT beyond 16 bits,
    // ERR_PDF_STRUCTURE below 0.
    static std::uint16_t CheckedGeneration(std::uint64_t value);
    static std::uint16_t CheckedGeneration(std::int64_t value);
    // Whether the object of an entry lying directly in the file has its
    // "N G obj" header where the entry says, base added; true for an entry
    // at offset 0.
    bool ObjectListedAt(const CRTEntry& entry, std::int64_t base) const;
    // Fails with ERR_PDF_STRUCTURE ("Root" for the catalog or the object
    // stream holding it, else the object number) unless every object in
    // use lying directly in the file has its header where the table lists
    // it, base added: a reader that meets one that has not rebuilds the
    // table, as other readers rebuild it.
    void CheckListedObjects(std::int64_t base) const;
    // A catalog object found by the repair scan, for a trailer that names
    // none: headers are the object headers the scan found, (offset, number)
    // in file order; members of object streams are read only when
    // openObjectStreams is set. The invalid id when there is none
    // (DocumentRepair.cpp).
    ObjID FindCatalogObject(const std::vector<std::pair<std::int64_t, ObjNo>>& headers, bool openObjectStreams);
    // Hands what a tolerant reader passed over to the warning handler.
    static void ReportTolerated(Reader& reader);
    // Whether the direct catalog still stands for the catalog's entry.
    bool DirectCatalogPending() const;
    // Which definition of a number counts across the sections of a file
    // (CrossReferenceChain.cpp). A section's entries begin at the table's
    // current end.
    void CRTBeginSection();
    // Whether the number of the cross-reference stream at offset is hidden:
    // unless a newer section gave the number to another object.
    bool CRTHidesStreamNumber(ObjNo number, std::int64_t offset) const;
    // Adds an entry of a cross-reference stream whose section's own table
    // fills positions tableStart to tableEnd (none: both equal).
    void CRTAddStreamEntry(const CRTEntry& entry, std::size_t tableStart, std::size_t tableEnd);
    std::size_t CRTSectionStart() const;
    // Adds the object streams the loaded table still uses to the internal
    // numbers; before the table is sorted.
    void CRTCollectObjectStreams();
    // Whether the newest definition of a number that held an object stream
    // is an object stream still.
    bool CRTStillObjectStream(ObjNo number) const;
    // Opening steps after the table is loaded.
    void AdoptDirectCatalog();
    void SettleVersion(PDFVersion headerVersion);
    void OpenEncryption();
    // The encryption dictionary the entry names. Without strict, an entry
    // that names none (a missing or damaged object, another kind) is
    // dropped with a warning and null comes back: the file is read as
    // unencrypted, as other readers read it.
    ObjectPtr ResolveEncryptEntry();
    // Authenticates through the security handler; outside strict mode with
    // the key lengths other readers use where /Length cannot be right
    // (DocumentSecurityOpen.cpp).
    void OpenSecurityHandler(const Object& encryptDict);
    // One ciphering pass over an object (DocumentSecurity.cpp).
    struct CipherWalk;
    ObjectPtr ReadFromObjectStream(const CRTEntry& entry, bool skeleton) const;
    ObjectPtr ReadRecovering(const ObjID& id, bool skeleton) const;
    // The remembered failure a read of the id would throw because its
    // object stream failed before (every step before that one passing), or
    // null when the read would do anything else (DocumentRead.cpp).
    const Bastra::Errors* RememberedFailure(const ObjID& id) const;
    // The same for the object stream of an entry, once the strict-mode
    // check passed: null unless the writer's open object stream and the
    // cache do not hold it and it failed before (ObjectStreamRead.cpp).
    const Bastra::Errors* RememberedObjStmFailure(ObjNo container) const;

    // While loading: object number -> table position (the table is in file
    // order then). Empty once the table is sorted.
    std::unordered_map<ObjNo, std::size_t> crtLoadIndex;
    bool crtLoading = false;
    // While loading: what the offsets the sections give are moved by (the
    // length of bytes before the header, for a file whose offsets count
    // from its header).
    std::int64_t loadBase = 0;
    // While loading: the table position at which each section's entries
    // begin, newest section first (a hybrid section's table and stream are
    // one section).
    std::vector<std::size_t> crtSectionStarts;
    // While loading: the object streams any section named as a container,
    // also where a newer section gave the member another definition.
    std::set<ObjNo> crtContainersSeen;
    // Table positions below this hold the numbers 0, 1, 2 ... without a gap;
    // checked before use, so any change of the table leaves it safe.
    std::size_t firstGapHint = 0;
    // Set when the repair scan opened the encryption early.
    bool encryptionOpened = false;
    // Object streams being read right now, to catch one that leads back to
    // itself.
    mutable std::set<ObjNo> objStmsBeingRead;
    // The number of nested reads, also through indirect stream lengths.
    mutable int readDepth = 0;
    // Reads refused for what was being read around them (too deep a
    // nesting, an object stream leading back into itself), counted so that
    // a failure that depends on them is not remembered as the object's own.
    mutable int contextRefusals = 0;
    // Object streams whose own object could not be read, decoded or parsed
    // (damage), with the errors: their members fail at once with these
    // errors instead of reading the object stream again for each member.
    mutable std::map<ObjNo, Bastra::Errors> failedObjStms;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
