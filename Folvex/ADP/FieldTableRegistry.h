// Every typed class that reads itself through a field table
// (FieldDescriptors.h), listed as soon as its reading code is part of the
// program, so that a check over all of them needs no list of its own that
// could fall behind the classes.
//
// A class is seen through a probe: one object of it, default-made, whose
// rows can be offered values one by one as the read loop offers them, and
// which can be parsed and written as a whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

class FieldTableProbe
{
public:
    virtual ~FieldTableProbe() = default;

    // The class's name as the compiler spells it.
    virtual std::string ClassName() const = 0;

    // The rows of the table, in table order.
    virtual std::size_t RowCount() const = 0;
    // A row's key; null for a row that sees the whole object.
    virtual const char* Key(std::size_t row) const = 0;
    // Whether the row is read and written now (its condition, on the object
    // as the rows before it left it).
    virtual bool IsActive(std::size_t row) const = 0;
    // The values the row names itself (the names of an enumeration, the
    // name of a constant, the kinds of a kind row); none for other rows.
    virtual std::vector<COS::ObjectPtr> Samples(std::size_t row) const = 0;
    // Whether an entry the row keeps as read is written back only while its
    // member holds what was read (or while a test of the row's own allows).
    virtual bool KeepsAsRead(std::size_t row) const = 0;
    // Whether the row reads and writes members of its own (a handle, plain,
    // enumeration or alternatives row, or such a row of a record).
    virtual bool IsMemberRow(std::size_t row) const = 0;
    // Assigns the row's members their defaults as a caller would; false
    // where the members cannot tell that from a value read.
    virtual bool AssignDefault(std::size_t row) = 0;
    // Offers the value to the row as the read loop does; whether the row
    // took it. The row's errors pass on.
    virtual bool Offer(std::size_t row, Document& document, const COS::ConstObjectPtr& value) = 0;
    // The row's entries of the object into out, as the write loop writes
    // them.
    virtual void WriteRow(std::size_t row, COS::Object& out) const = 0;

    // Replaces the object with one the class's parse constructor makes of
    // object; its errors pass on.
    virtual void Parse(Document& document, const COS::ConstObjectPtr& object) = 0;
    // The entries the object keeps without modelling them.
    virtual const COS::Dictionary& Kept() const = 0;
    // The object as the class writes it.
    virtual COS::ObjectPtr Write() const = 0;
};

typedef std::unique_ptr<FieldTableProbe> (*FieldTableProbeMaker)();

namespace FieldTableRegistry {

// Lists a class by its probe maker; true, for a static initialiser.
bool List(FieldTableProbeMaker make);

// Every class listed, in no particular order.
const std::vector<FieldTableProbeMaker>& Classes();

} // namespace FieldTableRegistry

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
