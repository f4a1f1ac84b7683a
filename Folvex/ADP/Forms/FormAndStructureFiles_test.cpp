// Whole files with a form (text, check box, radio buttons, choice, push
// button and signature fields), with optional content and a tagged
// structure tree, and with sound and a screen playing a rendition. Each is
// read from its catalog into the typed classes, every object reached is
// marked as changed and the document is saved, as an update and as a new
// file; every object is also written back through the class it names. The
// outside tools must then see what they saw before. A file signed by this
// library keeps a valid signature when an unrelated change is saved as an
// update.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Actions/Dictionary_AdditionalActions.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/ADP/Forms/FieldTree.h"
#include "Folvex/ADP/Media/Dictionary_MediaClip.h"
#include "Folvex/ADP/Media/Dictionary_Rendition.h"
#include "Folvex/ADP/Media/Stream_Sound.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Configuration.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/Structure/Dictionary_StructureReferences.h"
#include "Folvex/ADP/Structure/Dictionary_StructureTree.h"
#include "Folvex/ADP/TypedSignatureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;
using COS::Testing::RunCommand;
using Testing::ClassRewrite;
using Testing::ThroughClass;
typedef Dictionary_InteractiveForm_Field::FT FT;
typedef Dictionary_Annotation::Subtype Subtype;

// Loads the object a handle names, whatever its class, and marks it to be
// written from that class.
template <class Handle>
void Touch(const Handle& handle)
{
    if (!handle.IsEmpty())
        handle.PrepareChange();
}

// What one pass over a document read.
struct Found
{
    std::map<FT, std::size_t> fields; // fields and widgets of a given type, by type
    std::size_t widgets = 0;
    std::map<Subtype, std::size_t> annotations;
    std::size_t actions = 0;
    std::size_t renditionActions = 0;
    std::size_t elements = 0;
    std::size_t markedContentIds = 0;
    std::size_t markedContentReferences = 0;
    std::size_t objectReferences = 0;
    std::size_t groups = 0;
    std::size_t configurations = 0;
};

void TouchActions(const Dictionary_ActionPtr& action, Found& found)
{
    if (action.IsEmpty())
        return;
    for (const Dictionary_ActionPtr& each : Dictionary_Action::Chain(action)) {
        each.PrepareChange();
        EXPECT_FALSE(each->unknownKind);
        ++found.actions;
        if (each->s == Dictionary_Action::S::Rendition) {
            ++found.renditionActions;
            Touch(each->rendition.r);
            Touch(each->rendition.an);
        }
    }
}

void TouchTriggers(const Dictionary_AdditionalActionsPtr& triggers, Found& found)
{
    if (triggers.IsEmpty())
        return;
    triggers.PrepareChange();
    for (const Dictionary_ActionPtr& action : triggers->Actions())
        TouchActions(action, found);
}

void TouchForm(const Dictionary_InteractiveFormPtr& form, Found& found, bool change)
{
    if (form.IsEmpty())
        return;
    if (change)
        form.PrepareChange();
    FieldTree::ForEachField(form->fields, [&](const Dictionary_InteractiveForm_FieldPtr& handle,
                                              const Dictionary_InteractiveForm_Field& field) {
        if (field.IsWidget())
            ++found.widgets;
        if (field.fieldType != FT::None)
            ++found.fields[field.fieldType];
        if (!change)
            return true;
        handle.PrepareChange();
        Touch(field.valueSignature);
        Touch(field.defaultValueSignature);
        Touch(field.lock);
        Touch(field.seedValue);
        Touch(field.appearance);
        Touch(field.appearanceCharacteristics);
        Touch(field.ocGroup);
        Touch(field.ocMembership);
        TouchActions(field.action, found);
        TouchTriggers(field.additionalActions, found);
        return true;
    });
}

void TouchAnnotation(const Dictionary_AnnotationPtr& annotation, Found& found)
{
    annotation.PrepareChange();
    ++found.annotations[annotation->subtype];
    Touch(annotation->ocGroup);
    Touch(annotation->ocMembership);
    Touch(annotation->ap);
    Touch(annotation->sound.sound);
    Touch(annotation->movieMovie);
    Touch(annotation->movieAActivation);
    Touch(annotation->screenMK);
    TouchActions(annotation->screenA, found);
    TouchTriggers(annotation->screenAA, found);
    if (annotation->subtype == Subtype::Link)
        TouchActions(annotation->link.a, found);
}

