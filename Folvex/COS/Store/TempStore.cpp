#include "TempStore.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/FindString.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// The stored text of one object as a stream of its own. The parser sees
// nothing beyond the text: the bytes that follow it (the next object, or
// stale bytes of a dropped one) could otherwise continue it, e.g. a stale
// "stream" keyword behind a dictionary.
class SlotText : public IO::InputStream
{
public:
    SlotText(IO::TempFile::Ptr file, std::int64_t offset, std::int64_t length)
        : file(file), offset(offset), length(length)
    {
    }

    char GetChar(std::int64_t pos) const override
    {
        if (pos < 0 || pos >= length)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        return file->GetChar(offset + pos);
    }

    void GetChars(std::int64_t pos, size_t count, std::string& out) const override
    {
        CheckRange(pos, count);
        file->GetChars(offset + pos, count, out);
    }

    void GetChars(std::int64_t pos, size_t count, char* out) const override
    {
        CheckRange(pos, count);
        file->GetChars(offset + pos, count, out);
    }

    std::int64_t GetLength() const override { return length; }

    std::int64_t FindString(const std::string& pattern, std::int64_t from, std::int64_t to,
                            Direction direction) const override
    {
        return IO::FindString(*this, nullptr, pattern, from, to, direction);
    }

private:
    void CheckRange(std::int64_t pos, size_t count) const
    {
        if (pos < 0 || count == 0 || pos > length || count > static_cast<std::uint64_t>(length - pos))
            FOLVEX_THROW(ERR_WRONG_PARAM);
    }

    IO::TempFile::Ptr file;
    std::int64_t offset;
    std::int64_t length;
};

// Bytes of the "stream" keyword.
const std::int64_t StreamKeywordSize = 6;

} // namespace

const std::size_t TempStore::MaxFiles;
const std::int64_t TempStore::MaxFileLength;

TempStore::TempStore() : TempStore(MaxFileLength)
{
}

TempStore::TempStore(std::int64_t maxFileLength) : maxFileLength(maxFileLength), slotList(maxFileLength)
{
    if (maxFileLength < 1 || maxFileLength > MaxFileLength)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    AddFile();
}

TempStore::~TempStore() = default;

void TempStore::AddFile()
{
    try {
        // The file index of a slot is 8 bits wide.
        if (files.size() >= MaxFiles)
            FOLVEX_THROW(ERR_NOT_ENOUGH_RESOURCES);
        files.reserve(files.size() + 1);
        files.push_back(boost::make_shared<IO::TempFile>(L"swp", L"cos"));
    }
    FOLVEX_CATCH_ALL()
}

TempStore::Handle TempStore::Find(const ObjID& id) const
{
    const auto found = index.find(id);
    return found == index.end() ? TempStoreSlots::None : found->second;
}

TempStore::Handle TempStore::FindExisting(const ObjID& id) const
{
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Handle handle = Find(id);
    if (handle == TempStoreSlots::None)
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return handle;
}

bool TempStore::CheckIfIndirectObjectExists(const ObjID& id) const
{
    return index.find(id) != index.end();
}

void TempStore::GetExistingIndirectObjects(std::vector<ObjID>& ids, std::size_t start, std::size_t count) const
{
    try {
        ids.clear();
        const std::size_t size = slotList.Size();
        if (start >= size)
            return;
        std::size_t left = size - start;
        if (count != 0 && count < left)
            left = count;
        // Room for what can be appended: a count beyond the slots would
        // fail for lack of memory where the ids listed are well defined.
        ids.reserve(left);
        for (Handle handle = slotList.AtRank(start); left > 0 && handle != TempStoreSlots::None;
             handle = slotList.Next(handle), --left)
            ids.push_back(slotList.Get(handle).id);
    }
    FOLVEX_CATCH_ALL()
}

ObjectPtr TempStore::Read(Handle handle, bool skeleton) const
{
    const TempStoreSlots::Slot& slot = slotList.Get(handle);
    const IO::TempFile::Ptr& file = files[slot.fileIndex];
    const auto text = boost::make_shared<SlotText>(file, slot.offset, slot.length);
    ObjectPtr object;
    {
        Reader reader(text, nullptr, PDF_1_7, false);
        object = reader.Read(skeleton, true);
        if (skeleton && object->kind == Object::Type::Stream) {
            // The parser's skeleton leaves strings empty; the dictionary is
            // read again in full from the text in front of the keyword.
            const std::int64_t dictionaryEnd = reader.GetStreamPos() - StreamKeywordSize;
            if (dictionaryEnd <= 0)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            Reader dictionaryReader(boost::make_shared<SlotText>(file, slot.offset, dictionaryEnd), nullptr,
                                    PDF_1_7, false);
            object = dictionaryReader.Read(false, true);
            if (object->kind != Object::Type::Dictionary)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            object->kind = Object::Type::Stream;
            return object;
        }
    }
    if (skeleton) {
        // Objects other than streams have no data to leave out.
        Reader reader(text, nullptr, PDF_1_7, false);
        object = reader.Read(false, true);
    }
    // Only this store writes the files; a keyword token means they were
    // changed behind its back.
    if (object->kind == Object::Type::None)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return object;
}

ObjectPtr TempStore::ReadIndirectObject(const ObjID& id, bool remove)
{
    try {
        const Handle handle = FindExisting(id);
        ObjectPtr object = Read(handle, false);
        if (remove)
            Drop(handle);
        return object;
    }
    FOLVEX_CATCH_ALL()
}

