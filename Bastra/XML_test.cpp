/*
 * Exercises the XML document and element handles: building, saving, loading, editing, sharing and
 * their failures. Helpers run a call and reduce what it throws to an error code and data items
 * that a test can compare. File tests run in a fixture that gives each of them its own temporary
 * folder, so they can also check that no stray file is left. One sample options document, its
 * exact expected text and a differently spelt equivalent serve several of these tests; where
 * xmllint is installed, it acts as an independent judge of the output.
 */
#include "Bastra/XML.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/Errors.h"
#include "Bastra/StringKinds.h"
#include "Bastra/XMLChecks.h"

#include <Poco/DOM/Element.h>
#include <Poco/SAX/SAXException.h>
#include <Poco/XML/XMLException.h>

using namespace Vantrelle::Bastra;
namespace fs = boost::filesystem;

namespace {

// The error list thrown by the call; a test failure when it throws nothing or
// something else.
Errors ErrorsOf(const std::function<void()>& call)
{
    // The error list is returned for further checks. On the failure paths an empty list comes
    // back, which Code and Data accept, so a test goes on to its comparisons without indexing into
    // nothing.
    try {
        call();
    } catch (const Errors& errors) {
        return errors;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "threw " << e.what() << " instead of an error list";
        return Errors();
    } catch (...) {
        ADD_FAILURE() << "threw something other than an error list";
        return Errors();
    }
    ADD_FAILURE() << "did not fail";
    return Errors();
}

// What the call failed with: the XML library's parse exception (as
// "SAXParseException"), or the code of the error list; a test failure when
// it throws nothing or something else.
std::string FailureOf(const std::function<void()>& call)
{
    // The parse exception also derives from std::exception, so its handler has to stand before the
    // general one or every parse failure would be reported as other.
    try {
        call();
    } catch (const Poco::XML::SAXParseException&) {
        return "SAXParseException";
    } catch (const Errors& errors) {
        // A list with more or fewer than one record yields a text such as "list of 2", which
        // equals no expected code, so surplus records fail the comparison too.
        return errors.size() == 1 ? errors[0].code : "list of " + std::to_string(errors.size());
    } catch (const std::exception& e) {
        ADD_FAILURE() << "threw " << e.what();
        return "other";
    }
    ADD_FAILURE() << "did not fail";
    return "(none)";
}

// Looks at the first record only. The items are copied into a vector so that tests can compare
// them with a braced list.
std::vector<std::wstring> Data(const Errors& errors)
{
    if (errors.empty())
        return {};
    return std::vector<std::wstring>(errors[0].data.begin(), errors[0].data.end());
}

// An empty list has no first record to read; the placeholder matches no real code, so the
// comparison fails with a readable message.
std::string Code(const Errors& errors)
{
    return errors.empty() ? std::string("(none)") : errors[0].code;
}

std::string Text(const XML::Doc& doc)
{
    std::string text;
    doc.Save(text);
    return text;
}

// Makes a path safe to pass as one shell word. Inside single quotes nothing but the quote itself
// is special, so each one closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Exit status and standard output of one command. A status of -1 means that it could not be
// started or did not exit normally, for example because a signal ended it.
struct ToolRun
{
    int status = -1;
    std::string out;
};

// Runs a shell command, collecting its standard output.
ToolRun RunTool(const std::string& command)
{
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t count;
    // Reads until the end of the output, appending by count, so results longer than the buffer and
    // bytes of value zero arrive whole. The pipe is drained before pclose, which waits for the
    // command to end.
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, count);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool HaveXmllint()
{
    // The static makes the shell lookup run once per test program; later calls reuse the answer.
    static const bool have = std::system("command -v xmllint >/dev/null 2>&1") == 0;
    return have;
}

// Gives each test a fresh folder and helpers that name, write, read and list files in it. Names
// are passed relative to that folder, so tests do not touch each other's files.
class XMLFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each percent sign is replaced by a random hexadecimal digit, which keeps test programs
        // running at the same time apart.
        m_Dir = fs::temp_directory_path() / fs::unique_path("xml-test-%%%%-%%%%-%%%%");
        fs::create_directories(m_Dir);
    }

    void TearDown() override
    {
        // The overload taking an error code does not throw for a file system error, so a failed
        // cleanup does not fail a test that has passed.
        boost::system::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }

    fs::path PathOf(const std::string& name) const { return m_Dir / name; }
    std::wstring WPath(const std::string& name) const
    {
        // The handles take wide paths, while the file helpers use the narrow form. An empty name
        // yields the folder itself, which one test uses as a path that exists but is no file.
        std::wstring wide;
        U8SysToWStr(PathOf(name).string(), wide);
        return wide;
    }

    void WriteFile(const std::string& name, const std::string& content) const
    {
        // Binary mode keeps the line ends as given. The stream is a temporary that closes at the
        // end of the statement, so the content is on disk before a test loads the file.
        std::ofstream(PathOf(name).string(), std::ios::binary) << content;
    }

    std::string ReadFile(const std::string& name) const
    {
        // A file that cannot be opened reads as an empty string, so comparing with an expected
        // text fails instead of throwing.
        std::ifstream in(PathOf(name).string(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The iteration order of a folder is unspecified; comparing the result with a list is sound
    // here because the tests expect exactly one entry.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_Dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path m_Dir;
};

// An options document as the callers build it: keys as child elements,
// values as text, a few attributes, non-ASCII and reserved characters.
XML::Doc MakeOptions()
{
    // The handles share one document, so filling it through root and its children also fills the
    // doc returned at the end.
    XML::Doc doc(L"Options", "en-CA");
    XML::Node root = doc.GetRootNode();
    root.Add(L"Title").SetValue(L"Grüße ✓ 𝄞 <&> \"q\"");
    XML::Node font = root.Add(L"Font");
    font.AddAttribute(L"size", L"12");
    font.AddAttribute(L"name", L"Gill «Ü» Sans");
    // A parser turns a raw tab or line break in an attribute value into a space. This value comes
    // back unchanged only if the writer puts character references in their place.
    font.AddAttribute(L"note", L"a\"b'c<d>&\te\nf");
    XML::Node paths = root.Add(L"Paths");
    paths.Add(L"Path").SetValue(L"/tmp/ä");
    paths.Add(L"Path").SetValue(L"/x");
    root.Add(L"Empty");
    // Parsers also normalise raw carriage returns in text to line feeds, so this value shows
    // whether they are written as references.
    root.Add(L"Lines").SetValue(L"one\r\ntwo\rthree\n");
    return doc;
}

// The exact bytes that saving MakeOptions must produce. Indentation is by tabs, an element without
// content is closed in its own tag, and attributes come sorted by name although they were added as
// size, name, note. Carriage returns are written as references in text, tabs and line feeds in
// attribute values, while the apostrophe stays as it is.
const char* const kOptionsText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Options xml:lang=\"en-CA\">\n"
    "\t<Title>Grüße ✓ 𝄞 &lt;&amp;&gt; &quot;q&quot;</Title>\n"
    "\t<Font name=\"Gill «Ü» Sans\" note=\"a&quot;b'c&lt;d&gt;&amp;&#x9;e&#xA;f\" size=\"12\"/>\n"
    "\t<Paths>\n"
    "\t\t<Path>/tmp/ä</Path>\n"
    "\t\t<Path>/x</Path>\n"
    "\t</Paths>\n"
    "\t<Empty/>\n"
    "\t<Lines>one&#xD;\ntwo&#xD;three\n</Lines>\n"
    "</Options>\n";

// The same content spelt differently: character references, other quotes,
// other attribute order. Canonical XML must come out the same.
const char* const kOptionsTextSpeltOtherwise =
    "<?xml version='1.0'?>\n"
    "<Options xml:lang='en-CA'>\n"
    "\t<Title>Gr&#xFC;&#223;e &#x2713; &#x1D11E; &lt;&amp;> \"q\"</Title>\n"
    "\t<Font size='12' note='a\"b&apos;c&lt;d>&amp;&#9;e&#10;f' name='Gill &#xAB;&#xDC;&#xBB; Sans'></Font>\n"
    "\t<Paths>\n"
    "\t\t<Path>/tmp/&#xE4;</Path>\n"
    "\t\t<Path>/x</Path>\n"
    "\t</Paths>\n"
    "\t<Empty></Empty>\n"
    "\t<Lines>one&#13;\ntwo&#13;three\n</Lines>\n"
    "</Options>\n";

} // namespace

TEST(XMLDoc, NewDocumentRootAndLanguage)
{
    XML::Doc plain(L"Settings", "");
    // The stale entry shows that the call replaces the vector's content even when the element has
    // no attributes.
    std::vector<std::wstring> names{L"stale"};
    plain.GetRootNode().EnumerateAttributes(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(plain.GetRootNode().GetName(), L"Settings");

    XML::Doc withLanguage(L"Options", "en-CA");
    EXPECT_EQ(Text(withLanguage),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Options xml:lang=\"en-CA\"/>\n");

    // The language lands in the attribute byte for byte and cannot add markup.
    const std::string hostile = "en\" evil=\"1\" x=\"<&";
    XML::Node root = XML::Doc(L"Options", hostile).GetRootNode();
    root.EnumerateAttributes(names);
    // If the quotes in the language had ended the attribute early, evil and x would show up here
    // as attributes of their own.
    EXPECT_EQ(names, std::vector<std::wstring>{L"xml:lang"});
    EXPECT_EQ(ToU8Sys(root.GetAttributeValue(L"xml:lang")), hostile);
}

TEST(XMLDoc, NewDocumentRefusesRootNamesThatAreNotXMLNames)
{
    EXPECT_EQ(Code(ErrorsOf([] { XML::Doc(L"", "en"); })), "Bastra::wrongParam");
    // Covers a space, a leading digit, markup, an empty prefix, an empty local part and a second
    // colon. The last name is built with an explicit length because a plain literal would end at
    // its null character.
    const std::vector<std::wstring> names{L"a b", L"1a",  L"a\"/><b", L"a/><b",
                                          L":a",  L"a:", L"a:b:c",   std::wstring(L"a\0b", 3)};
    for (const std::wstring& name : names) {
        const Errors errors = ErrorsOf([&] { XML::Doc(name, ""); });
        EXPECT_EQ(Code(errors), "Bastra::wrongParam");
        // The whole refused name must come back as the data item, including what follows the
        // embedded null.
        EXPECT_EQ(Data(errors), std::vector<std::wstring>{name});
    }
    // Letters beyond ASCII are allowed, and so are digits, dots, hyphens and the middle dot after
    // the first character.
    EXPECT_EQ(XML::Doc(L"Ünïcode·name-1.x", "").GetRootNode().GetName(), L"Ünïcode·name-1.x");
}

TEST_F(XMLFiles, CreateSaveLoadEditRoundTrip)
{
    // The accented file name also tests the conversion of paths, not just of content.
    const std::wstring path = WPath("Réglages.xml");
    MakeOptions().Save(path);
    EXPECT_EQ(ReadFile("Réglages.xml"), kOptionsText);

    // The Stub argument selects the constructor that loads a file; a string in its place would
    // make the first argument the name of a new root element.
    XML::Doc loaded(path, XML::Doc::Stub());
    XML::Node root = loaded.GetRootNode();
    ASSERT_EQ(root.GetName(), L"Options");
    EXPECT_EQ(root.GetAttributeValue(L"xml:lang"), L"en-CA");
    ASSERT_TRUE(root.Has(L"Title"));
    EXPECT_EQ(root.Get(L"Title").GetValue(), L"Grüße ✓ 𝄞 <&> \"q\"");
    XML::Node font = root.Get(L"Font");
    EXPECT_EQ(font.GetAttributeValue(L"name"), L"Gill «Ü» Sans");
    EXPECT_EQ(font.GetAttributeValue(L"note"), L"a\"b'c<d>&\te\nf");
    std::vector<XML::Node> paths;
    root.Get(L"Paths").Enumerate(paths, L"Path");
    // Has to stop the test on failure, since the next lines index the vector.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].GetValue(), L"/tmp/ä");
    EXPECT_EQ(paths[1].GetValue(), L"/x");
    EXPECT_EQ(root.Get(L"Empty").GetValue(), L"");
    EXPECT_EQ(root.Get(L"Lines").GetValue(), L"one\r\ntwo\rthree\n");
    // Whitespace between elements is text: the first text of an element with
    // children is the line break and indentation before its first child.
    EXPECT_EQ(root.Get(L"Paths").GetValue(), L"\n\t\t");

    // Saving what was loaded gives the same bytes.
    EXPECT_EQ(Text(loaded), kOptionsText);

    // Edit and write over the old file.
    root.Get(L"Title").SetValue(L"Ελληνικά");
    font.SetAttributeValue(L"size", L"14");
    font.RemoveAttribute(L"note");
    root.Add(L"Added").AddAttribute(L"mark", L"日本語");
    // The target exists at this point, which Save would refuse; SaveReplace is the call that may
    // overwrite it.
    loaded.SaveReplace(path);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Réglages.xml"}); // no temporary left behind

    // Loads from disk into a new document, so the checks below see what was written and not the
    // edited tree in memory. The node keeps that document alive after the temporary Doc has gone.
    XML::Node again = XML::Doc(path, XML::Doc::Stub()).GetRootNode();
    EXPECT_EQ(again.Get(L"Title").GetValue(), L"Ελληνικά");
    EXPECT_EQ(again.Get(L"Font").GetAttributeValue(L"size"), L"14");
    EXPECT_FALSE(again.Get(L"Font").HasAttribute(L"note"));
    EXPECT_EQ(again.Get(L"Added").GetAttributeValue(L"mark"), L"日本語");
}

TEST_F(XMLFiles, WrittenFilesPassXmllintAndCanonicaliseAsExpected)
{
    if (!HaveXmllint())
        GTEST_SKIP() << "xmllint is not installed";
    MakeOptions().Save(WPath("ours.xml"));
    WriteFile("reference.xml", kOptionsTextSpeltOtherwise);
    const std::string ours = PathOf("ours.xml").string();

    // With --noout the tool only parses, so status 0 means that it found the file well-formed.
    EXPECT_EQ(RunTool("xmllint --noout " + Quote(ours) + " 2>&1").status, 0);
    // Canonical form resolves character references, sorts attributes and writes empty elements as
    // a tag pair. Two files with the same content therefore give the same bytes, however they were
    // spelt.
    const ToolRun oursCanonical = RunTool("xmllint --c14n " + Quote(ours) + " 2>/dev/null");
    const ToolRun referenceCanonical =
        RunTool("xmllint --c14n " + Quote(PathOf("reference.xml").string()) + " 2>/dev/null");
    ASSERT_EQ(oursCanonical.status, 0);
    ASSERT_EQ(referenceCanonical.status, 0);
    // Two empty outputs would also be equal, so this keeps the next comparison from passing for
    // the wrong reason.
    EXPECT_FALSE(oursCanonical.out.empty());
    EXPECT_EQ(oursCanonical.out, referenceCanonical.out);

    // And what xmllint writes, we read with the same content.
    const ToolRun formatted = RunTool("xmllint --format --encode UTF-8 " + Quote(ours));
    ASSERT_EQ(formatted.status, 0);
    XML::Node root = XML::Doc(formatted.out).GetRootNode();
    EXPECT_EQ(root.Get(L"Title").GetValue(), L"Grüße ✓ 𝄞 <&> \"q\"");
    EXPECT_EQ(root.Get(L"Font").GetAttributeValue(L"note"), L"a\"b'c<d>&\te\nf");
}

TEST_F(XMLFiles, SaveRefusesExistingPathsAndLeavesThemAlone)
{
    WriteFile("old.xml", "old content");
    const XML::Doc doc = MakeOptions();

    Errors errors = ErrorsOf([&] { doc.Save(WPath("old.xml")); });
    EXPECT_EQ(Code(errors), "Bastra::wrongParam");
    // The second item tells the causes apart: 0 for a path that was given but is refused, 1 for an
    // empty path, as in the check further down.
    EXPECT_EQ(Data(errors), (std::vector<std::wstring>{WPath("old.xml"), L"0"}));
    EXPECT_EQ(ReadFile("old.xml"), "old content");

    errors = ErrorsOf([&] { doc.Save(std::wstring()); });
    EXPECT_EQ(Code(errors), "Bastra::wrongParam");
    EXPECT_EQ(Data(errors), (std::vector<std::wstring>{L"", L"1"}));

    // A folder is neither overwritten by Save nor replaced by SaveReplace.
    fs::create_directory(PathOf("folder"));
    EXPECT_EQ(Code(ErrorsOf([&] { doc.Save(WPath("folder")); })), "Bastra::wrongParam");
    EXPECT_EQ(Code(ErrorsOf([&] { doc.SaveReplace(WPath("folder")); })), "Bastra::wrongParam");
    EXPECT_EQ(Code(ErrorsOf([&] { doc.SaveReplace(std::wstring()); })), "Bastra::wrongParam");
    EXPECT_TRUE(fs::is_directory(PathOf("folder")));

    // SaveReplace also creates a file that does not exist yet.
    doc.SaveReplace(WPath("new.xml"));
    EXPECT_EQ(ReadFile("new.xml"), kOptionsText);
}

TEST_F(XMLFiles, DocumentThatCannotBeWrittenLeavesTheOldFile)
{
    // U+0001 cannot stand in XML 1.0 text: the document cannot be written
    // (the XML library's writer refuses it with its own exception), and the
    // file on disk must stay as it was.
    XML::Doc doc = MakeOptions();
    // Puts a good file in place first, so the failed SaveReplace below has something it could
    // damage.
    doc.Save(WPath("options.xml"));
    doc.GetRootNode().Get(L"Title").SetValue(L"a\x01b");

    // True only for the XML library's own exception. A call that succeeds gives false, and an
    // exception of another kind leaves the lambda and fails the test.
    const auto writerRefuses = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const Poco::XML::XMLException&) {
            return true;
        }
        return false;
    };
    // SetValue took the control character without complaint; the refusal comes only when the
    // document is written. That makes the state on disk after the failure the point of the
    // following checks.
    EXPECT_TRUE(writerRefuses([&] { doc.SaveReplace(WPath("options.xml")); }));
    EXPECT_EQ(ReadFile("options.xml"), kOptionsText);
    EXPECT_TRUE(writerRefuses([&] { doc.Save(WPath("other.xml")); }));
    EXPECT_FALSE(fs::exists(PathOf("other.xml")));
    std::string text = "stale";
    EXPECT_TRUE(writerRefuses([&] { doc.Save(text); }));
    // The stale content must be gone, so a caller who ignores the failure cannot take the old text
    // for the result.
    EXPECT_TRUE(text.empty());
    // Neither the failed Save nor the failed SaveReplace may leave a partial or temporary file
    // behind.
    EXPECT_EQ(Entries(), std::vector<std::string>{"options.xml"});
}

