// A PDF function (sampled, exponential, stitching or PostScript calculator)
// as typed members: the domain, range, sample layout and samples,
// coefficients, sub-functions and program text that the evaluator reads.
// Nothing here evaluates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Graphics/DictionaryOrStream.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Function : public DictionaryOrStream
{
public:
    // The PDF FunctionType numbers; there is no 1.
    enum class FunctionType : std::uint32_t
    {
        Sampled = 0,
        Exponential = 2,
        Stitching = 3,
        PostScriptCalculator = 4
    };

    // An empty function of the kind (not checked): the members as declared,
    // nothing of the kind filled in.
    explicit Function(enum FunctionType type);
    // A dictionary (exponential, stitching) or stream (sampled, calculator).
    // Every fault of a required entry is ERR_PDF_SYNTAX: FunctionType absent
    // or not 0, 2, 3 or 4, or the object of the wrong kind for it; Domain
    // absent, empty or odd; Range empty or odd, or absent for 0 and 4; Size
    // absent or not one entry per input; BitsPerSample absent or
    // not 1, 2, 4, 8, 12, 16, 24 or 32; N absent; Functions absent; Bounds
    // absent or not one fewer than the sub-functions; a stitching Encode
    // absent or not two per sub-function. The strict readers add their own
    // errors (ERR_OUT_OF_RANGE for a BitsPerSample above 255 or a Size entry
    // beyond 32 bits). Optional entries of the wrong kind or length (Order,
    // a sampled Encode, Decode, C0, C1) leave the member empty or at its
    // default and are kept as read. Sub-functions given by reference stay
    // unread; direct ones are parsed at once.
    Function(Document& document, const COS::ConstObjectPtr& object);
    ~Function() override;

    // A stream (kinds 0 and 4) or a dictionary: FunctionType, Domain, Range
    // when not empty, then the entries of the kind, defaults that parsing
    // filled in included (a generated Encode, a Decode copied from Range);
    // C0 [0], C1 [1] and Order 1 are left out. Then the kept entries.
    COS::ObjectPtr SaveSerialize() const override;
    // A direct dictionary or stream gives a function parsed at once; a
    // reference the document's lazy handle, with check only when it names a
    // dictionary or a stream; anything else (the name Identity) an empty
    // handle. No type name is checked.
    static Memory::SwapablePtr<Function> Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Function>& Fields();
    COS::ObjectPtr StartObject() const;

    // Whether StreamData holds every sample a sampled function declares:
    // the product of Size, BitsPerSample and the outputs, in bits, counted
    // in 64 bits (a product beyond them answers false). Other kinds answer
    // true. Sample data of another length are kept as read, so an evaluator
    // asks this before it indexes them.
    bool SampleDataComplete() const;
    // Loads the function behind root and every sub-function below it, each
    // once. A function that is its own sub-function (at any depth), or
    // stitching nested deeper than MaxGraphicsLinkDepth, is
    // ERR_PDF_STRUCTURE; so is a sub-function already loaded as another
    // class. A sub-function that does not parse passes its errors on. An
    // evaluator may recurse freely over functions that passed.
    static void CheckLinks(const Memory::SwapablePtr<Function>& root);

    enum FunctionType FunctionType;
    std::vector<double> Domain;              // min and max per input
    std::vector<double> Range;               // min and max per output; empty: none
    std::vector<std::uint32_t> Size;         // samples per input
    std::uint8_t BitsPerSample = 1;
    AssignedValue<std::uint8_t> Order{1};    // 1 or 3; a value the file spoiled is written back as read
    // Empty: given with a wrong count. A value the file spoiled is written
    // back as read until a caller assigns the member.
    AssignedValue<std::vector<double>> Encode_Sampled;
    AssignedValue<std::vector<double>> Decode;
    AssignedValue<std::vector<double>> C0;
    AssignedValue<std::vector<double>> C1;
    double N = 1;                            // the interpolation exponent
    Array<Memory::SwapablePtr<Function>> Functions;
    std::vector<double> Bounds;
    std::vector<double> Encode_Stitching;
    std::string StreamData;                  // samples, or program text, decoded
};

typedef Memory::SwapablePtr<Function> FunctionPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