void TouchStructure(const Dictionary_StructureTreeRootPtr& root, Found& found)
{
    if (root.IsEmpty())
        return;
    root.PrepareChange();
    Touch(root->Kids);
    Touch(root->ClassMap);
    root->ForEachElement([&](const Dictionary_StructureElementPtr& element, std::size_t) {
        element.PrepareChange();
        ++found.elements;
        found.markedContentIds += element->kidMarkedContentId.IsEmpty() ? 0 : 1;
        found.markedContentReferences += element->kidMarkedContent.IsEmpty() ? 0 : 1;
        found.objectReferences += element->kidObject.IsEmpty() ? 0 : 1;
        Touch(element->kidMarkedContent);
        Touch(element->kidObject);
        if (element->kids.IsEmpty())
            return true;
        element->kids.PrepareChange();
        for (const StructureKid& kid : *element->kids) {
            found.markedContentIds += kid.markedContentId.IsEmpty() ? 0 : 1;
            found.markedContentReferences += kid.markedContent.IsEmpty() ? 0 : 1;
            found.objectReferences += kid.object.IsEmpty() ? 0 : 1;
            Touch(kid.markedContent);
            Touch(kid.object);
        }
        return true;
    });
}

void TouchOptionalContent(const Dictionary_OC_PropertiesPtr& properties, Found& found)
{
    if (properties.IsEmpty())
        return;
    properties.PrepareChange();
    if (!properties->OCGs.IsEmpty()) {
        properties->OCGs.PrepareChange();
        for (const Dictionary_OC_GroupPtr& group : *properties->OCGs) {
            Touch(group);
            found.groups += group.IsEmpty() ? 0 : 1;
        }
    }
    if (!properties->D.IsEmpty()) {
        properties->D.PrepareChange();
        ++found.configurations;
    }
    if (!properties->Configs.IsEmpty())
        for (const Dictionary_OC_ConfigurationPtr& configuration : *properties->Configs) {
            Touch(configuration);
            found.configurations += configuration.IsEmpty() ? 0 : 1;
        }
}

// Reads the document from its catalog into the classes; with change, marks
// every object reached as changed.
Found ReadEverything(Document& document, bool change = true)
{
    Found found;
    const Dictionary_CatalogPtr catalog(document.catalog);
    if (change)
        catalog.PrepareChange();
    TouchForm(catalog->acroForm, found, change);
    if (!change)
        return found;
    TouchTriggers(catalog->additionalActions, found);
    TouchStructure(catalog->structTreeRoot, found);
    Touch(catalog->markInfo);
    TouchOptionalContent(catalog->ocProperties, found);
    ForEachPage(catalog->pages, [&](const Dictionary_PagePtr& page, const InheritedPageAttributes&) {
        page.PrepareChange();
        TouchTriggers(page->additionalActions, found);
        if (page->annotations.IsEmpty())
            return true;
        page->annotations.PrepareChange();
        for (const auto& item : *page->annotations) {
            Touch(item.first);
            if (!item.second.IsEmpty())
                TouchAnnotation(item.second, found);
        }
        return true;
    });
    return found;
}

// The class an object of the file names by its entries; null for none of
// the classes these files exercise.
ClassRewrite ClassOf(const COS::Object& object)
{
    if (object.kind != COS::Object::Type::Dictionary && object.kind != COS::Object::Type::Stream)
        return nullptr;
    const COS::ConstObjectPtr type = object.dictItems.Get("Type");
    const COS::ConstObjectPtr subtype = object.dictItems.Get("Subtype");
    const std::string typeName = type && type->kind == COS::Object::Type::Name ? type->valueText : std::string();
    const bool widget = subtype && subtype->kind == COS::Object::Type::Name && subtype->valueText == "Widget";
    if (object.kind == COS::Object::Type::Stream)
        return typeName == "Sound" ? ThroughClass<Stream_Sound>() : nullptr;
    if (object.dictItems.Get("FT") || widget || (typeName.empty() && object.dictItems.Get("T") &&
                                                 (object.dictItems.Get("Kids") || object.dictItems.Get("Parent"))))
        return ThroughClass<Dictionary_InteractiveForm_Field>();
    static const std::map<std::string, ClassRewrite> byType = {
        {"Annot", ThroughClass<Dictionary_Annotation>()},
        {"Action", ThroughClass<Dictionary_Action>()},
        {"Sig", ThroughClass<Dictionary_Signature>()},
        {"StructTreeRoot", ThroughClass<Dictionary_StructureTreeRoot>()},
        {"StructElem", ThroughClass<Dictionary_StructureElement>()},
        {"MCR", ThroughClass<Dictionary_MarkedContentReference>()},
        {"OBJR", ThroughClass<Dictionary_ObjectReference>()},
        {"OCG", ThroughClass<Dictionary_OC_Group>()},
        {"OCMD", ThroughClass<Dictionary_OC_Membership>()},
        {"Rendition", ThroughClass<Dictionary_Rendition>()},
        {"MediaClip", ThroughClass<Dictionary_MediaClip>()},
    };
    const auto found = byType.find(typeName);
    return found == byType.end() ? nullptr : found->second;
}

