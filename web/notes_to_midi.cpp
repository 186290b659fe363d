// Compiles a music note-text file to a Standard MIDI File with the engine's own compiler, so the recording the
// web build plays is of the same notes the desktop game plays. Prints one pass's length in seconds.
// Usage: notes_to_midi IN.notes OUT.mid
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/midi.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: notes_to_midi IN.notes OUT.mid\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const engine::MidiResult song = engine::Midi::Compile(text.str());
    if (!song.ok()) {
        std::cerr << argv[1] << ":" << song.line << ": " << song.error << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(song.bytes.data()), static_cast<std::streamsize>(song.bytes.size()));
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    std::cout << song.lengthSeconds << "\n";
    return 0;
}
