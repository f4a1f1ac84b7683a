// One content-stream operation: its operator keyword and its operands as COS
// objects, with builders for the common text and graphics-state operators.
#pragma once

#include <string>
#include <vector>

#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

// The keyword of an inline image. Its two operands are the image dictionary
// (kind Dictionary, keys as the stream gives them) and the image data (kind
// String, the bytes between ID and EI).
extern const char* const kInlineImageKeyword; // "BI ID EI"

class Operator
{
public:
    // The operator's text, such as "cm", "Tf" or "T*"; empty when cleared.
    std::string keyword;
    // The operands in stream order. Never a null pointer.
    std::vector<ObjectPtr> operands;

    Operator() = default;
    // Copies are deep: the copy shares no operand with its source.
    Operator(const Operator& other);
    Operator& operator=(const Operator& other);
    // Moving hands the operands over without copying them.
    Operator(Operator&& other) noexcept = default;
    Operator& operator=(Operator&& other) noexcept = default;
    virtual ~Operator() = default;

    // Empties the keyword and releases every operand (keeps the capacity).
    void Clear();

    bool IsInlineImage() const { return keyword == kInlineImageKeyword; }

    // The builders replace the whole operator. A builder that fails leaves
    // the operator as it was.
    void Make_q();
    void Make_Q();
    void Make_cm(double const* values); // six values
    void Make_cm(double a, double b, double c, double d, double e, double f);
    void Make_BT();
    void Make_ET();
    void Make_Tc(double charSpacing);
    void Make_Tw(double wordSpacing);
    void Make_Tz(double scale);
    void Make_TL(double leading);
    void Make_Tf(const std::string& font, double size); // empty font: ERR_WRONG_PARAM
    void Make_Tr(int renderingMode);
    void Make_Ts(double rise);
    void Make_Tm(double const* values); // six values
    void Make_Tm(double a, double b, double c, double d, double e, double f);
    void Make_T_star();
    void Make_Tj(const std::string& text);
    void Make_SingleQuote(const std::string& text);
    void Make_DoubleQuote(double wordSpacing, double charSpacing, const std::string& text);
    void Make_Do(const std::string& xobject);

private:
    void Set(const char* newKeyword, std::vector<ObjectPtr>&& newOperands);
};

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
