/*
 * Turns untyped content-stream operators into typed ones and back, for XObject painting, marked
 * content and unknown keywords. Parse constructors take the operands out of the untyped operator,
 * and SaveSerialize fills a caller's operator with the same layout. Operators with a single name
 * go through ReadName and WriteName; those with a property list also begin with WriteName, then
 * append their second operand. Copy construction and assignment are written by hand where COS
 * objects are held, because the default ones would copy only the shared pointers and leave two
 * operators editing the same objects.
 */
#include "Folvex/ADP/Content/MarkedContentOperators.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/Operands.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

namespace {

// A deep copy of an object that must be there; no object at all is a member
// that code has broken.
boost::shared_ptr<COS::Object> DeepCopy(const boost::shared_ptr<COS::Object>& object)
{
    if (!object)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return boost::make_shared<COS::Object>(*object);
}

// Keeps order and count. A missing element throws midway, and the partial result is discarded with
// the sources untouched.
std::vector<boost::shared_ptr<COS::Object> > DeepCopies(
    const std::vector<boost::shared_ptr<COS::Object> >& objects)
{
    std::vector<boost::shared_ptr<COS::Object> > copies;
    copies.reserve(objects.size());
    for (const boost::shared_ptr<COS::Object>& object : objects)
        copies.push_back(DeepCopy(object));
    return copies;
}

// For maps. A vector argument still picks the overload above, since a non-template function wins
// over an equally good template.
template <class Map>
Map DeepCopies(const Map& properties)
{
    Map copies;
    for (const typename Map::value_type& entry : properties)
        copies.emplace(entry.first, DeepCopy(entry.second));
    return copies;
}

// The whole parse of an operator with one name operand.
std::string ReadName(const COS::Content::Operator& op, const char* function, OperatorType type)
{
    // The function text comes from the calling constructor, so the reader is given that
    // constructor and not this helper.
    const OperandReader reader(op, function);
    reader.Check(GetKeyword(type), 1);
    return reader.Name(0);
}

void WriteName(COS::Content::Operator& out, OperatorType type, const std::string& name)
{
    // The operator has to be begun before anything is appended; callers may then add operands
    // after the name.
    BeginOperator(out, GetKeyword(type));
    AppendName(out, name);
}

} // namespace

// Do -----------------------------------------------------------------------------

Operator_Do::Operator_Do(const std::string& name)
    : Operator(OperatorType_Do)
    , m_Name(name)
{
}

Operator_Do::Operator_Do(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_Do)
    , m_Name(ReadName(op, __PRETTY_FUNCTION__, OperatorType_Do))
{
}

void Operator_Do::SaveSerialize(COS::Content::Operator& out) const
{
    WriteName(out, m_Type, m_Name);
}

// MP, BMC ------------------------------------------------------------------------

template <OperatorType Type>
TaggedOperator<Type>::TaggedOperator(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(Type)
    , m_Tag(ReadName(op, __PRETTY_FUNCTION__, Type))
{
}

template <OperatorType Type>
void TaggedOperator<Type>::SaveSerialize(COS::Content::Operator& out) const
{
    WriteName(out, Type, m_Tag);
}

// The member definitions are visible only in this source file, so a further operator type needs
// its own instantiation here or its users will not link.
template class TaggedOperator<OperatorType_MP>;
template class TaggedOperator<OperatorType_BMC>;

// DP, BDC ------------------------------------------------------------------------

template <OperatorType Type>
PropertyListOperator<Type>::PropertyListOperator(const COS::Content::Operator& op, PDFVersion version,
                                                 bool strict)
    : Operator(Type)
{
    const OperandReader reader(op, __PRETTY_FUNCTION__);
    reader.Check(GetKeyword(Type), 2);
    reader.CheckVersion(version, strict, PDF_1_2);
    m_Tag = reader.Name(0);
    // Read directly because two kinds are allowed here. The index relies on the count check above.
    // Anything but a name, a null pointer included, is left to the dictionary request below.
    const COS::ObjectPtr& list = op.operands[1];
    if (list && list->kind == COS::Object::Type::Name) {
        m_PropertiesName = list->valueText;
        return;
    }
    const COS::Dictionary& entries = reader.Operand(1, COS::Object::Type::Dictionary).dictItems;
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        const COS::Dictionary::DicItem& entry = entries[i];
        if (!entry.value)
            reader.Fail(ERR_PDF_SYNTAX);
        // Each value gets a new object, so later edits to the parsed operator do not reach this
        // list. If a key came twice, the later value would replace the earlier one.
        m_Properties[entry.key] = boost::make_shared<COS::Object>(*entry.value);
    }
}