// A file written by hand and normalised by qpdf; "" when qpdf fails.
std::string Normalised(const std::string& built, const std::string& path)
{
    return RunCommand("qpdf --object-streams=disable '" + built + "' '" + path + "' >/dev/null 2>&1") ? path
                                                                                                     : std::string();
}

// An appearance stream: a filled rectangle of the size and colour.
std::string Appearance(const std::string& colour)
{
    const std::string content = colour + " rg 0 0 100 20 re f";
    return "<< /Type /XObject /Subtype /Form /BBox [0 0 100 20] /Length " + std::to_string(content.size()) +
           " >>\nstream\n" + content + "\nendstream";
}

std::string Content(const std::string& content)
{
    return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

// One page with a text field, a check box, a radio button group of two
// widgets under a parent field, a combo box, a push button with an action and
// an unsigned signature field with a lock and seed values, under a parent
// field without a type. Its XML form packets hold a pair whose second is
// no stream and a name without its stream, which no reader takes as a
// packet and which are saved as they are.
std::string BuildForm()
{
    PdfBuilder pdf("%PDF-1.7\n");
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R 12 0 R 14 0 R 15 0 R 18 0 R]"
               " /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 30 0 R >> >> /SigFlags 1"
               " /XFA [(config) 5 (template) 24 0 R (datasets)] >> >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R"
               " /Annots [10 0 R 11 0 R 13 0 R 17 0 R 14 0 R 15 0 R 16 0 R] >>");
    pdf.Add(4, Content("0 0 0 RG 10 10 280 280 re S"));
    pdf.Add(10, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /TU (Your name) /V (Ann) /DV (none)"
                " /MaxLen 20 /Q 1 /DA (/Helv 10 Tf 0 g) /Rect [20 250 120 270] /F 4 /P 3 0 R"
                " /AP << /N 20 0 R >> /MK << /BC [0 0 0] >> >>");
    pdf.Add(11, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Yes /AS /Yes /Rect [20 220 40 240]"
                " /F 4 /P 3 0 R /AP << /N << /Yes 21 0 R /Off 22 0 R >> >> /MK << /CA (4) >> >>");
    pdf.Add(12, "<< /FT /Btn /Ff 49152 /T (size) /V /Large /Kids [13 0 R 17 0 R] >>");
    pdf.Add(13, "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /AS /Off /Rect [20 190 40 210] /F 4 /P 3 0 R"
                " /AP << /N << /Small 21 0 R /Off 22 0 R >> >> >>");
    pdf.Add(17, "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /AS /Large /Rect [50 190 70 210] /F 4 /P 3 0 R"
                " /AP << /N << /Large 21 0 R /Off 22 0 R >> >> >>");
    pdf.Add(14, "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (colour) /Opt [(Red) [(g) (Green)]]"
                " /V (Red) /I [0] /TI 0 /DA (/Helv 10 Tf 0 g) /Rect [20 160 120 180] /F 4 /P 3 0 R"
                " /AP << /N 20 0 R >> >>");
    pdf.Add(15, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /Rect [20 130 120 150] /F 4"
                " /P 3 0 R /H /P /AP << /N 23 0 R >> /MK << /CA (Go) /BG [0.8 0.8 0.8] >>"
                " /A << /S /Named /N /NextPage >> /AA << /E << /S /URI /URI (https://example.org/) >> >> >>");
    pdf.Add(18, "<< /T (approval) /Kids [16 0 R] /TU (Approval) >>");
    pdf.Add(16, "<< /Type /Annot /Subtype /Widget /FT /Sig /Parent 18 0 R /T (sign) /Rect [0 0 0 0] /F 132"
                " /P 3 0 R /Lock << /Type /SigFieldLock /Action /Include /Fields (name) >>"
                " /SV << /Type /SV /Reasons [(I agree)] /Ff 8 >> >>");
    pdf.Add(20, Appearance("0.9 0.9 1"));
    pdf.Add(21, Appearance("0 0 0"));
    pdf.Add(22, Appearance("1 1 1"));
    pdf.Add(23, Appearance("0.8 0.8 0.8"));
    pdf.Add(24, Content("<template xmlns=\"http://www.xfa.org/schema/xfa-template/2.8/\"/>"));
    pdf.Add(30, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    pdf.StartXRef(pdf.Table("/Size 31 /Root 1 0 R"));
    return pdf.bytes;
}

