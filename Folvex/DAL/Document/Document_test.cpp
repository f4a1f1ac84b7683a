// The facade's life cycle over real files: a new document as viewers and
// qpdf see it, saving in place and into other streams and files (also onto
// the file being read), ModDate and file identifiers, the modification
// test, undo and redo of a page addition, and the lock.
#include <atomic>
#include <regex>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/DAL/Document/DocumentTesting.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::QpdfCheckClean;
using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;
using Testing::PdfinfoValue;

// Most tests follow one pattern: change the document, save it, then ask qpdf and pdfinfo about the
// file, so that the library is not the only judge of its own output.
class DocumentLifecycleTest : public Testing::DocumentFacadeTest
{
protected:
    // Gives a writable stream for a file about to be written. Tests that want a stream over an
    // existing file build it themselves with false as the second argument.
    static IO::File::Ptr NewFile(const std::string& path)
    {
        return boost::make_shared<IO::File>(Wide(path), true, false);
    }

    // The output of qpdf is kept and printed only on failure, where it names the damage.
    void ExpectClean(const std::string& path)
    {
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    }
};

TEST_F(DocumentLifecycleTest, ANewDocumentIsOneLetterPageThatViewersRender)
{
    Document document(Testing::StandardOptions());
    // Nothing was changed by hand, yet a new document has no file behind it and so counts as
    // modified until it is first saved.
    EXPECT_TRUE(document.IsModified());
    ASSERT_EQ(document.GetPagesNum(), 1u);
    const Page::Ptr page = document.GetPage(1);
    // US Letter in points: 8.5 by 11 inches at 72 points to the inch give 612 by 792.
    EXPECT_EQ(page->GetMediaBox(), RectAltUS(0, 0, 612, 792));
    EXPECT_EQ(page->GetCropBox(), RectAltUS(0, 0, 612, 792));
    EXPECT_EQ(page->GetRotation().GetDegrees(), 0);
    // The page stores neither a crop box nor a rotation. The crop box reported above is the media
    // box standing in for it, and the rotation of 0 is the default.
    EXPECT_TRUE(page->GetPageADP()->cropBox.IsEmpty());
    EXPECT_TRUE(page->GetPageADP()->rotation.IsEmpty());
    EXPECT_EQ(page->GetPageNo(), 1u);

    const std::string path = Path("new.pdf");
    document.SaveTo(NewFile(path), nullptr);
    EXPECT_FALSE(document.IsModified());
    ExpectClean(path);
    EXPECT_TRUE(Testing::Renders(path, Path("new")));
    EXPECT_EQ(PdfinfoValue(path, "Pages"), "1");
    // Thirteen characters are exactly the length of the expected text; pdfinfo may add the name of
    // the paper format behind it.
    EXPECT_EQ(PdfinfoValue(path, "Page size").substr(0, 13), "612 x 792 pts");
    EXPECT_FALSE(PdfinfoValue(path, "ModDate", "-isodates").empty());

    std::string first, second;
    document.GetID(first, second);
    ASSERT_FALSE(first.empty());
    const std::string trailer = QpdfTrailer(path);
    // Both identifiers the facade reports must be the ones in the trailer, in the same order.
    EXPECT_NE(trailer.find("/ID [ <" + COS::Testing::Hex(first) + "> <" + COS::Testing::Hex(second) + "> ]"),
              std::string::npos)
        << trailer;
}

