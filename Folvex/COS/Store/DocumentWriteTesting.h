// Shared pieces of the tests of the write side of the document store: a
// fixture with the library's temporary folder and scratch buffer in a fresh
// folder, new documents over memory or files, a small page, and the outside
// tools.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/Initialization.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/File.h"
#include "Folvex/IO/StreamTesting.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

using IO::Testing::Code;
using IO::Testing::FirstCode;

// Test paths are ASCII.
inline std::wstring Wide(const std::string& path)
{
    return std::wstring(path.begin(), path.end());
}

class DocumentWriteTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }
    void SetUp() override { AllocateBuffer(1 << 16); }
    void TearDown() override { FreeBuffer(); }

    // A path in this test's folder.
    std::string PathOf(const std::string& name) const
    {
        return Bastra::ToU8Sys(folder.Path()) + name;
    }
    std::wstring WPathOf(const std::string& name) const { return Wide(PathOf(name)); }

    IO::Testing::TempFolderScope folder;
};

// The code and data items of the one record an action must throw.
template <typename Action>
std::pair<std::string, std::list<std::wstring>> Failure(Action action)
{
    const Bastra::Errors errors = Bastra::ExpectErrors(action);
    if (errors.empty())
        return {};
    return {errors.front().code, errors.front().data};
}

inline PDFFormat Format(PDFVersion version, bool compressed = false, bool flate = false)
{
    PDFFormat format;
    format.version = version;
    format.compressedStructures = compressed;
    format.flateStructures = flate;
    return format;
}

// A new document over a string the caller keeps.
inline Document::Ptr NewDocument(std::string& bytes, const PDFFormat& format, Options options = Options(),
                                 ObjID catalog = ObjID(), ObjID info = ObjID())
{
    return boost::make_shared<Document>(boost::make_shared<IO::StringBuffer>(bytes), false, format,
                                        SecurityHandler::Ptr(), catalog, info, std::string(), std::string(),
                                        options);
}

inline ObjectPtr Name(const std::string& text)
{
    return boost::make_shared<Object>(text, true);
}
inline ObjectPtr Ref(const ObjID& id)
{
    return boost::make_shared<Object>(id);
}
inline ObjectPtr Int(long long value)
{
    return boost::make_shared<Object>(value);
}
inline ObjectPtr IntArray(std::initializer_list<long long> values)
{
    ObjectPtr array = boost::make_shared<Object>();
    array->MakeArray();
    for (long long value : values)
        array->arrayItems.PushBack(Int(value));
    return array;
}
inline Object Dict(std::initializer_list<std::pair<const char*, ObjectPtr>> entries)
{
    Object dictionary;
    dictionary.MakeDictionary();
    for (const auto& entry : entries)
        dictionary.dictItems.Set(entry.first, entry.second);
    return dictionary;
}

// The content of the page WritePage writes: two filled rectangles.
inline std::string PageContent()
{
    return "0.2 0.4 0.8 rg 72 72 300 500 re f\n1 0 0 rg 200 400 100 100 re f\n";
}

// Writes a catalog, a page tree and one A6 page whose content is
// `content` (encoded as the document's settings say) into the document.
inline void WritePage(Document& document, const std::string& content = PageContent())
{
    const ObjID pages = document.CreateIndirectObject();
    const ObjID page = document.CreateIndirectObject();
    const ObjID contents = document.CreateIndirectObject();
    document.WriteIndirectObject(document.GetCatalogObjID(), Dict({{"Pages", Ref(pages)}}));
    ObjectPtr kids = boost::make_shared<Object>();
    kids->MakeArray();
    kids->arrayItems.PushBack(Ref(page));
    document.WriteIndirectObject(pages, Dict({{"Type", Name("Pages")}, {"Kids", kids}, {"Count", Int(1)}}));
    document.WriteIndirectObject(page, Dict({{"Type", Name("Page")},
                                             {"Parent", Ref(pages)},
                                             {"MediaBox", IntArray({0, 0, 420, 595})},
                                             {"Contents", Ref(contents)}}));
    Object stream;
    stream.MakeStream(content);
    document.EncodeIndirectObject(stream, nullptr, false);
    document.WriteIndirectObject(contents, stream);
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    Bastra::FileRemove(Wide(path));
    Bastra::FileWriteContent(Wide(path), bytes);
}

inline std::string ReadBytes(const std::string& path)
{
    return Bastra::FileReadContent(Wide(path));
}

// qpdf --check passes without warnings.
inline bool QpdfCheckClean(const std::string& path, std::string* output = nullptr)
{
    const std::string text = CommandOutput("qpdf --check '" + path + "' 2>&1; echo \"exit=$?\"");
    if (output)
        *output = text;
    return text.find("exit=0") != std::string::npos && text.find("WARNING") == std::string::npos;
}

// The page rendered by pdftoppm at a low resolution, as PPM bytes; empty
// when it fails.
inline std::string Render(const std::string& path, const std::string& scratchStem)
{
    if (!RunCommand("pdftoppm -r 36 -f 1 -l 1 '" + path + "' '" + scratchStem + "' 2>/dev/null"))
        return std::string();
    return CommandOutput("cat '" + scratchStem + "'-*1.ppm 2>/dev/null");
}

// The object whose "n g obj" line starts at the position, parsed from the
// bytes; its number and generation must be those given.
inline ObjectPtr ObjectAt(const std::string& bytes, std::int64_t position, const ObjID& id)
{
    auto input = boost::make_shared<IO::ConstStringBuffer>(bytes);
    Reader reader(input, nullptr, PDF_1_7, true);
    reader.SetStreamPos(position);
    EXPECT_EQ(reader.Read(false, false)->ToInt(), static_cast<std::int64_t>(id.number));
    EXPECT_EQ(reader.Read(false, false)->ToInt(), id.generation);
    EXPECT_EQ(reader.Read(false, false)->valueText, "obj");
    ObjectPtr value = reader.Read(false, true);
    EXPECT_EQ(reader.Read(false, false)->valueText, "endobj");
    return value;
}

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
