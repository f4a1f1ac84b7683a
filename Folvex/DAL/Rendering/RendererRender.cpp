// The rendering entry: the page matrix for the part of the page, its
// rotation and the buffer; the reset of every call; and the interpreter loop
// that filters, shows to the monitor and dispatches each operator.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Core/ResourceView.h"
#include "Folvex/DAL/Rendering/BlendModesInUse.h"
#include "Folvex/DAL/Rendering/PageGroup.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// What the exception being handled says, as our error list: standard and
// other foreign exceptions become records of their own.
Bastra::Errors CaughtErrors()
{
    try
    {
        throw;
    }
    catch (const Bastra::Errors& errors)
    {
        return errors;
    }
    catch (const std::bad_alloc&)
    {
        return Bastra::Errors(FOLVEX_ERROR(ERR_NOT_ENOUGH_MEMORY));
    }
    catch (const std::exception& e)
    {
        return Bastra::Errors(BASTRA_ERROR(Bastra::CPPErrorInfo(e)));
    }
    catch (...)
    {
        return Bastra::Errors(FOLVEX_ERROR(ERR_UNKNOWN));
    }
}

bool IsAbort(const Bastra::Errors& errors)
{
    return errors.Has(Bastra::aborted);
}

double Adjusted(double value, bool lower, Renderer::RectAdjustment adjustment)
{
    switch (adjustment)
    {
    case Renderer::Inward:
        return lower ? std::ceil(value) : std::floor(value);
    case Renderer::Outward:
        return lower ? std::floor(value) : std::ceil(value);
    case Renderer::Nearest:
        return std::round(value);
    default:
        return value;
    }
}

bool IsTextOperator(ADP::Content::OperatorType type)
{
    using namespace ADP::Content;
    switch (type)
    {
    case OperatorType_BT:
    case OperatorType_ET:
    case OperatorType_Tc:
    case OperatorType_Tw:
    case OperatorType_Tz:
    case OperatorType_TL:
    case OperatorType_Tf:
    case OperatorType_Tr:
    case OperatorType_Ts:
    case OperatorType_Td:
    case OperatorType_Tm:
    case OperatorType_T_star:
    case OperatorType_TJ:
    case OperatorType_d0:
    case OperatorType_d1:
        return true;
    default:
        return false;
    }
}

bool IsPathOperator(const ADP::Content::Operator& op)
{
    return op.IsPathConstructionOperator() || op.IsPathPaintingOperator() || op.IsClippingPathOperator();
}

// The monitor a run reports to becomes the one asked whether to abort at
// every depth below it, until the run ends; nested runs, which report to
// none, keep the one in force.
class AbortMonitorScope
{
public:
    AbortMonitorScope(Renderer& renderer, Bastra::ProgressMonitor* monitor)
        : m_Renderer(renderer), m_Saved(renderer.m_AbortMonitor)
    {
        if (monitor != nullptr)
            renderer.m_AbortMonitor = monitor;
    }
    ~AbortMonitorScope() { m_Renderer.m_AbortMonitor = m_Saved; }
    AbortMonitorScope(const AbortMonitorScope&) = delete;
    AbortMonitorScope& operator=(const AbortMonitorScope&) = delete;

private:
    Renderer& m_Renderer;
    Bastra::ProgressMonitor* m_Saved;
};

// Marked-content sequences that a run of content leaves open end with it.
class MarkedContentScope
{
public:
    explicit MarkedContentScope(Renderer& renderer) : m_Renderer(renderer), m_Depth(renderer.m_MarkedContent.size()) {}
    ~MarkedContentScope() { m_Renderer.CloseMarkedContent(m_Depth); }
    MarkedContentScope(const MarkedContentScope&) = delete;
    MarkedContentScope& operator=(const MarkedContentScope&) = delete;

private:
    Renderer& m_Renderer;
    std::size_t m_Depth;
};

// The operator as the class its type code names; a mismatch is a fault of
// the list.
template <class T>
const T& As(const ADP::Content::Operator& op)
{
    // Same results, faster: an operator of the class itself needs no search
    // of its bases.
    if (typeid(op) == typeid(T))
        return static_cast<const T&>(op);
    const T* typed = dynamic_cast<const T*>(&op);
    if (typed == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(op.m_Type));
    return *typed;
}

} // namespace