// Goes through both kinds of save in turn: an update appended to the file that was opened, then a
// full copy into another file. Each must carry a fresh ModDate and the original first identifier.
TEST_F(DocumentLifecycleTest, SavingInPlaceAndInFullStampsModDateAndKeepsTheFileID)
{
    const std::string path = MakePages("one.pdf", 1);
    ASSERT_FALSE(path.empty());
    const std::string trailer = QpdfTrailer(path);
    const std::string::size_type id = trailer.find("/ID [ <");
    ASSERT_NE(id, std::string::npos) << trailer;
    // Runs from the entry's name up to, but not including, the first closing bracket, so it covers
    // the first identifier alone. The second is not compared.
    const std::string originalID = trailer.substr(id, trailer.find('>', id) - id);
    const Document::Ptr document = OpenDocument(path);
    EXPECT_FALSE(document->IsModified());

    // An old ModDate is replaced by the save.
    const Core::Ptr core = document->GetCore();
    // Announces the change before the dictionary is written to, so that the save takes it into
    // account.
    core->m_Info.PrepareChange();
    // A date far in the past, so that the year alone shows whether the save replaced it.
    core->m_Info->modDate = Date(2001, 2, 3, 4, 5, 6, 0, 0);
    // Position 2 in a document of one page puts the new page at the end.
    document->AddPage(2);
    EXPECT_TRUE(document->IsModified());
    const std::string before = ReadBytes(path);
    document->Save(nullptr);
    EXPECT_FALSE(document->IsModified());
    ExpectClean(path);
    const std::string after = ReadBytes(path);
    // Every byte of the old file must still be there at the start of the new one.
    EXPECT_EQ(after.compare(0, before.size(), before), 0) << "an update is appended";
    EXPECT_EQ(PdfinfoValue(path, "Pages"), "2");
    const std::string modDate = PdfinfoValue(path, "ModDate", "-isodates");
    EXPECT_FALSE(modDate.empty());
    // With isodates the date begins with its year, so this text could only come from the old
    // stamp.
    EXPECT_EQ(modDate.find("2001-"), std::string::npos) << modDate;
    EXPECT_NE(QpdfTrailer(path).find(originalID), std::string::npos);

    // In full into another file; the source stays as it was.
    document->AddPage(1);
    const std::string copy = Path("copy.pdf");
    document->SaveTo(NewFile(copy), nullptr);
    ExpectClean(copy);
    // The one page of the file, the one added before the first save and the one added just now.
    EXPECT_EQ(PdfinfoValue(copy, "Pages"), "3");
    EXPECT_FALSE(PdfinfoValue(copy, "ModDate", "-isodates").empty());
    EXPECT_NE(QpdfTrailer(copy).find(originalID), std::string::npos);
    // Compared with the state after the update, since the first save did change this file and only
    // the second must not.
    EXPECT_EQ(ReadBytes(path), after);
    EXPECT_EQ(Testing::CountBoxMismatches(*document, copy), 0);
}

// SaveTo does more than export: the document is attached to the new file from then on, and a plain
// Save goes there and no longer to the source.
TEST_F(DocumentLifecycleTest, AfterSaveToTheDocumentSavesIntoTheNewFile)
{
    const std::string path = MakePages("source.pdf", 2);
    ASSERT_FALSE(path.empty());
    const std::string source = ReadBytes(path);
    const Document::Ptr document = OpenDocument(path, 0, true);
    document->GetPage(1)->SetRotation(Bastra::RightAnglesDegs(90, true));
    const std::string copy = Path("copy.pdf");
    document->SaveTo(NewFile(copy), nullptr);
    EXPECT_FALSE(document->IsModified());

    // Nothing changed since: the new file stays a good one.
    const std::string saved = ReadBytes(copy);
    // A save without changes must neither damage the file nor make it grow.
    document->Save(nullptr);
    ExpectClean(copy);
    EXPECT_EQ(ReadBytes(copy).size(), saved.size());
    // A later change goes into the new file, never into the source.
    document->GetPage(2)->SetRotation(Bastra::RightAnglesDegs(180, true));
    EXPECT_TRUE(document->IsModified());
    document->Save(nullptr);
    EXPECT_FALSE(document->IsModified());
    ExpectClean(copy);
    const std::map<int, Testing::PdfinfoPage> boxes = Testing::PdfinfoBoxes(copy, 2);
    ASSERT_EQ(boxes.size(), 2u);
    // The rotation of page 1 came with the full save and that of page 2 with the later update, so
    // both have to be found in the one file.
    EXPECT_EQ(boxes.at(1).rotation, 90);
    EXPECT_EQ(boxes.at(2).rotation, 180);
    // Checked at the very end, so it covers all three saves.
    EXPECT_EQ(ReadBytes(path), source);
}

