/*
 * Note text becomes a MIDI file in three steps. Parse sorts the lines into a Song of header
 * values, named patterns and tracks, keeping the notes as unread words; TrackCompiler plays each
 * track's words into timed events; PutTrack sorts those events and writes them as one chunk.
 * Channels must be settled between the first two steps, because the events carry the channel in
 * their bytes and the drum channel switches transposition off. A mistake in the text is thrown as
 * a TextError from any step and comes out of Compile as a message with its line.
 */
#include "engine/midi.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

constexpr int kQuarter = Midi::kTicksPerQuarter;
constexpr int kDrumChannel = 9;  // channel 10 as musicians count
// Nothing else looks for patterns that use each other in a circle; such a song simply runs into
// this limit. The track itself plays at depth 0, so sixteen levels of patterns fit below it.
constexpr int kMaxPatternDepth = 16;

// Thrown only inside this file and turned into MidiResult::error at the edge.
struct TextError : std::runtime_error {
    int line;
    TextError(int line_, const std::string& message) : std::runtime_error(message), line(line_) {}
};

// Declared ahead because the two structs refer to each other: a ReadToken points to a pattern's
// tokens, and a Token holds its own ReadToken.
struct Token;

// What a note, setting or pattern use says, read the first time it is played: patterns play their tokens
// again at every use.
struct ReadToken {
    enum Kind { kBar, kPattern, kVelocity, kGate, kNote } kind = kNote;
    int value = 0;                                // kVelocity, kGate: the new value; kPattern: the transposition
    int count = 1;                                // kPattern: how many times
    // Points into Song::patterns. That is a std::map and gains no entries after Parse, so the
    // address stays good for as long as the Song lives.
    const std::vector<Token>* pattern = nullptr;  // kPattern: the pattern's tokens
    std::string name;                             // kPattern: its name
    bool accent = false;                          // kNote: ">" (20 louder)
    long length = 0;                              // kNote: ticks, 0 when the note keeps the running length
    std::vector<int> notes;                       // kNote: pitches before transposition (none for a rest)
};

struct Token {
    std::string text;
    int line;
    // Mutable because playing walks the tokens as const. A token that is never played is never
    // read, so a mistake inside a pattern no track uses goes unreported.
    mutable std::shared_ptr<const ReadToken> read;  // filled on first play
};

// Numbers are kept as the MIDI bytes want them: program and channel count from 0, one less than in
// the text. Gate is a percentage and transpose a number of semitones.
struct TrackText {
    std::string name;
    int line = 0;
    int program = -1;  // none sent
    int channel = -1;  // assigned after parsing
    int volume = 100, pan = 64, reverb = 40, chorus = 0;
    int velocity = 90, gate = 90, transpose = 0;
    std::vector<Token> tokens;
};

struct Song {
    double tempo = 120;
    int timeNumerator = 4, timeDenominator = 4;
    // Turns on the bar line checks. Without a "time" line the file still says 4/4, but "|" may
    // stand anywhere.
    bool hasTime = false;
    std::map<std::string, std::vector<Token>> patterns;
    std::vector<TrackText> tracks;
};

struct Event {
    long tick;
    // With gate 100 a C4 quarter ends at tick 480, just where a repeated C4 begins. If the note-on
    // came first, the note-off would cut the new note short.
    int order;                  // at the same tick: settings, then note-offs, then note-ons
    std::vector<uint8_t> data;  // settings and texts
    uint8_t note[3] = {};       // a note on or off, when `data` is empty
};

// The names are note numbers and nothing more, so they are accepted on melodic tracks too, where
// they are transposed like other notes.
const std::map<std::string, int>& DrumNames() {
    static const std::map<std::string, int> names = {
        {"kick", 36},   {"snare", 38}, {"rim", 37},     {"clap", 39},  {"hat", 42},   {"pedal", 44},   {"ohat", 46},
        {"crash", 49},  {"ride", 51},  {"bell", 53},    {"tom1", 50},  {"tom2", 48},  {"tom3", 45},    {"tom4", 41},
        {"shaker", 70}, {"tamb", 54},  {"cowbell", 56}, {"clave", 75}, {"block", 76}, {"triangle", 81}};
    return names;
}

