#pragma once
// The game's colours: the Okabe–Ito base it is authored in (colour-blind safe), or a high-contrast variant for
// low vision (a black ground, every kind brighter and further apart, white edges). Stored as "Palette"
// ("base" / "highContrast"); drawn at once, since every colour goes through the palette as it is drawn.
#include "engine/math.h"

namespace swapshot {

enum class Palette { Base, HighContrast };

/// The stored choice (the base without one).
Palette CurrentPalette();
/// Stores the choice.
void SetPalette(Palette palette);
/// Makes the canvas draw in the current palette (each frame, before the world is drawn).
void ApplyPalette();
/// An authored (base) colour as the high-contrast palette draws it.
engine::Color HighContrastColor(engine::Color base);

}  // namespace swapshot