void Renderer::Render(Core::Ptr core, RectAltUS rect, const Bastra::RightAnglesDegs& rotation,
                      const RectAdjustment adjustment, const ADP::Content::Operators& operators,
                      ADP::Dictionary_ResourcePtr resources, const Options& options, Monitor* monitor,
                      Bastra::ProgressMonitor* progress)
{
    if (!core)
        FOLVEX_THROW(ERR_WRONG_PARAM);

    // The part of the page to draw.
    const RectAltUS& page = m_PageRect;
    const bool overlap = rect.GetX0() < rect.GetX1() && rect.GetY0() < rect.GetY1() && rect.GetX0() < page.GetX1() &&
                         page.GetX0() < rect.GetX1() && rect.GetY0() < page.GetY1() && page.GetY0() < rect.GetY1();
    if (overlap)
        rect = RectAltUS(std::max(rect.GetX0(), page.GetX0()), std::max(rect.GetY0(), page.GetY0()),
                         std::min(rect.GetX1(), page.GetX1()), std::min(rect.GetY1(), page.GetY1()));
    else
        rect = RectAltUS(0, 0, 0, 0);
    if (!(rect.GetX0() < rect.GetX1() && rect.GetY0() < rect.GetY1()))
        FOLVEX_THROW(ERR_WRONG_PARAM);

    if (!CanDraw())
        return;
    // A page that is its own resource dictionary is held as the page alone:
    // its fonts and forms are looked up through a view.
    resources = ResourceView(resources);
    // What the call kept loaded for drawing again goes when it ends, and so
    // do the JPEGs it decoded reduced and the shading ramps it built: the
    // next call may draw another document.
    const LoadedForDrawing::Call call(m_LoadedForDrawing);
    struct ForgetReduced
    {
        ReducedJpegCache& cache;
        ~ForgetReduced() { cache.Clear(); }
    } const forgetReduced{m_ReducedJpegs};
    const ShadingRampCache::Call ramps(m_ShadingRamps);
    // The first drawing into a target without alpha is the page, an
    // isolated group over the background: where its content paints under a
    // blend mode, it paints into a layer of its own, composited once when
    // the call ends (later calls paint over the result as it stands).
    const bool first = m_RenderCalls++ == 0;
    const PageGroup pageGroup(*this, first && !m_HasAlpha &&
                                         BlendModesInUse(core->m_Document, resources, &m_LoadedForDrawing));

    try
    {
        // Every call starts afresh over the pixels drawn so far.
        ClearStateStack();
        m_State.Reset();
        m_PathOpen = false;
        m_ClipPending = false;
        m_ClipBeforePath = false;
        m_InTextObject = false;
        m_GlyphColorLocked = false;
        m_InPatternTile = false;
        m_InUncolouredPattern = false;
        m_MarkedContent.clear();
        m_HiddenSequences = 0;
        m_OptionalContent = OptionalContent(*core);
        m_CurrentPath.remove_all();
        m_TextClipPath.remove_all();
        m_StrokeRasterizer->reset();
        m_FillRasterizer->reset();
        m_ShadingRasterizer->reset();
        // The cache is keyed by resource names, which mean other spaces in
        // another content (an annotation's /CS0 is not the page's).
        m_ColorCache.clear();

        const double W = m_Width;
        const double H = m_Height;
        const double X1 = page.GetX0();
        const double Y1 = page.GetY0();
        const double dw = page.GetX1() - page.GetX0();
        const double dh = page.GetY1() - page.GetY0();
        const unsigned degrees = rotation.GetDegrees(true);
        // Pixels per user unit along the device axes: a quarter turn puts
        // the page's height along the buffer's width.
        if (rotation.IsSideways())
        {
            m_ScaleX = W / dh;
            m_ScaleY = H / dw;
        }
        else
        {
            m_ScaleX = W / dw;
            m_ScaleY = H / dh;
        }
        m_DeviceScale = std::max(m_ScaleX, m_ScaleY);

        agg::trans_affine pageMatrix;
        switch (degrees)
        {
        case 0:
            pageMatrix = agg::trans_affine(W / dw, 0, 0, H / dh, -X1 * W / dw, -Y1 * H / dh);
            break;
        case 90:
            pageMatrix = agg::trans_affine(0, -H / dw, W / dh, 0, -Y1 * W / dh, H + X1 * H / dw);
            break;
        case 180:
            pageMatrix = agg::trans_affine(-W / dw, 0, 0, -H / dh, W + X1 * W / dw, H + Y1 * H / dh);
            break;
        case 270:
            pageMatrix = agg::trans_affine(0, H / dw, -W / dh, 0, W + Y1 * W / dh, -X1 * H / dw);
            break;
        default:
            FOLVEX_THROW(ERR_WRONG_PARAM);
        }
        m_State.m_CTM = pageMatrix;

        // The device clip box of the drawn part.
        double ax = rect.GetX0(), ay = rect.GetY0(), bx = rect.GetX1(), by = rect.GetY1();
        pageMatrix.transform(&ax, &ay);
        pageMatrix.transform(&bx, &by);
        const double lx = Adjusted(std::min(ax, bx), true, adjustment);
        const double ly = Adjusted(std::min(ay, by), true, adjustment);
        const double ux = Adjusted(std::max(ax, bx), false, adjustment);
        const double uy = Adjusted(std::max(ay, by), false, adjustment);
        m_DeviceClipBox[0] = std::min(lx, ux);
        m_DeviceClipBox[1] = std::min(ly, uy);
        m_DeviceClipBox[2] = std::max(lx, ux);
        m_DeviceClipBox[3] = std::max(ly, uy);
        for (Rasterizer* rasterizer : {m_StrokeRasterizer.get(), m_FillRasterizer.get(), m_ShadingRasterizer.get()})
        {
            rasterizer->reset();
            rasterizer->clip_box(m_DeviceClipBox[0], m_DeviceClipBox[1], m_DeviceClipBox[2], m_DeviceClipBox[3]);
        }
        // Nothing outside the clip box can be painted: the coverage mask is
        // reset there alone, which for an annotation is its rectangle rather
        // than the whole page.
        m_DrawArea = DeviceArea(m_DeviceClipBox[0], m_DeviceClipBox[1], m_DeviceClipBox[2], m_DeviceClipBox[3]);
        m_GroupArea = m_DrawArea;
        ResetCoverageMask();

        // The clip path: the whole buffer, no clip applied yet.
        m_State.m_ClipPath.remove_all();
        m_State.m_ClipPath.move_to(0, 0);
        m_State.m_ClipPath.line_to(0, H);
        m_State.m_ClipPath.line_to(W, H);
        m_State.m_ClipPath.line_to(W, 0);
        m_State.m_ClipPath.close_polygon();
        m_State.m_ClipPathSet = false;
        m_ShadingRasterizer->add_path(m_State.m_ClipPath);

        // Both colour spaces the device space of the target's model, each
        // with its initial colour.
        ADP::ColorSpace::Type family = ADP::ColorSpace::Type::DeviceGray;
        switch (GetColorModel(m_ColorSpace))
        {
        case ColorModel::Gray:
            family = ADP::ColorSpace::Type::DeviceGray;
            break;
        case ColorModel::RGB:
            family = ADP::ColorSpace::Type::DeviceRGB;
            break;
        case ColorModel::CMYK:
            family = ADP::ColorSpace::Type::DeviceCMYK;
            break;
        }
        try
        {
            SelectDeviceColorSpace(*core, resources, family, true);
            SelectDeviceColorSpace(*core, resources, family, false);
            std::vector<double> initial;
            Colors::GetDefaultColor(m_State.m_StrokeColorSpace, initial);
            ProcessOperator_SC_Common(*core, resources, initial, std::string());
            Colors::GetDefaultColor(m_State.m_FillColorSpace, initial);
            ProcessOperator_sc_Common(*core, resources, initial, std::string());
        }
        catch (...)
        {
            // A damaged default colour space of the resources: reported,
            // and the plain device space stands in.
            const Bastra::Errors errors = CaughtErrors();
            if (IsAbort(errors))
                throw;
            COS::ReportWarning(errors);
            ADP::ColorSpacePtr device(new ADP::ColorSpace(family));
            m_State.m_StrokeColorSpace = device;
            m_State.m_FillColorSpace = device;
            m_StrokeColorSpaceName.clear();
            m_FillColorSpaceName.clear();
            std::vector<double> initial;
            Colors::GetDefaultColor(device, initial);
            ProcessOperator_SC_Common(*core, resources, initial, std::string());
            ProcessOperator_sc_Common(*core, resources, initial, std::string());
        }

        m_BaseMatrix = pageMatrix;
        ProcessOperators(options, *core, resources, operators, monitor, progress);
        ClearStateStack();
    }
    catch (...)
    {
        ClearStateStack();
        // Foreign exceptions leave as our error list.
        throw CaughtErrors();
    }
}