// Reads a whole number that must fill the entire text and lie in low..high, both included. "12x"
// is refused because stoi stops after two characters, and a number too big for int gets the same
// message as one that is no number at all.
int ParseInt(const std::string& text, int low, int high, int line, const std::string& what) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size()) throw TextError(line, what + " must be a whole number, not \"" + text + "\"");
    if (value < low || value > high)
        throw TextError(line, what + " must lie in " + std::to_string(low) + ".." + std::to_string(high));
    return value;
}

// The words of a line, split at white space.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    // isspace is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII, hence the cast.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && space(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !space(line[i])) ++i;
        // White space at the end of the line leaves start at the end with nothing after it; this
        // test keeps that from becoming an empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Reads line by line with two pieces of state: the open pattern's name and the current track. They
// are never both set, and they decide where settings and notes go. Only the layout and the
// settings are checked here; notes stay plain text until they are played.
Song Parse(std::string_view text) {
    Song song;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    std::string openPattern;  // name of the pattern being read, if any
    // Points to the newest element of song.tracks. Adding a track may move the older ones, so it
    // is taken afresh after each emplace_back.
    TrackText* track = nullptr;
    bool bodyStarted = false;
    while (std::getline(in, raw)) {
        ++lineNumber;
        // "#" starts a comment only at the start of a word, since sharps (C#4) use it too.
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
                raw.resize(i);
                break;
            }
        }
        auto words = Words(raw);
        if (words.empty()) continue;
        const std::string& key = words[0];
        auto needArgs = [&](size_t n) {
            if (words.size() != n + 1)
                throw TextError(lineNumber, "\"" + key + "\" takes " + std::to_string(n) + " value(s)");
        };

        if (key == "tempo" || key == "time") {
            if (bodyStarted) throw TextError(lineNumber, "\"" + key + "\" belongs before the first track or pattern");
            needArgs(1);
            if (key == "tempo") {
                song.tempo = ParseInt(words[1], 20, 300, lineNumber, "tempo");
            } else {
                auto slash = words[1].find('/');
                if (slash == std::string::npos) throw TextError(lineNumber, "time is written like 4/4");
                song.timeNumerator = ParseInt(words[1].substr(0, slash), 1, 32, lineNumber, "beats per bar");
                song.timeDenominator = ParseInt(words[1].substr(slash + 1), 1, 32, lineNumber, "beat unit");
                // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5
                // is 4. The file stores the beat unit as an exponent of two, so nothing else could
                // be written.
                if (song.timeDenominator & (song.timeDenominator - 1))
                    throw TextError(lineNumber, "the beat unit must be a power of two");
                song.hasTime = true;
            }
            continue;
        }
        if (key == "pattern") {
            if (!openPattern.empty()) throw TextError(lineNumber, "pattern \"" + openPattern + "\" has no \"end\"");
            needArgs(1);
            if (song.patterns.count(words[1]))
                throw TextError(lineNumber, "pattern \"" + words[1] + "\" is defined twice");
            openPattern = words[1];
            // Creates the entry at once, so a pattern without notes still counts as defined, both
            // for the duplicate test and for its uses.
            song.patterns[openPattern];
            // Notes after the pattern's "end" therefore do not go on with the earlier track; they
            // need a new "track" line.
            track = nullptr;
            bodyStarted = true;
            continue;
        }
        if (key == "end") {
            if (openPattern.empty()) throw TextError(lineNumber, "\"end\" without a pattern");
            openPattern.clear();
            continue;
        }
        if (key == "track") {
            if (!openPattern.empty()) throw TextError(lineNumber, "pattern \"" + openPattern + "\" has no \"end\"");
            if (words.size() < 2) throw TextError(lineNumber, "a track needs a name");
            song.tracks.emplace_back();
            track = &song.tracks.back();
            track->line = lineNumber;
            // A name may have several words, which is why needArgs is not used here. Runs of white
            // space between them shrink to one space.
            for (size_t i = 1; i < words.size(); ++i) track->name += (i > 1 ? " " : "") + words[i];
            bodyStarted = true;
            continue;
        }
        // Allowed ranges as written in the text, both ends included. Each key here also needs its
        // own assignment below.
        static const std::map<std::string, std::pair<int, int>> kSettings = {
            {"program", {1, 128}},  {"channel", {1, 16}}, {"volume", {0, 127}},
            {"pan", {0, 127}},      {"reverb", {0, 127}}, {"chorus", {0, 127}},
            {"velocity", {1, 127}}, {"gate", {1, 100}},   {"transpose", {-48, 48}}};
        if (auto setting = kSettings.find(key); setting != kSettings.end()) {
            // A pattern clears the track pointer, so this also refuses settings inside a pattern.
            if (!track) throw TextError(lineNumber, "\"" + key + "\" belongs inside a track");
            needArgs(1);
            // Settings are stored before any note is played, so one written below the notes still
            // holds for the whole track, and the last of several wins.
            int value = ParseInt(words[1], setting->second.first, setting->second.second, lineNumber, key);
            if (key == "program") track->program = value - 1;
            if (key == "channel") track->channel = value - 1;
            if (key == "volume") track->volume = value;
            if (key == "pan") track->pan = value;
            if (key == "reverb") track->reverb = value;
            if (key == "chorus") track->chorus = value;
            if (key == "velocity") track->velocity = value;
            if (key == "gate") track->gate = value;
            if (key == "transpose") track->transpose = value;
            continue;
        }
        std::vector<Token>* target = !openPattern.empty() ? &song.patterns[openPattern]
                                     : track              ? &track->tokens
                                                          : nullptr;
        if (!target) throw TextError(lineNumber, "notes belong inside a track or pattern");
        // Chords hold spaces ("[C4 E4]/2"): glue their words back into one token.
        for (size_t i = 0; i < words.size(); ++i) {
            // "[C4 E4]/2" arrives as "[C4" and "E4]/2" and leaves as one token again. The words
            // come from a single line, so a chord cannot continue on the next one.
            std::string token = words[i];
            if (token.find('[') != std::string::npos) {
                while (token.find(']') == std::string::npos) {
                    if (++i >= words.size()) throw TextError(lineNumber, "chord without \"]\"");
                    token += " " + words[i];
                }
            }
            target->push_back({token, lineNumber, nullptr});
        }
    }
    // Both checks after the loop report the last line read, since what they miss has no line of
    // its own.
    if (!openPattern.empty()) throw TextError(lineNumber, "pattern \"" + openPattern + "\" has no \"end\"");
    if (song.tracks.empty()) throw TextError(lineNumber, "the song has no track");
    return song;
}

