// Geometry shared by the annotations whose appearance turns by any angle
// (stamps and watermarks): angles in degrees brought into range without
// loops, rotation matrices, the box a matrix makes of a form's bounding
// box, the placement of a form in an annotation rectangle, and the forms
// of an appearance dictionary that a turn edits.
//
// Angles are clockwise on the page: a picture turned by A is drawn with
// the counter-clockwise rotation by 360 - A. Degrees become radians with
// pi taken as 3.14159265358979, so stored files agree with those written
// before to the last digit.
#pragma once

#include <functional>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/DAL/Content/Tokens/TokenSpaces.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace TurnedAppearance {

typedef Bastra::RectAlt<ContentSpace> RectAltC;

// A finite angle, else ERR_WRONG_PARAM with it.
void CheckAngle(double degrees);
// 360 or more comes down into 0..360 (by the remainder, so any finite
// value ends at once); a negative value stays as it is.
double ReducedFromAbove(double degrees);
// Into 0 <= angle < 360.
double Normalized(double degrees);
// The counter-clockwise rotation by the degrees: [cos sin -sin cos 0 0].
MatrixC2C Rotation(double degrees);
MatrixC2C FromArray(const ADP::Matrix6& m);
ADP::Matrix6 ToArray(const MatrixC2C& m);

// The smallest box holding the corners of the box under the matrix (the
// fourth corner being the sum of the images of the first and the second
// minus that of the third).
RectAltC CornerBox(const RectAltC& box, const MatrixC2C& m);
RectAltC BoxOf(const ADP::Box4& box);
// The map A of the box under m onto the rectangle, by scaling and moving:
// S^-1 x [w 0 0 h x1 y1] with S the turned box. A flat turned box is
// "Bastra::operationNotAvailable".
MatrixC2US OntoRect(const RectAltC& box, const MatrixC2C& m, const RectAltUS& rect);
// m x A: the form space to the page.
MatrixC2US PlaceOnRect(const RectAltC& box, const MatrixC2C& m, const RectAltUS& rect);
// The rectangle of the same centre as rect holding the box under m.
RectAltUS CentredOn(const RectAltC& box, const MatrixC2US& m, const RectAltUS& rect);

// Post-multiplies the form's Matrix by R(360 - degrees), the translation
// turning too. An empty handle or an angle not finite is ERR_WRONG_PARAM.
void TurnForm(const ADP::Stream_XObject_FormPtr& form, double degrees);

// The form that shows the annotation now: the normal appearance's "On"
// state when it is a state map, else the normal form; empty when there is
// none.
ADP::Stream_XObject_FormPtr CurrentForm(const ADP::Dictionary_Annotation& dict);

// Calls edit for each form of the normal, rollover and down appearances
// (for a state map its "On", then its "Off"), handing it the slot. Before
// an edit it makes the slot hold a private copy when another annotation of
// the document shows the same form, so turning or fading one annotation
// never changes another; change is declared on the slot's nearest
// indirect holder (markChange handles the annotation itself).
void EditForms(Core& core, const ADP::Dictionary_AnnotationPtr& annotation, const std::function<void()>& markChange,
               const std::function<void(ADP::Stream_XObject_FormPtr& form)>& edit);

} // namespace TurnedAppearance
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