// A full save reads objects from the old file while it writes the new one, so writing straight
// over the source would destroy what is still to be read. A stream over that file is therefore
// refused, while a path to it is accepted and must give a good file.
TEST_F(DocumentLifecycleTest, SavingOntoTheFileBeingReadKeepsAGoodFile)
{
    const std::string path = MakePages("self.pdf", 3);
    ASSERT_FALSE(path.empty());
    const std::string before = ReadBytes(path);
    const Document::Ptr document = OpenDocument(path, 0, true);
    // From here on the document has 4 pages and the file still 3, so the page count tells whether
    // a save took place.
    document->AddPage(4);
    // A stream over the very file is refused and never written, whether the
    // caller opened it for writing or read-only.
    for (const bool readOnly : {false, true}) {
        const IO::File::Ptr self = boost::make_shared<IO::File>(Wide(path), false, readOnly);
        EXPECT_EQ(self->IsReadOnly(), readOnly);
        EXPECT_EQ(Failure([&] { document->SaveTo(self, nullptr); }).first, CodeOf(ERR_WRONG_PARAM)) << readOnly;
        // Closed before the file is read again, so the comparison sees what is really on disk.
        self->Close();
        EXPECT_EQ(ReadBytes(path), before) << readOnly;
    }
    // The same through a link to the file.
    const std::string link = Path("link.pdf");
    // The link has another name than the file, so a comparison of paths alone would not notice
    // that they are the same.
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    EXPECT_EQ(Failure([&] {
                  document->SaveTo(boost::make_shared<IO::File>(Wide(link), false, false), nullptr);
              }).first,
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(ReadBytes(path), before);
    // The added page has not reached the file through any of the refused calls.
    EXPECT_EQ(PdfinfoValue(path, "Pages"), "3");

    // By path, onto the same file, twice, and onto an existing other file.
    document->SaveTo(Wide(path), nullptr);
    ExpectClean(path);
    EXPECT_EQ(PdfinfoValue(path, "Pages"), "4");
    // The second round matters because the document now reads from the file it has just written.
    document->AddPage(1);
    document->SaveTo(Wide(path), nullptr);
    ExpectClean(path);
    EXPECT_EQ(PdfinfoValue(path, "Pages"), "5");
    const std::string other = Path("other.pdf");
    // Content that is no PDF, to show that a save by path replaces an existing file whole.
    WriteBytes(other, "not a PDF");
    document->AddPage(1);
    document->SaveTo(Wide(other), nullptr);
    ExpectClean(other);
    EXPECT_EQ(PdfinfoValue(other, "Pages"), "6");
    // The document has moved on to the other file, so the sixth page is not in this one.
    EXPECT_EQ(PdfinfoValue(path, "Pages"), "5");
    EXPECT_EQ(Testing::CountBoxMismatches(*document, other), 0);

    // A stream over another file that holds bytes is refused, and left as
    // it is; the new ModDate stays in the document.
    const std::string full = Path("full.pdf");
    WriteBytes(full, "occupied");
    document->AddPage(1);
    // Unlike a path, a stream must be over an empty file: what it already holds is not
    // overwritten.
    EXPECT_EQ(Failure([&] {
                  document->SaveTo(boost::make_shared<IO::File>(Wide(full), false, false), nullptr);
              }).first,
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(ReadBytes(full), "occupied");
    // The stamp is set before the target is refused, so the information dictionary stays flagged
    // after the failure.
    EXPECT_TRUE(document->GetCore()->m_Info.IsModified());
    EXPECT_EQ(Failure([&] { document->SaveTo(std::wstring(), nullptr); }).first, CodeOf(ERR_WRONG_PARAM));
    // Only some error code is asked for, since the folder does not exist and the failure comes
    // from opening the file.
    EXPECT_FALSE(Failure([&] { document->SaveTo(Wide(Path("missing/out.pdf")), nullptr); }).first.empty());
    // The document still saves where it works.
    document->SaveTo(Wide(path), nullptr);
    ExpectClean(path);
    // Six pages in the last good save and the one added before the failed attempts; the failures
    // neither lost nor repeated it.
    EXPECT_EQ(PdfinfoValue(path, "Pages"), "7");
}

// The information dictionary the store reserves for a file that has none
// makes the document modified, as it makes the core: the save writes it,
// with its ModDate, and the document is then unmodified; a later change is
// saved too.
TEST_F(DocumentLifecycleTest, AFileWithoutInformationCountsAsModifiedAndGetsOneWithItsModDate)
{
    const std::string path = MakeWithoutInfo("noinfo.pdf");
    const Document::Ptr document = OpenDocument(path);
    // Nothing has been set at this point; the open alone makes the document count as modified.
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->GetCore()->IsModified()) << "the store counts the number it reserved";
    document->Save(nullptr);
    EXPECT_FALSE(document->IsModified());
    ExpectClean(path);
    EXPECT_FALSE(PdfinfoValue(path, "ModDate", "-isodates").empty());
    // The trailer now names the dictionary, which the file did not have before.
    EXPECT_NE(QpdfTrailer(path).find("/Info"), std::string::npos);

    // A second change and save make sure the modified state is still tracked after the first save
    // has cleared it.
    document->GetPage(1)->SetRotation(Bastra::RightAnglesDegs(270, true));
    EXPECT_TRUE(document->IsModified());
    document->Save(nullptr);
    EXPECT_FALSE(document->IsModified());
    ExpectClean(path);
    EXPECT_EQ(Testing::PdfinfoBoxes(path, 1).at(1).rotation, 270);
}

// Follows one added page through undo, redo and save. Three views have to agree at each stage: the
// facade's page count, the count and kids in the page tree, and the numbers that page handles
// taken earlier report.
TEST_F(DocumentLifecycleTest, UndoAndRedoOfAPageAddition)
{
    const std::string path = MakePages("undo.pdf", 3);
    ASSERT_FALSE(path.empty());
    const Document::Ptr document = OpenDocument(path, 4);
    // Held across the undo, so the checks see this very node go back to its former state.
    const ADP::Dictionary_PageTreeNodePtr root = document->GetCore()->m_Catalog->pages;
    const Page::Ptr third = document->GetPage(3);

    EXPECT_EQ(document->TakeSnapshot(), 1u);
    const Page::Ptr added = document->AddPage(2);
    EXPECT_EQ(document->GetPagesNum(), 4u);
    EXPECT_EQ(root->count, 4u);
    // The page inserted at position 2 pushes the old page 3 to position 4, and its handle follows.
    EXPECT_EQ(third->GetPageNo(), 4u);

    // The result is the number of steps still left to undo: one snapshot was taken and it is now
    // used up.
    EXPECT_EQ(document->Undo(true), 0u);
    EXPECT_EQ(document->GetPagesNum(), 3u);
    EXPECT_EQ(root->count, 3u);
    EXPECT_EQ(root->kids.size(), 3u);
    EXPECT_EQ(third->GetPageNo(), 3u);
    // The handle outlives its page. With the page out of the tree there is no number to give, so
    // the call fails and does not return an old one.
    EXPECT_EQ(Failure([&] { added->GetPageNo(); }).first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(document->GetRedoSteps(), 1u);

    EXPECT_EQ(document->Redo(), 0u);
    EXPECT_EQ(document->GetPagesNum(), 4u);
    EXPECT_EQ(document->GetUndoSteps(), 1u);
    EXPECT_EQ(root->count, 4u);
    // The handle from before the undo equals the page that redo brought back at position 2.
    EXPECT_EQ(*document->GetPage(2), *added);

    const std::string copy = Path("redone.pdf");
    document->SaveTo(NewFile(copy), nullptr);
    ExpectClean(copy);
    EXPECT_EQ(PdfinfoValue(copy, "Pages"), "4");
    // A save ends the history: the step that redo had given back is gone.
    EXPECT_EQ(document->GetUndoSteps(), 0u);
}

TEST_F(DocumentLifecycleTest, AnEncryptedFileOpensWithItsPasswordAndStaysEncrypted)
{
    const std::string plain = MakePages("plain.pdf", 2);
    ASSERT_FALSE(plain.empty());
    const std::string path = Path("locked.pdf");
    // User password first, then the owner password, with a 128-bit key and AES. The plain file is
    // made by the test's own helper and encrypted by qpdf, so the library has to read encryption
    // it did not write.
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf --encrypt user owner 128 --use-aes=y -- '" + plain + "' '" + path +
                                         "' 2>/dev/null"));
    const auto open = [&](const std::string& password) {
        return boost::make_shared<Document>(boost::make_shared<IO::File>(Wide(path), false, false),
                                            boost::make_shared<COS::StandardSecurityHandler>(password),
                                            Testing::StandardOptions(), nullptr);
    };
    // The password is tested while the document is constructed, so a wrong one yields no document
    // at all.
    EXPECT_EQ(COS::Testing::LastCode(Bastra::ExpectErrors([&] { open("wrong"); })), CodeOf(ERR_PDF_WRONG_PASSWORD));

    const Document::Ptr document = open("user");
    ASSERT_EQ(document->GetPagesNum(), 2u);
    EXPECT_EQ(document->GetPage(2)->GetMediaBox(), RectAltUS(0, 0, 612, 792));
    // Decrypting is not a change.
    EXPECT_FALSE(document->IsModified());
    document->GetPage(2)->SetRotation(Bastra::RightAnglesDegs(90, true));
    document->Save(nullptr);
    // Checked with the user password, because the update just saved must be encrypted in the same
    // way as the rest of the file.
    const std::string check = COS::Testing::CommandOutput("qpdf --password=user --check '" + path + "' 2>&1");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    // The encryption is still the one qpdf set up: revision 4 of the standard handler.
    EXPECT_NE(COS::Testing::CommandOutput("qpdf --show-encryption --password=owner '" + path + "' 2>&1")
                  .find("R = 4"),
              std::string::npos);
    const std::string info = COS::Testing::CommandOutput("pdfinfo -upw user -f 2 -l 2 '" + path + "' 2>/dev/null");
    // Only page 2 is asked for, the one that was turned; the pattern allows for the variable
    // padding of pdfinfo.
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +2 rot: +90"))) << info;
}

