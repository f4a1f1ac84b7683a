// The evaluator of PDF functions: sampled (type 0), exponential
// interpolation (type 2), stitching (type 3) and PostScript calculator
// (type 4) functions, in batches of input sets.
//
// Stateless: nothing is kept between calls or between the sets of one call,
// so one evaluator serves a whole document from any thread. Inputs are flat
// arrays of m values per set and outputs flat arrays of n values per set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/DAL/Functions/ReadBits.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Functions
{
public:
    Functions() = default;
    virtual ~Functions();

    // Evaluates every whole set of m inputs and writes n outputs per set;
    // returns n times the number of sets. A capacity of 0 only answers that
    // number. Input and output may be the same memory when m = n = 1.
    // Failures: an empty handle or a null buffer ERR_WRONG_PARAM; an input
    // count that is no multiple of m ERR_WRONG_PARAM carrying it; a capacity
    // below the total ERR_SMALL_BUFFER carrying it; an unknown type
    // ERR_INCONSISTENCY carrying it; a function whose arrays or sample data
    // do not hold what it declares ERR_PDF_STRUCTURE; the calculator's codes
    // for type 4. Sets evaluated before a failure stay written.
    size_t Execute(ADP::FunctionPtr function, const double* input, const size_t inputCount, double* output,
                   const size_t outputCapacity) const;
    // One set: empties output, sizes it to n and evaluates into it (more
    // than one set is ERR_SMALL_BUFFER).
    void Execute(ADP::FunctionPtr function, const std::vector<double>& input, std::vector<double>& output) const;
    // The one output of a function with n = 1 (else
    // ERR_OBJ_NOT_SUPPORTED_OPERATION).
    double Execute(ADP::FunctionPtr function, const std::vector<double>& input) const;

    // The number of inputs: half of Domain for types 0 and 4, 1 for types 2
    // and 3. An empty handle is ERR_WRONG_PARAM, an unknown type
    // ERR_INCONSISTENCY carrying it.
    static size_t GetFuncM(ADP::FunctionPtr function);
    // The number of outputs: half of Range for types 0 and 4, the length of
    // C0 for type 2, the first sub-function's n for type 3. Failures as
    // GetFuncM; a stitching function without sub-functions, or nested too
    // deeply, is ERR_PDF_STRUCTURE.
    static size_t GetFuncN(ADP::FunctionPtr function);

    // (x - xmin) * (ymax - ymin) / (xmax - xmin) + ymin; an interval of zero
    // width (or one that gives no number) answers ymin.
    static double Interpolate(double x, double xmin, double xmax, double ymin, double ymax);
    // The lower limit of subdomain i + 1 of a stitching function with k
    // sub-functions: Domain[0] for i = -1, Domain[1] for i = k - 1, Bounds[i]
    // otherwise.
    static double GetBoundValue(int i, ADP::FunctionPtr function, int k);
    // The value of output j of a sampled function blended over dimensions
    // 0 to dimension, starting at bit offset offset.
    static double CalculateSampledFunc(int dimension, int offset, std::vector<int>& lower, std::vector<int>& upper,
                                       std::vector<double>& fractions, const std::uint8_t* data,
                                       std::vector<int>& strides, int bitsPerSample, int j, double largest,
                                       std::vector<double>& decode);

    // The deepest nesting of stitching functions evaluated; deeper is
    // ERR_PDF_STRUCTURE (a function that holds itself never ends otherwise).
    static const unsigned c_MaxNesting = 32;

private:
    size_t Execute(ADP::FunctionPtr function, const double* input, const size_t inputCount, double* output,
                   const size_t outputCapacity, unsigned depth) const;
    static size_t GetFuncN(ADP::FunctionPtr function, unsigned depth);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
