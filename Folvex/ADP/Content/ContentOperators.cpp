#include "Folvex/ADP/Content/ContentOperators.h"

#include <memory>

#include "Folvex/ADP/Content/OperatorFactory.h"
#include "Folvex/COS/Content/ContentDecoder.h"
#include "Folvex/COS/Content/ContentEncoder.h"
#include "Folvex/COS/Content/ContentReader.h"
#include "Folvex/COS/Content/ContentWriter.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

bool Operators::Consume(const Operator& op)
{
    std::unique_ptr<Operator> copy = op.Clone();
    push_back(copy.get());
    copy.release();
    return true;
}

bool Operators::ConsumeOwned(std::unique_ptr<Operator>& op)
{
    if (!op)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Owned by op until the list holds it, so a failed push_back leaks nothing.
    push_back(op.get());
    op.release();
    return true;
}

Operators::~Operators()
{
    for (Operator* op : *this)
        delete op;
}

void Operators::Enumerate(Consumer& consumer)
{
    for (Operator* op : *this) {
        if (!op)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (!consumer.Consume(*op))
            return;
    }
}

Reader::Reader(PDFVersion version, bool strict, ADP::Content::Consumer& next)
    : m_Version(version), m_Strict(strict), m_Next(next)
{
}

void Reader::Track(const Operator& op)
{
    switch (op.m_Type) {
    case OperatorType_Undocumented:
        if (m_CompatDepth == 0 && m_Strict)
            FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
        break;
    case OperatorType_q:
        m_SavedCTMs.push_back(m_CTM);
        break;
    case OperatorType_Q:
        if (!m_SavedCTMs.empty()) {
            m_CTM = m_SavedCTMs.back();
            m_SavedCTMs.pop_back();
        }
        break;
    case OperatorType_cm: {
        // The operand matrix applies in the space the current one sets up.
        const Operator_cm& cm = static_cast<const Operator_cm&>(op);
        const Matrix& old = m_CTM;
        m_CTM = Matrix(cm.m_A * old.GetA() + cm.m_B * old.GetC(), cm.m_A * old.GetB() + cm.m_B * old.GetD(),
                       cm.m_C * old.GetA() + cm.m_D * old.GetC(), cm.m_C * old.GetB() + cm.m_D * old.GetD(),
                       cm.m_E * old.GetA() + cm.m_F * old.GetC() + old.GetE(),
                       cm.m_E * old.GetB() + cm.m_F * old.GetD() + old.GetF());
        break;
    }
    case OperatorType_BX:
        // Counted in 32 bits; a stream cannot hold 2^31 operators, but a
        // count that cannot grow further simply stays open.
        if (m_CompatDepth < INT32_MAX)
            ++m_CompatDepth;
        break;
    case OperatorType_EX:
        if (m_CompatDepth > 0)
            --m_CompatDepth;
        break;
    default:
        break;
    }
}

namespace {

// Damage by the library's codes, or an operand whose number text is
// malformed (1.2.3, --5): the number conversion refuses it with the
// Foundation library's wrong-format code.
bool IsDamagedOperator(const Bastra::Errors& errors)
{
    return IsDataDamage(errors) || errors.Has(Bastra::wrongFormat);
}

} // namespace

bool Reader::Consume(const COS::Content::Operator& op)
{
    // Same results, faster: one vector serves every operator read (a call
    // made from within the next stage builds into a vector of its own), and
    // it is emptied however the call ends.
    std::vector<std::unique_ptr<Operator> > own;
    std::vector<std::unique_ptr<Operator> >& built = m_Building ? own : m_Built;
    struct Done
    {
        std::vector<std::unique_ptr<Operator> >& built;
        bool& building;
        const bool wasBuilding;
        ~Done()
        {
            built.clear();
            building = wasBuilding;
        }
    } const done{built, m_Building, m_Building};
    m_Building = true;
    // The operators of the content are placed together; what the next stage
    // makes of them is not.
    {
        const OperatorStorage::ReadingScope reading;
        try {
            Operator::Create(op, m_Version, m_Strict, built);
        } catch (Bastra::Errors& errors) {
            // Read leniently, one malformed operator (a Q with operands, a Tj
            // of a number) costs only itself: it stays as read, an unknown
            // operator that is written back unchanged, and the rest of the
            // content is read.
            if (m_Strict || !IsDamagedOperator(errors))
                throw;
            errors.push_back(FOLVEX_ERROR(ERR_PDF_SYNTAX, op.keyword));
            COS::ReportWarning(errors);
            built.clear();
            built.emplace_back(new Operator_Undocumented(op, m_Version, m_Strict));
        }
    }
    if (built.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    bool goOn = false;
    for (std::unique_ptr<Operator>& typed : built) {
        if (!typed)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        Track(*typed);
        DrawingOperator* const drawing =
            IsDrawingOperatorType(typed->m_Type) ? dynamic_cast<DrawingOperator*>(typed.get()) : nullptr;
        if (drawing != nullptr) {
            drawing->m_CTMCache = DecomposedMatrixC2US(m_CTM);
            drawing->m_CTMCache.Decompose();
        }
        if (m_Next.Consume(*typed))
            goOn = true;
    }
    return goOn;
}

Writer::Writer(COS::Content::Consumer& next) : m_Next(next) {}

bool Writer::Consume(const Operator& op)
{
    COS::Content::Operator untyped;
    op.SaveSerialize(untyped);
    // An erased operator writes nothing; neither do operands that had no
    // keyword, which would attach to the next operator of the stream.
    if (untyped.keyword.empty())
        return true;
    return m_Next.Consume(untyped);
}

void Load(IO::InputStream::ConstPtr stream, PDFVersion version, bool strict, Consumer& consumer)
{
    Reader reader(version, strict, consumer);
    COS::Content::Decoder decoder(version, strict, reader);
    COS::Content::Reader tokenizer(stream, version, strict);
    tokenizer.Enumerate(decoder);
}

void Load(COS::Content::Container& source, bool decode, PDFVersion version, bool strict,
          Consumer& consumer)
{
    Reader reader(version, strict, consumer);
    if (decode) {
        COS::Content::Decoder decoder(version, strict, reader);
        source.Enumerate(decoder);
    } else {
        source.Enumerate(reader);
    }
}

void Save(Container& source, PDFVersion version, const COS::Compression& compression,
          IO::Stream::Ptr stream)
{
    COS::Content::Writer writer(stream, version);
    Save(source, true, version, compression, writer);
}

void Save(Container& source, bool encode, PDFVersion version, const COS::Compression& compression,
          COS::Content::Consumer& sink)
{
    if (encode) {
        COS::Content::Encoder encoder(version, compression, sink);
        Writer writer(encoder);
        source.Enumerate(writer);
    } else {
        Writer writer(sink);
        source.Enumerate(writer);
    }
}

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
