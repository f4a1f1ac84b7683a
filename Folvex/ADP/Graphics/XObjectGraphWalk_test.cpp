/*
 * Tests the walk by building small PDF object graphs from text and comparing the recorded visits,
 * in order, with lists of strings. PutAll stores a test's objects at numbers raised by an offset,
 * Shifted raises the references in the texts to match, and Recorder takes the offset off again, so
 * tests use their own small numbers throughout. PutAll has to run before a walk that follows those
 * references. The tests cover visiting order, links back to the path, sharing, the depth limit and
 * starts from a single object.
 */
#include "Folvex/ADP/Graphics/XObjectGraphWalk.h"

#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;

// The tests number their objects from 1; a new document holds objects of its
// own there, so they are put this far above.
constexpr COS::ObjNo c_Offset = 100;

// The text with every reference "n 0 R" moved up by the offset.
std::string Shifted(const std::string& text)
{
    // Only a number followed by "0 R" matches, so plain numbers such as those in "/BBox [0 0 1 1]"
    // stay as they are.
    static const std::regex reference("([0-9]+) 0 R");
    std::string out;
    std::sregex_iterator at(text.begin(), text.end(), reference);
    std::size_t last = 0;
    for (; at != std::sregex_iterator(); ++at) {
        // For "/G 2 0 R" this appends "/G ", then "102 0 R", and last moves past the match.
        out += text.substr(last, at->position() - last);
        out += std::to_string(std::stoull((*at)[1]) + c_Offset) + " 0 R";
        last = at->position() + at->length();
    }
    return out + text.substr(last);
}

// What a walk reached, in order: the kind and the object number as the test
// gave it (0 for a direct object).
class Recorder : public XObjectGraphVisitor
{
public:
    void Visit(const Stream_XObject_FormPtr& h) override { Note("Form", h); }
    void Visit(const Stream_XObject_PostScriptPtr& h) override { Note("PS", h); }
    void Visit(const Stream_XObject_ImagePtr& h) override { Note("Image", h); }
    void Visit(const Stream_Pattern_Type1Ptr& h) override { Note("Tiling", h); }
    void Visit(const Dictionary_Pattern_Type2Ptr& h) override { Note("Shading", h); }
    void Visit(const Dictionary_GraphicsStateParameterPtr& h) override { Note("State", h); }
    void Visit(const Dictionary_SoftMaskPtr& h) override { Note("SoftMask", h); }

    std::vector<std::string> seen;

private:
    void Note(const std::string& kind, const Memory::SwapablePtrBase& handle)
    {
        // Object 102 becomes 2 again. A direct object gets 0, which no test uses as a number.
        seen.push_back(kind + " " + std::to_string(handle.IsIndirect() ? handle.GetObjID().number - c_Offset : 0));
    }
};

class XObjectGraphWalkTest : public Testing::XObjectTest
{
protected:
    // Puts each object under its number (moved up by the offset), so that
    // the texts can refer to one another.
    void PutAll(const std::map<COS::ObjNo, COS::ObjectPtr>& objects)
    {
        COS::Document& cos = *document->GetCOSDocument();
        COS::ObjNo highest = 0;
        for (const auto& entry : objects)
            highest = std::max(highest, entry.first + c_Offset);
        // The first fresh number must not exceed the offset of 100, or numbers from 101 on could
        // already belong to the document.
        COS::ObjID fresh = cos.CreateIndirectObject();
        ASSERT_LE(fresh.number, c_Offset);
        // Numbers are reserved up to the highest one needed before anything is written; objects 1
        // to 14 need them up to 114.
        while (fresh.number < highest)
            fresh = cos.CreateIndirectObject();
        for (const auto& entry : objects)
            cos.WriteIndirectObject(COS::ObjID(entry.first + c_Offset, 0), *entry.second);
    }
    static COS::ObjectPtr Dict(const std::string& text) { return Parse(Shifted(text)); }
    // The stream is empty because the walk follows a form's /Resources, not its content.
    static COS::ObjectPtr Form(const std::string& entries)
    {
        return StreamOf(Shifted("<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] " + entries + " >>"), "");
    }
    static COS::ObjectPtr Image(const std::string& entries)
    {
        return StreamOf(Shifted("<< /Subtype /Image /Width 1 /Height 1 " + entries + " >>"), "x");
    }
    static COS::ObjectPtr Tiling(const std::string& entries)
    {
        return StreamOf(Shifted("<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 " +
                                entries + " >>"),
                        "");
    }
    std::vector<std::string> Walk(const std::string& resources)
    {
        Recorder recorder;
        XObjectGraphWalk::FromResources(*document, Dict(resources), recorder);
        return recorder.seen;
    }
    static COS::ObjectPtr Ref(COS::ObjNo number)
    {
        return boost::make_shared<COS::Object>(COS::ObjID(number + c_Offset, 0));
    }
};

