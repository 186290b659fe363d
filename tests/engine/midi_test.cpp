/*
 * Compiles small pieces of note text and checks the resulting MIDI bytes by reading them back.
 * CompileOk reports an unexpected compile error with its line, then ParseSmf walks the bytes,
 * checks their structure and returns the notes, names and tempo for comparison. Because the reader
 * shares no code with the compiler beyond the tick resolution, a mistake in writing the format is
 * not hidden by the same mistake in reading it. Faulty texts skip the reader and are checked by
 * line number and message, and the game's own music files go through the same path.
 */
#include "engine/midi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace engine {
namespace {

constexpr int kQuarter = Midi::kTicksPerQuarter;

// Holds values as the file stores them, so channels count from 0: "channel 3" in the text is 2
// here. Times and lengths are in ticks.
struct Note {
    long tick;
    int channel, key, velocity;
    long length;
    bool operator==(const Note&) const = default;
};

// Lets gtest print notes readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Note& n) {
    return out << "{tick " << n.tick << " ch " << n.channel << " key " << n.key << " vel " << n.velocity << " len "
               << n.length << "}";
}

// An independent reader of the Standard MIDI File: checks the chunk structure byte by byte and collects the notes.
struct Parsed {
    int format = -1, trackCount = 0, division = 0;
    std::vector<long> trackEnds;  // tick of each track's end-of-track marker
    // The format's default of 120 beats per minute, which stands if a file has no tempo event.
    long microsPerQuarter = 500000;
    std::vector<Note> notes;      // in the order their note-ons appear, track by track
    std::map<int, int> programs;  // channel -> program
    std::vector<std::string> names;
};

// Most significant byte first: 03 E8 gives 3 × 256 + 232 = 1000. at() throws past the end, so a
// truncated file cannot be read beyond its bytes.
uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b.at(at + i);
    return v;
}

// Each byte carries seven bits, and its high bit says that another follows: 83 60 gives 3 × 128 +
// 96 = 480. Moves the position past the bytes it read.
uint32_t VariableLength(const std::vector<uint8_t>& b, size_t& at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t byte = b.at(at++);
        v = (v << 7) | (byte & 0x7F);
        if (!(byte & 0x80)) return v;
    }
    ADD_FAILURE() << "variable-length number longer than four bytes";
    return v;
}

Parsed ParseSmf(const std::vector<uint8_t>& b) {
    Parsed p;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "MThd");
    EXPECT_EQ(BigEndian(b, 4, 4), 6u);
    p.format = BigEndian(b, 8, 2);
    p.trackCount = BigEndian(b, 10, 2);
    p.division = BigEndian(b, 12, 2);
    // Past the header: a four-byte name, a four-byte length and six bytes of data.
    size_t at = 14;
    for (int t = 0; t < p.trackCount; ++t) {
        EXPECT_EQ(std::string(b.begin() + at, b.begin() + at + 4), "MTrk") << "track " << t;
        size_t length = BigEndian(b, at + 4, 4);
        size_t end = at + 8 + length;
        EXPECT_LE(end, b.size());
        at += 8;
        long tick = 0;
        // Kept between events because a file may leave out a status byte equal to the last one. A
        // byte without its high bit is then already data.
        uint8_t status = 0;
        std::map<std::pair<int, int>, Note*> open;
        std::vector<Note> notes;
        // The open map points into this vector, so it must not reallocate while notes are being
        // added. The reserve covers up to 4096 notes in a track.
        notes.reserve(4096);
        bool ended = false;
        while (at < end && !ended) {
            tick += VariableLength(b, at);
            if (b.at(at) & 0x80) status = b.at(at++);
            if (status == 0xFF) {
                uint8_t type = b.at(at++);
                // A meta event states its own size, so types not handled here can be skipped
                // whole.
                uint32_t size = VariableLength(b, at);
                if (type == 0x51) p.microsPerQuarter = BigEndian(b, at, 3);
                if (type == 0x03) p.names.emplace_back(b.begin() + at, b.begin() + at + size);
                if (type == 0x2F) ended = true, p.trackEnds.push_back(tick);
                at += size;
                continue;
            }
            int kind = status & 0xF0, channel = status & 0x0F;
            // Program change and channel pressure carry one data byte, while the other channel
            // messages carry two.
            if (kind == 0xC0 || kind == 0xD0) {
                if (kind == 0xC0) p.programs[channel] = b.at(at);
                at += 1;
                continue;
            }
            int key = b.at(at), value = b.at(at + 1);
            at += 2;
            // A note-on with velocity 0 counts as a note-off, so it falls through to the branch
            // below.
            if (kind == 0x90 && value > 0) {
                EXPECT_FALSE(open.count({channel, key})) << "note " << key << " started twice at " << tick;
                notes.push_back({tick, channel, key, value, -1});
                open[{channel, key}] = &notes.back();
            } else if (kind == 0x80 || kind == 0x90) {
                auto it = open.find({channel, key});
                EXPECT_NE(it, open.end()) << "note-off without note-on at " << tick;
                // The length is filled in through the pointer before the entry is erased, which
                // frees the key to sound again.
                if (it != open.end()) it->second->length = tick - it->second->tick, open.erase(it);
            }
        }
        EXPECT_TRUE(ended) << "track " << t << " has no end-of-track marker";
        // Reading stops at the end marker, so bytes left after it show up here as a mismatch.
        EXPECT_EQ(at, end) << "track " << t << " length field disagrees with its events";
        EXPECT_TRUE(open.empty()) << "track " << t << " leaves notes hanging";
        // Notes are appended track by track, so the list as a whole is not sorted by time.
        p.notes.insert(p.notes.end(), notes.begin(), notes.end());
        // Go on from the declared end, so that a fault in one track does not misplace the next.
        at = end;
    }
    EXPECT_EQ(at, b.size()) << "bytes after the last track";
    return p;
}