template <OperatorType Type>
PropertyListOperator<Type>::PropertyListOperator(const PropertyListOperator& other)
    : Operator(other)
    , m_Tag(other.m_Tag)
    , m_Properties(DeepCopies(other.m_Properties))
    , m_PropertiesName(other.m_PropertiesName)
{
}

template <OperatorType Type>
PropertyListOperator<Type>& PropertyListOperator<Type>::operator=(const PropertyListOperator& other)
{
    if (this != &other) {
        // Copied first, so that a failure leaves this operator as it was.
        Properties properties = DeepCopies(other.m_Properties);
        Operator::operator=(other);
        m_Tag = other.m_Tag;
        // The old values move into the local map and are released when it goes out of scope.
        m_Properties.swap(properties);
        m_PropertiesName = other.m_PropertiesName;
    }
    return *this;
}

template <OperatorType Type>
void PropertyListOperator<Type>::SaveSerialize(COS::Content::Operator& out) const
{
    // The tag must come first: parsing takes operand 0 as the tag and operand 1 as the list.
    WriteName(out, Type, m_Tag);
    if (!m_PropertiesName.empty()) {
        AppendName(out, m_PropertiesName);
        return;
    }
    const COS::ObjectPtr list = boost::make_shared<COS::Object>();
    list->MakeDictionary();
    list->dictItems.Reserve(m_Properties.size());
    for (const typename Properties::value_type& entry : m_Properties)
        list->dictItems.Set(entry.first, DeepCopy(entry.second));
    // Added only once complete. If a value has no object, the throw above leaves the output with
    // its tag but no list. Keys read as MCID, Lang are set here as Lang, MCID.
    out.operands.push_back(list);
}

template class PropertyListOperator<OperatorType_DP>;
template class PropertyListOperator<OperatorType_BDC>;

// Undocumented -------------------------------------------------------------------

Operator_Undocumented::Operator_Undocumented(const COS::Content::Operator& op, PDFVersion, bool)
    : Operator(OperatorType_Undocumented)
    , m_Keyword(op.keyword)
{
    // The operands are already in memory, so their count is a safe
    // reservation.
    m_Operands.reserve(op.operands.size());
    for (const COS::ObjectPtr& operand : op.operands) {
        // There is no operand to copy: refused rather than dereferenced.
        if (!operand)
            OperandReader(op, __PRETTY_FUNCTION__).Fail(ERR_WRONG_PARAM);
        m_Operands.push_back(boost::make_shared<COS::Object>(*operand));
    }
}

Operator_Undocumented::Operator_Undocumented(const Operator_Undocumented& other)
    : Operator(other)
    , m_Keyword(other.m_Keyword)
    , m_Operands(DeepCopies(other.m_Operands))
{
}

Operator_Undocumented& Operator_Undocumented::operator=(const Operator_Undocumented& other)
{
    if (this != &other) {
        // Taken before any member changes, so a missing operand throws while this operator is
        // still intact.
        std::vector<boost::shared_ptr<COS::Object> > operands = DeepCopies(other.m_Operands);
        Operator::operator=(other);
        m_Keyword = other.m_Keyword;
        m_Operands.swap(operands);
    }
    return *this;
}

void Operator_Undocumented::SaveSerialize(COS::Content::Operator& out) const
{
    // Clears first, so that the early return below leaves an empty operator and not the caller's
    // previous content. On that path the operands are not looked at, so a missing one goes
    // unreported.
    out.Clear();
    out.keyword = m_Keyword;
    if (m_Keyword.empty())
        return;
    out.operands = DeepCopies(m_Operands);
}

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