// Ticks of a duration such as "4", "8.", "8t" or "2+8".
long ParseDuration(const std::string& text, int line) {
    // Lengths joined by "+" are summed: "2+8" gives 960 + 240 = 1200 ticks.
    long total = 0;
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, '+');) {
        bool dotted = false, triplet = false;
        // The dot is taken off before the "t", so a length carrying both must be written "8t."; in
        // "8.t" the dot stays behind and ParseInt refuses it.
        if (!part.empty() && part.back() == '.') dotted = true, part.pop_back();
        if (!part.empty() && part.back() == 't') triplet = true, part.pop_back();
        int division = ParseInt(part, 1, 64, line, "note length");
        if (division & (division - 1)) throw TextError(line, "note length /" + part + " is not a power of two");
        // A whole note is 1920 ticks, so 8 gives 240. Dotted, that is 240 + 120 = 360; as a
        // triplet, 240 * 2 / 3 = 160. The shortest length, 64t, is 20 ticks, so these divisions
        // leave no remainder.
        long ticks = kQuarter * 4L / division;
        if (dotted) ticks += ticks / 2;
        if (triplet) ticks = ticks * 2 / 3;
        if (ticks <= 0) throw TextError(line, "note length too short");
        total += ticks;
    }
    // Reached for an empty text, as in "C4/", where the loop finds no part at all.
    if (total <= 0) throw TextError(line, "missing note length");
    return total;
}

