// Lets the renderer paint one text-showing operator and the text-showing
// operators after it, and nothing else: every other operator still changes
// the renderer's state (so that the watched text lands where it belongs)
// but paints nothing.
#pragma once

#include <string>

#include <boost/noncopyable.hpp>

#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class RenderingMonitor : private boost::noncopyable, public Rendering::Renderer::Monitor
{
public:
    // A null operator is ERR_WRONG_PARAM; one that is not a TJ too,
    // carrying its type.
    explicit RenderingMonitor(const ADP::Content::Operator* const op);
    virtual ~RenderingMonitor();

    // True for the watched operator (the same object) and for every TJ after
    // it; false for anything else.
    bool BeforeOperatorProcessing(const ADP::Content::Operator& op) override;
    void EnteringXObjectForm(const std::string&) override {}
    void ExitingXObjectForm(const std::string&) override {}

private:
    const ADP::Content::Operator* m_Watched;
    bool m_Started = false;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
