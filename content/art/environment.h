// Pictures drawn from a direction function: sky box faces (one function for
// all six faces, so they meet without seams) and sphere maps (the picture
// OpenGL's sphere-map texture generation looks up).
#pragma once

#include "content/art/picture.h"
#include "content/art/vec.h"

#include <functional>

namespace art {

using DirectionFunction = std::function<Color(V3 direction)>;

// The six faces of the show's sky box, in file-name order.
enum class SkyFace { Back, Down, Front, Left, Right, Up };

// World-space corner of a face at texture coordinate (s, t), on the unit cube.
// The corners follow the sky box's drawing (its 180-degree turn about x
// included), so texel (s, t) of the picture lands on this point of the cube.
V3 skyFacePoint(SkyFace face, float s, float t);

// Renders one face: pixel (x, y) (row 0 at the top, i.e. t = 1) looks along
// the normalised cube point, scaled per axis by boxScale first (a sky box
// drawn stretched, e.g. (2, 1, 2), gets undistorted directions).
Picture renderSkyFace(int size, SkyFace face, V3 boxScale, const DirectionFunction& sky);

// Renders a sphere map: texel (s, t) with n = (2s - 1, 2t - 1, sqrt(1 - n.x^2 -
// n.y^2)) is the mirror sphere's normal facing the viewer; it reflects the
// view ray (0, 0, -1) into r = (2 n.z n.x, 2 n.z n.y, 2 n.z^2 - 1) (eye space,
// y up), and the texel is env(r). Texels outside the disc take the rim value.
Picture renderSphereMap(int size, const DirectionFunction& env);

}  // namespace art
