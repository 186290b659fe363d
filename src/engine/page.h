#pragma once
// What the web page around the game asks of it, read once a frame. Natively there is no page: both are false.

namespace engine {

/// The page holds the game still: it has started and drawn its first frame behind the page's start cover, and
/// waits for the player's first tap to go on (and for a tab that took the saves over, for good).
bool PageHoldsGame();
/// The page covers the game (a phone held upright is asked to turn): play pauses as when the window loses focus.
bool PageCoversGame();
/// Whether this page may write the saves: in a browser one tab at a time does (the page decides which).
bool PageWritesSaves();

}  // namespace engine
