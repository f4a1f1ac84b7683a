// Attachments through the facade: the embedded-files tree of a new
// document and of hand-made files, what pdfdetach and qpdf read back,
// exports that never overwrite and never follow names out of their
// folder, removal that really drops the data, and names of any script
// whatever the locale.
#include <clocale>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/AttachmentsTesting.h"

extern char** environ;

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::RunCommand;
using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;

// A copy of sleep, running: the system refuses to open a running program
// for writing (ETXTBSY), even for root, while reading it is fine.
class RunningProgram
{
public:
    explicit RunningProgram(const std::string& path) : m_Path(path)
    {
        boost::filesystem::copy_file("/bin/sleep", path);
        ::chmod(path.c_str(), 0555);
        char name[] = "sleep";
        char seconds[] = "120";
        char* argv[] = {name, seconds, nullptr};
        if (::posix_spawn(&m_Pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
            m_Pid = 0;
        // Running once /proc shows the copy as the process's program.
        for (int tries = 0; m_Pid != 0 && tries < 1000 && !Running(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~RunningProgram()
    {
        if (m_Pid == 0)
            return;
        ::kill(m_Pid, SIGKILL);
        ::waitpid(m_Pid, nullptr, 0);
    }
    bool Running() const
    {
        char target[4096] = {0};
        const std::string link = "/proc/" + std::to_string(m_Pid) + "/exe";
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        return length > 0 && boost::filesystem::equivalent(std::string(target, static_cast<std::size_t>(length)),
                                                           m_Path);
    }

private:
    std::string m_Path;
    pid_t m_Pid = 0;
};

class DocumentAttachmentsTest : public Testing::AttachmentsTest
{
protected:
    static std::vector<std::wstring> Names(const std::vector<Attachment::Ptr>& attachments)
    {
        std::vector<std::wstring> names;
        for (const Attachment::Ptr& attachment : attachments)
            names.push_back(attachment->GetName());
        return names;
    }
};

// A new document has none; files added (one the system will only let us
// read) are listed in key order and read back by pdfdetach byte for byte.
TEST_F(DocumentAttachmentsTest, AddedFilesAreListedAndDetachedByteForByte)
{
    Document document(Testing::StandardOptions());
    const Core::Ptr core = document.GetCore();
    Attachment::Ptr stale(new Attachment("report.txt", core));
    std::vector<Attachment::Ptr> attachments{stale};
    document.GetAttachments(attachments);
    EXPECT_EQ(attachments.size(), 1u);
    document.RemoveAttachment(L"report.txt");
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { stale->GetName(); }, [&] { stale->GetStreamSize(); }, [&] { stale->Export(Wide(Path("x"))); }})
        EXPECT_EQ(Failure(call).first, CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_FALSE(boost::filesystem::exists(Path("x")));
    EXPECT_EQ(Failure([] { Attachment("", Core::Ptr()); }).first, CodeOf(ERR_WRONG_PARAM));

    boost::filesystem::create_directories(Path("in"));
    std::string binary;
    for (int i = 0; i < 5000; ++i)
        binary.push_back(static_cast<char>((i * 31) % 256));
    WriteBytes(Path("in/report.txt"), binary);
    WriteBytes(Path("in/empty"), "");
    const RunningProgram program(Path("in/busy-tool"));
    ASSERT_TRUE(program.Running());
    for (const char* name : {"report.txt", "empty", "busy-tool"})
        document.AddAttachment(Wide(Path(std::string("in/") + name)));
    document.AddAttachment("data.bin", std::string("\0raw\xff", 5));

    document.GetAttachments(attachments);
    EXPECT_EQ(Names(attachments), (std::vector<std::wstring>{L"busy-tool", L"data.bin", L"empty", L"report.txt"}));
    std::string data = "stale";
    attachments[3]->GetStream(data);
    EXPECT_EQ(data, binary);
    EXPECT_EQ(attachments[2]->GetStreamSize(), 0u);
    EXPECT_EQ(attachments[1]->GetStreamSize(), 5u);
    EXPECT_EQ(attachments[3]->GetDescription(), L"");
    // "Params" with a size but no date.
    EXPECT_EQ(Failure([&] { attachments[3]->GetModDate(); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { attachments[3]->SetStream("x"); }).first, CodeOf(ERR_NOT_IMPLEMENTED));

    // The same file name again is refused and leaves no stream behind.
    EXPECT_EQ(Failure([&] { document.AddAttachment(Wide(Path("in/report.txt"))); }).first,
              CodeOf(ERR_OBJECT_ALREADY_EXISTS));
    EXPECT_EQ(Failure([&] { document.AddAttachment("data.bin", "REFUSED-DATA-7f3a"); }).first,
              CodeOf(ERR_OBJECT_ALREADY_EXISTS));
    EXPECT_EQ(Failure([&] { document.AddAttachment("", "x"); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(Failure([&] { document.AddAttachment(Wide(Path("in/missing"))); }).first.empty());

    const std::string saved = SaveClean(document, "attached.pdf");
    EXPECT_EQ(DetachNames(saved), (std::vector<std::string>{"busy-tool", "data.bin", "empty", "report.txt"}));
    EXPECT_FALSE(HoldsBytes(saved, "REFUSED-DATA-7f3a"));
    const std::string out = Path("detached");
    boost::filesystem::create_directories(out);
    ASSERT_TRUE(RunCommand("pdfdetach -saveall -o '" + out + "' '" + saved + "' >/dev/null 2>&1"));
    for (const char* name : {"report.txt", "empty", "busy-tool"})
        EXPECT_TRUE(RunCommand("cmp -s '" + Path(std::string("in/") + name) + "' '" + out + "/" + name + "'"))
            << name;
    EXPECT_EQ(ReadBytes(out + "/data.bin"), std::string("\0raw\xff", 5));

    // The file opened again lists the same.
    const Document::Ptr reopened = OpenDocument(saved);
    reopened->GetAttachments(attachments);
    EXPECT_EQ(Names(attachments), (std::vector<std::wstring>{L"busy-tool", L"data.bin", L"empty", L"report.txt"}));
    attachments[3]->GetStream(data);
    EXPECT_EQ(data, binary);
}

// A path that names no regular file fails at once with the C library's error
// and the path, for attachments and for other embedded files alike: a FIFO
// never waits for a writer, and nothing enters the document.
TEST_F(DocumentAttachmentsTest, PathsThatNameNoFileFailAtOnce)
{
    const std::string fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = Path("folder");
    boost::filesystem::create_directories(folder);
    const struct {
        std::string path;
        int error;
    } rows[] = {{fifo, ESPIPE}, {folder, EISDIR}, {Path("missing"), ENOENT}};
    Document document(Testing::StandardOptions());
    const COS::ObjNo next = document.GetCore()->m_Document.AddNewObject().number;
    for (const auto& row : rows) {
        const std::wstring path = Wide(row.path);
        for (const auto& add : std::vector<std::function<void()>>{[&] { document.AddAttachment(path); },
                                                                    [&] { document.AddEmbeddedFile(path); }})
            EXPECT_EQ(Failure(add), std::make_pair(Bastra::CErrorInfo(row.error).code, std::vector<std::wstring>{path}))
                << row.path;
    }
    // The tree was made before the file was read, and stays: listing it
    // empties the list.
    std::vector<Attachment::Ptr> attachments{boost::make_shared<Attachment>("stale", document.GetCore())};
    document.GetAttachments(attachments);
    EXPECT_TRUE(attachments.empty());
    EXPECT_EQ(document.GetCore()->m_Document.AddNewObject().number, next + 1);

    // The file is read before its name is compared: a missing file under a
    // name already there is the file's error.
    document.AddAttachment("missing", "bytes");
    EXPECT_EQ(Failure([&] { document.AddAttachment(Wide(Path("missing"))); }).first,
              Bastra::CErrorInfo(ENOENT).code);
}

// Exports refuse a path where something exists, look the entry up before
// they create the file exclusively, never through a link, and keep what
// exists.
TEST_F(DocumentAttachmentsTest, ExportNeverOverwritesAndLeavesNothingOnFailure)
{
    Document document(Testing::StandardOptions());
    document.AddAttachment("note.txt", "exported bytes");
    std::vector<Attachment::Ptr> attachments;
    document.GetAttachments(attachments);
    ASSERT_EQ(attachments.size(), 1u);
    const Attachment::Ptr note = attachments[0];

    note->Export(Wide(Path("note.txt")));
    EXPECT_EQ(ReadBytes(Path("note.txt")), "exported bytes");
    WriteBytes(Path("kept.txt"), "mine");
    boost::filesystem::create_symlink(Path("target.txt"), Path("link.txt"));
    const auto refused = Failure([&] { note->Export(Wide(Path("kept.txt"))); });
    EXPECT_EQ(refused.first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(refused.second, std::vector<std::wstring>{Wide(Path("kept.txt"))});
    EXPECT_EQ(ReadBytes(Path("kept.txt")), "mine");
    EXPECT_FALSE(Failure([&] { note->Export(Wide(Path("link.txt"))); }).first.empty());
    EXPECT_FALSE(boost::filesystem::exists(Path("target.txt")));
    EXPECT_EQ(Failure([&] { note->Export(L""); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(Failure([&] { note->Export(Wide(Path("no-folder/note.txt"))); }).first.empty());

    // Into a folder under its own, plain, name.
    boost::filesystem::create_directories(Path("into"));
    note->ExportInto(Wide(Path("into")));
    EXPECT_EQ(ReadBytes(Path("into/note.txt")), "exported bytes");

    // A handle whose entry is gone fails before it creates anything.
    const Attachment gone("gone.txt", document.GetCore());
    EXPECT_EQ(Failure([&] { gone.Export(Wide(Path("gone.txt"))); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_FALSE(boost::filesystem::exists(Path("gone.txt")));
    // Onto something that exists, the path is at fault first.
    EXPECT_EQ(Failure([&] { gone.Export(Wide(Path("kept.txt"))); }),
              std::make_pair(CodeOf(ERR_WRONG_PARAM), std::vector<std::wstring>{Wide(Path("kept.txt"))}));
    EXPECT_EQ(ReadBytes(Path("kept.txt")), "mine");

    // A write the system cuts short (here a file size limit) is the system's
    // error with the path, and leaves no file.
    document.AddAttachment("large.bin", std::string(200000, 'x'));
    document.GetAttachments(attachments);
    Attachment::Ptr large;
    for (const Attachment::Ptr& attachment : attachments)
        if (attachment->GetName() == L"large.bin")
            large = attachment;
    ASSERT_TRUE(large);
    struct rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limited = before;
    limited.rlim_cur = 10000;
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto cut = Failure([&] { large->Export(Wide(Path("large.bin"))); });
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(cut, std::make_pair(Bastra::CErrorInfo(EFBIG).code, std::vector<std::wstring>{Wide(Path("large.bin"))}));
    EXPECT_FALSE(boost::filesystem::exists(Path("large.bin")));
}

// Names a file carries are no paths: an export into a folder under such a
// name is refused and writes nothing, whatever the name tries.
TEST_F(DocumentAttachmentsTest, HostileNamesNeverLeaveTheFolder)
{
    if (!COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const std::string plain = MakeFile("plain.pdf", "", {});
    WriteBytes(Path("payload"), "payload bytes");
    const std::string folder = Path("deep/er/out");
    boost::filesystem::create_directories(folder);
    struct Row
    {
        const char* name;
        bool plain;
    };
    int made = 0;
    for (const Row& row : {Row{"../../x", false}, Row{"/tmp/h-attach-absolute", false}, Row{"..", false},
                           Row{"a/b", false}, Row{"..x", true}}) {
        SCOPED_TRACE(row.name);
        const std::string hostile = Path("hostile" + std::to_string(made++) + ".pdf");
        ASSERT_TRUE(RunCommand("qpdf '" + plain + "' --add-attachment '" + Path("payload") + "' --filename='" +
                               row.name + "' -- '" + hostile + "' >/dev/null 2>&1"));
        const Document::Ptr document = OpenDocument(hostile);
        std::vector<Attachment::Ptr> attachments;
        document->GetAttachments(attachments);
        ASSERT_EQ(attachments.size(), 1u);
        EXPECT_EQ(attachments[0]->GetName(), Wide(row.name));
        if (row.plain) {
            attachments[0]->ExportInto(Wide(folder));
            EXPECT_EQ(ReadBytes(folder + "/" + row.name), "payload bytes");
            continue;
        }
        const auto result = Failure([&] { attachments[0]->ExportInto(Wide(folder)); });
        EXPECT_EQ(result.first, CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(result.second, std::vector<std::wstring>{Wide(row.name)});
    }
    EXPECT_FALSE(boost::filesystem::exists(Path("deep/x")));
    EXPECT_FALSE(boost::filesystem::exists("/tmp/h-attach-absolute"));
    EXPECT_FALSE(boost::filesystem::exists(Path("deep/er/out/a")));
}

// Removal matches file names ("UF", else "F", "Mac" or "Unix"), takes
// every entry that matches, and drops the data nothing else uses: a
// specification a file-attachment annotation shares stays.
TEST_F(DocumentAttachmentsTest, RemovalDropsTheDataUnlessSomethingElseUsesIt)
{
    const std::string path =
        MakeFile("tree.pdf",
                 "/Names << /EmbeddedFiles << /Names [(k1) 4 0 R (k2) 5 0 R (k3) 6 0 R (k4) 7 0 R] >> >>",
                 {"<< /Type /Filespec /F (twin) /UF (twin) /EF << /F 8 0 R >> >>",
                  "<< /Type /Filespec /F (twin) /EF << /F 9 0 R >> >>",
                  "<< /Type /Filespec /F (dos.txt) /Mac (mac-only) /EF << /F 10 0 R >> >>",
                  "<< /Type /Filespec /F (shared.txt) /EF << /F 11 0 R >> >>", StreamObject("MARKER-ONE"),
                  StreamObject("MARKER-TWO"), StreamObject("MARKER-MAC"), StreamObject("MARKER-SHARED"),
                  "<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /FS 7 0 R >>"},
                 "/Annots [12 0 R]");
    const Document::Ptr document = OpenDocument(path);
    document->RemoveAttachment(L"nothing");
    document->RemoveAttachment(L"");
    std::vector<Attachment::Ptr> attachments;
    document->GetAttachments(attachments);
    EXPECT_EQ(attachments.size(), 4u);

    document->RemoveAttachment(L"twin");
    document->RemoveAttachment(L"mac-only");
    document->RemoveAttachment(L"shared.txt");
    document->GetAttachments(attachments);
    EXPECT_TRUE(attachments.empty());

    const std::string saved = SaveClean(*document, "removed.pdf");
    // Only the annotation's file is left to detach.
    EXPECT_EQ(DetachNames(saved), std::vector<std::string>{"shared.txt"});
    EXPECT_FALSE(HoldsBytes(saved, "MARKER-ONE"));
    EXPECT_FALSE(HoldsBytes(saved, "MARKER-TWO"));
    EXPECT_FALSE(HoldsBytes(saved, "MARKER-MAC"));
    // The annotation still carries its file.
    EXPECT_TRUE(HoldsBytes(saved, "MARKER-SHARED"));
    // The update frees the specifications and streams no one uses (objects
    // 4 to 6 and 8 to 10), so they are no longer part of the file.
    for (std::uint32_t number = 4; number <= 11; ++number)
        EXPECT_EQ(HoldsObject(saved, number), number == 7 || number == 11) << number;
}

// Names of any script are written as UTF-8 whatever the process locale, "C"
// included; a name kept in "UF" reads back whole, one only in "F" is read in
// the locale.
TEST_F(DocumentAttachmentsTest, NamesAreWrittenInUTF8AndReadInTheLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    const std::string utf8 = "Gr\xc3\xbc\xc3\x9f" "e \xe5\xa0\xb1\xe5\x91\x8a.txt";
    std::wstring name;
    Bastra::U8SysToWStr(utf8, name);
    Document document(Testing::StandardOptions());
    bool added = true;
    std::vector<Attachment::Ptr> attachments;
    std::string dataNameCode;
    try {
        boost::filesystem::create_directories(Path("in"));
        WriteBytes(Path("in/" + utf8), "text");
        document.AddAttachment(Wide(Path("in")) + L"/" + name);
        // Without "UF" the name is read from the bytes of "F", in the
        // locale, which cannot read these.
        document.AddAttachment("data-" + utf8, "data");
        document.GetAttachments(attachments);
        dataNameCode = Failure([&] { attachments.at(1)->GetName(); }).first;
    } catch (...) {
        added = false;
    }
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(added);
    EXPECT_EQ(dataNameCode, Bastra::GetErrorCodeString(Bastra::ErrorCode::wrongFormat));
    // The test runs under a UTF-8 locale, which reads them.
    EXPECT_EQ(attachments.at(1)->GetName(), L"data-" + name);
    document.RemoveAttachment(L"data-" + name);
    document.GetAttachments(attachments);
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0]->GetName(), name);
    EXPECT_EQ(NameTreeGetEmbeddedFileADP(document.GetCore(), utf8)->fileName, utf8);
    const std::string saved = SaveClean(document, "names.pdf");
    EXPECT_EQ(DetachNames(saved), std::vector<std::string>{utf8});
    const Document::Ptr reopened = OpenDocument(saved);
    reopened->GetAttachments(attachments);
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0]->GetName(), name);
    document.RemoveAttachment(name);
    document.GetAttachments(attachments);
    EXPECT_TRUE(attachments.empty());
}

// In a locale of one byte a letter, a name held in "F" alone reads in that
// locale, and the same name removes the entry.
TEST_F(DocumentAttachmentsTest, ANameReadInTheLocaleRemovesItsEntry)
{
    const std::string locales = Path("locales");
    boost::filesystem::create_directories(locales);
    if (!RunCommand("localedef -i de_DE -f ISO-8859-1 '" + locales + "/de_DE.ISO-8859-1' >/dev/null 2>&1"))
        GTEST_SKIP() << "no locale of one byte a letter can be made";
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    setenv("LOCPATH", locales.c_str(), 1);
    const bool latin1 = std::setlocale(LC_ALL, "de_DE.ISO-8859-1") != nullptr;
    std::wstring name;
    std::size_t left = 1;
    if (latin1) {
        Document document(Testing::StandardOptions());
        document.AddAttachment("caf\xe9.txt", "x");
        std::vector<Attachment::Ptr> attachments;
        document.GetAttachments(attachments);
        name = attachments.at(0)->GetName();
        document.RemoveAttachment(name);
        document.GetAttachments(attachments);
        left = attachments.size();
    }
    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");
    ASSERT_TRUE(latin1);
    EXPECT_EQ(name, L"caf\u00e9.txt");
    EXPECT_EQ(left, 0u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
