// The base of every typed dictionary. The rows that read and write a class's
// keys are described in FieldDescriptors.h.
#pragma once

#include <vector>

#include "Folvex/ADP/CommonProperties.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class DictionaryBase : public CommonProperties
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::Dictionary;

    // No accepted /Type names.
    DictionaryBase();
    // A class's accepted /Type names, the first being the one written. The
    // list is the class's own constant, referred to, not copied; the flag has
    // no effect. Every class whose objects carry a /Type of their own passes
    // its list here, so that the base writes it.
    DictionaryBase(const std::vector<COS::NameString>& typeNames, bool);
    // A null object is ERR_WRONG_PARAM, anything but a direct dictionary
    // ERR_PDF_SYNTAX.
    DictionaryBase(Document& document, const COS::ConstObjectPtr& object);
    // As above, then /Type is checked against the names: absent is accepted
    // when optional is set (else ERR_PDF_OBJECT_DAMAGED); a value not in the
    // list, or not a name, is ERR_PDF_SYNTAX.
    DictionaryBase(Document& document, const COS::ConstObjectPtr& object,
                   const std::vector<COS::NameString>& typeNames, bool optional);
    ~DictionaryBase() override;

    // The kept entries on their own, after /Type.
    COS::ObjectPtr SaveSerialize() const override;

    // A new dictionary holding only /Type, when the class has names: the start
    // of every class's SaveSerialize.
    COS::ObjectPtr StartObject() const;
    // No entry of a dictionary is neither modelled nor kept.
    static const char* SkippedKey() { return nullptr; }

    const std::vector<COS::NameString>& GetTypeNames() const;

    // For a class whose /Type is optional and says nothing more: a
    // dictionary read without /Type is written back without one (a new one,
    // and one read with it, write it).
    void KeepTypeAsRead(const COS::ConstObjectPtr& object);

    // The entries the class does not model (and values its rows turned down),
    // in file order; written back after the class's own entries, unless the
    // class wrote the key itself. Owners may erase entries here.
    COS::Dictionary keptEntries;

private:
    const std::vector<COS::NameString>* typeNames = nullptr;
    bool writesType = true;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
