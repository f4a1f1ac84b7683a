// FDF files against outside tools: what the store writes qpdf parses through
// its table, with the objects qpdf sees equal to ours; damaged copies of
// such files are rebuilt to the same objects; and files are replaced only
// once their new bytes are safely written.
#include <sys/stat.h>

#include "Folvex/COS/Store/FormsTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class FormsFiles : public DocumentTest
{
protected:
    // The file's objects as qpdf reads them, compared with ours.
    void ExpectQpdfAgrees(const Forms& forms, const std::string& path)
    {
        const std::map<ObjID, Json> theirs = QpdfObjects(path);
        std::vector<ObjID> ids;
        forms.GetExistingIndirectObjects(ids, 0, 0);
        EXPECT_EQ(theirs.size(), ids.size()) << path;
        for (const auto& object : theirs) {
            const std::string difference =
                Compare(*forms.ReadIndirectObject(object.first), object.second, std::to_string(object.first.number));
            EXPECT_TRUE(difference.empty()) << path << ": " << difference;
        }
    }

    // A copy of the file that qpdf takes for a PDF file.
    std::string AsPdf(const std::string& bytes, const std::string& name)
    {
        std::string pdf = bytes;
        pdf.replace(0, 8, "%PDF-1.2");
        WriteBytes(Path(name), pdf);
        return Path(name);
    }

    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : boost::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FormsFiles, WrittenFilesParseInQpdfAndReadBackEqual)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, true);
    const SampleForm sample = WriteSampleForm(*forms);
    forms->Finalize(nullptr);
    const std::string path = Path("form.fdf");
    forms->WriteToFile(Wide(path));
    EXPECT_EQ(ReadBytes(path), bytes);

    std::string output;
    EXPECT_TRUE(QpdfParsesFdf(path, &output)) << output;
    EXPECT_TRUE(QpdfParsesFdf(AsPdf(bytes, "form.pdf"), &output)) << output;
    Forms::Ptr reread = OpenForms(bytes, true);
    EXPECT_NE(reread->startXRef, -1);
    ExpectSampleReadsBack(*reread, sample);
    ExpectQpdfAgrees(*reread, path);

    // The appearance stream decodes to its content.
    for (const auto& object : sample.objects) {
        if (object.second.kind != Object::Type::Stream)
            continue;
        const ObjectPtr stream = reread->ReadIndirectObject(object.first);
        EXPECT_TRUE(reread->DecodeIndirectObject(*stream));
        EXPECT_EQ(stream->valueText, "q 0 0 1 rg 0 0 100 20 re f Q\n");
    }
}

TEST_F(FormsFiles, FilesWithoutTableAreRebuiltAsQpdfRebuildsThem)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    // The form submission's form: no table, no "startxref".
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, false);
    const SampleForm sample = WriteSampleForm(*forms);
    forms->Finalize(nullptr);
    EXPECT_EQ(bytes.find("xref"), std::string::npos);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { OpenForms(bytes, true); })), CodeOf(ERR_PDF_STRUCTURE));
    Forms::Ptr reread = OpenForms(bytes);
    ExpectSampleReadsBack(*reread, sample);
    ExpectQpdfAgrees(*reread, AsPdf(bytes, "form.pdf"));
}

TEST_F(FormsFiles, DamagedCopiesOfWrittenFilesAreRebuilt)
{
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, true);
    const SampleForm sample = WriteSampleForm(*forms);
    forms->Finalize(nullptr);
    const std::size_t xref = bytes.find("xref\r\n"), trailer = bytes.find("trailer\r\n"),
                      startxref = bytes.find("startxref"), end = bytes.find("%%EOF");
    struct Case
    {
        const char* name;
        std::string bytes;
        bool qpdfRebuilds;
    } cases[] = {
        {"bytes inserted after the header", bytes.substr(0, 17) + "xx\r\n" + bytes.substr(17), true},
        {"the table cut out", bytes.substr(0, xref) + bytes.substr(trailer), true},
        {"the trailer cut out", bytes.substr(0, trailer) + bytes.substr(startxref), false},
        {"no startxref", bytes.substr(0, startxref) + bytes.substr(end), true},
        {"cut after the objects", bytes.substr(0, xref), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Bastra::ExpectErrors([&] { OpenForms(c.bytes, true)->ReadIndirectObject(ObjID(2, 0)); })
                         .empty());
        Forms::Ptr reread;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { reread = OpenForms(c.bytes); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(reread->startXRef, -1);
        ExpectSampleReadsBack(*reread, sample);
        if (c.qpdfRebuilds && HaveTool("qpdf"))
            ExpectQpdfAgrees(*reread, AsPdf(c.bytes, "damaged.pdf"));
    }
}

TEST_F(FormsFiles, WritingAFileReplacesItOnlyWhenTheNewBytesAreSafe)
{
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, true);
    WriteSampleForm(*forms);
    forms->Finalize(nullptr);

    // An existing file is replaced whole and keeps its permissions.
    const std::string path = Path("form.fdf");
    WriteBytes(path, "old content that is longer than nothing");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    forms->WriteToFile(Wide(path));
    EXPECT_EQ(ReadBytes(path), bytes);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"form.fdf"});

    // A rename that fails (a folder stands at the path) leaves the folder
    // as it was, without the new bytes under another name.
    const std::string taken = Path("taken");
    boost::filesystem::create_directory(taken);
    EXPECT_FALSE(Bastra::ExpectErrors([&] { forms->WriteToFile(Wide(taken)); }).empty());
    EXPECT_TRUE(boost::filesystem::is_directory(taken));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"form.fdf", "taken"}));

    // No folder to write in, or a path that holds U+0000.
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { forms->WriteToFile(Wide(Path("missing/form.fdf"))); })),
              CodeOf(ERR_FILE_TEMP_CREATE));
    std::wstring withNul = Wide(Path("a"));
    withNul += L'\0';
    withNul += L"b.fdf";
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { forms->WriteToFile(withNul); })), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"form.fdf", "taken"}));
    EXPECT_EQ(ReadBytes(path), bytes);
}

} // namespace
