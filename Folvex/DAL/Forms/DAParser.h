// The reader of one default-appearance text (a field's /DA): the font
// resource name and size of its last Tf, and the fill colour of its last
// g, rg or k. Every other operator is read and ignored; malformed syntax
// or operands fail as the content reader and the typed operators do.
#pragma once

#include <string>

#include <boost/noncopyable.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/COS/Content/ContentConsumer.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class DAParser : public COS::Content::Consumer, private boost::noncopyable
{
public:
    // Reads the whole text; an empty core is ERR_WRONG_PARAM.
    DAParser(Core::Ptr core, const std::string& text);
    bool Consume(const COS::Content::Operator& op) override;
    // Sets font name, size and colour from the operators read.
    void Parse();

    const std::string& GetFontName() const { return m_FontName; }
    double GetFontSize() const { return m_FontSize; }
    const RawColor& GetColor() const { return m_Color; }

private:
    Core::Ptr m_Core;
    ADP::Content::Operators m_Operators;
    std::string m_FontName = "Helv";
    double m_FontSize = 0.0;
    RawColor m_Color{0.0};
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