TEST_F(XObjectGraphWalkTest, ReachesEveryLinkedObjectOnceBeforeWhatItLinksTo)
{
    // Objects 1, 5 and 6 are each linked from two places and must be seen once.
    PutAll({
        {1, Dict("<< /Type /ExtGState /SMask << /S /Luminosity /G 2 0 R >> >>")},
        {2, Form("/Group << /S /Transparency >> /Resources << /XObject << /Shared 5 0 R >> >>")},
        {3, Image("/SMask 4 0 R /Mask 6 0 R /Alternates [<< /Image 7 0 R >> 8]")},
        {4, Image("/ColorSpace /DeviceGray /BitsPerComponent 8")},
        {5, Image("")},
        {6, Image("/ImageMask true")},
        {7, Image("/Mask 6 0 R")},
        {8, StreamOf("<< /Type /XObject /Subtype /PS >>", "")},
        {9, Form("/Resources 10 0 R")},
        {10, Dict("<< /XObject << /Inner 11 0 R >> /Pattern << /T 12 0 R /S 13 0 R >> >>")},
        {11, Form("/Resources << /ExtGState << /A 1 0 R >> >>")},
        {12, Tiling("/Resources << /XObject << /Shared 5 0 R >> >>")},
        {13, Dict("<< /PatternType 2 /Shading 14 0 R /ExtGState << /CA 0.5 >> >>")},
        {14, Dict("<< /ShadingType 2 >>")},
    });
    // Missing names an object that was not stored and Num is a bare number, so neither gives a
    // visit. /Font is not among the maps the walk reads.
    const std::vector<std::string> seen = Walk(
        "<< /ExtGState << /GS1 1 0 R >> /XObject << /Im1 3 0 R /PS1 8 0 R /Fm1 9 0 R /Missing 99 0 R /Num 4 >> "
        "/Font << /F1 14 0 R >> >>");
    // State 1 leads to its direct soft mask (0), form 2 and image 5 before image 3 has its turn.
    // Image 3 gives mask 6, soft mask 4 and alternate 7, whose own mask 6 was already seen. Object
    // 10 is a resource dictionary and so is not listed; its entries 11, 12 and 13 follow form 9.
    EXPECT_EQ(seen, (std::vector<std::string>{"State 1", "SoftMask 0", "Form 2", "Image 5", "Image 3", "Image 6",
                                              "Image 4", "Image 7", "PS 8", "Form 9", "Form 11", "Tiling 12",
                                              "Shading 13", "State 0"}));
}

