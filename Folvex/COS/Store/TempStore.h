// A store of serialised indirect objects in temporary files, under their
// object ids: the typed object model swaps changed objects out of memory into
// it, and keeps the earlier versions of objects of an undo step in one.
//
// An object is kept as the text the COS writer writes for it (PDF 1.7, no
// encryption, no encoding) and parsed back with the COS reader. The texts
// lie in "swp*.cos" files in the library's temporary folder (each created
// exclusively, mode 0600), placed first-fit into the free space behind the
// stored texts; a file grows to at most 2^31 - 1 bytes, except that a text
// placed at offset 0 goes there whatever its size, and a store has at most
// 256 files.
//
// A replaced object, and one moved between stores, is written to its new
// place before its old place is given up, so a failure on the way (a full
// disk) leaves the previous version readable. A replaced object's new place
// is found as though its old text were gone; where the two overlap, the old
// text is held in memory and written back where the new one fails. No lock
// is taken: a store is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/COS/ObjID.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/Store/TempStoreSlots.h"
#include "Folvex/IO/TempFile.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class TempStore
{
public:
    typedef boost::shared_ptr<TempStore> Ptr;
    typedef boost::shared_ptr<const TempStore> ConstPtr;

    static const std::size_t MaxFiles = 256;
    static const std::int64_t MaxFileLength = 2147483647;

    // An empty store with its first file. A file that cannot be created
    // fails as IO::TempFile does.
    TempStore();
    virtual ~TempStore();

    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    // One more temporary file; ERR_NOT_ENOUGH_RESOURCES when the store
    // already has MaxFiles.
    void AddFile();

    // Whether the id (number and generation) is stored; no validity check.
    bool CheckIfIndirectObjectExists(const ObjID& id) const;
    // The stored ids from the start-th on (in the order of the files and
    // offsets, not by number), count of them or all when count is 0.
    void GetExistingIndirectObjects(std::vector<ObjID>& ids, std::size_t start, std::size_t count) const;

    // The object parsed back; remove drops it from the store once it has
    // been read. An invalid id is ERR_WRONG_PARAM, one not stored
    // ERR_OBJECT_NOT_FOUND. A failed read keeps the object.
    ObjectPtr ReadIndirectObject(const ObjID& id, bool remove);
    // As ReadIndirectObject without removal, but a stream comes back with
    // its dictionary only, without reading its data.
    ObjectPtr ReadIndirectObjectSkeleton(const ObjID& id) const;

    // Stores the object under id, replacing a stored version. An invalid id
    // or an object of kind None is ERR_WRONG_PARAM. On failure the previous
    // version, if any, is still stored.
    void WriteIndirectObject(const ObjID& id, const Object& object);
    // Drops the object; ERR_WRONG_PARAM / ERR_OBJECT_NOT_FOUND as for reads.
    void DeleteIndirectObject(const ObjID& id);
    // Copies the stored text of id from source (unparsed) into this store,
    // replacing a version stored here; with remove, drops it from source
    // once the copy is in place (a move). Onto the store itself the text is
    // placed again, as a rewrite places it. On failure neither store has
    // changed. ERR_WRONG_PARAM / ERR_OBJECT_NOT_FOUND (in source) as above.
    void TransferObject(TempStore& source, const ObjID& id, bool remove);
    // Drops every object; the files stay and are filled again from the
    // start of the first one.
    void Clear();

protected:
    // A store whose files are capped at maxFileLength bytes (at most
    // MaxFileLength), so that tests reach the cap with small objects.
    explicit TempStore(std::int64_t maxFileLength);
    // The files, for tests that look at where texts landed.
    std::size_t GetFileCount() const { return files.size(); }
    std::wstring GetFilePath(std::size_t fileIndex) const { return files.at(fileIndex)->GetFilePath(); }

private:
    typedef TempStoreSlots::Handle Handle;

    struct Place
    {
        std::size_t fileIndex = 0;
        std::int64_t offset = 0;
    };

    // The slot of id, or None.
    Handle Find(const ObjID& id) const;
    // The slot of a valid id; ERR_WRONG_PARAM / ERR_OBJECT_NOT_FOUND.
    Handle FindExisting(const ObjID& id) const;
    ObjectPtr Read(Handle handle, bool skeleton) const;
    // Where a text of length bytes goes, first fit; adds a file when the
    // place is a file that does not exist yet.
    Place FindPlace(std::int64_t length);
    // Writes and flushes the text at the place; a failed write gives back
    // what it added to the file.
    void WriteAt(const Place& place, const std::string& text);
    Handle InsertSlot(const ObjID& id, const Place& place, std::int64_t length);
    // Stores the text as the newest version of id, placed as though a
    // previous version were already dropped; that version stays readable
    // until the new text is written.
    void Store(const ObjID& id, const std::string& text);
    void Drop(Handle handle) noexcept;

    std::int64_t maxFileLength;
    // Not "slots": a Qt unit that includes this after Qt reads that as a macro.
    TempStoreSlots slotList;
    std::vector<IO::TempFile::Ptr> files;
    std::unordered_map<ObjID, Handle, ObjID::Hasher> index;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
