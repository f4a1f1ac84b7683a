// Test helpers of the creation engine: scratch folders and an engine started
// for one test.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/StringKinds.h"
#include "Folvex/IO/StreamTesting.h"
#include "Mintor/Engine.h"

namespace Vantrelle {
namespace Mintor {
namespace Testing {

using Folvex::IO::Testing::ScratchDir;

inline std::vector<std::wstring> DataFolders()
{
    return {Bastra::ToWStr(std::string(VANTRELLE_DATA_DIR), 0)};
}

// The engine started for the scope of one test, its temporary folder under a
// scratch root.
class EngineScope
{
public:
    explicit EngineScope(const std::wstring& gsDirPath = std::wstring())
    {
        const Bastra::Errors errors = Initialize(L"Test Product", DataFolders(), m_Root.Path(), gsDirPath);
        EXPECT_TRUE(errors.empty()) << Bastra::ToU8Sys(errors.Print(true));
    }
    ~EngineScope() { EXPECT_TRUE(UnInitialize().empty()); }
    std::wstring Root() const { return m_Root.Path(); }

private:
    ScratchDir m_Root;
};

} // namespace Testing
} // namespace Mintor
} // namespace Vantrelle
