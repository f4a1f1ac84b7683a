// Shared pieces of the content editor's tests: an editor over a one-page
// document whose font /F1 has known widths and whose image /Im0 is one gray
// pixel, with text shown as text tokens or as text blocks.
#pragma once

#include <string>

#include <boost/make_shared.hpp>

#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Text/TextTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class EditorTest : public TextTest
{
protected:
    // The page with /F1 and an image /Im0; text as text blocks when blocks
    // is set.
    void OpenEditor(const std::string& content, bool blocks = false)
    {
        m_Editor.reset();
        OpenText(content, "/XObject << /Im0 6 0 R >>",
                 {"<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                  "/BitsPerComponent 8 /Length 1 >>\nstream\n\x80\nendstream"});
        if (blocks) {
            m_Content.reset();
            m_Core.reset();
            DocumentOptions options = StandardOptions(5);
            options.textBlocks = true;
            m_Core = boost::make_shared<Core>(boost::make_shared<IO::File>(COS::Testing::Wide(m_Input), false, false),
                                              COS::SecurityHandler::Ptr(), options, nullptr);
            m_Content = m_Core->GetContent(m_Core->m_Pages[0]);
        }
        m_Editor = boost::make_shared<ContentEditor>(m_Core, m_Content);
    }

    ContentEditor::Ptr m_Editor;
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