// One page whose content draws under two groups and a membership and is
// marked for a structure tree of nested elements whose kids are of every
// form: marked-content ids alone and in arrays, a marked-content reference,
// an object reference to a link annotation under a group; a parent tree, a
// role map and a class map.
std::string BuildTagged()
{
    const std::string content = "/OC /L1 BDC /P <</MCID 0>> BDC 0 0 1 rg 10 10 50 50 re f EMC EMC "
                                "/Span <</MCID 1>> BDC 1 0 0 rg 100 10 50 50 re f EMC "
                                "/OC /M1 BDC /Figure <</MCID 2>> BDC 0 1 0 rg 10 100 50 50 re f EMC EMC "
                                "/OC /L2 BDC 0 0 0 rg 100 100 50 50 re f EMC";
    PdfBuilder pdf("%PDF-1.7\n");
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties 10 0 R /StructTreeRoot 20 0 R"
               " /MarkInfo << /Marked true >> /Lang (en) >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /StructParents 0"
               " /Annots [40 0 R] /Resources << /Properties << /L1 11 0 R /L2 12 0 R /M1 13 0 R >> >> >>");
    pdf.Add(4, Content(content));
    pdf.Add(10, "<< /OCGs [11 0 R 12 0 R] /D << /Name (Default) /BaseState /ON /OFF [12 0 R]"
                " /Order [11 0 R [(More) 12 0 R]] /RBGroups [[11 0 R 12 0 R]] /AS [<< /Event /View"
                " /OCGs [11 0 R] /Category [/Zoom] >>] >> /Configs [14 0 R] >>");
    pdf.Add(11, "<< /Type /OCG /Name (Blue) /Intent /View /Usage << /Zoom << /min 0 /max 8 >> >> >>");
    pdf.Add(12, "<< /Type /OCG /Name (Hidden) >>");
    pdf.Add(13, "<< /Type /OCMD /OCGs [11 0 R 12 0 R] /P /AnyOn >>");
    pdf.Add(14, "<< /Name (All on) /ON [11 0 R 12 0 R] /ListMode /VisiblePages >>");
    pdf.Add(20, "<< /Type /StructTreeRoot /K [21 0 R] /ParentTree 26 0 R /ParentTreeNextKey 2"
                " /RoleMap << /Heading /H1 /Box /Div >> /ClassMap << /bold << /O /Layout /Color [1 0 0] >> >> >>");
    pdf.Add(21, "<< /Type /StructElem /S /Document /P 20 0 R /K [22 0 R 23 0 R 24 0 R] /Lang (en) >>");
    pdf.Add(22, "<< /Type /StructElem /S /Heading /P 21 0 R /Pg 3 0 R /K 0 /C /bold /T (Title) >>");
    pdf.Add(23, "<< /Type /StructElem /S /Box /P 21 0 R /K [27 0 R] /A << /O /Layout /Placement /Block >> >>");
    pdf.Add(27, "<< /Type /StructElem /S /Figure /P 23 0 R /Pg 3 0 R /Alt (Shapes)"
                " /K [1 << /Type /MCR /Pg 3 0 R /MCID 2 >>] >>");
    pdf.Add(24, "<< /Type /StructElem /S /Link /P 21 0 R /K << /Type /OBJR /Obj 40 0 R /Pg 3 0 R >> >>");
    pdf.Add(26, "<< /Nums [0 [22 0 R 27 0 R 27 0 R] 1 24 0 R] >>");
    pdf.Add(40, "<< /Type /Annot /Subtype /Link /Rect [100 100 150 150] /Border [0 0 0] /StructParent 1"
                " /OC 11 0 R /A << /S /URI /URI (https://example.org/) >> >>");
    pdf.StartXRef(pdf.Table("/Size 41 /Root 1 0 R"));
    return pdf.bytes;
}

