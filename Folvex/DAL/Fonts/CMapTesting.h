// Shared pieces of the CMap tests: the library (with the typed layer, for
// the tests that open files) started over a folder of test
// CMaps (searched first) and the build's data folder, which holds the
// predefined CMaps.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class CMapTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("cmap-test-%%%%-%%%%");
        boost::filesystem::create_directories(s_Folder / "CMaps");
        // Resource CMaps that name each other in a ring, and one naming itself.
        WriteCMap("RingA", "/RingB usecmap 1 beginbfchar <01> <0041> endbfchar endcmap");
        WriteCMap("RingB", "/RingA usecmap 1 beginbfchar <02> <0042> endbfchar endcmap");
        WriteCMap("SelfLoop", "/SelfLoop usecmap 1 beginbfchar <03> <0043> endbfchar endcmap");
        WriteCMap("Latin", "1 begincodespacerange <00> <7F> endcodespacerange 1 beginbfrange <20> <7E> <0020> "
                           "endbfrange endcmap");
        const std::string data = VANTRELLE_DATA_DIR;
        ASSERT_TRUE(Initialize({COS::Testing::Wide(s_Folder.string()), COS::Testing::Wide(data)}, L"", nullptr,
                               nullptr, ColorSpace::Gray18, ColorSpace::SRGB, ColorSpace::CMYK, true, 0)
                        .empty());
    }
    static void TearDownTestSuite()
    {
        UnInitialize();
        boost::system::error_code ignored;
        boost::filesystem::remove_all(s_Folder, ignored);
    }

    static void WriteCMap(const std::string& name, const std::string& text)
    {
        std::ofstream((s_Folder / "CMaps" / name).string(), std::ios::binary) << text;
    }

    // A stream over text kept alive by the test.
    IO::Stream::Ptr Stream(const std::string& text)
    {
        m_Texts.push_back(boost::make_shared<std::string>(text));
        return boost::make_shared<IO::ConstStringBuffer>(*m_Texts.back());
    }

    // A map of class Map loaded from text.
    template <typename Map>
    boost::shared_ptr<Map> LoadMap(const std::string& text)
    {
        const boost::shared_ptr<Map> map = boost::make_shared<Map>();
        map->Load(Stream(text));
        return map;
    }

    static std::string LastCode(const Bastra::Errors& errors) { return COS::Testing::LastCode(errors); }
    static std::string Code(ErrorCode code) { return GetErrorCodeString(code); }

    static boost::filesystem::path s_Folder;
    std::vector<boost::shared_ptr<std::string>> m_Texts;
};

inline boost::filesystem::path CMapTest::s_Folder;

// CMap text of a ToUnicode CMap around the given sections.
inline std::string Wrap(const std::string& sections)
{
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n" +
           sections + "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
