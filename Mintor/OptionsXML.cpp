/*
 * Turns single option values into child elements of an XML node and back, and opens the option
 * file that holds them. The typed reads share one lookup and parse into a local first, so the
 * caller's variable changes only on success and a default set beforehand survives a missing or
 * malformed element. The writes append an element and then set its text, with numbers formatted by
 * one shared routine.
 */
#include "Mintor/OptionsXML.h"

#include <cmath>
#include <sstream>

#include "Bastra/Files.h"
#include "Bastra/Initialization.h"
#include "Bastra/NumberParsing.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

namespace {

// The text of the first child element of that name; false when none exists.
bool FindText(const Bastra::XML::Node& parent, const std::wstring& name, std::wstring& text)
{
    if (name.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    if (!parent.Has(name))
        return false;
    text = parent.Get(name).GetValue();
    return true;
}

// Only the text is folded, and only A to Z, so the word must be given in lower case. "TRUE"
// matches "true"; "tru" fails inside the loop and "trues" at the final length test.
bool EqualsNoCase(const std::wstring& text, const wchar_t* word)
{
    std::size_t i = 0;
    for (; word[i] != L'\0'; ++i) {
        if (i >= text.size())
            return false;
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != word[i])
            return false;
    }
    return i == text.size();
}

Bastra::XML::Node AddElement(Bastra::XML::Node& parent, const std::wstring& name)
{
    if (name.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    return parent.Add(name);
}

// A new stream takes the global locale, which could group digits; the standard locale keeps the
// text readable for the parsers above. The int 1234567 is written whole, the double 1234567.0 as
// 1.23457e+06.
template <typename Number>
std::wstring NumberText(Number value)
{
    std::wostringstream stream;
    Bastra::InitStreamStdLocale(stream);
    stream << value;
    return stream.str();
}

} // namespace

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, std::wstring& value)
{
    return FindText(parent, name, value);
}

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, bool& value)
{
    std::wstring text;
    if (!FindText(parent, name, text))
        return false;
    if (text == L"1" || EqualsNoCase(text, L"true")) {
        value = true;
        return true;
    }
    if (text == L"0" || EqualsNoCase(text, L"false")) {
        value = false;
        return true;
    }
    return false;
}

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, int& value)
{
    std::wstring text;
    if (!FindText(parent, name, text))
        return false;
    int number = 0;
    if (!Bastra::Str2Int(text, true, 10, number))
        return false;
    value = number;
    return true;
}

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, double& value)
{
    std::wstring text;
    if (!FindText(parent, name, text))
        return false;
    double number = 0;
    // Infinities and NaN are no values of an option.
    if (!Bastra::Str2Double(text, true, number) || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

void XMLAddVar(Bastra::XML::Node& parent, const std::wstring& name, const std::wstring& value)
{
    // The element is added even for an empty text; only its value is left out.
    Bastra::XML::Node element = AddElement(parent, name);
    if (!value.empty())
        element.SetValue(value);
}

// Callers must pass text as std::wstring: a bare wide literal would convert to bool and select
// this overload.
void XMLAddVar(Bastra::XML::Node& parent, const std::wstring& name, bool value)
{
    AddElement(parent, name).SetValue(value ? L"true" : L"false");
}

void XMLAddVar(Bastra::XML::Node& parent, const std::wstring& name, int value)
{
    AddElement(parent, name).SetValue(NumberText(value));
}

void XMLAddVar(Bastra::XML::Node& parent, const std::wstring& name, double value)
{
    AddElement(parent, name).SetValue(NumberText(value));
}

Bastra::XML::Node LoadOptionFileRoot(const std::wstring& path, const std::wstring& rootName)
{
    if (path.empty())
        MINTOR_THROW(ERR_WRONG_PARAM);
    // Tested before parsing so that a missing file gets its own error rather than the loader's.
    if (!Bastra::FileDirExists(path))
        MINTOR_THROW(ERR_FILE_OPEN);
    const Bastra::XML::Doc doc(path, Bastra::XML::Doc::Stub());
    // The node keeps the document alive.
    Bastra::XML::Node root = doc.GetRootNode();
    if (root.GetName() != rootName)
        MINTOR_THROW(ERR_WRONG_FORMAT);
    return root;
}

} // namespace Mintor
} // namespace Vantrelle
