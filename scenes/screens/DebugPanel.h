#pragma once
#include "engine/core/Transform.h"

class DebugMode;

// The hidden tester's panel: an invisible button in the top-right corner (ten taps), the mode toggle, the log
// panel with its toggle, the share button and the streak line. Hidden until debug mode is on.
DebugMode* BuildDebugPanel(engine::Transform* parent);
