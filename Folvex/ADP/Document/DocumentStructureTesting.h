// Shared pieces of the tests of the document structure classes: keys in
// order, references as text, a typed document over a file it may write, and
// a Ghostscript file whose catalog, information and viewer preferences were
// set through pdfmark.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/LibraryName.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/COS/Store/ReferredIdsTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

// "N G R".
inline std::string Ref(const COS::ObjectPtr& reference)
{
    return std::to_string(reference->objID.number) + " " + std::to_string(reference->objID.generation) + " R";
}

inline std::unique_ptr<Document> OpenWritable(const std::string& path)
{
    return std::unique_ptr<Document>(new Document(boost::make_shared<IO::File>(COS::Testing::Wide(path), false, false),
                                                  COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr));
}

class DocumentStructureTest : public TypedTest
{
protected:
    // The dictionary the object writes, and the same once more after
    // parsing that: keys and values as expected, in the expected order.
    template <class X>
    void ExpectWritten(const X& object, const std::string& expected)
    {
        const COS::ObjectPtr written = object.SaveSerialize();
        const COS::ObjectPtr wanted = Parse(expected);
        EXPECT_TRUE(written->IsEqual(*wanted)) << expected;
        EXPECT_EQ(Keys(*written), Keys(*wanted));
        EXPECT_TRUE(X(*document, written).SaveSerialize()->IsEqual(*written));
    }