// A malformed file reaches the caller as the parser's own exception, which
// callers catch as std::exception; what the handles refuse themselves (too
// deep a nesting, a missing file) comes as an error list.
TEST_F(XMLFiles, MalformedFilesRaiseTheParsersExceptionMissingOnesErrorLists)
{
    // A million start tags with no end tags. The expected failure is the nesting error and not a
    // parse error, so the depth limit has to act before the parser reaches the end and finds the
    // elements unclosed.
    std::string deep;
    for (int i = 0; i < 1000000; ++i)
        deep += "<a>";
    // Each entity refers ten times to the one before it, so x1 stands for 10 copies of x0 and x11
    // for 10 to the power of 11. Expanding it in full would exhaust memory; the load has to fail
    // instead.
    std::string laughs = "<!DOCTYPE a [<!ENTITY x0 \"hahahahahahahahahahahahahahahahaha\">";
    for (int i = 1; i < 12; ++i) {
        laughs += "<!ENTITY x" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&x" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><a>&x11;</a>";

    const std::string parse = "SAXParseException";
    // Each row pairs a content with the failure expected from both a file and a string. In the
    // UTF-8 row, the byte C3 calls for a continuation byte, and 28 is a plain parenthesis.
    const struct
    {
        const char* what;
        std::string content;
        std::string failure;
    } cases[] = {
        {"empty file", "", parse},
        {"not XML", "key=value\n", parse},
        {"unclosed element", "<Options><Key>1</Key>", parse},
        {"mismatched tags", "<Options></Key>", parse},
        {"two roots", "<a/><b/>", parse},
        {"bad UTF-8", "<a>\xC3\x28</a>", parse},
        {"unbound prefix", "<p:a/>", parse},
        {"external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", parse},
        {"entity expansion bomb", laughs, parse},
        {"only a comment", "<!-- only a comment -->", parse},
        {"deep nesting", deep, "Bastra::wrongFormat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("bad.xml", c.content);
        EXPECT_EQ(FailureOf([&] { XML::Doc(WPath("bad.xml"), XML::Doc::Stub()); }), c.failure);
        // Empty text is refused with an error list before parsing starts. A single space stands in
        // for it, so that the string constructor also reaches the parser and fails in the same way
        // as the empty file.
        EXPECT_EQ(FailureOf([&] { XML::Doc{c.content.empty() ? std::string(" ") : c.content}; }), c.failure);

        // A failed load leaves the handle's document as it was.
        XML::Doc doc(L"Kept", "");
        EXPECT_EQ(FailureOf([&] { doc.Load(WPath("bad.xml")); }), c.failure);
        EXPECT_EQ(doc.GetRootNode().GetName(), L"Kept");
    }

    // A caller that shows the failure keeps the parser's line and column.
    WriteFile("bad.xml", "<Options></Key>");
    // Written out instead of using FailureOf, because the exception object itself is needed to
    // build the record.
    try {
        XML::Doc(WPath("bad.xml"), XML::Doc::Stub());
        ADD_FAILURE() << "did not fail";
    } catch (const std::exception& e) {
        const CPPErrorInfo info = XML::ExceptionErrorInfo(e);
        EXPECT_EQ(info.code, "C++::std::exception");
        const std::vector<std::wstring> data(info.data.begin(), info.data.end());
        // The first item is what the exception's what() gives, the second the library's message,
        // which holds the position.
        ASSERT_EQ(data.size(), 2u);
        EXPECT_NE(data[1].find(L"line 1"), std::wstring::npos) << ToU8Sys(data[1]);
    }
    // Other exceptions give their plain record.
    EXPECT_EQ(XML::ExceptionErrorInfo(std::runtime_error("x")).data, (std::list<std::wstring>{L"x"}));

    // As with saving, the second data item is 0 for a path that does not lead to a file and 1 for
    // an empty path.
    Errors missing = ErrorsOf([&] { XML::Doc(WPath("missing.xml"), XML::Doc::Stub()); });
    EXPECT_EQ(Code(missing), "Bastra::wrongParam");
    EXPECT_EQ(Data(missing), (std::vector<std::wstring>{WPath("missing.xml"), L"0"}));
    missing = ErrorsOf([&] { XML::Doc(std::wstring(), XML::Doc::Stub()); });
    EXPECT_EQ(Data(missing), (std::vector<std::wstring>{L"", L"1"}));
    // A folder exists, but cannot be read as a file.
    EXPECT_FALSE(ErrorsOf([&] { XML::Doc(WPath(""), XML::Doc::Stub()); }).empty());

    // Empty text is refused before the parser sees it.
    EXPECT_EQ(Code(ErrorsOf([] { XML::Doc{std::string()}; })), "Bastra::wrongParam");
}

TEST(XMLDoc, NestingLimit)
{
    // Builds the given number of elements, each inside the one before: a depth of 2 gives two
    // start tags followed by two end tags.
    const auto nested = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += "<a>";
        for (std::size_t i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    // The limit is inclusive: a document exactly that deep still loads, and one more level is
    // refused.
    EXPECT_EQ(XML::Doc(nested(XML::kMaxElementDepth)).GetRootNode().GetName(), L"a");
    const Errors errors = ErrorsOf([&] { XML::Doc(nested(XML::kMaxElementDepth + 1)); });
    EXPECT_EQ(Code(errors), "Bastra::wrongFormat");
    // The expected item is a literal and not derived from the constant, so this line needs a look
    // whenever the limit is changed.
    EXPECT_EQ(Data(errors), std::vector<std::wstring>{L"512"});
}

TEST(XMLNode, ChildrenAndTextValues)
{
    XML::Doc doc("<?xml version=\"1.0\"?>\n<!-- leading comment --><?pi x?>"
                 "<r>a<k>1</k>b<k>2</k><Key/><!--c--><![CDATA[cd]]></r>");
    XML::Node root = doc.GetRootNode();
    // The comment and the processing instruction in front of the root element must not be taken
    // for the root.
    EXPECT_EQ(root.GetName(), L"r");
    // The root also holds the text b between its children. Just the first text child counts, so
    // the value is a and not ab.
    EXPECT_EQ(root.GetValue(), L"a");

    EXPECT_EQ(root.Get(L"k").GetValue(), L"1");
    EXPECT_TRUE(root.Has(L"Key"));
    EXPECT_FALSE(root.Has(L"key"));
    const Errors notFound = ErrorsOf([&] { root.Get(L"key"); });
    EXPECT_EQ(Code(notFound), "Bastra::itemNotFound");
    EXPECT_EQ(Data(notFound), std::vector<std::wstring>{L"key"});

    // Starts with three handles on the root, so a call that appended to them would end up with six
    // entries.
    std::vector<XML::Node> children(3, root);
    root.Enumerate(children, L"");
    // Two k elements and Key. The texts, the comment and the CDATA section are children as well
    // but must not be counted.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[2].GetName(), L"Key");
    root.Enumerate(children, L"k");
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1].GetValue(), L"2");
    // Finding no match is not an error for Enumerate, unlike for Get; it simply leaves the vector
    // empty.
    root.Enumerate(children, L"none");
    EXPECT_TRUE(children.empty());

    // Only the first text node is replaced.
    root.SetValue(L"z");
    EXPECT_NE(Text(doc).find("<r>z<k>1</k>b<k>2</k>"), std::string::npos);

    // An element without text gets it after its children.
    XML::Node key = root.Get(L"Key");
    key.Add(L"inner");
    key.SetValue(L"after");
    EXPECT_NE(Text(doc).find("<inner/>after</Key>"), std::string::npos);

    // An element whose text is all CDATA has no value.
    EXPECT_EQ(XML::Doc("<a><![CDATA[x]]></a>").GetRootNode().GetValue(), L"");

    // Add with an existing name adds a second element.
    const XML::Node second = root.Add(L"k");
    root.Enumerate(children, L"k");
    ASSERT_EQ(children.size(), 3u);
    // Handles compare by element and not by content, so this shows that the new k was appended
    // last.
    EXPECT_EQ(children[2], second);
    EXPECT_NE(children[0], second);
    EXPECT_EQ(root.Get(L"k"), children[0]);

    // The first three calls pass an empty name; the last two pass names that could not be written
    // as a tag.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { root.Has(L""); }, [&] { root.Get(L""); }, [&] { root.Add(L""); },
             [&] { root.Add(L"two words"); }, [&] { root.Add(L"<x>"); }}) {
        EXPECT_EQ(Code(ErrorsOf(call)), "Bastra::wrongParam");
    }
    // Text with no element at all is no document.
}

