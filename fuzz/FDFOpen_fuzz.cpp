// Opens arbitrary bytes as an FDF file, strictly and leniently; reads and
// decodes every object the lenient open lists; then writes the objects read
// into a new FDF in memory, which must open through its table and give
// every object back as it was written.
#include <map>
#include <set>

#include "DocumentFuzzing.h"
#include "Folvex/COS/Store/BrokenReferences.h"
#include "Folvex/COS/Store/Forms.h"
#include "Folvex/COS/Store/ObjectText.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

// The objects read, written into a new FDF with a table; the ids written.
std::set<ObjID> WriteCopy(const Forms& source, const std::map<ObjID, ObjectPtr>& objects, std::string& bytes)
{
    Forms::Format format;
    format.xrefTable = true;
    Forms copy(boost::make_shared<IO::StringBuffer>(bytes), false, format, Compression(),
               source.GetCatalogObjID());
    std::set<ObjID> written;
    for (const auto& object : objects)
        if (object.first != copy.GetCatalogObjID())
            copy.CreateIndirectObject(object.first);
    for (const auto& object : objects) {
        try {
            copy.WriteIndirectObject(object.first, *object.second);
            written.insert(object.first);
        } catch (const Vantrelle::Bastra::Errors&) {
            // An object the writer refuses (a keyword it cannot write back).
        }
    }
    if (!written.count(copy.GetCatalogObjID()))
        return std::set<ObjID>();
    copy.Finalize(nullptr);
    return written;
}

bool HoldsOtherGeneration(const Object& object)
{
    if (object.kind == Object::Type::Reference)
        return object.objID.generation != 0 && object.objID.generation != 65535;
    for (std::size_t i = 0; i < object.arrayItems.Size(); ++i)
        if (HoldsOtherGeneration(*object.arrayItems[i]))
            return true;
    for (std::size_t i = 0; i < object.dictItems.Size(); ++i)
        if (HoldsOtherGeneration(*object.dictItems[i].value))
            return true;
    return false;
}

// The object as the copy must give it back: as the store wrote it (the
// catalog with its version), parsed again as the copy's reader parses it
// (so that tokens which read back as something else, such as the elements
// 2, 0 and R of an array read from damaged input, count as what they read
// back as), without references to objects that were not written; null for an object
// that cannot come back.
ObjectPtr Expected(const Object& object, bool catalog, const std::set<ObjID>& written)
{
    Object completed(object);
    if (catalog && (completed.kind == Object::Type::Dictionary || completed.kind == Object::Type::Stream))
        completed.dictItems.Set("Version", boost::make_shared<Object>(std::string("1.2"), true));
    const std::string text = SerialiseObject(completed, PDF_1_2);
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(text), nullptr, PDF_1_2, false);
    const ObjectPtr expected = reader.Read(false, true);
    // An FDF's references all have generation 0, and the store refuses an
    // object holding another one; tokens that merge into such a reference
    // when written (2, 2 and R of an array) make an object that cannot come
    // back from any FDF.
    if (HoldsOtherGeneration(*expected))
        return ObjectPtr();
    RemoveBrokenReferences(*expected, [&](const ObjID& id) { return written.count(id) != 0; });
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::StartDocumentFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    const auto stream = boost::make_shared<IO::ConstStringBuffer>(data);
    try {
        Forms strict(stream, true, nullptr);
    } catch (const Vantrelle::Bastra::Errors&) {
    }
    try {
        Forms forms(stream, false, nullptr);
        std::vector<ObjID> ids;
        forms.GetExistingIndirectObjects(ids, 0, Fuzzing::c_MaxObjects);
        std::map<ObjID, ObjectPtr> objects;
        for (const ObjID& id : ids) {
            try {
                const ObjectPtr object = forms.ReadIndirectObject(id);
                if (!object)
                    std::abort();
                objects[id] = object;
                if (object->kind == Object::Type::Stream) {
                    Object decoded(*object);
                    forms.DecodeIndirectObject(decoded);
                }
            } catch (const Vantrelle::Bastra::Errors&) {
            }
        }

        std::string copy;
        const std::set<ObjID> written = WriteCopy(forms, objects, copy);
        // What each object must read back as. An object whose text does not
        // parse again (keyword tokens such as "stream" among array elements)
        // cannot come back from any file: that is the writer's limit, not
        // the store's, and such an object is not compared (nor the copy
        // opened, when it is the catalog).
        std::map<ObjID, ObjectPtr> expected;
        for (const ObjID& id : written) {
            try {
                if (const ObjectPtr object = Expected(*objects[id], id == forms.GetCatalogObjID(), written))
                    expected[id] = object;
            } catch (const Vantrelle::Bastra::Errors&) {
            }
        }
        if (expected.count(forms.GetCatalogObjID())) {
            // Any failure here is a fault of the writer or the reader. The
            // objects are what a lenient read gave (keyword tokens inside
            // arrays, say), so the copy is read leniently too, but through
            // the table written for it, without a repair.
            try {
                Forms reread(boost::make_shared<IO::ConstStringBuffer>(copy), false, nullptr);
                if (reread.startXRef < 0)
                    std::abort();
                // Compared as written text: exact, also for numbers beyond
                // the range of a double.
                for (const auto& object : expected)
                    if (SerialiseObject(*reread.ReadIndirectObject(object.first), PDF_1_2) !=
                        SerialiseObject(*object.second, PDF_1_2))
                        std::abort();
            } catch (const Vantrelle::Bastra::Errors&) {
                std::abort();
            }
        }
    } catch (const Vantrelle::Bastra::Errors&) {
    }
    // Whatever happened, the buffer is free and back at its standing size.
    std::uint8_t* buffer = GetBuffer(0);
    if (GetBufferSize(buffer) != Fuzzing::c_FuzzBufferSize)
        std::abort();
    ReleaseBuffer(buffer);
    Fuzzing::CheckFilterBufferGivenBack();
    return 0;
}