// MIDI note number of "C4", "F#3", "Bb2", "n36" or a drum name; nullopt for a rest.
std::optional<int> ParsePitch(const std::string& text, int line) {
    if (text == "r") return std::nullopt;
    if (auto drum = DrumNames().find(text); drum != DrumNames().end()) return drum->second;
    if (text.size() > 1 && text[0] == 'n') return ParseInt(text.substr(1), 0, 127, line, "note number");
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (text.empty() || text[0] < 'A' || text[0] > 'G') throw TextError(line, "unknown note \"" + text + "\"");
    // The table starts at A, but octaves start at C, so A and B hold the highest values, 9 and 11.
    int semitone = kSemitones[text[0] - 'A'];
    size_t i = 1;
    for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i) semitone += text[i] == '#' ? 1 : -1;
    // The rest of the text must be the octave. "C" alone leaves it empty and fails here.
    int octave = ParseInt(text.substr(i), -1, 9, line, "octave of \"" + text + "\"");
    // C4 gives 5 * 12 + 0 = 60 and Bb2 gives 3 * 12 + 11 - 1 = 46. The result can leave 0..127, as
    // B9 does with 131; PlayToken checks the range after transposing, which may bring it back.
    return (octave + 1) * 12 + semitone;
}

// Plays one track from left to right, adding to the caller's event list. The position, running
// length, velocity and gate carry over from token to token, so one object serves one track and Run
// is called once.
class TrackCompiler {
public:
    TrackCompiler(const Song& song, const TrackText& track, std::vector<Event>& events)
        : song_(song), track_(track), events_(events), velocity_(track.velocity), gate_(track.gate) {}

    // The result is where the last note or rest ends, not where the last sound stops, so closing
    // rests lengthen the song.
    long Run() {
        Play(track_.tokens, track_.transpose, 0);
        return tick_;
    }

private:
    void Play(const std::vector<Token>& tokens, int transpose, int depth) {
        for (const Token& token : tokens) PlayToken(token, transpose, depth);
    }

    void PlayToken(const Token& token, int transpose, int depth) {
        // Reading happens once per token, playing once per use. What was read must therefore not
        // depend on the running state or on the transposition, which differ between uses.
        if (!token.read) token.read = Read(token);
        const ReadToken& r = *token.read;
        switch (r.kind) {
            case ReadToken::kBar:
                CheckBar(token.line);
                return;
            case ReadToken::kPattern:
                return PlayPattern(token, r, transpose, depth);
            case ReadToken::kVelocity:
                velocity_ = r.value;
                return;
            case ReadToken::kGate:
                gate_ = r.value;
                return;
            case ReadToken::kNote:
                break;
        }
        // At the default velocity of 90 an accent gives 110; from 107 up it stays at 127, the
        // highest value a data byte may hold here.
        const int velocity = r.accent ? std::min(127, velocity_ + 20) : velocity_;
        // A new length stays in force for later notes, and it also outlives the pattern it was
        // written in.
        if (r.length) duration_ = r.length;
        const bool drums = track_.channel == kDrumChannel;
        // A quarter at gate 90 sounds for 480 * 90 / 100 = 432 ticks. A 64t at gate 1 would round
        // down to 0, and its note-off would then sort ahead of its own note-on and leave the note
        // hanging; hence at least 1.
        const long sounding = std::max(1L, duration_ * gate_ / 100);
        for (int note : r.notes) {
            // Drum sounds keep their names: a transposed pattern never turns a kick into a tom.
            int key = drums ? note : note + transpose;
            if (key < 0 || key > 127)
                throw TextError(token.line, "note \"" + token.text + "\" is out of the MIDI range");
            // The channel fills the low four bits of the status byte, so it must already be 0..15
            // here.
            uint8_t status = static_cast<uint8_t>(track_.channel);
            events_.push_back({tick_, 2, {}, {uint8_t(0x90 | status), uint8_t(key), uint8_t(velocity)}});
            events_.push_back({tick_ + sounding, 1, {}, {uint8_t(0x80 | status), uint8_t(key), 0}});
        }
        // Moves on once per token, after all notes of a chord have started together. A rest has no
        // notes and does only this.
        tick_ += duration_;
    }

