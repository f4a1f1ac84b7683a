// Opens arbitrary bytes as a document and edits the first page's
// annotations and form fields the way a user of the library can: each
// annotation gets a new rectangle, colour and interior colour (present or
// absent), contents, title, subject, flags, opacity, border width, dash and
// style, review states, a reply, its pop-up opened or closed (made where
// missing), its appearance regenerated where its kind has one to patch,
// and is sometimes deleted; each field gets a new value (text, checked
// state, selection), reset, flags, exported value, colours and border,
// and its appearances regenerated. The document is then saved into memory
// and the saved bytes opened and walked again. The last bytes of the input
// choose which edits are made and with what values, so that every road is
// reachable from a seed of plain PDF. Damaged or hostile entries end with
// an error list, never a crash, hang or runaway memory.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Annotations/Line.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Annotations/PolygonOrPolyLine.h"
#include "Folvex/DAL/Annotations/Popup.h"
#include "Folvex/DAL/Annotations/ShapeAnnotation.h"
#include "Folvex/DAL/Annotations/Stamp.h"
#include "Folvex/DAL/Annotations/StickyNote.h"
#include "Folvex/DAL/Annotations/StrikeOut.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Forms/PushButton.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Forms/TextField.h"
#include "Folvex/IO/StringBuffer.h"
#include "CoreFuzzing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

const std::size_t c_MaxEntries = 32;
// How many of the input's last bytes choose the edits.
const std::size_t c_ChoiceBytes = 16;

