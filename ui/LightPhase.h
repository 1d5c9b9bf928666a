#pragma once
// The doll's phases as the round displays tell them: by the type of the state the bus carries.
#include "foundation/FiniteState.h"

#if __has_include("minigames/redlight/RedLightFiniteState.h")
#include "minigames/redlight/GreenLightFiniteState.h"
#include "minigames/redlight/RedLightFiniteState.h"
inline bool IsRedLight(const FiniteState* s) { return dynamic_cast<const RedLightFiniteState*>(s) != nullptr; }
inline bool IsGreenLight(const FiniteState* s) { return dynamic_cast<const GreenLightFiniteState*>(s) != nullptr; }
#else
// Until the red-light round lands no state is a light.
inline bool IsRedLight(const FiniteState*) { return false; }
inline bool IsGreenLight(const FiniteState*) { return false; }
#endif
