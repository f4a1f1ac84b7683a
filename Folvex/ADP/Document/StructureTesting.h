// Shared pieces of the tests of the document structure classes: objects
// that refer to one another placed in a typed document, written-back
// values compared with PDF syntax, and warnings collected.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

class StructureTest : public TypedTest
{
protected:
    // A new id, written later with Write: for objects that refer to each
    // other.
    COS::ObjectPtr Reserve()
    {
        return boost::make_shared<COS::Object>(document->GetCOSDocument()->CreateIndirectObject());
    }
    void Write(const COS::ObjectPtr& reference, const std::string& text)
    {
        document->GetCOSDocument()->WriteIndirectObject(reference->objID, *Parse(text));
    }
    // "n g R" for a reference.
    static std::string Ref(const COS::ObjectPtr& reference)
    {
        return std::to_string(reference->objID.number) + " " + std::to_string(reference->objID.generation) + " R";
    }
};

// Whether a written object equals the one the PDF text gives (entry order
// does not count); the text of what was written otherwise, for the message.
inline ::testing::AssertionResult Written(const COS::ObjectPtr& written, const std::string& expected)
{
    if (written && written->IsEqual(*Parse(expected)))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "expected " << expected;
    if (!written)
        failure << ", nothing written";
    else
        failure << ", written: " << Text(*written);
    return failure;
}

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