    // Reads a token; throws what playing it would report.
    std::shared_ptr<const ReadToken> Read(const Token& token) const {
        auto r = std::make_shared<ReadToken>();
        const std::string& text = token.text;
        if (text == "|") {
            r->kind = ReadToken::kBar;
            return r;
        }
        if (text[0] == '@') {
            ReadPattern(token, *r);
            return r;
        }
        // Without a digit after it, such a word falls through to the note reader and is reported
        // as an unknown note.
        if ((text[0] == 'v' || text[0] == 'g') && text.size() > 1 &&
            std::isdigit(static_cast<unsigned char>(text[1]))) {
            if (text[0] == 'v') {
                r->kind = ReadToken::kVelocity;
                r->value = ParseInt(text.substr(1), 1, 127, token.line, "velocity");
            } else {
                r->kind = ReadToken::kGate;
                r->value = ParseInt(text.substr(1), 1, 100, token.line, "gate");
            }
            return r;
        }
        std::string body = text;
        if (body[0] == '>') {
            r->accent = true;
            body.erase(0, 1);
        }
        std::string pitches = body, length;
        auto close = body.rfind(']');
        // The search for the slash starts at the closing bracket, so a length belongs to the chord
        // as a whole. In "[C4/2 E4]" the slash stays with the pitch and is refused as part of its
        // octave.
        auto slash = body.find('/', close == std::string::npos ? 0 : close);
        if (slash != std::string::npos) {
            pitches = body.substr(0, slash);
            length = body.substr(slash + 1);
            r->length = ParseDuration(length, token.line);
        }
        if (!pitches.empty() && pitches[0] == '[') {
            // Also makes sure there are two brackets to strip, so the size minus 2 below cannot
            // wrap around.
            if (pitches.back() != ']') throw TextError(token.line, "malformed chord \"" + text + "\"");
            for (auto& word : Words(pitches.substr(1, pitches.size() - 2)))
                if (auto pitch = ParsePitch(word, token.line)) r->notes.push_back(*pitch);
            // A rest inside a chord adds no pitch, so "[r]" counts as empty as well.
            if (r->notes.empty()) throw TextError(token.line, "empty chord");
        } else if (auto pitch = ParsePitch(pitches, token.line)) {
            r->notes.push_back(*pitch);
        }
        return r;
    }