TEST_F(XObjectGraphWalkTest, ALinkBackOnTheWayIsAStructureError)
{
    struct Case
    {
        const char* name;
        std::map<COS::ObjNo, std::string> forms;
        std::map<COS::ObjNo, std::string> images;
        std::map<COS::ObjNo, std::string> others; // graphics states, or tiling patterns by their /Resources
        std::string resources;
    };
    // The error comes at the link that returns to an object on the path. In the soft mask case the
    // path is state 1, a direct soft mask without a number, form 2, then state 1 again: the direct
    // object in between does not hide the cycle.
    const std::vector<Case> cases = {
        {"a form among its own resources", {{1, "/Resources << /XObject << /Me 1 0 R >> >>"}}, {}, {},
         "<< /XObject << /F 1 0 R >> >>"},
        {"two forms using each other",
         {{1, "/Resources << /XObject << /B 2 0 R >> >>"}, {2, "/Resources << /XObject << /A 1 0 R >> >>"}},
         {},
         {},
         "<< /XObject << /F 1 0 R >> >>"},
        {"a soft mask whose group uses it again",
         {{2, "/Group << /S /Transparency >> /Resources << /ExtGState << /G 1 0 R >> >>"}},
         {},
         {{1, "<< /SMask << /S /Alpha /G 2 0 R >> >>"}},
         "<< /ExtGState << /G 1 0 R >> >>"},
        {"an image that is its own soft mask", {}, {{1, "/SMask 1 0 R"}}, {}, "<< /XObject << /I 1 0 R >> >>"},
        {"masks masking each other", {}, {{1, "/Mask 2 0 R"}, {2, "/ImageMask true /Mask 1 0 R"}}, {},
         "<< /XObject << /I 1 0 R >> >>"},
        {"a pattern painting with itself", {}, {}, {{1, "/Resources << /Pattern << /P 1 0 R >> >>"}},
         "<< /Pattern << /P 1 0 R >> >>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new document, since numbers reserved by the one before lie above the
        // offset and would fail the check in PutAll. Tearing down first keeps the calls paired
        // with those gtest makes around the test.
        TearDown();
        SetUp();
        std::map<COS::ObjNo, COS::ObjectPtr> objects;
        for (const auto& form : c.forms)
            objects[form.first] = Form(form.second);
        for (const auto& image : c.images)
            objects[image.first] = Image(image.second);
        // A text starting with "/Resources" (10 characters) holds the extra entries of a tiling
        // pattern; any other is a whole dictionary.
        for (const auto& other : c.others)
            objects[other.first] =
                other.second.compare(0, 10, "/Resources") == 0 ? Tiling(other.second) : Dict(other.second);
        PutAll(objects);
        EXPECT_EQ(Code(ExpectErrors([&] { Walk(c.resources); })), CodeText(ERR_PDF_STRUCTURE));
    }
}

TEST_F(XObjectGraphWalkTest, SharedObjectsAreNoCycleAndDeepChainsStopAtTheCap)
{
    // Two forms drawing the same image, one of them twice.
    PutAll({{1, Form("/Resources << /XObject << /I 3 0 R /J 3 0 R >> >>")},
            {2, Form("/Resources << /XObject << /I 3 0 R /F 1 0 R >> >>")},
            {3, Image("")}});
    // Form 1 has left the path when form 2 links to it, so it is found in visited alone and
    // skipped rather than refused.
    EXPECT_EQ(Walk("<< /XObject << /A 1 0 R /B 2 0 R >> >>"),
              (std::vector<std::string>{"Form 1", "Image 3", "Form 2"}));

    for (const std::size_t length : {MaxXObjectGraphDepth, MaxXObjectGraphDepth + 1}) {
        SCOPED_TRACE(length);
        TearDown();
        SetUp();
        std::map<COS::ObjNo, COS::ObjectPtr> chain;
        // Form n links to form n + 1; the last gets no resources, which ends the chain.
        for (COS::ObjNo n = 1; n <= length; ++n)
            chain[n] = Form(n == length ? std::string()
                                        : "/Resources << /XObject << /Next " + std::to_string(n + 1) + " 0 R >> >>");
        PutAll(chain);
        if (length == MaxXObjectGraphDepth) {
            EXPECT_EQ(Walk("<< /XObject << /First 1 0 R >> >>").size(), length);
        } else {
            // Form 257 would be entered with 257 frames on the stack, the start list and 256
            // forms, one over the limit.
            EXPECT_EQ(Code(ExpectErrors([&] { Walk("<< /XObject << /First 1 0 R >> >>"); })),
                      CodeText(ERR_PDF_STRUCTURE));
        }
    }
}

TEST_F(XObjectGraphWalkTest, WalksStartFromOneObjectToo)
{
    // The objects make one chain, form 3 to image 1 to image 2, and each start below sees the part
    // of it from its own object on.
    PutAll({{1, Image("/SMask 2 0 R")}, {2, Image("")}, {3, Form("/Resources << /XObject << /I 1 0 R >> >>")}});
    Recorder fromImage;
    XObjectGraphWalk::From(*document, Stream_XObject_Image::Create(*document, Ref(1), true), fromImage);
    EXPECT_EQ(fromImage.seen, (std::vector<std::string>{"Image 1", "Image 2"}));
    Recorder fromForm;
    XObjectGraphWalk::From(*document, Stream_XObject_Form::Create(*document, Ref(3), true), fromForm);
    EXPECT_EQ(fromForm.seen, (std::vector<std::string>{"Form 3", "Image 1", "Image 2"}));
    Recorder fromState;
    // This state and its soft mask are both direct, so they are noted with 0 ahead of the chain
    // from form 3.
    XObjectGraphWalk::From(*document,
                           Dictionary_GraphicsStateParameter::Create(
                               *document, Dict("<< /SMask << /S /Alpha /G 3 0 R >> >>"), false),
                           fromState);
    EXPECT_EQ(fromState.seen,
              (std::vector<std::string>{"State 0", "SoftMask 0", "Form 3", "Image 1", "Image 2"}));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
