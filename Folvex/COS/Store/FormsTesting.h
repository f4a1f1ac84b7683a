// Shared pieces of the FDF store tests: stores over bytes the test keeps, a
// small form written through the store, FDF files built by hand, and
// qpdf's view of an FDF file.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/COS/Store/Forms.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Testing {

// The header hand-built FDF files start with (PdfBuilder's argument).
const char c_FdfHeader[] = "%FDF-1.2\n";

// An FDF file made of objects, a table and a trailer. In the table text
// {N} stands for the ten-digit offset of (the last copy of) object N and
// {xref} for the table's own offset; the "startxref" line names that
// offset unless startxref is given, and is left out when it is empty.
struct FdfFile
{
    std::vector<std::pair<ObjNo, std::string>> objects;
    std::string table = "xref\n0 3\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 n \n";
    std::string trailer = "trailer\n<< /Size 3 /Root 1 0 R >>\n";
    const char* startxref = nullptr;

    std::string Bytes() const
    {
        std::string bytes = c_FdfHeader;
        std::map<std::string, std::string> offsets;
        auto tenDigits = [](std::size_t value) {
            char text[16];
            std::snprintf(text, sizeof text, "%010zu", value);
            return std::string(text);
        };
        for (const auto& object : objects) {
            offsets["{" + std::to_string(object.first) + "}"] = tenDigits(bytes.size());
            bytes += std::to_string(object.first) + " 0 obj\n" + object.second + "\nendobj\n";
        }
        const std::size_t xref = bytes.size();
        offsets["{xref}"] = tenDigits(xref);
        std::string text = table;
        for (const auto& offset : offsets)
            for (std::size_t at; (at = text.find(offset.first)) != std::string::npos;)
                text.replace(at, offset.first.size(), offset.second);
        bytes += text + trailer;
        if (!startxref)
            bytes += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
        else if (*startxref)
            bytes += std::string("startxref\n") + startxref + "\n%%EOF\n";
        return bytes;
    }
};

// Opens the bytes, which the caller keeps, as an FDF.
inline Forms::Ptr OpenForms(const std::string& bytes, bool strict = false)
{
    return boost::make_shared<Forms>(boost::make_shared<IO::ConstStringBuffer>(bytes), strict, nullptr);
}

// A new FDF over a string the caller keeps.
inline Forms::Ptr NewForms(std::string& bytes, bool xrefTable, ObjID catalog = ObjID())
{
    Forms::Format format;
    format.xrefTable = xrefTable;
    return boost::make_shared<Forms>(boost::make_shared<IO::StringBuffer>(bytes), false, format, Compression(),
                                     catalog);
}

inline ObjectPtr Text(const std::string& text)
{
    return boost::make_shared<Object>(text, false);
}

inline ObjectPtr RefArray(const std::vector<ObjID>& ids)
{
    ObjectPtr array = boost::make_shared<Object>();
    array->MakeArray();
    for (const ObjID& id : ids)
        array->arrayItems.PushBack(Ref(id));
    return array;
}

// What WriteSampleForm wrote, by id.
struct SampleForm
{
    std::vector<std::pair<ObjID, Object>> objects;
};

// Writes a catalog with two fields, one of them with a kid, and a
// Flate-encoded stream the second field refers to; the catalog is written
// last. Returns every object as written (the catalog without "Version").
inline SampleForm WriteSampleForm(Forms& forms)
{
    SampleForm sample;
    const ObjID name = forms.CreateIndirectObject();
    const ObjID address = forms.CreateIndirectObject();
    const ObjID street = forms.CreateIndirectObject();
    const ObjID appearance = forms.CreateIndirectObject();
    Object stream;
    stream.MakeStream("q 0 0 1 rg 0 0 100 20 re f Q\n");
    stream.dictItems.Set("Type", Name("XObject"));
    stream.dictItems.Set("Subtype", Name("Form"));
    stream.dictItems.Set("BBox", IntArray({0, 0, 100, 20}));
    forms.EncodeIndirectObject(stream, nullptr);
    stream.dictItems.Set("Length", Int(static_cast<long long>(stream.valueText.size())));
    sample.objects.emplace_back(name, Dict({{"T", Text("name")}, {"V", Text("J\xE9r\xF4me (\\x)")}}));
    sample.objects.emplace_back(street, Dict({{"T", Text("street")}, {"V", Text("Rue 5")}, {"Parent", Ref(address)}}));
    sample.objects.emplace_back(address, Dict({{"T", Text("address")},
                                               {"Kids", RefArray({street})},
                                               {"AP", boost::make_shared<Object>(Dict({{"N", Ref(appearance)}}))}}));
    sample.objects.emplace_back(appearance, stream);
    Object fdf = Dict({{"Fields", RefArray({name, address})}, {"F", Text("form.pdf")}});
    sample.objects.emplace_back(forms.GetCatalogObjID(), Dict({{"FDF", boost::make_shared<Object>(fdf)}}));
    for (const auto& object : sample.objects)
        forms.WriteIndirectObject(object.first, object.second);
    return sample;
}

// The catalog as the store writes it: with "Version" /1.2.
inline Object WithVersion(const Object& catalog)
{
    Object copy(catalog);
    copy.dictItems.Set("Version", Name("1.2"));
    return copy;
}

// Every object of the sample reads back equal; the catalog with its version.
inline void ExpectSampleReadsBack(const Forms& forms, const SampleForm& sample)
{
    std::vector<ObjID> ids;
    forms.GetExistingIndirectObjects(ids, 0, 0);
    EXPECT_EQ(ids.size(), sample.objects.size());
    for (const auto& object : sample.objects) {
        const Bastra::Errors errors = Bastra::CaughtErrors([&] {
            const ObjectPtr read = forms.ReadIndirectObject(object.first);
            const Object expected =
                object.first == forms.GetCatalogObjID() ? WithVersion(object.second) : object.second;
            EXPECT_TRUE(read->IsEqual(expected)) << "object " << object.first.number;
        });
        EXPECT_TRUE(errors.empty()) << "object " << object.first.number << ": " << LastCode(errors);
    }
}

// qpdf's check of an FDF file: it must parse the file through its table
// without any repair. qpdf knows only PDF, so it misses the PDF header and
// finds no page tree in the catalog; those warnings, and no others, are
// expected.
inline bool QpdfParsesFdf(const std::string& path, std::string* output)
{
    *output = CommandOutput("qpdf --check '" + path + "' 2>&1; echo \"exit=$?\"");
    if (output->find("exit=0") == std::string::npos && output->find("exit=3") == std::string::npos)
        return false;
    std::size_t at = 0;
    while ((at = output->find("WARNING", at)) != std::string::npos) {
        const std::size_t end = output->find('\n', at);
        const std::string line = output->substr(at, end - at);
        if (line.find("can't find PDF header") == std::string::npos && line.find("key /Pages") == std::string::npos)
            return false;
        at = end;
    }
    return true;
}

} // namespace Testing
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
