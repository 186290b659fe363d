#pragma once
// The world's filled shapes as an SVG picture: the same scene a screenshot shows, as vectors.
#include <string>

namespace engine {

class World;

/// The shape renderers of `world`, through its main camera, as an SVG document of `width` × `height`
/// pixels (drawn in sorting order, then hierarchy order, as the render pass draws them). Texts, lines and
/// particles are not written; the camera's background fills the picture unless it is fully transparent.
std::string ShapesAsSvg(const World& world, int width, int height);

}  // namespace engine
