// Every road that opens a caller's path for reading refuses at once what is
// no regular file: a FIFO never waits for a writer and a folder is never
// read as a file. The roads: the library's file stream (documents, forms
// data, CMaps, fonts and colour profiles are read through it), whole-file
// reads (XML, file attachment annotations), image import, font faces,
// attachments and signer files.
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/XMLDoc.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/DocumentTesting.h"
#include "Folvex/DAL/Fonts/FreeType.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Wide;

class PathsToReadTest : public Testing::DocumentFacadeTest
{
protected:
    std::vector<std::string> NeededTools() const override { return {}; }
};

TEST_F(PathsToReadTest, WhatIsNoRegularFileFailsAtOnce)
{
    const std::string fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = Path("folder");
    boost::filesystem::create_directories(folder);
    const struct {
        std::string path;
        int error;
    } kinds[] = {{fifo, ESPIPE}, {folder, EISDIR}};

    Document document(Testing::StandardOptions());
    const FreeType::Library::ConstPtr fonts = boost::make_shared<FreeType::Library>();
    for (const auto& kind : kinds) {
        const std::wstring path = Wide(kind.path);
        const std::string cError = Bastra::CErrorInfo(kind.error).code;
        const struct {
            const char* road;
            std::function<void()> call;
            std::string code;
        } roads[] = {
            {"file stream", [&] { IO::File(path, false, true); }, cError},
            {"document", [&] { OpenDocument(kind.path, 0, true); }, cError},
            {"whole file", [&] { Bastra::FileReadContent(path); }, cError},
            {"XML", [&] { Bastra::XML::Doc(path, Bastra::XML::Doc::Stub()); }, cError},
            {"image", [&] { document.AddImage(path); }, GetErrorCodeString(ERR_WRONG_FORMAT)},
            {"font face", [&] { FreeType::Face(fonts, path); }, GetErrorCodeString(ERR_WRONG_PARAM)},
            {"attachment", [&] { document.AddAttachment(path); }, cError},
            {"signer file",
             [&] { document.SigCheckCertificate(COS::SigCertSel(COS::SigCertID(), COS::SigExtCert(path, L"x"))); },
             GetErrorCodeString(ERR_FILE_OPEN)},
        };
        for (const auto& road : roads) {
            const Bastra::Errors errors = Bastra::CaughtErrors(road.call);
            ASSERT_FALSE(errors.empty()) << road.road << " of " << kind.path;
            EXPECT_EQ(errors.front().code, road.code) << road.road << " of " << kind.path;
        }
    }
    // FileOpenToRead itself: null with the errno.
    for (const auto& kind : kinds) {
        errno = 0;
        EXPECT_EQ(Bastra::FileOpenToRead(Wide(kind.path)), nullptr);
        EXPECT_EQ(errno, kind.error) << kind.path;
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