MidiResult CompileOk(const std::string& text) {
    MidiResult r = Midi::Compile(text);
    EXPECT_TRUE(r.ok()) << "line " << r.line << ": " << r.error;
    return r;
}

TEST(MidiTest, TinySongIsAWellFormedFormatOneFile) {
    MidiResult r = CompileOk(
        "tempo 120\n"
        "time 4/4\n"
        "track Lead\n"
        "  program 74\n"
        "  channel 3\n"
        "  gate 100\n"
        "  C4/4 E4/4 G4/2 |\n");
    Parsed p = ParseSmf(r.bytes);
    EXPECT_EQ(p.format, 1);
    EXPECT_EQ(p.trackCount, 2);  // the tempo track and the lead
    EXPECT_EQ(p.division, kQuarter);
    EXPECT_EQ(p.microsPerQuarter, 500000);
    // Text numbers count from 1 and file numbers from 0, so channel 3 and program 74 become 2 and
    // 73.
    EXPECT_EQ(p.programs.at(2), 73);
    EXPECT_EQ(p.names, std::vector<std::string>{"Lead"});
    ASSERT_EQ(p.notes.size(), 3u);
    // Velocity 90 is what a note gets when the text sets none, and a gate of 100 lets it sound for
    // its full written length.
    EXPECT_EQ(p.notes[0], (Note{0, 2, 60, 90, kQuarter}));
    EXPECT_EQ(p.notes[1], (Note{kQuarter, 2, 64, 90, kQuarter}));
    EXPECT_EQ(p.notes[2], (Note{2 * kQuarter, 2, 67, 90, 2 * kQuarter}));
    // One bar of 4/4 at 120 beats per minute: two seconds, and every track ends there.
    EXPECT_DOUBLE_EQ(r.lengthSeconds, 2.0);
    EXPECT_EQ(p.trackEnds, (std::vector<long>{4 * kQuarter, 4 * kQuarter}));
}