TEST(XMLNode, Attributes)
{
    XML::Doc doc(L"Root", "");
    XML::Node root = doc.GetRootNode();
    EXPECT_FALSE(root.HasAttribute(L"a"));
    std::vector<std::wstring> names{L"stale"};
    root.EnumerateAttributes(names);
    EXPECT_TRUE(names.empty());

    root.AddAttribute(L"b", L"value of b");
    // An empty value still makes the attribute exist, as the next checks show; only a missing one
    // raises an error.
    root.AddAttribute(L"a", L"");
    EXPECT_TRUE(root.HasAttribute(L"a"));
    EXPECT_FALSE(root.HasAttribute(L"A"));
    EXPECT_EQ(root.GetAttributeValue(L"a"), L"");
    root.EnumerateAttributes(names);
    // Enumeration follows the order of insertion, while the saved text just below has the same two
    // attributes sorted by name.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"b", L"a"}));
    EXPECT_EQ(Text(doc), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<Root a=\"\" b=\"value of b\"/>\n");

    const Errors exists = ErrorsOf([&] { root.AddAttribute(L"a", L"x"); });
    EXPECT_EQ(Code(exists), "Bastra::itemAlreadyExists");
    EXPECT_EQ(Data(exists), std::vector<std::wstring>{L"a"});
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { root.SetAttributeValue(L"missing", L"x"); },
             [&] { root.GetAttributeValue(L"missing"); },
             [&] { root.RemoveAttribute(L"missing"); },
             [&] { root.Get(L"nothing").GetName(); }}) {
        const Errors errors = ErrorsOf(call);
        EXPECT_EQ(Code(errors), "Bastra::itemNotFound");
    }
    // The last name would break out of the start tag if it were written as it stands, so it is
    // refused like the empty ones.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { root.HasAttribute(L""); }, [&] { root.AddAttribute(L"", L"x"); },
             [&] { root.RemoveAttribute(L""); }, [&] { root.GetAttributeValue(L""); },
             [&] { root.SetAttributeValue(L"", L"x"); }, [&] { root.AddAttribute(L"a=\"1", L"x"); }}) {
        EXPECT_EQ(Code(ErrorsOf(call)), "Bastra::wrongParam");
    }

    // Removing both attributes brings the element back to the state without any, where lookups
    // take the early way out.
    root.RemoveAttribute(L"b");
    root.RemoveAttribute(L"a");
    EXPECT_FALSE(root.HasAttribute(L"a"));
    EXPECT_EQ(Code(ErrorsOf([&] { root.GetAttributeValue(L"a"); })), "Bastra::itemNotFound");
}