    void ReadPattern(const Token& token, ReadToken& r) const {
        // @name, then an optional transposition (+5, -2), then an optional count (*3).
        r.kind = ReadToken::kPattern;
        // For "@walk+5*3" the name is "walk", the count 3 and the transposition 5. Digits belong
        // to the name, so "@walk5" asks for a pattern called "walk5"; a transposition needs its
        // sign.
        std::string rest = token.text.substr(1);
        size_t nameEnd = 0;
        while (nameEnd < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[nameEnd])) || rest[nameEnd] == '_'))
            ++nameEnd;
        r.name = rest.substr(0, nameEnd);
        rest.erase(0, nameEnd);
        // The count is cut off first, so that only the transposition is left for the number check
        // below.
        if (auto star = rest.find('*'); star != std::string::npos) {
            r.count = ParseInt(rest.substr(star + 1), 1, 64, token.line, "repeat count");
            rest.resize(star);
        }
        if (!rest.empty())
            r.value = ParseInt(rest[0] == '+' ? rest.substr(1) : rest, -48, 48, token.line, "transposition");
        auto pattern = song_.patterns.find(r.name);
        if (pattern == song_.patterns.end()) throw TextError(token.line, "unknown pattern \"" + r.name + "\"");
        r.pattern = &pattern->second;
    }

    void PlayPattern(const Token& token, const ReadToken& r, int transpose, int depth) {
        if (depth >= kMaxPatternDepth)
            throw TextError(token.line, "patterns nest too deep (does \"" + r.name + "\" use itself?)");
        const std::vector<Token>& tokens = *r.pattern;
        for (int i = 0; i < r.count; ++i) {
            // A pattern sounds the same wherever it is used: its own v/g changes end with it.
            int savedVelocity = velocity_, savedGate = gate_;
            // Transpositions add up on the way down: a track at -12 that plays @walk+5 sounds 7
            // semitones lower than written.
            Play(tokens, transpose + r.value, depth + 1);
            velocity_ = savedVelocity;
            gate_ = savedGate;
        }
    }

    void CheckBar(int line) {
        if (!song_.hasTime) return;
        // In 3/4 a bar is 1920 * 3 / 4 = 1440 ticks. Beat units reach at most 32, which divides
        // 1920, so the result is exact.
        long bar = kQuarter * 4L * song_.timeNumerator / song_.timeDenominator;
        if (tick_ % bar != 0) {
            // In 4/4 a bar line at tick 2400 is 480 past a bar's start, reported as 1 beat into
            // bar 2.
            double beats = double(tick_ % bar) / (kQuarter * 4.0 / song_.timeDenominator);
            std::ostringstream message;
            message << "bar line " << beats << " beat(s) into bar " << tick_ / bar + 1 << " of track \"" << track_.name
                    << "\"";
            throw TextError(line, message.str());
        }
    }

    const Song& song_;
    const TrackText& track_;
    std::vector<Event>& events_;
    long tick_ = 0;
    // A track that starts without a length plays quarters.
    long duration_ = kQuarter;
    int velocity_;
    int gate_;
};

// Writes the lowest `bytes` bytes of the value, highest first, and drops whatever lies above them:
// 480 in two bytes is 01 E0.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

// Seven bits go into each byte, and the top bit says that more follow. The groups come out lowest
// first, so they are buffered and written backwards: 480 becomes 83 60. A 32-bit value needs at
// most five.
void PutVariableLength(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t buffer[5];
    int n = 0;
    buffer[n++] = value & 0x7F;
    while (value >>= 7) buffer[n++] = 0x80 | (value & 0x7F);
    while (n) out.push_back(buffer[--n]);
}

std::vector<uint8_t> MetaText(uint8_t type, const std::string& text) {
    std::vector<uint8_t> data = {0xFF, type};
    PutVariableLength(data, static_cast<uint32_t>(text.size()));
    data.insert(data.end(), text.begin(), text.end());
    return data;
}