// The choices, read round from the input's last bytes.
class Choices
{
public:
    Choices(const std::uint8_t* data, std::size_t size)
        : m_Data(data + (size > c_ChoiceBytes ? size - c_ChoiceBytes : 0)),
          m_Size(size < c_ChoiceBytes ? size : c_ChoiceBytes)
    {
    }
    std::uint8_t Byte()
    {
        if (m_Size == 0)
            return 0;
        // Each round over the bytes shifts them, so later edits differ.
        const std::size_t at = m_Next++;
        return static_cast<std::uint8_t>(m_Data[at % m_Size] + 37 * (at / m_Size));
    }
    bool Bit() { return (Byte() & 1) != 0; }
    // A number, sometimes a hostile one.
    double Number()
    {
        const std::uint8_t b = Byte();
        switch (b % 8) {
        case 0: return std::numeric_limits<double>::quiet_NaN();
        case 1: return std::numeric_limits<double>::infinity();
        case 2: return -1.0;
        case 3: return 1e30;
        case 4: return 0.0;
        default: return b / 32.0;
        }
    }
    std::wstring Text()
    {
        switch (Byte() % 4) {
        case 0: return L"";
        case 1: return L"note";
        case 2: return std::wstring(2000, L'x');
        default: return L"\u00e9t\u00e9 \u4e2d (\\)";
        }
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Next = 0;
};

std::u16string Narrow16(const std::wstring& text)
{
    return std::u16string(text.begin(), text.end());
}

RectAltUS SomeRect(Choices& choices, const RectAltUS& rect)
{
    switch (choices.Byte() % 4) {
    case 0: return rect;
    case 1: return RectAltUS(10, 10, 60, 40);
    case 2: return RectAltUS(50, 50, 50, 50);
    default: return RectAltUS(choices.Number(), 0, 100, choices.Number());
    }
}

DAL::Annotation::ColorRGB SomeColor(Choices& choices)
{
    if (choices.Bit())
        return DAL::Annotation::ColorRGB();
    return DAL::Annotation::ColorRGB(choices.Byte(), choices.Byte(), choices.Byte());
}

// Each edit stands alone: one refused leaves the others to run.
template <typename F>
void Try(F&& edit)
{
    try {
        edit();
    } catch (const Bastra::Errors&) {
    }
}

void EditMarkup(Choices& choices, DAL::MarkupAnnotation& markup)
{
    Try([&] { markup.SetOpacity(choices.Number()); });
    Try([&] { markup.SetTitle(choices.Text()); });
    Try([&] { markup.SetSubject(choices.Text()); });
    Try([&] { markup.SetText(choices.Text()); });
    Try([&] { markup.SetIntent(choices.Bit() ? COS::NameString() : COS::NameConvert("FreeTextCallout")); });
    Try([&] {
        boost::shared_ptr<DAL::Popup> popup = markup.GetMarkupPopup();
        if (!popup && choices.Bit())
            popup = markup.AddMarkupPopup();
        if (popup) {
            popup->SetIsOpen(choices.Bit());
            popup->SetContents(choices.Text());
            popup->SetColor(SomeColor(choices));
        }
    });
    if (auto shape = dynamic_cast<DAL::ShapeAnnotation*>(&markup))
        Try([&] { shape->SetInteriorColor(SomeColor(choices)); });
    if (auto line = dynamic_cast<DAL::Line*>(&markup))
        Try([&] { line->SetInteriorColor(SomeColor(choices)); });
    if (auto poly = dynamic_cast<DAL::PolygonOrPolyLine*>(&markup))
        Try([&] { poly->SetInteriorColor(SomeColor(choices)); });
    if (auto stamp = dynamic_cast<DAL::Stamp*>(&markup)) {
        Try([&] { stamp->SetRotation(AngleDegs(choices.Number() * 90)); });
        Try([&] { stamp->UpdateAppStm(stamp->GetAppStmADP(DAL::Annotation::Normal), AngleDegs(30)); });
    }
    if (auto note = dynamic_cast<DAL::StickyNote*>(&markup)) {
        Try([&] { note->SetIcon(choices.Bit() ? COS::NameConvert("Comment") : COS::NameConvert("NoSuchIcon")); });
        Try([&] {
            ADP::Stream_XObject_FormPtr form = note->GetAppStmADP(DAL::Annotation::Normal);
            note->UpdateAppStm(form, SomeColor(choices));
            note->UpdateAppStm(form, choices.Number());
        });
    }
    if (auto strike = dynamic_cast<DAL::StrikeOut*>(&markup)) {
        Try([&] {
            ADP::Stream_XObject_FormPtr form = strike->GetAppStmADP(DAL::Annotation::Normal);
            strike->UpdateAppStm(form, SomeColor(choices));
            strike->UpdateAppStm(form, choices.Number());
        });
    }
}

void EditAnnotation(Choices& choices, const DAL::Annotation::Ptr& annotation)
{
    Try([&] { annotation->SetRect(SomeRect(choices, annotation->GetRect())); });
    Try([&] { annotation->SetColor(SomeColor(choices)); });
    Try([&] { annotation->SetContents(choices.Text()); });
    Try([&] { annotation->SetName(choices.Bit() ? std::wstring() : choices.Text()); });
    Try([&] { annotation->SetFlags(DAL::Annotation::Flags(choices.Byte()) << (choices.Byte() % 8)); });
    Try([&] { annotation->SetFlag(DAL::Annotation::Flags(1) << (choices.Byte() % 12), choices.Bit()); });
    Try([&] { annotation->SetBorderLineWidth(choices.Number()); });
    Try([&] {
        DAL::LineDashPattern pattern;
        for (std::uint8_t n = choices.Byte() % 13; n > 0; --n)
            pattern.dashArray.push_back(choices.Number());
        annotation->SetBorderDashPattern(pattern);
    });
    Try([&] { annotation->SetBorderStyle(DAL::Annotation::BorderStyle(choices.Byte() % 6)); });
    Try([&] { annotation->SetBorderHorizontalCornerRadius(choices.Number()); });
    Try([&] { annotation->SetBorderVerticalCornerRadius(choices.Number()); });
    Try([&] { annotation->SetModificationDate(); });
    Try([&] {
        annotation->SetStateMarked(choices.Bit() ? DAL::Annotation::Marked : DAL::Annotation::Unmarked, L"user");
    });
    Try([&] { annotation->SetStateReview(DAL::Annotation::StateReview(choices.Byte() % 5), choices.Text()); });
    Try([&] {
        if (choices.Bit())
            annotation->AddReplyStickyNote(RectAltUS(0, 0, 20, 20), L"");
        else
            annotation->AddReplySquare(SomeRect(choices, annotation->GetRect()), choices.Text());
    });
    Try([&] { annotation->GetReplies(); });
    if (annotation->IsMarkupAnnotation())
        Try([&] { EditMarkup(choices, annotation->AsMarkupAnnotation()); });
    if (auto popup = boost::dynamic_pointer_cast<DAL::Popup>(annotation))
        Try([&] { popup->SetIsOpen(choices.Bit()); });
    if (choices.Byte() % 4 == 0)
        Try([&] { annotation->Delete(); });
}

void EditAnnotations(Choices& choices, const DAL::Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    const std::vector<ADP::Dictionary_AnnotationPtr> listed = DAL::PageListedAnnots(page);
    for (std::size_t i = 0; i < listed.size() && i < c_MaxEntries; ++i)
        Try([&] { EditAnnotation(choices, DAL::Annotation::Create(core, page, listed[i])); });
}

void EditField(Choices& choices, const DAL::FormField::Ptr& field)
{
    Try([&] { field->SetRect(SomeRect(choices, field->GetRect())); });
    Try([&] { field->SetFieldFlag(DAL::FormField::FieldFlag(1) << (choices.Byte() % 28), choices.Bit()); });
    Try([&] { field->SetWidgetFlag(DAL::FormField::WidgetFlag(1) << (choices.Byte() % 10), choices.Bit()); });
    Try([&] { field->SetFontSize(choices.Number()); });
    Try([&] { field->SetFontColor({choices.Number(), choices.Number(), 0.5}); });
    Try([&] {
        field->SetBorderColor(choices.Bit() ? DAL::ColorRGBT::None()
                                            : DAL::ColorRGBT::RGB(choices.Number(), 0.2, choices.Number()));
    });
    Try([&] { field->SetBGColor(choices.Bit() ? DAL::ColorRGBT::None() : DAL::ColorRGBT::RGB(1, 1, 0)); });
    Try([&] { field->SetBorderWidth(choices.Number()); });
    Try([&] { field->SetBorderStyle(DAL::FormField::BorderStyle(choices.Byte() % 6)); });
    Try([&] { field->SetTextQuadding(DAL::FormField::TextQuadding(choices.Byte() % 3)); });
    Try([&] { field->SetAltName(choices.Text()); });
    Try([&] { field->SetMappingName(choices.Text()); });
    Try([&] { field->SetRotation(Bastra::RightAnglesDegs(std::uint16_t(90 * (choices.Byte() % 4)), choices.Bit())); });
    const DAL::RawColor colour{choices.Number(), 0.0, 1.0};
    if (auto text = boost::dynamic_pointer_cast<DAL::Text>(field)) {
        Try([&] { text->SetMaxLength(choices.Byte() % 8); });
        Try([&] { text->SetText(Narrow16(choices.Text())); });
        Try([&] { text->SetDefaultText(Narrow16(choices.Text())); });
        Try([&] { text->UpdateAppStms(choices.Number()); });
        Try([&] { text->UpdateAppStms(colour); });
    } else if (auto box = boost::dynamic_pointer_cast<DAL::CheckBox>(field)) {
        Try([&] { box->SetExportedValue(Narrow16(choices.Text())); });
        Try([&] { box->SetChecked(choices.Bit()); });
        Try([&] { box->SetDefaultChecked(choices.Bit()); });
        Try([&] { box->UpdateAppStms(box->GetWidgetADP(), choices.Number()); });
        Try([&] { box->UpdateAppStms(box->GetWidgetADP(), colour); });
    } else if (auto radio = boost::dynamic_pointer_cast<DAL::RadioButton>(field)) {
        Try([&] { radio->SetExportedValue(Narrow16(choices.Text())); });
        Try([&] { radio->SetChecked(choices.Bit()); });
        Try([&] { radio->SetDefaultChecked(choices.Bit()); });
        Try([&] { radio->UpdateAppStms(radio->GetWidgetADP(), choices.Number()); });
        Try([&] { radio->UpdateAppStms(radio->GetWidgetADP(), colour); });
    } else if (auto combo = boost::dynamic_pointer_cast<DAL::ComboBox>(field)) {
        Try([&] {
            DAL::ComboBox::Selection selection;
            selection.type = DAL::ComboBox::Selection::Type(choices.Byte() % 3);
            selection.index = choices.Byte() % 4;
            selection.text = choices.Text();
            combo->SetSelection(selection);
        });
        Try([&] { combo->SetDefaultSelection(choices.Byte() % 4); });
        Try([&] {
            if (choices.Bit())
                combo->SetOptions({{L"b", L"", false}, {L"a", L"A", true}});
        });
        Try([&] { combo->UpdateAppStms(colour); });
    } else if (auto list = boost::dynamic_pointer_cast<DAL::ListBox>(field)) {
        Try([&] { list->SetSelection({choices.Byte() % 4u, 2u}); });
        Try([&] { list->SetDefaultSelection({choices.Byte() % 4u}); });
        Try([&] {
            if (choices.Bit())
                list->SetOptions({{L"x", L"", false}, {L"y", L"Y", true}, {L"z", L"", false}});
        });
        Try([&] { list->UpdateAppStms(choices.Number()); });
    } else if (auto button = boost::dynamic_pointer_cast<DAL::PushButton>(field)) {
        Try([&] { button->SetCaption(DAL::FormField::Appearance(choices.Byte() % 3), choices.Text()); });
        Try([&] { button->UpdateAppStms(choices.Number()); });
        Try([&] { button->UpdateAppStms(DAL::FormField::AppearanceNormal, choices.Text()); });
    }
    if (choices.Byte() % 3 == 0)
        Try([&] { field->Reset(choices.Bit()); });
}

void EditFields(Choices& choices, const DAL::Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    const std::vector<DAL::FieldWidgetPair> pairs = core->EnumTerminalFormFields(page);
    for (std::size_t i = 0; i < pairs.size() && i < c_MaxEntries; ++i)
        Try([&] { EditField(choices, DAL::FormField::Create(core, page, pairs[i].m_Field, pairs[i].m_Widget)); });
}

// The saved document must open again, and its page's annotations and
// fields read back.
void Reread(const std::string& saved)
{
    const DAL::Core::Ptr core = DAL::Fuzzing::OpenCore(saved);
    const ADP::Dictionary_PagePtr page = DAL::Fuzzing::FirstPage(core);
    if (page.IsEmpty())
        return;
    const std::vector<ADP::Dictionary_AnnotationPtr> listed = DAL::PageListedAnnots(page);
    for (std::size_t i = 0; i < listed.size() && i < c_MaxEntries; ++i)
        Try([&] {
            const DAL::Annotation::Ptr annotation = DAL::Annotation::Create(core, page, listed[i]);
            annotation->GetRect();
            annotation->GetColor();
            annotation->GetContents();
        });
    Try([&] { core->EnumTerminalFormFields(page); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DAL::Fuzzing::StartCoreFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Choices choices(data, size);
    std::string saved;
    try {
        const DAL::Core::Ptr core = DAL::Fuzzing::OpenCore(bytes);
        const ADP::Dictionary_PagePtr page = DAL::Fuzzing::FirstPage(core);
        if (page.IsEmpty())
            return 0;
        EditAnnotations(choices, core, page);
        EditFields(choices, core, page);
        core->SaveTo(boost::make_shared<IO::StringBuffer>(saved), nullptr);
    } catch (const Bastra::Errors&) {
        return 0;
    }
    Try([&] { Reread(saved); });
    return 0;
}
