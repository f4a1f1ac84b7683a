// The start of the document core for the benchmarks that open files as a
// core: the library over the build's data folder (the colour manager reads
// its CMYK working profile there), and the options every caller passes.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Document.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Folvex/DAL/Functions/Functions.h"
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

// A colour manager with the default settings over a new typed document, for
// the benchmarks of colour and image conversion.
struct ColorManager
{
    ColorManager()
        : document(new Folvex::ADP::Document(Folvex::ADP::DocumentOptions())),
          colors(new Folvex::DAL::Colors(*document, functions, {}))
    {
    }
    std::unique_ptr<Folvex::ADP::Document> document;
    Folvex::DAL::Functions functions;
    std::unique_ptr<Folvex::DAL::Colors> colors;
};

inline ColorManager& SharedColorManager()
{
    StartCore();
    static ColorManager manager;
    return manager;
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