TEST(XMLNode, PrefixedNamesMustBeDeclaredToBeWritten)
{
    XML::Doc doc(L"Root", "");
    XML::Node root = doc.GetRootNode();
    // Add checks only the form of the name, and p:key is well formed, so the missing declaration
    // is noticed when the document is saved.
    root.Add(L"p:key").SetValue(L"v");
    // Written as it stands, the prefix would be unbound and the text unreadable.
    std::string text = "stale";
    EXPECT_FALSE(ErrorsOf([&] { doc.Save(text); }).empty());
    EXPECT_TRUE(text.empty());

    // The declaration goes in as an ordinary attribute. It stands on the root, so it is in scope
    // for the key element below it.
    root.AddAttribute(L"xmlns:p", L"urn:example:p");
    XML::Node reloaded = XML::Doc(Text(doc)).GetRootNode();
    EXPECT_EQ(reloaded.Get(L"p:key").GetValue(), L"v");
    // The prefix belongs to the name that lookups compare, so the local part alone finds nothing.
    EXPECT_FALSE(reloaded.Has(L"key"));
}

TEST(XMLHandles, SharingAndLifetime)
{
    // The only Doc is destroyed when the lambda returns, which leaves the returned node as the
    // sole holder of the document.
    XML::Node kept = [] {
        XML::Doc doc(L"Root", "");
        XML::Node child = doc.GetRootNode().Add(L"Child");
        child.SetValue(L"survives");
        return child;
    }();
    // The node holds its document after the last Doc went.
    EXPECT_EQ(kept.GetValue(), L"survives");
    EXPECT_EQ(kept.GetDoc().GetRootNode().GetName(), L"Root");

    // Copies share one document.
    XML::Doc first(L"Root", "");
    XML::Doc copy = first;
    copy.GetRootNode().Add(L"Seen");
    EXPECT_TRUE(first.GetRootNode().Has(L"Seen"));
    EXPECT_EQ(first.GetRootNode(), copy.GetRootNode());
    // Assigning through this reference is a self-assignment. It must not drop the document's last
    // reference or change the handle.
    const XML::Doc& sameCopy = copy;
    copy = sameCopy;
    EXPECT_TRUE(copy.GetRootNode().Has(L"Seen"));

    // Load replaces one handle's document; other handles and nodes keep the old one.
    const XML::Node oldRoot = first.GetRootNode();
    // The argument is spelt as a narrow string because that overload parses text, while the wide
    // one takes a path.
    copy.Load(std::string("<Other/>"));
    EXPECT_EQ(copy.GetRootNode().GetName(), L"Other");
    EXPECT_EQ(first.GetRootNode().GetName(), L"Root");
    EXPECT_EQ(oldRoot.GetName(), L"Root");
    EXPECT_NE(oldRoot, copy.GetRootNode());

    XML::Node assigned = kept;
    // Moves the handle to another document: the reference on the first one is given up and one on
    // the new one is taken, while kept still holds its own.
    assigned = oldRoot;
    const XML::Node& sameNode = assigned;
    assigned = sameNode;
    EXPECT_EQ(assigned, oldRoot);
    EXPECT_TRUE(assigned.Has(L"Seen"));
}