    // Three pages from Ghostscript whose information (a custom key and a
    // UTF-16 subject among the entries), page mode, open action, page
    // layout, language, an unknown catalog key and indirect viewer
    // preferences (one unknown key among them) come from pdfmark, with more
    // marks as given; empty when gs is missing or fails.
    std::string MakeMarkedFile(const std::string& name, const std::string& marks = std::string())
    {
        if (!COS::Testing::HaveTool("gs"))
            return std::string();
        const std::string ps = Path(name + ".ps");
        WriteBytes(ps, "%!PS\n"
                       "[ /Title (Quarterly Report) /Author (Ann Writer) /Subject (\\376\\377\\000F\\000i\\000g\\000\\374)"
                       " /Keywords (alpha, beta) /Creator (Test Maker) /Company (Example Ltd)"
                       " /CreationDate (D:20240102030405+01'00') /DOCINFO pdfmark\n"
                       "[ /PageMode /UseOutlines /Page 2 /View [/XYZ 0 700 1] /DOCVIEW pdfmark\n"
                       "[ /_objdef {prefs} /type /dict /OBJ pdfmark\n"
                       "[ {prefs} << /HideToolbar true /Direction /R2L /PrintScaling /None /NumCopies 3"
                       " /VorixUnknown (kept) >> /PUT pdfmark\n"
                       "[ {Catalog} << /ViewerPreferences {prefs} /PageLayout /TwoColumnLeft"
                       " /VorixCatalogExtra [1 (x)] /Lang (en-GB) >> /PUT pdfmark\n" +
                           marks +
                           "/Helvetica findfont 24 scalefont setfont\n"
                       "1 1 3 { /n exch def 72 700 moveto (Page ) show n 3 string cvs show showpage } for\n");
        const std::string pdf = Path(name);
        if (!COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf + "' '" + ps +
                                      "' >/dev/null 2>&1"))
            return std::string();
        return pdf;
    }

    // What qpdf reads from the written file is what the source holds: every
    // object that is no stream equal (the catalog with the /Version of the
    // document and the information dictionary with the /Producer that the
    // store writes into them), every stream's data equal. The document's
    // version is 1.7.
    // expected, when given, turns each source object into what the written
    // file holds instead (a class's writer may leave out an entry that only
    // spells out its default).
    void ExpectSameAsSource(const std::string& source, const std::string& written,
                            const std::function<void(COS::Object&)>& expected = nullptr)
    {
        const COS::Document::Ptr before = Open(source);
        const std::map<COS::ObjID, COS::Testing::Json> after = COS::Testing::QpdfObjects(written);
        const std::set<COS::ObjID> referred = COS::Testing::ReferredIds(after);
        std::vector<COS::ObjID> ids;
        before->GetExistingIndirectObjects(ids, 0, 0);
        ASSERT_FALSE(ids.empty());
        for (const COS::ObjID& id : ids) {
            SCOPED_TRACE(id.number);
            // A rewrite writes only what the document reaches.
            if (after.count(id) == 0) {
                EXPECT_EQ(referred.count(id), 0u) << "gone, but referred to";
                continue;
            }
            COS::ObjectPtr object = before->ReadIndirectObject(id);
            if (object->kind == COS::Object::Type::Stream) {
                const std::string show = "qpdf --show-object=" + std::to_string(id.number) + " --filtered-stream-data '";
                EXPECT_EQ(COS::Testing::CommandOutput(show + written + "'"),
                          COS::Testing::CommandOutput(show + source + "'"));
                continue;
            }
            if (id == before->GetCatalogObjID()) {
                object->dictItems.Set("Version", boost::make_shared<COS::Object>(std::string("1.7"), true));
                // A number tree node writes its /Nums inline, also when
                // the file gave the array by reference, and a page label
                // always carries its /Type.
                const COS::ObjectPtr labels = object->dictItems.Get("PageLabels");
                if (labels && labels->kind == COS::Object::Type::Dictionary) {
                    COS::ObjectPtr nums = labels->dictItems.Get("Nums");
                    if (nums && nums->kind == COS::Object::Type::Reference) {
                        nums = before->ReadIndirectObject(nums->objID);
                        labels->dictItems.Set("Nums", nums);
                    }
                    for (std::size_t i = 1; nums && i < nums->arrayItems.Size(); i += 2) {
                        const COS::ObjectPtr label = nums->arrayItems[i];
                        if (label && label->kind == COS::Object::Type::Dictionary && !label->dictItems.Get("Type"))
                            label->dictItems.Set("Type", boost::make_shared<COS::Object>(std::string("PageLabel"), true));
                    }
                }
            }
            if (expected)
                expected(*object);
            if (id == before->GetDocInfoObjID())
                object->dictItems.Set("Producer", boost::make_shared<COS::Object>(GetLibraryNameVersionString(), false));
            EXPECT_EQ(COS::Testing::Compare(*object, after.at(id), std::to_string(id.number)), "");
        }
    }

    // Saves the changed document: an update of its own file, or with
    // rewrite a whole new file at target.
    static void SaveChanged(Document& document, bool rewrite, const std::string& target)
    {
        // Images stay losslessly compressed, so that the data compare.
        COS::Document& cos = *document.GetCOSDocument();
        COS::Compression compression = cos.GetCompression();
        compression.imageCompr = COS::Compression::IMAGE_COMPR_LOSSLESS;
        compression.bilevelImageCompr = static_cast<COS::Compression::CMBilevelImageCompr>(-1);
        cos.SetCompression(compression);
        if (rewrite) {
            document.Rebuild();
            document.SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(target), true, false), nullptr);
        } else {
            document.Save(nullptr);
        }
    }

    // The saved target against its source: an update keeps the source's
    // bytes in front; qpdf finds it clean and reads what the source holds.
    void ExpectWrittenBack(const std::string& source, const std::string& target, bool rewrite,
                           const std::function<void(COS::Object&)>& expected = nullptr)
    {
        if (!rewrite)
            EXPECT_EQ(ReadBytes(target).compare(0, ReadBytes(source).size(), ReadBytes(source)), 0);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(target, &check)) << check;
        ExpectSameAsSource(source, target, expected);
    }

    // pdfinfo's lines (with the options given) but for those that name the
    // file's size or begin with one of the given prefixes.
    static std::vector<std::string> InfoLines(const std::string& path, const std::string& options,
                                              const std::vector<std::string>& skipped = {})
    {
        const std::string text = COS::Testing::CommandOutput("pdfinfo " + options + " '" + path + "' 2>/dev/null");
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            bool skip = line.compare(0, 10, "File size:") == 0;
            for (const std::string& prefix : skipped)
                skip = skip || line.compare(0, prefix.size(), prefix) == 0;
            if (!skip)
                lines.push_back(line);
        }
        return lines;
    }
};

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