// Damaged files as a rewrite meets them: a catalog without a page tree
// fails the open within the error model; an information dictionary that
// cannot be read reads as empty, is replaced when touched, and the file is
// rewritten in full (encrypted) whatever its identifier's length.
TEST_F(DocumentLifecycleTest, DamagedFilesFailTheOpenWithErrorsOrRewriteInFull)
{
    // Builds a one-page file from the parts that vary. Page tree and page stay intact, so a
    // failure can only come from the catalog, the information dictionary or the identifiers under
    // test. Objects 1 to 4 and the free entry 0 give the size of 5.
    const auto make = [&](const std::string& name, const std::string& catalog, const std::string& info,
                          const std::string& id) {
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, catalog);
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>");
        pdf.Add(4, info);
        pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R /Info 4 0 R /ID [" + id + "]"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    };
    // Two identifiers of 5 bytes each, where 16 is the usual length.
    const std::string shortID = "<0011223344> <5566778899>";
    // No page tree: the catalog read without /Pages, or with one that is no
    // node.
    for (const std::string catalog : {"<< /Type /Catalog >>", "<< /Type /Catalog /Pages null >>",
                                      "<< /Type /Catalog /Pages 9 0 R >>"}) {
        SCOPED_TRACE(catalog);
        const std::string path = make("no-tree.pdf", catalog, "<< /Title (t) >>", shortID);
        const auto failure = Failure([&] { OpenDocument(path); });
        // The three catalogs may fail with different codes; what matters is that the open throws
        // an error of the library.
        EXPECT_NE(failure.first, "");
    }
    // Here the entry exists but holds a string, a case with a code of its own.
    EXPECT_EQ(Failure([&] { OpenDocument(make("no-node.pdf", "<< /Type /Catalog /Pages (none) >>", "<< >>", shortID)); })
                  .first,
              CodeOf(ERR_MM_GENERAL_FAILURE));

    struct Row
    {
        const char* name;
        std::string info;
        std::string id;
    };
    // The first two rows have information that cannot be read as such, the last two a good
    // dictionary with identifiers shorter and longer than usual.
    const std::vector<Row> rows = {
        {"info that is an array", "[1 2 3]", shortID},
        {"info of the wrong kind", "<< /Type /Catalog /Pages 2 0 R >>", shortID},
        {"an identifier of 5 bytes", "<< /Title (t) >>", shortID},
        {"an identifier of 20 bytes", "<< /Title (t) >>",
         "<00112233445566778899aabbccddeeff00112233> <00112233445566778899aabbccddeeff00112233>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = make("damaged.pdf", "<< /Type /Catalog /Pages 2 0 R >>", row.info, row.id);
        const Document::Ptr document = OpenDocument(path);
        ASSERT_EQ(document->GetPagesNum(), 1u);
        // The result does not matter; the call only shows that reading from damaged information
        // does not throw.
        document->GetTitle();
        // Touching the information is what replaces the unreadable dictionary with a good one.
        document->SetAuthor(u"Ada");
        EXPECT_EQ(document->GetAuthor(), u"Ada");
        // Takes effect with the next save. In the standard handler up to 128 bits the first
        // identifier goes into the key, which is why its odd length is tested together with
        // encryption.
        document->Encrypt(boost::make_shared<COS::StandardSecurityHandler>("user", "owner", COS::PermissionAll,
                                                                            true, true, true,
                                                                            COS::SecurityHandler::KeyLength128));
        const std::string saved = Path("rewritten.pdf");
        document->SaveTo(NewFile(saved), nullptr);
        const std::string check = COS::Testing::CommandOutput("qpdf --password=user --check '" + saved + "' 2>&1");
        EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
        // Reading the author with the user password shows that the replaced dictionary was written
        // and encrypted correctly.
        EXPECT_EQ(PdfinfoValue(saved, "Author", "-upw user"), "Ada");
        // Opened with its password and written again in full, it stays
        // encrypted as it was.
        const Document::Ptr again = boost::make_shared<Document>(
            boost::make_shared<IO::File>(Wide(saved), false, true),
            boost::make_shared<COS::StandardSecurityHandler>("user"), Testing::StandardOptions(), nullptr);
        again->SetTitle(u"Again");
        const std::string resaved = Path("rewritten-again.pdf");
        again->SaveTo(NewFile(resaved), nullptr);
        EXPECT_EQ(PdfinfoValue(resaved, "Title", "-upw user"), "Again");
        // Compared at the start only, because pdfinfo adds the details of the encryption behind
        // the yes.
        EXPECT_TRUE(PdfinfoValue(resaved, "Encrypted", "-upw user").find("yes") == 0);
        // And in place, with encryption set again: a full rewrite.
        const Document::Ptr inPlace = boost::make_shared<Document>(
            boost::make_shared<IO::File>(Wide(resaved), false, false),
            boost::make_shared<COS::StandardSecurityHandler>("user"), Testing::StandardOptions(), nullptr);
        // New passwords mean that objects already in the file need to be encrypted afresh, so an
        // appended update would not do.
        inPlace->Encrypt(boost::make_shared<COS::StandardSecurityHandler>(
            "user2", "owner2", COS::PermissionAll, true, true, true, COS::SecurityHandler::KeyLength128));
        inPlace->Save(nullptr);
        // Opened with the new password, and the title set before the second rewrite is still
        // there.
        EXPECT_EQ(PdfinfoValue(resaved, "Title", "-upw user2"), "Again");
    }
}

TEST_F(DocumentLifecycleTest, IdentifiersNeedPdf11AndTheLockIsTheCores)
{
    const Document::Ptr old = OpenDocument(MakeWithoutInfo("old.pdf", "%PDF-1.0\n"));
    std::string first, second;
    // The file declares version 1.0, and asking it for identifiers is an error, not an empty
    // answer.
    EXPECT_EQ(Failure([&] { old->GetID(first, second); }).first, CodeOf(ERR_PDF_INCOMPATIBLE_VERSION));
    const Document::Ptr newer = OpenDocument(MakeWithoutInfo("newer.pdf"));
    newer->GetID(first, second);
    // The length is given because the first byte is zero, which would otherwise end the string at
    // once.
    EXPECT_EQ(first, std::string("\x00\x11\x22\x33\x44", 5));
    EXPECT_EQ(second, std::string("\x55\x66\x77\x88\x99", 5));

    newer->Lock();
    // The thread that holds the lock may take it again, so the lock now counts two.
    EXPECT_TRUE(newer->TryLock());
    // Starts as true, so the check below can only pass if the other thread ran and was turned
    // away.
    std::atomic<bool> taken(true);
    std::thread([&] { taken = newer->TryLock(); }).join();
    EXPECT_FALSE(taken);
    // One for Lock and one for the successful TryLock; after a single call the lock would still be
    // held.
    newer->Unlock();
    newer->Unlock();
    // A thread that gets the lock has to release it itself, before it ends.
    std::thread([&] {
        taken = newer->TryLock();
        if (taken)
            newer->Unlock();
    }).join();
    EXPECT_TRUE(taken);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