// One page with a sound annotation and its sound, a screen annotation whose
// rendition action plays a media rendition of an embedded clip, and a movie.
std::string BuildMedia()
{
    std::string samples;
    for (int i = 0; i < 64; ++i)
        samples += static_cast<char>(128 + (i % 8 < 4 ? 60 : -60));
    PdfBuilder pdf("%PDF-1.7\n");
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R"
               " /Annots [50 0 R 51 0 R 57 0 R] >>");
    pdf.Add(4, Content("0 0 1 rg 10 10 30 30 re f"));
    pdf.Add(50, "<< /Type /Annot /Subtype /Sound /Rect [10 150 30 170] /Name /Speaker /Contents (Beep)"
                " /Sound 52 0 R /C [1 0 0] >>");
    pdf.Add(52, "<< /Type /Sound /R 8000 /C 1 /B 8 /E /Raw /Length " + std::to_string(samples.size()) +
                    " >>\nstream\n" + samples + "\nendstream");
    pdf.Add(51, "<< /Type /Annot /Subtype /Screen /Rect [50 50 150 130] /T (Clip) /P 3 0 R /A 53 0 R"
                " /MK << /BG [0 0 1] >> /AP << /N 58 0 R >> >>");
    pdf.Add(53, "<< /Type /Action /S /Rendition /OP 0 /AN 51 0 R /R 54 0 R >>");
    pdf.Add(54, "<< /Type /Rendition /S /MR /N (Clip) /C 55 0 R /P << /Type /MediaPlayParams"
                " /BE << /V 50 /C true >> >> /SP << /Type /MediaScreenParams /BE << /W 3 >> >> >>");
    pdf.Add(55, "<< /Type /MediaClip /S /MCD /N (clip) /CT (audio/x-wav) /D << /Type /Filespec /F (clip.wav)"
                " /UF (clip.wav) /EF << /F 56 0 R >> >> /P << /Type /MediaPermissions /TF (TEMPALWAYS) >> >>");
    pdf.Add(56, "<< /Type /EmbeddedFile /Subtype /audio#2Fx-wav /Length " + std::to_string(samples.size()) +
                    " >>\nstream\n" + samples + "\nendstream");
    pdf.Add(57, "<< /Type /Annot /Subtype /Movie /Rect [160 160 190 190] /T (Film)"
                " /Movie << /F (clip.mov) /Aspect [160 120] >> /A << /ShowControls true /Mode /Repeat >> >>");
    pdf.Add(58, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 80] /Length 25 >>\nstream\n"
                "0 0 1 rg 0 0 100 80 re f\nendstream");
    pdf.StartXRef(pdf.Table("/Size 59 /Root 1 0 R"));
    return pdf.bytes;
}

// An object written from its class adds what its own rule always writes: a
// widget's highlighting mode and the rotation of appearance
// characteristics. Defaults the file spells out are written back.
void AsWrittenFromClasses(COS::Object& object)
{
    const COS::ObjectPtr characteristics = object.dictItems.Get("MK");
    if (characteristics && characteristics->kind == COS::Object::Type::Dictionary &&
        !characteristics->dictItems.Get("R"))
        characteristics->dictItems.Set("R", boost::make_shared<COS::Object>(0LL));
    const COS::ObjectPtr subtype = object.dictItems.Get("Subtype");
    if (object.kind == COS::Object::Type::Dictionary && subtype && subtype->valueText == "Widget" &&
        !object.dictItems.Get("H"))
        object.dictItems.Set("H", boost::make_shared<COS::Object>("I", true));
}