void Renderer::ProcessOperators(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                                const ADP::Content::Operators& operators, Monitor* monitor,
                                Bastra::ProgressMonitor* progress)
{
    // Likewise for resources met deeper down (a Type 3 font may name
    // itself as its /Resources).
    resources = ResourceView(resources);
    const long long count = static_cast<long long>(operators.size());
    Bastra::ProgressReporter reporter(progress, 0, count);
    const AbortMonitorScope abortMonitor(*this, reporter.GetProgressMonitor());
    const MarkedContentScope markedContent(*this);
    long long index = 0;
    for (const ADP::Content::Operator* op : operators)
    {
        if (op == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (!SpendWork())
            break;
        // A damaged operator, or one naming a damaged or missing resource,
        // draws nothing; the rest of the content still draws.
        try
        {
            bool formDo = false;
            // Nothing in a form inside hidden optional content can paint.
            if (!FilteredOut(options, resources, *op, formDo) && !(formDo && HiddenContent()))
            {
                const bool skip = monitor != nullptr && !formDo && !monitor->BeforeOperatorProcessing(*op);
                Dispatch(options, core, resources, *op, skip, monitor);
            }
        }
        catch (...)
        {
            const Bastra::Errors errors = CaughtErrors();
            if (IsAbort(errors))
                throw errors;
            COS::ReportWarning(errors);
            // Throwing and reporting costs as much as setting up a nested
            // run: a page of failing operators must reach the budget as
            // soon as one of nested content does.
            SpendWork(NestedRunWork);
        }
        ++index;
        if (index % 100 == 0)
            reporter.SetProgress(index);
    }
    reporter.SetProgress(count);
}

bool Renderer::SpendWork(std::uint64_t units)
{
    if (m_WorkDone >= m_WorkBudget || units > m_WorkBudget - m_WorkDone)
    {
        // What does not fit spends the rest: nothing more runs.
        m_WorkDone = m_WorkBudget;
        if (!m_WorkBudgetReported)
        {
            m_WorkBudgetReported = true;
            COS::ReportWarning(Bastra::Errors(
                FOLVEX_ERROR(ERR_NOT_ENOUGH_RESOURCES, static_cast<unsigned long long>(m_WorkBudget))));
        }
        return false;
    }
    m_WorkDone += units;
    // Asked once at least AbortCheckInterval units have passed since the
    // last question, however large the charges that got there.
    if (m_AbortMonitor != nullptr && m_WorkDone - m_WorkAtAbortCheck >= AbortCheckInterval)
    {
        m_WorkAtAbortCheck = m_WorkDone;
        if (m_AbortMonitor->Abort())
            BASTRA_THROW(aborted);
    }
    return true;
}

bool Renderer::SpendNestedRun(std::size_t contentBytes, std::uint64_t pixels)
{
    return SpendWork(NestedRunWork + contentBytes / ContentBytesPerWork + pixels / GroupPixelsPerWork);
}

void Renderer::BeginMarkedContent(ADP::Dictionary_ResourcePtr resources, const ADP::Content::Operator& op)
{
    using namespace ADP::Content;
    bool hidden = HiddenContent();
    if (!hidden && op.m_Type == OperatorType_BDC && m_OptionalContent.Any())
    {
        const Operator_BDC& bdc = As<Operator_BDC>(op);
        if (bdc.m_Tag == "OC" && !bdc.m_PropertiesName.empty() && !resources.IsEmpty())
        {
            // A name that the resources do not hold hides nothing.
            const auto& properties = resources->properties;
            const auto group = properties.first.find(bdc.m_PropertiesName);
            const auto membership = properties.second.find(bdc.m_PropertiesName);
            hidden = (group != properties.first.end() && m_OptionalContent.Hidden(group->second)) ||
                     (membership != properties.second.end() && m_OptionalContent.Hidden(membership->second));
        }
    }
    m_MarkedContent.push_back(hidden);
    if (hidden)
        ++m_HiddenSequences;
}

void Renderer::EndMarkedContent()
{
    // An EMC that closes nothing is ignored.
    if (!m_MarkedContent.empty())
        CloseMarkedContent(m_MarkedContent.size() - 1);
}

void Renderer::CloseMarkedContent(std::size_t depth)
{
    while (m_MarkedContent.size() > depth)
    {
        if (m_MarkedContent.back())
            --m_HiddenSequences;
        m_MarkedContent.pop_back();
    }
}

bool Renderer::FilteredOut(const Options& options, ADP::Dictionary_ResourcePtr resources,
                           const ADP::Content::Operator& op, bool& formDo) const
{
    using namespace ADP::Content;
    formDo = false;
    if (!options.m_Text && IsTextOperator(op.m_Type))
        return true;
    if (op.m_Type == OperatorType_BI_ID_EI)
        return !options.m_Images;
    if (op.m_Type == OperatorType_Do)
    {
        if (resources.IsEmpty())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        const std::string& name = As<Operator_Do>(op).m_Name;
        const ADP::Dictionary_Resource& dictionary = *resources;
        if (!options.m_Images && dictionary.xObject.first.count(name) != 0)
            return true;
        formDo = dictionary.xObject.third.count(name) != 0;
        return formDo && !options.m_Forms;
    }
    if (!options.m_Paths && IsPathOperator(op))
        return true;
    return false;
}

void Renderer::Dispatch(const Options& options, Core& core, ADP::Dictionary_ResourcePtr resources,
                        const ADP::Content::Operator& op, bool skip, Monitor* monitor)
{
    using namespace ADP::Content;
    switch (op.m_Type)
    {
    case OperatorType_q:
        ProcessOperator_q();
        break;
    case OperatorType_Q:
        ProcessOperator_Q();
        break;
    case OperatorType_cm:
        ProcessOperator_cm(As<Operator_cm>(op));
        break;
    case OperatorType_w:
        ProcessOperator_w(As<Operator_w>(op));
        break;
    case OperatorType_J:
        ProcessOperator_J(As<Operator_J>(op));
        break;
    case OperatorType_j:
        ProcessOperator_j(As<Operator_j>(op));
        break;
    case OperatorType_M:
        ProcessOperator_M(As<Operator_M>(op));
        break;
    case OperatorType_d:
        ProcessOperator_d(As<Operator_d>(op));
        break;
    case OperatorType_ri:
        ProcessOperator_ri(As<Operator_ri>(op));
        break;
    case OperatorType_i:
        ProcessOperator_i(As<Operator_i>(op));
        break;
    case OperatorType_gs:
        ProcessOperator_gs(options, core, resources, As<Operator_gs>(op));
        break;
    case OperatorType_m:
        ProcessOperator_m(As<Operator_m>(op));
        break;
    case OperatorType_l:
        ProcessOperator_l(As<Operator_l>(op));
        break;
    case OperatorType_c:
        ProcessOperator_c(As<Operator_c>(op));
        break;
    case OperatorType_v:
        ProcessOperator_v(As<Operator_v>(op));
        break;
    case OperatorType_y:
        ProcessOperator_y(As<Operator_y>(op));
        break;
    case OperatorType_h:
        ProcessOperator_h();
        break;
    case OperatorType_re:
        ProcessOperator_re(As<Operator_re>(op));
        break;
    case OperatorType_S:
        ProcessOperator_S(options, core, resources, skip);
        break;
    case OperatorType_s:
        ProcessOperator_s(options, core, resources, skip);
        break;
    case OperatorType_f:
        ProcessOperator_f(options, core, resources, skip);
        break;
    case OperatorType_f_star:
        ProcessOperator_f_star(options, core, resources, skip);
        break;
    case OperatorType_B:
        ProcessOperator_B(options, core, resources, skip);
        break;
    case OperatorType_B_star:
        ProcessOperator_B_star(options, core, resources, skip);
        break;
    case OperatorType_b:
        ProcessOperator_b(options, core, resources, skip);
        break;
    case OperatorType_b_star:
        ProcessOperator_b_star(options, core, resources, skip);
        break;
    case OperatorType_n:
        ProcessOperator_n(options, skip);
        break;
    case OperatorType_W:
        ProcessOperator_W();
        break;
    case OperatorType_W_star:
        ProcessOperator_W_star();
        break;
    case OperatorType_BT:
        ProcessOperator_BT();
        break;
    case OperatorType_ET:
        ProcessOperator_ET(options);
        break;
    case OperatorType_Tc:
        ProcessOperator_Tc(As<Operator_Tc>(op));
        break;
    case OperatorType_Tw:
        ProcessOperator_Tw(As<Operator_Tw>(op));
        break;
    case OperatorType_Tz:
        ProcessOperator_Tz(As<Operator_Tz>(op));
        break;
    case OperatorType_TL:
        ProcessOperator_TL(As<Operator_TL>(op));
        break;
    case OperatorType_Tf:
        ProcessOperator_Tf(resources, As<Operator_Tf>(op), core, options.m_FontFallback);
        break;
    case OperatorType_Tr:
        ProcessOperator_Tr(As<Operator_Tr>(op));
        break;
    case OperatorType_Ts:
        ProcessOperator_Ts(As<Operator_Ts>(op));
        break;
    case OperatorType_Td:
        ProcessOperator_Td(As<Operator_Td>(op));
        break;
    case OperatorType_Tm:
        ProcessOperator_Tm(As<Operator_Tm>(op));
        break;
    case OperatorType_T_star:
        ProcessOperator_T_star();
        break;
    case OperatorType_TJ:
        ProcessOperator_TJ(options, core, resources, As<Operator_TJ>(op), skip || HiddenContent());
        break;
    case OperatorType_CS:
        ProcessOperator_CS(core, resources, As<Operator_CS>(op));
        break;
    case OperatorType_cs:
        ProcessOperator_cs(core, resources, As<Operator_cs>(op));
        break;
    case OperatorType_SC:
        ProcessOperator_SC(core, resources, As<Operator_SC>(op));
        break;
    case OperatorType_SCN:
        ProcessOperator_SCN(core, resources, As<Operator_SCN>(op));
        break;
    case OperatorType_sc:
        ProcessOperator_sc(core, resources, As<Operator_sc>(op));
        break;
    case OperatorType_scn:
        ProcessOperator_scn(core, resources, As<Operator_scn>(op));
        break;
    case OperatorType_G:
        ProcessOperator_G(core, resources, As<Operator_G>(op));
        break;
    case OperatorType_g:
        ProcessOperator_g(core, resources, As<Operator_g>(op));
        break;
    case OperatorType_RG:
        ProcessOperator_RG(core, resources, As<Operator_RG>(op));
        break;
    case OperatorType_rg:
        ProcessOperator_rg(core, resources, As<Operator_rg>(op));
        break;
    case OperatorType_K:
        ProcessOperator_K(core, resources, As<Operator_K>(op));
        break;
    case OperatorType_k:
        ProcessOperator_k(core, resources, As<Operator_k>(op));
        break;
    case OperatorType_sh:
        ProcessOperator_sh(options, core, resources, As<Operator_sh>(op), skip || HiddenContent());
        break;
    case OperatorType_BI_ID_EI:
        ProcessOperator_BI_ID_EI(options, core, resources, As<Operator_BI_ID_EI>(op), skip || HiddenContent());
        break;
    case OperatorType_Do:
        ProcessOperator_Do(options, core, resources, As<Operator_Do>(op), skip || HiddenContent(), monitor);
        break;
    // Marked content draws nothing itself, but a sequence whose /OC the
    // document turns off hides what it holds: drawing it is a wrong picture.
    case OperatorType_BMC:
    case OperatorType_BDC:
        BeginMarkedContent(resources, op);
        break;
    case OperatorType_EMC:
        EndMarkedContent();
        break;
    case OperatorType_d0:
        ProcessOperator_d0();
        break;
    case OperatorType_d1:
        ProcessOperator_d1();
        break;
    default:
        // Marked-content points, compatibility sections and undocumented
        // operators do not draw.
        break;
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
