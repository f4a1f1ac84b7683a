// Shared helpers of the media, 3D and action-parameter class tests: tables
// of dictionaries read into a class and what it must write back (in key
// order), and tables of dictionaries its parse must refuse.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

// A dictionary in PDF syntax and what its class writes: the same text when
// written is empty. The text is compared with its key order.
struct MediaRow
{
    std::string read;
    std::string written;
};

// A dictionary and the code its class's parse fails with.
typedef std::pair<std::string, ErrorCode> MediaRefusal;

class MediaTest : public DocumentStructureTest
{
protected:
    // Each row read into X, looked at by check(object, row index), then
    // written back as the row says; what is written reads back the same.
    template <class X, class Check>
    void ExpectMediaRows(const std::vector<MediaRow>& rows, Check check)
    {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].read);
            const X object(*document, Parse(rows[i].read));
            check(object, i);
            ExpectWritten(object, rows[i].written.empty() ? rows[i].read : rows[i].written);
        }
    }

    template <class X>
    void ExpectMediaRefusals(const std::vector<MediaRefusal>& rows)
    {
        for (const MediaRefusal& row : rows) {
            SCOPED_TRACE(row.first);
            EXPECT_EQ(Code(Bastra::ExpectErrors([&] { X(*document, Parse(row.first)); })), CodeText(row.second));
        }
    }
};

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