ObjectPtr TempStore::ReadIndirectObjectSkeleton(const ObjID& id) const
{
    try {
        return Read(FindExisting(id), true);
    }
    FOLVEX_CATCH_ALL()
}

TempStore::Place TempStore::FindPlace(std::int64_t length)
{
    Place place;
    // An empty first file takes the text at its start, whatever its size.
    if (slotList.Empty() || slotList.Get(slotList.First()).fileIndex != 0)
        return place;
    // The last slot has unbounded room, so there always is a first fit.
    const Handle handle = slotList.FirstFit(length);
    const TempStoreSlots::Slot& slot = slotList.Get(handle);
    const Handle next = slotList.Next(handle);
    place.fileIndex = slot.fileIndex;
    place.offset = slot.End();
    // Room up to the next slot of the file, or up to the cap when the next
    // file holds slots: the fit already checked it.
    if (next != TempStoreSlots::None && slotList.Get(next).fileIndex <= slot.fileIndex + 1)
        return place;
    if (length <= maxFileLength - slot.End())
        return place;
    place.offset = 0;
    // The next file holds no slot but a later one does: the start of the
    // next file, which exists.
    if (next != TempStoreSlots::None) {
        place.fileIndex = slot.fileIndex + 1u;
        return place;
    }
    // Behind the last slot: a new file, even where empty files follow the
    // last slot's file (they wait to be the next file of a slot in front).
    place.fileIndex = files.size();
    AddFile();
    return place;
}

void TempStore::WriteAt(const Place& place, const std::string& text)
{
    IO::TempFile& file = *files[place.fileIndex];
    const std::int64_t fileLength = file.GetLength();
    try {
        file.PutChars(place.offset, text);
        // Buffered bytes would fail later, unnoticed: they must be in the
        // file before the slot is trusted.
        file.Flush();
    } catch (...) {
        // Give back what a partial write added to the file.
        try {
            if (file.GetLength() != fileLength)
                file.Resize(fileLength, '\0');
        } catch (...) {
        }
        throw;
    }
}

TempStore::Handle TempStore::InsertSlot(const ObjID& id, const Place& place, std::int64_t length)
{
    TempStoreSlots::Slot slot;
    slot.id = id;
    slot.fileIndex = static_cast<std::uint8_t>(place.fileIndex);
    slot.offset = place.offset;
    slot.length = length;
    return slotList.Insert(slot);
}

void TempStore::Store(const ObjID& id, const std::string& text)
{
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    const auto found = index.find(id);
    if (found == index.end()) {
        const Place place = FindPlace(length);
        WriteAt(place, text);
        const Handle handle = InsertSlot(id, place, length);
        try {
            index.emplace(id, handle);
        } catch (...) {
            slotList.Erase(handle);
            throw;
        }
        return;
    }

    // The new text goes where it would go with the previous version gone,
    // so that a rewritten object keeps its place and the files do not grow
    // with every rewrite. Each slot erased here leaves its node for the
    // next insertion, so none of these insertions can fail.
    const TempStoreSlots::Slot previous = slotList.Get(found->second);
    slotList.Erase(found->second);
    const auto restore = [&] { found->second = slotList.Insert(previous); };
    Place place;
    std::string held;
    const Place previousPlace{previous.fileIndex, previous.offset};
    try {
        place = FindPlace(length);
        // A place that covers the previous version: its bytes are held, to
        // be written back where the new text fails half written.
        if (place.fileIndex == previous.fileIndex && place.offset < previous.End()
            && previous.offset < place.offset + length)
            files[previous.fileIndex]->GetChars(previous.offset, static_cast<std::size_t>(previous.length), held);
    } catch (...) {
        restore();
        throw;
    }
    try {
        WriteAt(place, text);
    } catch (...) {
        bool kept = true;
        if (!held.empty()) {
            // Within the bytes the file held before, so nothing needs room.
            try {
                WriteAt(previousPlace, held);
            } catch (...) {
                kept = false;
            }
        }
        if (kept)
            restore();
        else
            index.erase(found);
        throw;
    }
    found->second = InsertSlot(id, place, length);
}

void TempStore::Drop(Handle handle) noexcept
{
    index.erase(slotList.Get(handle).id);
    slotList.Erase(handle);
}

void TempStore::WriteIndirectObject(const ObjID& id, const Object& object)
{
    try {
        if (!id.IsValid() || object.kind == Object::Type::None)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        std::string text;
        {
            Writer writer(boost::make_shared<IO::StringBuffer>(text), PDF_1_7);
            writer.Write(object, nullptr);
        }
        Store(id, text);
    }
    FOLVEX_CATCH_ALL()
}

void TempStore::DeleteIndirectObject(const ObjID& id)
{
    try {
        Drop(FindExisting(id));
    }
    FOLVEX_CATCH_ALL()
}

void TempStore::TransferObject(TempStore& source, const ObjID& id, bool remove)
{
    try {
        const Handle handle = source.FindExisting(id);
        const TempStoreSlots::Slot& slot = source.slotList.Get(handle);
        std::string text;
        source.files[slot.fileIndex]->GetChars(slot.offset, static_cast<size_t>(slot.length), text);
        // Dropped from the source only once it is in place here: a failed
        // move loses nothing. Onto itself the text is placed again, as a
        // rewrite places it.
        Store(id, text);
        if (remove && &source != this)
            source.Drop(handle);
    }
    FOLVEX_CATCH_ALL()
}

void TempStore::Clear()
{
    slotList.Clear();
    index.clear();
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
