// The start of the creation engine for the benchmarks that run print jobs
// through it, over the build's data folder.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "Bastra/StringKinds.h"
#include "Mintor/Engine.h"
#include "bench/BenchSupport.h"

namespace Vantrelle {
namespace BenchSupport {

inline void StartEngine()
{
    static const bool started = [] {
        const Bastra::Errors errors = Mintor::Initialize(L"Benchmark", {Wide(VANTRELLE_DATA_DIR)}, L"", L"");
        if (!errors.empty()) {
            std::fprintf(stderr, "%s\n", Bastra::ToU8Sys(errors.Print(true)).c_str());
            std::abort();
        }
        std::atexit([] { Mintor::UnInitialize(); });
        return true;
    }();
    (void)started;
}

} // namespace BenchSupport
} // namespace Vantrelle