TEST(XMLHandles, ConstructionChecks)
{
    XML::PocoAutoPtr<Poco::XML::Document> none;
    EXPECT_EQ(Code(ErrorsOf([&] { XML::Doc{none}; })), "Bastra::wrongParam");
    // Using an empty pointer raises an error list instead of dereferencing null; the const
    // overload is checked separately below.
    EXPECT_EQ(Code(ErrorsOf([&] { (void)none->documentElement(); })), "Bastra::inconsistency");
    const XML::PocoAutoPtr<Poco::XML::Document>& constNone = none;
    EXPECT_EQ(Code(ErrorsOf([&] { (void)constNone->documentElement(); })), "Bastra::inconsistency");

    // Two DOM documents, the first with one element.
    XML::PocoAutoPtr<Poco::XML::Document> first(new Poco::XML::Document);
    // createElement hands its reference to this pointer, and appendChild takes another for the
    // tree, so both releases at the end of the test are balanced.
    XML::PocoAutoPtr<Poco::XML::Element> element(first->createElement("e"));
    first->appendChild(element.Get());
    // Stays empty throughout. It serves as the wrong owner for the element in the table and, in
    // the last check, as a document without a root.
    XML::PocoAutoPtr<Poco::XML::Document> second(new Poco::XML::Document);

    EXPECT_EQ(XML::Node(first, element.Get()).GetName(), L"e");
    EXPECT_EQ(XML::Doc(first).GetRootNode(), XML::Node(first, element.Get()));

    // Data items: the document is missing; the element is missing (or not one
    // of that document's elements).
    const struct
    {
        // The document column holds counted references, while the node column is a bare pointer
        // that relies on first and element staying in scope.
        XML::PocoAutoPtr<Poco::XML::Document> document;
        Poco::XML::Node* node;
        std::vector<std::wstring> data;
    } cases[] = {
        {none, nullptr, {L"1", L"1"}},
        {none, element.Get(), {L"1", L"0"}},
        {first, nullptr, {L"0", L"1"}},
        {second, element.Get(), {L"0", L"1"}},
        {first, first.Get(), {L"0", L"1"}},
    };
    for (const auto& c : cases) {
        const Errors errors = ErrorsOf([&] { XML::Node(c.document, c.node); });
        EXPECT_EQ(Code(errors), "Bastra::wrongParam");
        EXPECT_EQ(Data(errors), c.data);
    }

    // A document without an element has no root.
    EXPECT_EQ(Code(ErrorsOf([&] { XML::Doc{second}.GetRootNode(); })), "Bastra::wrongFormat");
}
