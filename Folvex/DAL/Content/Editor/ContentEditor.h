// The editor of one page's (or form's) content: the content shown as
// tokens in content order. An editor and every token it hands out share
// the content and the document core; each holds a guard that lets the core
// trim its content cache when the holder goes away.
//
// The token view (ContentEditorTokens.cpp) walks the operator list once per
// call and builds a token at each operator that heads one: a text-showing
// operator once a font is known (outside the marked-content blocks of Bates
// numbers), an image operator, a path-painting operator. The adding
// operations (ContentEditorAdd.cpp, ContentEditorText.cpp) place new tokens
// before a given token or on top of everything; a page's Bates number
// (BatesNumbers.h) is text of its own on top of everything, kept apart from
// the page's text. Transform and Render act on the whole content.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "Bastra/GeometryAngle.h"
#include "Bastra/Progress.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/Editor/ImageToken.h"
#include "Folvex/DAL/Content/Editor/Paragraph.h"
#include "Folvex/DAL/Content/Editor/RedactionLeftover.h"
#include "Folvex/DAL/Content/Text/TextBlock.h"
#include "Folvex/DAL/Content/Text/TextToken.h"
#include "Folvex/DAL/Content/Vector/VectorToken.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ContentEditor
{
public:
    typedef boost::shared_ptr<ContentEditor> Ptr;

    // An empty core or content is ERR_WRONG_PARAM.
    ContentEditor(Core::Ptr core, Content::Ptr content);
    // Lets go of the content first, so that the guard's trim can drop it.
    virtual ~ContentEditor();

    const Core::Ptr& GetCore() const { return m_Core; }
    const Content::Ptr& GetContent() const { return m_Content; }

    // ---- The token view (ContentEditorTokens.cpp) ----
    // A null operator pointer in the list is ERR_INCONSISTENCY from every
    // walk; failures of the token constructors pass on. Each call builds
    // new tokens.
    //
    // Every token in content order; the walk goes on after each token's
    // last operator. Text heads get their token from MakeTextHeadToken
    // (TextHeadTokens.h): a text block when the document's options ask for
    // blocks, else a text token.
    std::vector<Token::Ptr> GetTokens() const;
    // The text heads as text tokens; empty when the document presents text
    // as blocks.
    std::vector<TextToken::Ptr> GetTextTokens() const;
    // The text heads as text blocks, each walk going on after a block's
    // last line; empty when the document presents text as text tokens.
    std::vector<TextBlock::Ptr> GetTextBlocks() const;
    // Every image operator (inline, or a Do naming an image XObject of the
    // resources), Bates-number blocks included.
    std::vector<ImageToken::Ptr> GetImageTokens() const;
    // Every path-painting operator.
    std::vector<VectorToken::Ptr> GetVectorTokens() const;
    // Where new operators go so that they are drawn just beneath token: its
    // text-showing operator (when the walk finds it a text head), the start
    // of its path (the earliest of the construction and clipping operators
    // right before its painting operator), its image operator (when the
    // walk finds it an image head). A null token, and a token not found so,
    // give the end of the list; a type outside the four is
    // ERR_INCONSISTENCY carrying it.
    Content::OpIt GetTokenInsertionPoint(const Token::Ptr& token) const;

    // ---- The whole content (ContentEditor.cpp) ----
    // Makes everything the content draws land at p x m for a point it drew
    // at p in user space: the leading cm becomes (cm) x m, or a cm holding m
    // is put first, and every painting operator's transformation cache (and
    // a text-showing operator's text cache while valid) is multiplied by m.
    // A singular matrix is ERR_WRONG_PARAM carrying a, b, c and d; a matrix
    // that is not finite, or one that would make a matrix of the content
    // overflow, is ERR_WRONG_PARAM; either changes nothing. The identity and
    // an empty content change nothing; a content that lost a stream to
    // damage is ERR_PDF_OBJECT_DAMAGED (Content::CheckEditable), before any
    // change. Every change is recorded, so one undo step takes it back.
    void Transform(const MatrixUS2US& m);
    // Draws the content with its resources through the renderer; the
    // content is not changed.
    void Render(Rendering::Renderer& renderer, const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation,
                Rendering::Renderer::RectAdjustment adjustment, const Rendering::Renderer::Options& options,
                Rendering::Renderer::Monitor* monitor, Bastra::ProgressMonitor* progress) const;

    // ---- Adding tokens (ContentEditorAdd.cpp) ----
    // Both place the new token at GetTokenInsertionPoint(token) and return
    // it. The checks run before anything changes: a token of another
    // document is ERR_WRONG_PARAM, a singular or non-finite matrix too. A
    // failure after that takes out every operator the call inserted and
    // puts back every operator it rewrote in place (the cm or colour in
    // force), with the modified flag, so the content is as it was before.
    //
    // The image's unit square maps to user space through matrix. A null
    // image is ERR_WRONG_PARAM, one of another document
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    ImageToken::Ptr AddImageToken(const Token::Ptr& token, Image::ConstPtr image, const MatrixOC2US& matrix);
    // A path painted as mode and stroke say (none: S or n; nonzero: B or f;
    // even-odd: B* or f*; another mode is ERR_WRONG_PARAM carrying it), in
    // default colours and line style, through matrix. An empty path is a
    // move to the origin; an element of an unknown kind is ERR_WRONG_PARAM.
    VectorToken::Ptr AddVectorToken(const Token::Ptr& token, const PathOC& path, FillMode mode, bool stroke,
                                    const MatrixOC2US& matrix);

    // ---- Adding text (ContentEditorText.cpp) ----
    // New, empty text in the font (a standard font gets the document's
    // resource for it), size and matrix, to be filled through the returned
    // token. Before a text token or block the new text shares its text
    // object (a new block is kept apart from the lines of the one it goes
    // beneath by a Tf restating the font in effect there); elsewhere it gets
    // BT, Tf and ET of its own. Checked first, in
    // this order, with nothing changed on a refusal: a token of another
    // document (ERR_WRONG_PARAM), a null font (ERR_WRONG_PARAM), a font of
    // another document (ERR_OBJ_NOT_SUPPORTED_OPERATION), a size not above 0
    // or not finite (ERR_WRONG_PARAM carrying it), a singular or non-finite
    // matrix (ERR_WRONG_PARAM), then the document's text-block option:
    // AddTextToken wants it off, AddTextBlock on (else
    // ERR_OBJ_NOT_SUPPORTED_OPERATION). A failure after that takes out every
    // operator the call inserted.
    TextToken::Ptr AddTextToken(const Token::Ptr& token, Font::ConstPtr font, double size, const MatrixOC2US& matrix);
    TextBlock::Ptr AddTextBlock(const Token::Ptr& token, Font::ConstPtr font, double size, const MatrixOC2US& matrix);

    // ---- The page's Bates number (BatesNumbers.cpp) ----
    // A new, empty Bates number on top of the page: the content so far is
    // wrapped in q ... Q, and behind it q, the marked content tagged
    // "Folvex::BatesNumber" holding a text object of its own, and Q. The
    // checks are those of AddTextToken without the token and the option; a
    // failure after them takes out what the call inserted. An existing
    // number is not looked for: a second call adds a second one.
    TextToken::Ptr AddBatesNumberToken(Font::ConstPtr font, double size, const MatrixOC2US& matrix);
    // The text of the last Bates number whose marked content is closed;
    // null when there is none, or when a Bates number's marked content is
    // left open at the end.
    TextToken::Ptr GetBatesNumberToken() const;
    // Erases the last Bates number whose marked content is closed, with the
    // q and Q right around it; the q ... Q around the older content stays.
    // Nothing happens without one.
    void DeleteBatesNumberToken();

    // ---- Paragraphs (ParagraphRecognition.cpp) ----
    // The text tokens grouped into paragraphs, in reading order: rows top
    // to bottom, tokens left to right (tokens showing only spaces and tabs
    // left out). Each token is offered to the maxParagraphsBack most recent
    // paragraphs, newest first, and starts a paragraph of its own when none
    // takes it. With droppedCapitals set and keepDroppedCapital clear, a
    // paragraph's dropped capital also becomes a paragraph of its own in
    // front of it; with minRowsNum 2 or more, shorter paragraphs are
    // dropped. Empty when recognizeParagraphs is clear, or when the
    // document presents text as blocks.
    std::vector<Paragraph::Ptr> GetParagraphs(const RecognizingParams& params) const;

    // ---- Redaction (Redaction.cpp) ----
    // Takes every character whose box in user space overlaps rect (with
    // positive area) out of the content's text, turned, skewed and
    // invisible text included, and text the token view leaves out (text
    // after a Bates-number section that is never closed, text whose font
    // was set before its text object); the characters that stay keep their
    // places. Each run of removed visible characters of a line is covered
    // by a box filled in the text's colour (sRGB; black where that colour
    // cannot be given, as for a pattern), on top of everything in the
    // content's initial state. /ActualText, /Alt and /E go with the
    // characters: those of property lists in the content around them, and
    // those of the structure elements that own that marked content and of
    // the elements above them. The full rewrite of the next save is asked
    // for before the first change, so no later failure leaves the removed
    // text in the file.
    //
    // What stays over the area is returned, never passed over: the Bates
    // number, text whose characters cannot be read, form XObjects, tiling
    // patterns and soft masks whose content shows text, the page's
    // annotations, property lists of the resources and a structure tree
    // that cannot be read (see RedactionLeftover). Images and paths stay.
    // An empty or inverted rect is ERR_WRONG_PARAM, and a content that lost
    // a stream to damage ERR_PDF_OBJECT_DAMAGED (Content::CheckEditable),
    // before anything changes; failures of reading what lies over the area
    // (a damaged form or annotation list) come before any change too.
    // Character counts that change otherwise than by the removal are
    // ERR_INCONSISTENCY, with what was removed before staying removed (and
    // the full rewrite still asked for).
    std::vector<RedactionLeftover> Redact(const RectAltUS& rect);

    // ---- Resources for drawing tokens alone ----
    // A new resource dictionary holding the entries of each editor's
    // content in order, then the content's own: a later one wins a name,
    // within its category (an image and a form XObject share names). A null
    // editor is ERR_WRONG_PARAM.
    static ADP::Dictionary_ResourcePtr MergedResources(const std::vector<Ptr>& editors, const Content& own);

private:
    Core::Ptr m_Core;
    Core::AutoContentRelease m_ContentRelease;
    Content::Ptr m_Content;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
