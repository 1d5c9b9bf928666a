#pragma once
// A small lit scene for looking at the renderer: floor, coloured primitives, shadow, particles, line, 3D text
// and a 2D overlay. Built into the placeholder main scene until the game's own scenes replace it.
void BuildRenderDemo();
