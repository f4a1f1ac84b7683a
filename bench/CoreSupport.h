// The start of the document core for the benchmarks that open files as a
// core: the library over the build's data folder (the colour manager reads
// its CMYK working profile there), and the options every caller passes.
#pragma once

#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Folvex/IO/File.h"
#include "bench/BenchSupport.h"

namespace Vantrelle {
namespace BenchSupport {

inline void StartCore()
{
    static const bool started = [] {
        if (!Folvex::DAL::Initialize({Wide(VANTRELLE_DATA_DIR)}, L"", nullptr, nullptr, Folvex::DAL::ColorSpace::Gray18,
                                     Folvex::DAL::ColorSpace::SRGB, Folvex::DAL::ColorSpace::CMYK, true, 0)
                 .empty())
            std::abort();
        std::atexit([] { Folvex::DAL::UnInitialize(); });
        return true;
    }();
    (void)started;
}

// The store's defaults (no undo), no text blocks.
inline Folvex::DAL::DocumentOptions CoreOptions()
{
    return Folvex::DAL::DocumentOptions{Folvex::ADP::DocumentOptions(), false, 0.2};
}

inline Folvex::DAL::Core::Ptr OpenCore(const std::string& path, bool writable)
{
    return boost::make_shared<Folvex::DAL::Core>(boost::make_shared<Folvex::IO::File>(Wide(path), false, !writable),
                                                 Folvex::COS::SecurityHandler::Ptr(), CoreOptions(), nullptr);
}

} // namespace BenchSupport
} // namespace Vantrelle
