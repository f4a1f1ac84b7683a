// The submit-form action: the URL in its two forms, the /Flags table in
// both directions, the field list, the refusals of a new action, and the
// URL bytes kept exactly as the file holds them.
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Actions/SubmitFormAction.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;
using Testing::PdfBuilder;
typedef SubmitFormAction SF;

// Each test writes its action as PDF text into object 6 of a small file and reads it through a
// Core, so the expectations cover the parsing of the dictionary as well as the class itself.
class DalSubmitFormActionTest : public Testing::ActionsTest
{
protected:
    // Three pages; object 6 is the action, 7 the form with a text field (8)
    // on page 1.
    Core::Ptr Build(const std::string& action)
    {
        PdfBuilder pdf;
        AddThreePages(pdf, "/AcroForm 7 0 R ");
        pdf.Add(6, action);
        pdf.Add(7, "<< /Fields [8 0 R] >>");
        pdf.Add(8, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ann) /Rect [0 0 10 10] /P 3 0 R >>");
        return CoreOf(pdf);
    }
    // The same file with page 1 listing the widget.
    Core::Ptr BuildWithWidget(const std::string& action)
    {
        // Objects 1 to 5 are written out here because page 1 (object 3) needs an /Annots entry.
        // Its reference to object 8 and the widget's /P back to object 3 have to agree.
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 7 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [8 0 R] >>");
        for (COS::ObjNo page = 4; page <= 5; ++page)
            pdf.Add(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
        pdf.Add(6, action);
        pdf.Add(7, "<< /Fields [8 0 R] >>");
        pdf.Add(8, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ann) /Rect [0 0 10 10] /P 3 0 R >>");
        return CoreOf(pdf);
    }
    // The handle must come from the same Core that is then given to the action.
    static ADP::Dictionary_ActionPtr Action6(const Core::Ptr& core) { return Handle<ADP::Dictionary_Action>(core, 6); }
};

// Each row goes through a whole round: flags in the file, members, flags written again. Input and
// output may differ, because conflicting format bits are narrowed to one and undefined bits are
// dropped.
TEST_F(DalSubmitFormActionTest, FlagsReadAndWriteAsTheTableSays)
{
    struct Row
    {
        std::uint32_t flags;
        SF::Format format;
        SF::HTMLSubmitMethod method;
        std::uint32_t written; // without /Fields, so bit 1 is always set
    };
    // 292 is 256 + 32 + 4: PDF wins over the other two format bits, and 256 + 1 = 257 is written.
    // 36 is 32 + 4: HTML wins over XFDF, and 4 + 1 = 5 is written. The row of 4096, 16384 and
    // 65536 sets only bits that FlagBits does not name, so nothing but exclude is left. The last
    // row sets every option that has no part in format or method.
    const Row rows[] = {
        {0, SF::FDF, SF::POST, 1},
        {292, SF::PDF, SF::POST, 257},
        {36, SF::HTML, SF::POST, 5},
        {32, SF::XFDF, SF::POST, 33},
        {8, SF::FDF, SF::GET, 9},
        {4096 | 16384 | 65536, SF::FDF, SF::POST, 1},
        {2 | 16 | 64 | 128 | 512 | 1024 | 2048 | 8192, SF::FDF, SF::POST,
         1 | 2 | 16 | 64 | 128 | 512 | 1024 | 2048 | 8192},
    };
    for (const Row& row : rows) {
        const Core::Ptr core =
            Build("<< /S /SubmitForm /F (http://example.org/s) /Flags " + std::to_string(row.flags) + " >>");
        const SubmitFormAction action(Action6(core), core);
        EXPECT_EQ(action.GetFormat(), row.format) << row.flags;
        EXPECT_EQ(action.GetHTMLSubmitMethod(), row.method) << row.flags;
        // False even for the rows with bit 1 clear, since the file has no /Fields.
        EXPECT_FALSE(action.GetInclude()) << row.flags;
        EXPECT_EQ(action.GetFDFExcludeFKey(), (row.flags & 2048) != 0);
        EXPECT_EQ(action.GetFDFEmbedForm(), (row.flags & 8192) != 0);
        EXPECT_EQ(action.GetIncludeNoValueFields(), (row.flags & 2) != 0);
        const ADP::Dictionary_ActionPtr written = action.MakeADPObject();
        EXPECT_EQ(written->submitForm.flags, row.written) << row.flags;
        EXPECT_TRUE(written->submitForm.fields.IsEmpty());
    }
}

TEST_F(DalSubmitFormActionTest, TheURLComesFromEitherFormAndIsWrittenAsAURLFileSpecification)
{
    struct Row
    {
        const char* f;
        const wchar_t* url; // null: ERR_PDF_STRUCTURE
    };
    // The first two rows are the accepted forms. Then come a URL specification with an empty name,
    // one without /FS, one of another file system, an empty bare string, and a number, which is
    // neither form. The empty bare string gets past the choice of form and is caught only by the
    // emptiness check after it.
    const Row rows[] = {
        {"(http://example.org/s)", L"http://example.org/s"},
        {"<< /FS /URL /F (https://example.org/a?b=1) >>", L"https://example.org/a?b=1"},
        {"<< /FS /URL /F () >>", nullptr},
        {"<< /F (http://example.org/s) >>", nullptr},
        {"<< /FS /Other /F (http://example.org/s) >>", nullptr},
        {"()", nullptr},
        {"42", nullptr},
    };
    for (const Row& row : rows) {
        const Core::Ptr core = Build(std::string("<< /S /SubmitForm /F ") + row.f + " >>");
        if (row.url == nullptr) {
            EXPECT_EQ(Failure([&] { SubmitFormAction(Action6(core), core); }).first, CodeOf(ERR_PDF_STRUCTURE))
                << row.f;
            continue;
        }
        const SubmitFormAction action(Action6(core), core);
        EXPECT_EQ(action.GetURL(), row.url) << row.f;
        const ADP::Dictionary_ActionPtr written = action.MakeADPObject();
        ASSERT_FALSE(written->submitForm.f.IsEmpty());
        // A URL read as a bare string also goes out as a specification, so fString has to be empty
        // for both forms.
        EXPECT_TRUE(written->submitForm.fString.IsEmpty());
        EXPECT_EQ(COS::NameConvert(written->submitForm.f->fileSystem), "URL");
        // The wide URL is narrowed character by character, which holds only while the rows are
        // plain ASCII.
        EXPECT_EQ(written->submitForm.f->fileName, std::string(row.url, row.url + std::wcslen(row.url)));
    }
    // This action has no /F either, so the code shows that the kind is checked before the URL.
    const Core::Ptr core = Build("<< /S /GoTo /D [3 0 R /Fit] >>");
    EXPECT_EQ(Failure([&] { SubmitFormAction(Action6(core), core); }).first, CodeOf(ERR_INCONSISTENCY));
}

// Escapes in the URL are part of what the server is to receive: "%3F" is a
// question mark inside a path segment, "%2F" a slash inside one, "%25" a
// percent sign. Decoding them would send another resource's name; bytes
// above 127 are kept too.
TEST_F(DalSubmitFormActionTest, URLBytesArePassedUnchanged)
{
    // Input as in the file, then the name written back. Existing escapes stay as they are, "%00"
    // and "%25" included, and are not escaped a second time. A raw space comes back as "%20" and
    // the two bytes C3 A9 as "%C3%A9", while the brackets, the port and the fragment of the last
    // row stay untouched.
    const std::vector<std::pair<std::string, std::string>> rows{
        {"http://h/a%3Fb%2Fc%25d%00e?q=%26", "http://h/a%3Fb%2Fc%25d%00e?q=%26"},
        {"http://h/caf\xc3\xa9", "http://h/caf%C3%A9"},
        {"http://h/a b", "http://h/a%20b"},
        {"http://[::1]:8080/x#frag", "http://[::1]:8080/x#frag"},
    };
    for (const auto& row : rows) {
        const Core::Ptr core = Build("<< /S /SubmitForm /F << /FS /URL /F (" + row.first + ") >> >>");
        const SubmitFormAction action(Action6(core), core);
        EXPECT_EQ(action.MakeADPObject()->submitForm.f->fileName, row.second) << row.first;
    }
    // In the member the two UTF-8 bytes C3 A9 are one character, U+00E9; the escaped form appears
    // only on writing.
    const Core::Ptr core = Build("<< /S /SubmitForm /F (http://h/caf\xc3\xa9) >>");
    EXPECT_EQ(SubmitFormAction(Action6(core), core).GetURL(), L"http://h/caf\u00e9");
}

TEST_F(DalSubmitFormActionTest, FieldsGiveIncludeAndAreWrittenByReference)
{
    // With /Fields present bit 1 does decide: 0 is include and 1 is exclude, and both come back as
    // the same number.
    for (const std::uint32_t flags : {0u, 1u}) {
        const Core::Ptr core = BuildWithWidget("<< /S /SubmitForm /F (http://h/s) /Fields [(name)] /Flags " +
                                               std::to_string(flags) + " >>");
        const SubmitFormAction action(Action6(core), core);
        ASSERT_EQ(action.GetFields().size(), 1u);
        // The file names the field by the string "name"; object 8 is both the field and its
        // widget.
        EXPECT_EQ(action.GetFields()[0]->GetFieldADP().GetObjID().number, 8u);
        EXPECT_EQ(action.GetInclude(), flags == 0);
        const ADP::Dictionary_ActionPtr written = action.MakeADPObject();
        ASSERT_FALSE(written->submitForm.fields.IsEmpty());
        // Given by name in the file, the field is written as a reference to that same object, not
        // as a copy or a name.
        EXPECT_TRUE((*written->submitForm.fields)[0].first.IsSameObject(action.GetFields()[0]->GetFieldADP()));
        EXPECT_EQ(written->submitForm.flags, flags);
    }
}

TEST_F(DalSubmitFormActionTest, ANewActionRefusesWhatCannotBeSubmittedAndChecksItsEnumerations)
{
    const Core::Ptr core = BuildWithWidget("<< /S /SubmitForm /F (http://h/s) /Fields [(name)] >>");
    // GetFields returns its vector by value, so the fields outlive the temporary action they are
    // taken from.
    const std::vector<FormField::Ptr> fields = SubmitFormAction(Action6(core), core).GetFields();
    // Format and method come in as plain numbers so that values outside the enumerations can be
    // passed. Both enumerations have a fixed underlying type, which makes casting 7 or 2 well
    // defined.
    const auto make = [&](const std::wstring& url, const std::vector<FormField::Ptr>& list, bool include, int format,
                          int method) {
        return SubmitFormAction(core, url, list, include, false, static_cast<SF::Format>(format),
                                static_cast<SF::HTMLSubmitMethod>(method), false, false, false, false, false, false,
                                false);
    };
    // Each refusal has one cause only: here the list is good and just the URL is empty; next
    // include has no fields; then an exclude list, which might be empty, holds a null entry.
    EXPECT_EQ(Failure([&] { make(L"", fields, true, 0, 0); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { make(L"http://h/", {}, true, 0, 0); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { make(L"http://h/", {FormField::Ptr()}, false, 0, 0); }).first, CodeOf(ERR_WRONG_PARAM));
    // The URL is valid and an empty exclude list is allowed, so only the null core can be what is
    // refused.
    EXPECT_EQ(Failure([&] { SubmitFormAction(Core::Ptr(), L"http://h/", {}, false, false, SF::FDF, SF::POST, false,
                                             false, false, false, false, false, false); })
                  .first,
              CodeOf(ERR_WRONG_PARAM));
    // Format 2 is XFDF (32), method 1 is GET (8), and include false adds 1: 41 in all.
    EXPECT_EQ(make(L"http://h/", {}, false, 2, 1).MakeADPObject()->submitForm.flags, 1u | 32u | 8u);
    // The constructor takes format 7 without complaint; the failure comes from MakeADPObject and
    // carries the number, checked below as the text "7".
    const auto bad = Failure([&] { make(L"http://h/", {}, false, 7, 0).MakeADPObject(); });
    EXPECT_EQ(bad.first, CodeOf(ERR_INCONSISTENCY));
    ASSERT_EQ(bad.second.size(), 1u);
    EXPECT_EQ(bad.second.front(), L"7");
    // Format 0 is valid here, so it is the method switch that throws.
    EXPECT_EQ(Failure([&] { make(L"http://h/", {}, false, 0, 2).MakeADPObject(); }).first, CodeOf(ERR_INCONSISTENCY));
    // A new action read back gives the same members.
    const SubmitFormAction made(core, L"https://h/x", fields, true, true, SF::HTML, SF::GET, true, false, true, false,
                                true, true, false);
    ADP::Dictionary_ActionPtr written = made.MakeADPObject();
    // Bit 1 stays clear because include is true; append saves, canonical format and embed form
    // were passed as false and add nothing. The sum is 3230.
    EXPECT_EQ(written->submitForm.flags, 2u | 4u | 8u | 16u | 128u | 1024u | 2048u);
}

TEST_F(DalSubmitFormActionTest, TheFactoryMakesASubmitFormAction)
{
    const Core::Ptr core = Build("<< /S /SubmitForm /F (http://h/s) >>");
    // The object made by Create lives until the end of the whole expression, and the cast pointer
    // is only compared with null within it.
    EXPECT_NE(dynamic_cast<SubmitFormAction*>(Action::Create(Action6(core), core).get()), nullptr);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
