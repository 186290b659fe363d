#pragma once
// The application: start-up checks, the frame loop (window or headless), the dump and the screenshot.
#include <string>

namespace swapshot {

/// Runs the game with the command line; returns the process exit status.
int RunApp(int argc, char** argv);

/// Checks that every component's base is registered, then every template, scene and catalogue under the
/// assets folder; false with "file:line: message" (or the component without its base).
bool CheckAssets(std::string& error);

}  // namespace swapshot
