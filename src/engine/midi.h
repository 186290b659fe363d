#pragma once
// Music written as readable note text, compiled into a Standard MIDI File (format 1) held in memory.
//
//   # a comment runs to the end of the line (a "#" at the start of a word; C#4 is a note)
//   tempo 96            quarter notes per minute            } header: before the first track or pattern
//   time 4/4            bar lines must then fall on bars    }
//
//   pattern walk        a reusable phrase, played with @walk; it ends at "end"
//     C3/4 E3 G3 A3 |
//   end
//
//   track Bass          a track runs until the next track or pattern
//     program 33        General MIDI program, numbered 1..128 as in the GM list
//     channel 2         1..16; channel 10 is the drum kit (default: the next free melodic channel)
//     volume 96         channel volume 0..127; also pan (0..127, 64 centre), reverb and chorus (0..127)
//     velocity 80       default velocity 1..127; gate 90 = each note sounds for 90% of its length
//     transpose -12     semitones added to every note of the track
//     @walk*2 @walk+5 @walk   a pattern twice, then a fourth higher, then as written
//
// Notes: a pitch C..B with any # or b and an octave (C4 = middle C = 60), r for a rest, n36 for a raw note
// number, or a drum name (kick, snare, rim, clap, hat, pedal, ohat, crash, ride, bell, tom1..tom4, shaker, tamb,
// cowbell, clave, block, triangle); a chord is [C4 E4 G4]. A duration follows a slash: /1 /2 /4 /8 /16 /32 /64,
// "." dots it, "t" makes it a triplet, "+" adds lengths (/2+8); without one the previous duration holds.
// ">" before a note accents it. v90 and g60 change velocity and gate for the notes that follow (inside a pattern
// only until the pattern ends). "|" is a bar line. The song loops at the end of its longest track.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A compiled song, or where and why the text was refused.
struct MidiResult {
    std::vector<uint8_t> bytes;  // the Standard MIDI File
    double lengthSeconds = 0;    // from the start to the end of the longest track: one pass of a loop
    std::string error;           // empty on success
    int line = 0;                // 1-based line of the error in the text
    /// Whether the text read without a problem.
    bool ok() const { return error.empty(); }
};

/// Compiles note text into MIDI.
class Midi {
public:
    static constexpr int kTicksPerQuarter = 480;
    /// Compiles note text (see the header comment for the notation) into a format-1 Standard MIDI File.
    static MidiResult Compile(std::string_view text);
};

}  // namespace engine
