// The XObject operator Do, the marked-content operators MP DP BMC BDC EMC,
// the compatibility operators BX EX, and the operator of any other keyword,
// kept as read so that it can be written back. Each has a default
// constructor (the initial values below, for code that builds content), a
// parse constructor from one untyped operator (the check order of
// Operands.h) and SaveSerialize. Property lists and unknown operands are
// held as deep copies owned by the operator alone: reading, copying and
// writing never share a COS object with anyone else.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Content/OperandFreeOperator.h"
#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// "Do": paints the XObject of that name in the XObject resources.
class Operator_Do : public Operator, public DrawingOperator
{
public:
    // The name without the solidus.
    std::string m_Name;

    Operator_Do() : Operator(OperatorType_Do) {}
    explicit Operator_Do(const std::string& name);
    // One name operand.
    Operator_Do(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // A NUL byte in the name cannot be written: ERR_WRONG_PARAM.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

// "MP" (a marked-content point) and "BMC" (the start of a marked-content
// sequence): a tag and nothing else.
template <OperatorType Type>
class TaggedOperator : public Operator
{
public:
    // The tag without the solidus.
    std::string m_Tag;

    TaggedOperator() : Operator(Type) {}
    explicit TaggedOperator(const std::string& tag) : Operator(Type), m_Tag(tag) {}
    // One name operand.
    TaggedOperator(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // A NUL byte in the tag cannot be written: ERR_WRONG_PARAM.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

typedef TaggedOperator<OperatorType_MP> Operator_MP;
typedef TaggedOperator<OperatorType_BMC> Operator_BMC;

// "DP" (a marked-content point) and "BDC" (the start of a sequence) with a
// property list: a tag, then either the name of a list in the Properties
// resources or an inline dictionary. Reading sets one of the two.
template <OperatorType Type>
class PropertyListOperator : public Operator
{
public:
    typedef std::map<std::string, boost::shared_ptr<COS::Object> > Properties;

    std::string m_Tag;
    // The inline list, key to value. The map orders the keys byte by byte as
    // unsigned values, so a list is written back sorted by key whatever its
    // order in the stream.
    Properties m_Properties;
    // The name of a list in the Properties resources; when not empty it is
    // written instead of m_Properties.
    std::string m_PropertiesName;

    PropertyListOperator() : Operator(Type) {}
    // A name, then a name or a dictionary (a reference is refused). Reading
    // strictly, it needs PDF 1.2.
    PropertyListOperator(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // Deep copies of the values of m_Properties.
    PropertyListOperator(const PropertyListOperator& other);
    PropertyListOperator& operator=(const PropertyListOperator& other);
    // The tag, then the name or a dictionary of deep copies in key order (an
    // empty map gives an empty dictionary). A NUL byte in a name or key is
    // ERR_WRONG_PARAM; a value without an object ERR_INCONSISTENCY.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

typedef PropertyListOperator<OperatorType_DP> Operator_DP;
typedef PropertyListOperator<OperatorType_BDC> Operator_BDC;

// "EMC" ends a marked-content sequence; "BX" and "EX" open and close a
// section in which unknown operators are no error.
typedef OperandFreeOperator<OperatorType_EMC> Operator_EMC;
typedef OperandFreeOperator<OperatorType_BX> Operator_BX;
typedef OperandFreeOperator<OperatorType_EX> Operator_EX;

// Any operator whose keyword the factory does not know, with its operands.
class Operator_Undocumented : public Operator
{
public:
    // The keyword as read.
    std::string m_Keyword;
    // Deep copies of the operands, in stream order.
    std::vector<boost::shared_ptr<COS::Object> > m_Operands;

    Operator_Undocumented() : Operator(OperatorType_Undocumented) {}
    // Accepts any keyword, the empty one included, and any operands; checks
    // nothing but that each operand is there (a null operand pointer is
    // ERR_WRONG_PARAM). version and strict are not used.
    Operator_Undocumented(const COS::Content::Operator& op, PDFVersion version, bool strict);
    // Deep copies of the operands.
    Operator_Undocumented(const Operator_Undocumented& other);
    Operator_Undocumented& operator=(const Operator_Undocumented& other);
    // The keyword and deep copies of the operands. Without a keyword (the
    // operands the tokenizer found after the last operator of a stream)
    // the operands are dropped and the empty operator is written, as for
    // Operator_Null: bare operands would become operands of whatever
    // operator comes next in the written stream. An operand without an
    // object is ERR_INCONSISTENCY.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