// One MTrk chunk: events in time order, then the end-of-track marker at `endTick`.
void PutTrack(std::vector<uint8_t>& out, std::vector<Event> events, long endTick) {
    // A stable sort keeps events of equal tick and order as they were added, so the name and
    // settings at tick 0 keep their sequence.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    // Built apart from `out` because the chunk's byte count has to be written before its contents.
    std::vector<uint8_t> body;
    long now = 0;
    for (auto& e : events) {
        // Times are stored as the distance from the previous event, which the sort keeps from
        // going negative.
        PutVariableLength(body, static_cast<uint32_t>(e.tick - now));
        if (e.data.empty())
            body.insert(body.end(), e.note, e.note + 3);
        else
            body.insert(body.end(), e.data.begin(), e.data.end());
        now = e.tick;
    }
    PutVariableLength(body, static_cast<uint32_t>(std::max(0L, endTick - now)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

MidiResult Midi::Compile(std::string_view text) {
    MidiResult result;
    try {
        Song song = Parse(text);

        // Melodic tracks without a channel take the next one not yet used, never the drum channel.
        std::vector<bool> used(16, false);
        // Channels named in the text are all marked before any is handed out, so an early track
        // cannot take one that a later track asks for. Two tracks may name the same channel.
        for (auto& t : song.tracks)
            if (t.channel >= 0) used[t.channel] = true;
        for (auto& t : song.tracks) {
            if (t.channel >= 0) continue;
            int free = 0;
            while (free < 16 && (used[free] || free == kDrumChannel)) ++free;
            if (free == 16) throw TextError(t.line, "no MIDI channel left for track \"" + t.name + "\"");
            t.channel = free;
            used[free] = true;
        }

        std::vector<std::vector<Event>> trackEvents(song.tracks.size());
        long songEnd = 0;
        bool anyNote = false;
        for (size_t i = 0; i < song.tracks.size(); ++i) {
            const TrackText& t = song.tracks[i];
            auto& events = trackEvents[i];
            uint8_t ch = static_cast<uint8_t>(t.channel);
            events.push_back({0, 0, MetaText(0x03, t.name)});
            if (t.program >= 0) events.push_back({0, 0, {uint8_t(0xC0 | ch), uint8_t(t.program)}});
            events.push_back({0, 0, {uint8_t(0xB0 | ch), 7, uint8_t(t.volume)}});
            events.push_back({0, 0, {uint8_t(0xB0 | ch), 10, uint8_t(t.pan)}});
            events.push_back({0, 0, {uint8_t(0xB0 | ch), 91, uint8_t(t.reverb)}});
            events.push_back({0, 0, {uint8_t(0xB0 | ch), 93, uint8_t(t.chorus)}});
            // Whatever is added beyond this count is a note, which is how a song made only of
            // rests is found and refused below.
            size_t settings = events.size();
            songEnd = std::max(songEnd, TrackCompiler(song, t, events).Run());
            anyNote = anyNote || events.size() > settings;
        }
        // No single line is to blame, so the line is 0.
        if (!anyNote || songEnd <= 0) throw TextError(0, "the song has no notes");

        std::vector<uint8_t>& out = result.bytes;
        out.insert(out.end(), {'M', 'T', 'h', 'd'});
        PutBigEndian(out, 6, 4);
        PutBigEndian(out, 1, 2);  // format 1: a tempo track, then one track per part
        PutBigEndian(out, static_cast<uint32_t>(song.tracks.size() + 1), 2);
        PutBigEndian(out, kTicksPerQuarter, 2);

        // Tempo 96 gives 625000. The slowest, 20, gives 3000000, which still fits the three bytes
        // written below.
        const uint32_t microsPerQuarter = static_cast<uint32_t>(std::lround(60'000'000.0 / song.tempo));
        std::vector<Event> conductor;
        std::vector<uint8_t> tempo = {0xFF, 0x51, 0x03};
        PutBigEndian(tempo, microsPerQuarter, 3);
        conductor.push_back({0, 0, tempo});
        // The file wants the exponent: a beat unit of 8 is stored as 3.
        int log2Denominator = 0;
        while ((1 << log2Denominator) < song.timeDenominator) ++log2Denominator;
        conductor.push_back({0, 0, {0xFF, 0x58, 0x04, uint8_t(song.timeNumerator), uint8_t(log2Denominator), 24, 8}});
        // Every track gets the same end tick, so shorter parts are padded with silence up to the
        // longest one.
        PutTrack(out, conductor, songEnd);
        for (auto& events : trackEvents) PutTrack(out, std::move(events), songEnd);

        // Uses the rounded tempo that went into the file, so the length agrees with it: 1920 ticks
        // at 120 make 2 seconds.
        result.lengthSeconds = songEnd * (microsPerQuarter / 1e6) / kTicksPerQuarter;
    } catch (const TextError& e) {
        // Starts from a blank result so that no bytes go out beside an error. Other exceptions,
        // such as running out of memory, pass through to the caller.
        result = MidiResult{};
        result.error = e.what();
        result.line = e.line;
    }
    return result;
}

}  // namespace engine
