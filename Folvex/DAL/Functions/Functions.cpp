#include "Functions.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Functions/PSCalculator.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef enum ADP::Function::FunctionType Kind;

// min(max(v, a), b), so a reversed pair gives b; NaN gives a, so that no
// NaN reaches an index or an integer conversion.
double Clip(double v, double a, double b)
{
    if (std::isnan(v))
        v = a;
    return std::min(std::max(v, a), b);
}

void CheckKind(const ADP::Function& function)
{
    switch (function.FunctionType) {
    case Kind::Sampled:
    case Kind::Exponential:
    case Kind::Stitching:
    case Kind::PostScriptCalculator:
        return;
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(function.FunctionType));
    }
}

bool IsSampleDepth(unsigned bits)
{
    switch (bits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 12:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// Everything a sampled function reads, checked against what it holds: the
// maps of each input and output (an Encode or Decode of the wrong length
// counts as absent and takes its default) and a sample table long enough
// for every sample it declares.
struct SampledLayout
{
    std::vector<double> encode;
    std::vector<double> decode;
    std::vector<int> strides;
    int bits = 0;
    double largest = 0;
};

SampledLayout CheckSampled(const ADP::Function& f, size_t m, size_t n)
{
    if (n == 0 || f.Size.size() != m || !IsSampleDepth(f.BitsPerSample))
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    SampledLayout layout;
    layout.bits = f.BitsPerSample;
    layout.largest = std::ldexp(1.0, layout.bits) - 1;
    // Offsets are 32-bit, so the table must stay below 2^31 bits.
    const std::uint64_t limit = static_cast<std::uint64_t>(INT_MAX);
    std::uint64_t samples = n;
    layout.strides.resize(m);
    for (size_t i = 0; i < m; ++i) {
        if (f.Size[i] == 0)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        layout.strides[i] = static_cast<int>(samples);
        samples *= f.Size[i];
        if (samples * layout.bits > limit)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    if (samples * layout.bits > static_cast<std::uint64_t>(f.StreamData.size()) * 8)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    if (f.Encode_Sampled.size() == 2 * m) {
        layout.encode = f.Encode_Sampled;
    } else {
        for (size_t i = 0; i < m; ++i) {
            layout.encode.push_back(0);
            layout.encode.push_back(static_cast<double>(f.Size[i]) - 1);
        }
    }
    layout.decode = f.Decode.size() == 2 * n ? f.Decode : f.Range;
    return layout;
}

double DecodeSample(const std::uint8_t* data, int offset, int bits, double largest, const std::vector<double>& decode,
                    int j)
{
    const double raw = Helpers::ReadBits(data, offset, static_cast<long long>(offset) + bits);
    return (decode[2 * j + 1] - decode[2 * j]) * raw / largest + decode[2 * j];
}

} // namespace

Functions::~Functions() = default;

double Functions::Interpolate(double x, double xmin, double xmax, double ymin, double ymax)
{
    if (xmax == xmin)
        return ymin;
    const double y = (x - xmin) * (ymax - ymin) / (xmax - xmin) + ymin;
    return std::isnan(y) ? ymin : y;
}

double Functions::GetBoundValue(int i, ADP::FunctionPtr function, int k)
{
    const ADP::Function& f = *function;
    if (i == -1)
        return f.Domain.at(0);
    if (i == k - 1)
        return f.Domain.at(1);
    return f.Bounds.at(static_cast<size_t>(i));
}

double Functions::CalculateSampledFunc(int dimension, int offset, std::vector<int>& lower, std::vector<int>& upper,
                                       std::vector<double>& fractions, const std::uint8_t* data,
                                       std::vector<int>& strides, int bitsPerSample, int j, double largest,
                                       std::vector<double>& decode)
{
    const size_t d = static_cast<size_t>(dimension);
    const int width = bitsPerSample * strides[d];
    const int lowerOffset = offset + width * lower[d];
    const int upperOffset = offset + width * upper[d];
    const double low = dimension > 0 ? CalculateSampledFunc(dimension - 1, lowerOffset, lower, upper, fractions, data,
                                                            strides, bitsPerSample, j, largest, decode)
                                     : DecodeSample(data, lowerOffset, bitsPerSample, largest, decode, j);
    // A whole index reads one sample (this also keeps inputs with a single
    // sample from doubling the work).
    if (fractions[d] == 0 || lower[d] == upper[d])
        return low;
    const double high = dimension > 0 ? CalculateSampledFunc(dimension - 1, upperOffset, lower, upper, fractions,
                                                             data, strides, bitsPerSample, j, largest, decode)
                                      : DecodeSample(data, upperOffset, bitsPerSample, largest, decode, j);
    return (high - low) * fractions[d] + low;
}

size_t Functions::GetFuncM(ADP::FunctionPtr function)
{
    if (function.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Function& f = *function;
    CheckKind(f);
    if (f.FunctionType == Kind::Exponential || f.FunctionType == Kind::Stitching)
        return 1;
    return f.Domain.size() / 2;
}

size_t Functions::GetFuncN(ADP::FunctionPtr function)
{
    return GetFuncN(function, 0);
}

size_t Functions::GetFuncN(ADP::FunctionPtr function, unsigned depth)
{
    if (function.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Function& f = *function;
    CheckKind(f);
    switch (f.FunctionType) {
    case Kind::Exponential:
        return f.C0.size();
    case Kind::Stitching:
        if (f.Functions.empty() || depth >= c_MaxNesting)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        return GetFuncN(f.Functions.front(), depth + 1);
    default:
        return f.Range.size() / 2;
    }
}

size_t Functions::Execute(ADP::FunctionPtr function, const double* input, const size_t inputCount, double* output,
                          const size_t outputCapacity) const
{
    return Execute(function, input, inputCount, output, outputCapacity, 0);
}

void Functions::Execute(ADP::FunctionPtr function, const std::vector<double>& input, std::vector<double>& output) const
{
    output.clear();
    if (function.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    output.assign(GetFuncN(function), 0.0);
    // A function without outputs still gets a buffer to name.
    double none = 0.0;
    Execute(function, input.data(), input.size(), output.empty() ? &none : output.data(), output.size());
}

double Functions::Execute(ADP::FunctionPtr function, const std::vector<double>& input) const
{
    if (function.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (GetFuncN(function) != 1)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    double value = 0.0;
    Execute(function, input.data(), input.size(), &value, 1);
    return value;
}

size_t Functions::Execute(ADP::FunctionPtr function, const double* input, const size_t inputCount, double* output,
                          const size_t outputCapacity, unsigned depth) const
{
    if (!output || !input || function.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Memory::AutoLockPtr pin(function);
    const ADP::Function& f = *function;
    const size_t m = f.Domain.size() / 2;
    if (m == 0)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    if (inputCount % m != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(inputCount));
    const size_t sets = inputCount / m;
    // The input count is checked first; the type is checked with n.
    const size_t n = GetFuncN(function, depth);
    const size_t total = n * sets;
    if (outputCapacity == 0)
        return total;
    if (outputCapacity < total)
        FOLVEX_THROW(ERR_SMALL_BUFFER, static_cast<std::uint64_t>(outputCapacity));
    const std::vector<double>& domain = f.Domain;
    const std::vector<double>& range = f.Range;

    switch (f.FunctionType) {
    case Kind::Sampled: {
        SampledLayout layout = CheckSampled(f, m, n);
        const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(f.StreamData.data());
        std::vector<int> lower(m);
        std::vector<int> upper(m);
        std::vector<double> fractions(m);
        for (size_t s = 0; s < sets; ++s) {
            for (size_t i = 0; i < m; ++i) {
                const double x = Clip(input[s * m + i], domain[2 * i], domain[2 * i + 1]);
                double e = Interpolate(x, domain[2 * i], domain[2 * i + 1], layout.encode[2 * i],
                                       layout.encode[2 * i + 1]);
                e = Clip(e, 0, static_cast<double>(f.Size[i]) - 1);
                lower[i] = static_cast<int>(std::floor(e));
                upper[i] = static_cast<int>(std::ceil(e));
                fractions[i] = e - lower[i];
            }
            if (m == 1) {
                // One input: blend two samples per output directly.
                const int width = layout.bits * static_cast<int>(n);
                for (size_t j = 0; j < n; ++j) {
                    const int offset = layout.bits * static_cast<int>(j);
                    const int jj = static_cast<int>(j);
                    const double low =
                        DecodeSample(data, offset + width * lower[0], layout.bits, layout.largest, layout.decode, jj);
                    const double high = lower[0] == upper[0] ? low
                                                             : DecodeSample(data, offset + width * upper[0], layout.bits,
                                                                            layout.largest, layout.decode, jj);
                    output[s * n + j] = Clip((high - low) * fractions[0] + low, range[2 * j], range[2 * j + 1]);
                }
                continue;
            }
            for (size_t j = 0; j < n; ++j) {
                const double value =
                    CalculateSampledFunc(static_cast<int>(m) - 1, layout.bits * static_cast<int>(j), lower, upper,
                                         fractions, data, layout.strides, layout.bits, static_cast<int>(j),
                                         layout.largest, layout.decode);
                output[s * n + j] = Clip(value, range[2 * j], range[2 * j + 1]);
            }
        }
        break;
    }
    case Kind::Exponential: {
        if (m != 1)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        if (!range.empty() && range.size() != 2 * n)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(range.size()));
        if (f.C1.size() != n)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        for (size_t s = 0; s < sets; ++s) {
            const double x = Clip(input[s], domain[0], domain[1]);
            if ((x < 0 && std::floor(f.N) != f.N) || (x == 0 && f.N < 0))
                FOLVEX_THROW(ERR_WRONG_PARAM);
            const double power = std::pow(x, f.N);
            for (size_t j = 0; j < n; ++j) {
                double value = f.C0[j] + power * (f.C1[j] - f.C0[j]);
                if (!range.empty())
                    value = Clip(value, range[2 * j], range[2 * j + 1]);
                output[s * n + j] = value;
            }
        }
        break;
    }
    case Kind::Stitching: {
        if (m != 1)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        if (!range.empty() && range.size() != 2 * n)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(range.size()));
        const size_t k = f.Functions.size();
        if (depth >= c_MaxNesting || f.Bounds.size() + 1 != k || f.Encode_Stitching.size() != 2 * k)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        const int kk = static_cast<int>(k);
        for (size_t s = 0; s < sets; ++s) {
            // The clipped input itself picks the subdomain, as for every
            // other kind: callers map their own parameters onto Domain.
            const double x = Clip(input[s], domain[0], domain[1]);
            size_t chosen = k;
            for (size_t i = 0; i + 1 < k; ++i) {
                const double low = i == 0 ? domain[0] : f.Bounds[i - 1];
                if (low <= x && x < f.Bounds[i]) {
                    chosen = i;
                    break;
                }
            }
            if (chosen == k) {
                const double low = k == 1 ? domain[0] : f.Bounds[k - 2];
                if (!(low <= x && x <= domain[1]))
                    FOLVEX_THROW(ERR_WRONG_PARAM);
                chosen = k - 1;
            }
            const int i = static_cast<int>(chosen);
            const double mapped = Interpolate(x, GetBoundValue(i - 1, function, kk), GetBoundValue(i, function, kk),
                                              f.Encode_Stitching[2 * chosen], f.Encode_Stitching[2 * chosen + 1]);
            const ADP::FunctionPtr sub = f.Functions[chosen];
            // A sub-function with fewer outputs than the first one is a
            // malformed function: refused, not a result half left as it was.
            if (Execute(sub, &mapped, 1, output + s * n, n, depth + 1) != n)
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            if (!range.empty()) {
                for (size_t j = 0; j < n; ++j)
                    output[s * n + j] = Clip(output[s * n + j], range[2 * j], range[2 * j + 1]);
            }
        }
        break;
    }
    case Kind::PostScriptCalculator: {
        std::vector<std::string> lexes;
        StringToLexes(f.StreamData, lexes);
        std::vector<PSOperator> program;
        size_t index = 0;
        LexesToOps(lexes, index, program);
        // One stack serves every set; it is emptied before each.
        std::vector<PSOperand> stack;
        stack.reserve(c_PSMaxStackDepth);
        for (size_t s = 0; s < sets; ++s) {
            stack.clear();
            for (size_t i = 0; i < m; ++i)
                stack.push_back(PSOperand::MakeReal(Clip(input[s * m + i], domain[2 * i], domain[2 * i + 1])));
            ExecuteOps(program, stack);
            if (stack.size() < n)
                FOLVEX_THROW(ERR_PS_STRUCTURE);
            const size_t first = stack.size() - n;
            for (size_t j = 0; j < n; ++j)
                output[s * n + j] = Clip(stack[first + j].AsReal(), range[2 * j], range[2 * j + 1]);
        }
        break;
    }
    }
    return total;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