class FormAndStructureFilesTest : public Testing::DocumentStructureTest
{
protected:
    // Every object the file holds of a class these files exercise, written
    // back through it: qpdf reads each as before, but for the entries
    // named in defaults that only spell out what a class leaves out or
    // always writes.
    void ExpectEachWrittenThroughItsClass(const std::string& source, std::size_t expected,
                                          const std::set<std::string>& defaults)
    {
        const std::string target = Path("classes.pdf");
        WriteBytes(target, ReadBytes(source));
        std::vector<COS::ObjID> rewritten;
        {
            std::unique_ptr<Document> typed = Testing::OpenWritable(target);
            COS::Document& cos = *typed->GetCOSDocument();
            std::vector<COS::ObjID> ids;
            cos.GetExistingIndirectObjects(ids, 0, 0);
            std::vector<std::pair<COS::ObjectPtr, ClassRewrite>> targets;
            for (const COS::ObjID& id : ids)
                if (const ClassRewrite rewrite = ClassOf(*cos.ReadIndirectObjectSkeleton(id)))
                    targets.emplace_back(boost::make_shared<COS::Object>(id), rewrite);
            rewritten = Testing::RewriteThroughClasses(*typed, targets);
            ASSERT_TRUE(cos.Finalize(nullptr));
        }
        EXPECT_EQ(rewritten.size(), expected);
        Testing::ExpectRewrittenAsSource(source, target, rewritten, defaults);
    }

    // The document read from its catalog with every object changed, saved
    // as an update and as a new file: qpdf reads what the source holds,
    // the pages render alike and pdfinfo sees the same structure.
    void ExpectSavedAsSource(const std::string& source, const std::function<void(const Found&)>& check)
    {
        const std::string structure = CommandOutput("pdfinfo -struct-text '" + source + "' 2>/dev/null");
        ASSERT_TRUE(RunCommand("pdftoppm -r 40 '" + source + "' '" + Path("before") + "'"));
        for (const bool rewrite : {false, true}) {
            SCOPED_TRACE(rewrite ? "rewrite" : "update");
            const std::string opened = Path(rewrite ? "opened.pdf" : "updated.pdf");
            const std::string target = Path(rewrite ? "rewritten.pdf" : "updated.pdf");
            WriteBytes(opened, ReadBytes(source));
            {
                std::unique_ptr<Document> document = Testing::OpenWritable(opened);
                check(ReadEverything(*document));
                ASSERT_TRUE(document->IsModified());
                SaveChanged(*document, rewrite, target);
            }
            ExpectWrittenBack(source, target, rewrite, &AsWrittenFromClasses);
            EXPECT_EQ(CommandOutput("pdfinfo -struct-text '" + target + "' 2>/dev/null"), structure);
            const std::string after = Path(rewrite ? "rewritten" : "updated");
            ASSERT_TRUE(RunCommand("pdftoppm -r 40 '" + target + "' '" + after + "'"));
            EXPECT_EQ(ReadBytes(after + "-1.ppm"), ReadBytes(Path("before") + "-1.ppm"));
        }
    }

    std::string Make(const std::string& name, const std::string& bytes)
    {
        WriteBytes(Path(name + ".built.pdf"), bytes);
        return Normalised(Path(name + ".built.pdf"), Path(name + ".pdf"));
    }
};

TEST_F(FormAndStructureFilesTest, AFormIsWrittenBackAsTheToolsSawIt)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfinfo") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf, pdfinfo and pdftoppm";
    const std::string source = Make("form", BuildForm());
    ASSERT_FALSE(source.empty());
    ExpectSavedAsSource(source, [](const Found& found) {
        EXPECT_EQ(found.fields, (std::map<FT, std::size_t>{
                                    {FT::Text, 1}, {FT::Button, 3}, {FT::Choice, 1}, {FT::Signature, 1}}));
        EXPECT_EQ(found.widgets, 7u);
        EXPECT_EQ(found.actions, 2u);
    });
    // Seven widgets and two parent fields.
    ExpectEachWrittenThroughItsClass(source, 9u, {"/H", "/MK"});
}

TEST_F(FormAndStructureFilesTest, OptionalContentAndATaggedStructureAreWrittenBackAsTheToolsSawThem)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfinfo") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf, pdfinfo and pdftoppm";
    const std::string source = Make("tagged", BuildTagged());
    ASSERT_FALSE(source.empty());
    const std::string structure = CommandOutput("pdfinfo -struct '" + source + "' 2>/dev/null");
    ASSERT_NE(structure.find("Figure"), std::string::npos) << structure;
    ExpectSavedAsSource(source, [](const Found& found) {
        EXPECT_EQ(found.elements, 5u);
        EXPECT_EQ(found.markedContentIds, 2u);
        EXPECT_EQ(found.markedContentReferences, 1u);
        EXPECT_EQ(found.objectReferences, 1u);
        EXPECT_EQ(found.groups, 2u);
        EXPECT_EQ(found.configurations, 2u);
        EXPECT_EQ(found.annotations.at(Subtype::Link), 1u);
    });
    // The root, five elements, two groups, a membership and a link, each
    // as the file has it, a group's intent of View and a membership's
    // policy of AnyOn included (the elements' parents are compared in the
    // saved files above).
    ExpectEachWrittenThroughItsClass(source, 10u, {});
}