TEST(MidiTest, LengthIsTheLongestTrackAndEveryTrackEndsThere) {
    MidiResult r = CompileOk(
        "tempo 90\n"
        "track A\n  C4/1 D4/1 E4/2\n"
        "track B\n  C3/1\n"
        "track C\n  r/1 r/1 r/1 G4/8\n");
    Parsed p = ParseSmf(r.bytes);
    // Track C is the longest: three whole rests are 12 quarters and the eighth note adds half of
    // one. Tracks A and B last 10 and 4 quarters and are filled up to this end.
    const long end = 3 * 4 * kQuarter + kQuarter / 2;
    // The file stores whole microseconds per quarter note; the length follows the file, as the player will.
    EXPECT_EQ(p.microsPerQuarter, 666667);
    EXPECT_NEAR(r.lengthSeconds, end / double(kQuarter) * 0.666667, 1e-9);
    // Four ends: the tempo track and the three written ones.
    EXPECT_EQ(p.trackEnds, std::vector<long>(4, end));
}

// Each notation, as the notes it yields (tick, channel, key, velocity, sounding length).
TEST(MidiTest, NotationBecomesTheRightNotes) {
    struct Case {
        const char* name;
        const char* body;
        std::vector<Note> notes;
    };
    const long q = kQuarter;
    // A note without a length repeats the last one. In the second row D4/8t is an eighth cut to
    // two thirds, q/2 × 2/3 = q/3, so E4 starts at 3q/2 + q/3 = 11q/6. E4/2+8 lasts 2q + q/2, and
    // F4 takes over that 5q/2. In the velocity row an accent adds 20 for one note, stopping at
    // 127, and the gate shortens the sound without moving the next start.
    const std::vector<Case> cases = {
        {"accidentals and octaves",
         "C#4/4 Bb3 C-1 G9",
         {{0, 0, 61, 90, q}, {q, 0, 58, 90, q}, {2 * q, 0, 0, 90, q}, {3 * q, 0, 127, 90, q}}},
        {"dotted, triplet and summed lengths",
         "C4/4. D4/8t E4/2+8 F4",
         {{0, 0, 60, 90, 3 * q / 2},
          {3 * q / 2, 0, 62, 90, q / 3},
          {11 * q / 6, 0, 64, 90, 5 * q / 2},
          {13 * q / 3, 0, 65, 90, 5 * q / 2}}},
        {"rests move time on", "r/2 C4/8 r/8 D4", {{2 * q, 0, 60, 90, q / 2}, {3 * q, 0, 62, 90, q / 2}}},
        {"chords start together",
         "[C4 E4 G4]/2 r/4 C5",
         {{0, 0, 60, 90, 2 * q}, {0, 0, 64, 90, 2 * q}, {0, 0, 67, 90, 2 * q}, {3 * q, 0, 72, 90, q}}},
        {"velocity, accent and gate",
         "v60 C4/4 >D4 g50 E4 v127 >F4",
         {{0, 0, 60, 60, q}, {q, 0, 62, 80, q}, {2 * q, 0, 64, 60, q / 2}, {3 * q, 0, 65, 127, q / 2}}},
        {"patterns repeat and transpose",
         "@two*2 @two+7 @two-12",
         {{0, 0, 60, 90, q},
          {q, 0, 64, 90, q},
          {2 * q, 0, 60, 90, q},
          {3 * q, 0, 64, 90, q},
          {4 * q, 0, 67, 90, q},
          {5 * q, 0, 71, 90, q},
          {6 * q, 0, 48, 90, q},
          {7 * q, 0, 52, 90, q}}},
        {"a pattern's velocity ends with it", "@loud C4/4", {{0, 0, 72, 120, q}, {q, 0, 60, 90, q}}},
        {"raw note numbers", "n36/8 n127", {{0, 0, 36, 90, q / 2}, {q / 2, 0, 127, 90, q / 2}}},
    };
    for (const Case& c : cases) {
        // Every case gets both patterns, and a gate of 100 so that sounding lengths equal written
        // ones unless the case sets its own gate.
        std::string text = "pattern two\n C4/4 E4\nend\npattern loud\n v120 C5/4\nend\ntrack T\n gate 100\n ";
        text += c.body;
        text += "\n";
        MidiResult r = CompileOk(text);
        EXPECT_EQ(ParseSmf(r.bytes).notes, c.notes) << c.name;
    }
}

