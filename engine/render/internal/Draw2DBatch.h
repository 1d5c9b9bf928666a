#pragma once
// The overlay pass's batcher. Game code never includes this.
#include <vector>

#include "engine/render/internal/Device.h"

namespace engine::draw2d_internal {

void Begin(int screenWidth, int screenHeight);
void Flush();  // hands the batches to the device and empties them
const std::vector<render_internal::Vertex2D>& Vertices();

}  // namespace engine::draw2d_internal