TEST_F(FormAndStructureFilesTest, SoundAndARenditionAreWrittenBackAsTheToolsSawThem)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfinfo") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf, pdfinfo and pdftoppm";
    const std::string source = Make("media", BuildMedia());
    ASSERT_FALSE(source.empty());
    ExpectSavedAsSource(source, [](const Found& found) {
        EXPECT_EQ(found.annotations, (std::map<Subtype, std::size_t>{
                                         {Subtype::Sound, 1}, {Subtype::Screen, 1}, {Subtype::Movie, 1}}));
        EXPECT_EQ(found.renditionActions, 1u);
    });
    // Three annotations, the sound, the action, the rendition and the clip;
    // the sound leaves out an encoding of Raw.
    ExpectEachWrittenThroughItsClass(source, 7u, {"/Name", "/MK", "/E"});
}

class FormAndStructureSignedFileTest : public Testing::TypedSignatureTest
{
};

TEST_F(FormAndStructureSignedFileTest, AnUnrelatedChangeSavedAsAnUpdateKeepsTheSignatureValid)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfsig"))
        GTEST_SKIP() << "needs qpdf and pdfsig";
    // A text field and a signature field whose value is the signature to
    // make.
    PdfBuilder pdf("%PDF-1.7\n");
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R] /SigFlags 3 >> >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R 6 0 R] >>");
    pdf.Add(4, Content("0 0 1 rg 10 10 30 30 re f"));
    pdf.Add(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ann) /Rect [10 100 100 120] /F 4"
               " /P 3 0 R >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /V 7 0 R /Rect [0 0 0 0] /F 132"
               " /P 3 0 R >>");
    pdf.Add(7, "<< /Type /Sig >>");
    pdf.Add(8, "<< /Title (Before) >>");
    pdf.StartXRef(pdf.Table("/Size 9 /Root 1 0 R /Info 8 0 R"));
    const std::string path = Path("signed.pdf");
    Vantrelle::SignatureTesting::WriteBytes(path, pdf.bytes);
    {
        std::unique_ptr<Document> document = Testing::OpenWritable(path);
        document->SetSignParams(COS::ObjID(7, 0), COS::SigCertSel(COS::SigCertID(), Signer("rsa")));
        document->Rebuild();
        document->Save(nullptr);
    }
    const std::string sig = CommandOutput("pdfsig '" + path + "' 2>&1");
    ASSERT_NE(sig.find("Signature is Valid"), std::string::npos) << sig;
    const std::string signedBytes = Vantrelle::SignatureTesting::ReadBytes(path);

    {
        std::unique_ptr<Document> document = Testing::OpenWritable(path);
        const Found found = ReadEverything(*document, false);
        EXPECT_EQ(found.fields, (std::map<FT, std::size_t>{{FT::Text, 1}, {FT::Signature, 1}}));
        Dictionary_DocumentInformationPtr info(document->documentInfo);
        ASSERT_FALSE(info.IsEmpty());
        info.PrepareChange();
        info->title.value = u"After";
        document->Save(nullptr);
    }

    const std::string updated = Vantrelle::SignatureTesting::ReadBytes(path);
    ASSERT_GT(updated.size(), signedBytes.size());
    EXPECT_EQ(updated.compare(0, signedBytes.size(), signedBytes), 0) << "the signed bytes stay in front";
    std::string check;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    EXPECT_NE(CommandOutput("qpdf --show-object=trailer '" + path + "' 2>/dev/null").find("/Info"),
              std::string::npos);
    EXPECT_NE(CommandOutput("pdfinfo '" + path + "' 2>/dev/null").find("After"), std::string::npos);
    const std::string after = CommandOutput("pdfsig '" + path + "' 2>&1");
    EXPECT_NE(after.find("Signature #1"), std::string::npos) << after;
    EXPECT_EQ(after.find("Signature #2"), std::string::npos) << after;
    EXPECT_NE(after.find("Signature is Valid"), std::string::npos) << after;
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
