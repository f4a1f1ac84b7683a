// Shared pieces of the content tests: operators from content-stream text,
// a list written back as text, and pages made in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/ErrorsTesting.h"

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

// The code of the last record of the list the action throws.
template <typename Action>
std::string CodeThrown(Action action)
{
    const Bastra::Errors errors = Bastra::ExpectErrors(action);
    return errors.empty() ? std::string() : errors.back().code;
}

// The typed operators of the text, each owned by the caller.
inline std::vector<std::unique_ptr<ADP::Content::Operator>> ParseOps(const std::string& text)
{
    ADP::Content::Operators list;
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(text), PDF_1_7, false, list);
    std::vector<std::unique_ptr<ADP::Content::Operator>> ops;
    for (const ADP::Content::Operator* op : list)
        ops.push_back(op->Clone());
    return ops;
}

// One operator of the text.
inline std::unique_ptr<ADP::Content::Operator> ParseOp(const std::string& text)
{
    std::vector<std::unique_ptr<ADP::Content::Operator>> ops = ParseOps(text);
    return ops.size() == 1 ? std::move(ops.front()) : nullptr;
}

// The list as the content writer writes it (null operators write nothing).
inline std::string WriteOps(ADP::Content::Operators& list)
{
    std::string bytes;
    ADP::Content::Save(list, PDF_1_7, COS::Compression(), boost::make_shared<IO::StringBuffer>(bytes));
    return bytes;
}

// The type codes of the list, in order.
inline std::vector<int> Types(const ADP::Content::Operators& list)
{
    std::vector<int> types;
    for (const ADP::Content::Operator* op : list)
        types.push_back(static_cast<int>(op->m_Type));
    return types;
}

inline ADP::StreamPtr NewStream(const std::string& data)
{
    ADP::StreamPtr stream(new ADP::Stream());
    stream->data = data;
    return stream;
}

// A direct page whose one content stream holds the text.
inline ADP::Dictionary_PagePtr NewPage(const std::string& content)
{
    ADP::Dictionary_PagePtr page(new ADP::Dictionary_Page());
    page->contentsStream = NewStream(content);
    return page;
}

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
