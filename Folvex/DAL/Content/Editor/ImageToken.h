// The editable view of one image that a page's or a form's content draws:
// a Do naming an image XObject of the content's resources, or an inline
// image. The image's own space is its unit square; the token's
// transformation (the transformation cache of its one operator) maps that
// square into user space, and moving, turning and scaling it are the token
// base's.
//
// Through a token a caller reads the image, replaces it in place, asks
// whether a point falls on it, draws it alone into a pixel buffer, and
// deletes it. A new token places a new image at a given matrix.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Content/Tokens/Token.h"
#include "Folvex/DAL/Images/Image.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ImageToken : public Token
{
public:
    typedef boost::shared_ptr<ImageToken> Ptr;

    // Wraps the image operator at position (a Do or an inline image; any
    // other is ERR_WRONG_PARAM carrying its type). The content is not
    // touched, and a Do is not checked to name an image.
    ImageToken(Core::Ptr core, Content::Ptr content, const OpIt& position);

    // Places image so that its unit square maps to user space through
    // matrix, whatever transformation is in force at position. position
    // holds the empty Do the caller has just inserted as a placeholder:
    // an image XObject is named there (its resource entry reused or
    // added), an image held as samples replaces it by an inline image
    // carrying the samples unfiltered (a stencil mask as such, without
    // colour space). Refused before anything changes: an operator other
    // than a Do (ERR_INCONSISTENCY carrying its type, the placeholder left
    // alone), a null image or one whose matrix is singular or not finite
    // (ERR_WRONG_PARAM), an image of another document
    // (ERR_OBJ_NOT_SUPPORTED_OPERATION), a colour space an inline image
    // cannot carry (see SetImage). Any failure past the type check erases
    // the placeholder and whatever was placed around it, so a failed
    // placement leaves no trace in the content.
    ImageToken(Core::Ptr core, Content::Ptr content, const OpIt& position, Image::ConstPtr image,
               const MatrixOC2US& matrix);

    ~ImageToken() override;

    // A new handle on the token's image: the XObject a Do names (no
    // resources: ERR_INCONSISTENCY; a name that is no image XObject:
    // ERR_OBJECT_NOT_FOUND), or a copy of an inline image's samples and
    // parameters. An inline image's colour space is none for a stencil
    // mask, else the ColorSpace resource it names (no resources:
    // ERR_INCONSISTENCY; missing: ERR_OBJECT_NOT_FOUND) or a copy of the
    // one it holds, under the rules of SetImage. Inline data that still
    // carry their filters are ERR_OBJ_NOT_SUPPORTED_OPERATION.
    Image::Ptr GetImage() const;

    // Puts the image in the place of the token's operator; the placement
    // (cm, q and Q around it) stays, so the new image fills the same unit
    // square. An image XObject becomes a Do; an image held as samples an
    // inline image whose colour space is named in the ColorSpace resources
    // when it is stored indirectly, else a new direct copy: a device space,
    // or an Indexed space over a direct device base with its lookup in a
    // string (an Indexed space without base, with an indirect base or with
    // a lookup stream is ERR_INCONSISTENCY; a base of another family
    // ERR_INCONSISTENCY carrying the family; any other family
    // ERR_INCONSISTENCY carrying it). Rendering intent and interpolation
    // are not carried. A null image is ERR_WRONG_PARAM, one of another
    // document ERR_OBJ_NOT_SUPPORTED_OPERATION, a handle on no image
    // ERR_OBJECT_NOT_FOUND. A failure leaves the old operator in place.
    void SetImage(Image::ConstPtr image);

    // Whether the point falls on the image's unit square, edges included; a
    // singular transformation is Bastra::operationNotAvailable.
    bool IsInside(const PointUS& point) const override;
    // (0, 0) to (1, 1).
    RectAltOC GetBoundingRectO() const override;
    // Draws this image alone into the caller's buffer (the first eight
    // arguments as the renderer's constructor takes them), through the
    // part area of the page turned by rotation: a cm with the token's
    // transformation (none for the identity) and a copy of its operator,
    // from the renderer's initial state, so that nothing else of the page
    // (its clips, its ExtGState, its colours) takes part. The resources are
    // those of the editors' contents, in order, then the token's own, a
    // later one winning a name; a null editor is ERR_WRONG_PARAM, with the
    // renderer already set up over the buffer.
    void Render(std::uint8_t* const buffer, const std::uint32_t width, const std::uint32_t height,
                const ColorSpace space, const std::vector<double>& background, const bool alpha,
                const std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& area,
                const Bastra::RightAnglesDegs& rotation,
                const std::vector<boost::shared_ptr<ContentEditor>>& editors) const override;
    // Erases the image operator; the cm, q and Q around it and the
    // resource entries stay.
    void Delete() override;

private:
    struct Drawing;

    // The checks shared by the placing constructor and SetImage.
    void CheckImage(const Image::ConstPtr& image) const;
    // The operator that draws image, every check of its colour space made,
    // without its resource names; nothing is changed.
    Drawing MakeDrawing(const Image& image) const;
    // Adds the resources the drawing names and writes their names into op.
    void NameResources(const Drawing& drawing, ADP::Content::Operator& op);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