TEST(MidiTest, DrumsUseChannelTenAndIgnoreTransposition) {
    MidiResult r = CompileOk(
        "pattern beat\n kick/8 hat snare ohat\nend\n"
        "track Keys\n  C4/2\n"
        "track Drums\n  channel 10\n  transpose 5\n  @beat+3\n"
        "track Bass\n  C2/2\n");
    Parsed p = ParseSmf(r.bytes);
    std::vector<int> drumKeys, channels;
    for (auto& n : p.notes) {
        channels.push_back(n.channel);
        if (n.channel == 9) drumKeys.push_back(n.key);
    }
    // Neither the track's transpose of 5 nor the pattern's +3 moves these keys; on a drum channel
    // a shift would pick other instruments.
    EXPECT_EQ(drumKeys, (std::vector<int>{36, 42, 38, 46}));
    // Melodic tracks without a channel take the free ones in order and never the drum channel.
    EXPECT_EQ(channels, (std::vector<int>{0, 9, 9, 9, 9, 1}));
}

TEST(MidiTest, FaultsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* mentions;
    };
    // Lines count from 1, and 0 marks a fault of the whole piece. A fault is reported where it
    // shows: the note pushed out of range, not the transpose that caused it, and the track line
    // that arrives before the pattern's end. The last field is only a fragment the message must
    // contain.
    const Case cases[] = {
        {"track A\n  C4/4 H4/4\n", 2, "H4"},
        {"time 3/4\ntrack A\n  C4/2 |\n", 3, "bar line"},
        {"track A\n  C4/3\n", 2, "power of two"},
        {"track A\n  @missing\n", 2, "missing"},
        {"pattern a\n  @a\nend\ntrack A\n  @a\n", 2, "deep"},
        {"pattern a\n  C4/4\ntrack A\n", 3, "end"},
        {"track A\n  C4/4\ntempo 100\n", 3, "before"},
        {"track A\n  volume 200\n", 2, "volume"},
        {"track A\n  transpose 40\n  G9/4\n", 3, "range"},
        {"track A\n  [C4 E4/4\n", 2, "]"},
        {"tempo 100\n", 1, "no track"},
        {"track A\n  program 1\n", 0, "no notes"},
        {"C4/4\n", 1, "inside a track"},
    };
    for (const Case& c : cases) {
        MidiResult r = Midi::Compile(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        // A failed compile leaves no partial file behind.
        EXPECT_TRUE(r.bytes.empty()) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text << " -> " << r.error;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.text << " -> " << r.error;
    }
}

TEST(MidiTest, CommentsAndBarLinesDoNotSound) {
    // The # in C#4 is a sharp, while the others start comments. The first bar line sits on the
    // next source line, so the bar is counted across line ends.
    MidiResult r = CompileOk("# the tune\ntime 2/4\ntrack A # lead\n  C#4/4 D4/4 # the end\n  | E4/2 |\n");
    Parsed p = ParseSmf(r.bytes);
    ASSERT_EQ(p.notes.size(), 3u);
    EXPECT_EQ(p.notes[0].key, 61);
    EXPECT_EQ(p.names, std::vector<std::string>{"A"});
}

// The two pieces the game ships: they compile, loop after 40-90 s and have a band's worth of parts.
TEST(MidiTest, ShippedPiecesCompileToFullArrangements) {
    for (const char* name : {"menu", "game"}) {
        std::ifstream in(std::string(SWAPSHOT_SOURCE_DIR) + "/assets/music/" + name + ".notes");
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        MidiResult r = Midi::Compile(text.str());
        ASSERT_TRUE(r.ok()) << name << ".notes:" << r.line << ": " << r.error;
        EXPECT_GE(r.lengthSeconds, 40) << name;
        EXPECT_LE(r.lengthSeconds, 90) << name;
        Parsed p = ParseSmf(r.bytes);
        std::map<int, int> notesPerChannel;
        for (auto& n : p.notes) ++notesPerChannel[n.channel];
        // Checked before the drum count below, because indexing the map there would add channel 9
        // if it were absent.
        EXPECT_GE(notesPerChannel.size(), 5u) << name;
        EXPECT_GT(notesPerChannel[9], 50) << name << " has no drum part";
        // Bass, chords and tune: at least three melodic programs chosen.
        EXPECT_GE(p.programs.size(), 3u) << name;
    }
}

}  // namespace
}  // namespace engine
