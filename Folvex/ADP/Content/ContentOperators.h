// Whole content streams as typed operators: the list that holds a content,
// the reading stage that builds typed operators from untyped ones (tracking
// the transformation matrix for every painting operator), the writing stage
// that turns them back, and the pipelines over the content-stream tokenizer,
// inline-image decoder and encoder and content-stream writer.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include <boost/noncopyable.hpp>

#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/COS/Content/ContentConsumer.h"
#include "Folvex/COS/Content/ContentContainer.h"
#include "Folvex/COS/PDFVersion.h"
#include "Folvex/COS/Store/Compression.h"
#include "Folvex/IO/InputStream.h"
#include "Folvex/IO/Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// Takes typed operators one at a time. The operator is lent for the call
// only; a consumer that keeps it copies it. True asks the sender to go on,
// false to stop.
class Consumer
{
public:
    virtual bool Consume(const Operator& op) = 0;

protected:
    ~Consumer() = default;
};

// Hands its typed operators, in order, to a consumer until it answers false.
class Container
{
public:
    virtual void Enumerate(Consumer& consumer) = 0;

protected:
    ~Container() = default;
};

// The operators of one content, in stream order. The list owns what its
// entries point to. Editing code walks, inserts and erases through the list's
// iterators; an erased operator is replaced by an Operator_Null, never by a
// null pointer.
class Operators : public std::list<Operator*>, public Consumer, public Container, private boost::noncopyable
{
public:
    Operators() = default;
    // Appends a clone of op; always goes on.
    bool Consume(const Operator& op) override;
    // Appends op itself, without a copy (op is left empty); always goes on.
    // For code that builds operators of its own: the list ends the same as
    // through Consume. A null op is ERR_WRONG_PARAM.
    bool ConsumeOwned(std::unique_ptr<Operator>& op);
    virtual ~Operators();
    // Passes every entry in order; stops at the first false. A null entry
    // is ERR_INCONSISTENCY (nothing could be written for it).
    void Enumerate(Consumer& consumer) override;
};

// The reading stage: builds the typed operators of each untyped one, keeps
// the current transformation matrix through q, Q and cm, stores it into
// every painting operator, and passes them on. With strict set, an unknown
// operator outside every BX/EX section is ERR_PDF_STREAM_CORRUPTED, and a
// malformed one fails with its own error. Without strict, a malformed
// operator (wrong operand count, kind or value) is passed on as an unknown
// one holding its keyword and operands as read, and a warning goes to the
// warning handler.
class Reader : public COS::Content::Consumer
{
public:
    typedef DecomposedMatrixC2US::MatrixType Matrix;

    PDFVersion m_Version;
    bool m_Strict;
    // The BX not yet closed by EX; never below 0.
    std::int32_t m_CompatDepth = 0;
    // Content to user space; the identity at the start of every stream.
    Matrix m_CTM;
    // Pushed by q, popped by Q; an unmatched Q changes nothing.
    std::list<Matrix> m_SavedCTMs;
    // Not owned; must outlive the reader. (Spelled out: inside this class
    // the bare name is the untyped base.)
    ADP::Content::Consumer& m_Next;

    Reader(PDFVersion version, bool strict, ADP::Content::Consumer& next);
    // True when the next stage answered true for at least one of the
    // operators built from op. Every operator of a shorthand group is
    // passed, also after a false; each is lent to the next stage, which
    // copies what it keeps (a list appends a clone).
    bool Consume(const COS::Content::Operator& op) override;

private:
    void Track(const Operator& op);

    // The operators built from the operator being read.
    std::vector<std::unique_ptr<Operator> > m_Built;
    bool m_Building = false;
};

// The writing stage: each typed operator as an untyped one. Operators that
// write nothing (an erased operator, operands without a keyword) are skipped.
class Writer : public Consumer
{
public:
    // Not owned; must outlive the writer.
    COS::Content::Consumer& m_Next;

    explicit Writer(COS::Content::Consumer& next);
    bool Consume(const Operator& op) override;
};

// Reads the decoded bytes of a content stream from their start and passes
// its typed operators, in stream order, to consumer (inline images decoded).
// Errors pass unchanged; consumer keeps what it was given before the error,
// an operator list too (it appends to what it held).
void Load(IO::InputStream::ConstPtr stream, PDFVersion version, bool strict, Consumer& consumer);
// The same for operators that are already tokenised; decode says whether
// inline images still need decoding.
void Load(COS::Content::Container& source, bool decode, PDFVersion version, bool strict,
          Consumer& consumer);

// Appends the content-stream bytes of source at the end of stream, inline
// images compressed as compression asks.
void Save(Container& source, PDFVersion version, const COS::Compression& compression,
          IO::Stream::Ptr stream);
// The same into an untyped consumer; encode says whether inline images are
// compressed on the way.
void Save(Container& source, bool encode, PDFVersion version, const COS::Compression& compression,
          COS::Content::Consumer& sink);

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
