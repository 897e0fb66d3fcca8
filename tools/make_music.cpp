// Writes the game's two pieces of music as Standard MIDI Files (format 1,
// General MIDI): "Circus.mid", a circus march for the high-score celebration,
// and "sweetone.mid", a gentle waltz for the promotional screen.
//
//   make_music <folder>
//
// Both pieces are played again by the game each time they end, so each ends
// with its last notes released exactly at its end (no trailing silence) and
// lasts well under 32.7 seconds: the game reads the length in milliseconds as
// a 16-bit number.
//
// The notes are written below in a small text notation, one voice at a time:
//   "E5:8"    the E above middle C for an eighth (C4 is middle C, MIDI 60)
//   "F#4:4."  a dotted quarter; "Bb3:2" a flat; "R:16" a sixteenth rest
//   "C4+E4+G4:4"  several notes struck together
// Durations: 1 whole, 2 half, 4 quarter, 8 eighth, 16 sixteenth; a "." adds half.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kDivision = 480;  // ticks per quarter note

// ---- the file ---------------------------------------------------------------

struct Event {
    uint32_t tick = 0;
    int order = 0;  // at one tick: meta first, then releases, then controls, then notes struck
    std::vector<uint8_t> bytes;
};

struct Track {
    std::string name;
    std::vector<Event> events;

    void add(uint32_t tick, int order, std::vector<uint8_t> bytes) { events.push_back({tick, order, std::move(bytes)}); }
};

void putVarLen(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.push_back(uint8_t(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

void putBE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t((value >> (8 * i)) & 0xFF));
}

std::vector<uint8_t> metaEvent(uint8_t type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> e{0xFF, type};
    putVarLen(e, uint32_t(data.size()));
    e.insert(e.end(), data.begin(), data.end());
    return e;
}

// Every track ends at endTick, the end of the piece, so the piece's length is
// the moment its last notes are released.
std::vector<uint8_t> smfImage(std::vector<Track> tracks, uint32_t endTick)
{
    std::vector<uint8_t> file{'M', 'T', 'h', 'd'};
    putBE(file, 6, 4);
    putBE(file, 1, 2);  // format 1: simultaneous tracks
    putBE(file, uint32_t(tracks.size()), 2);
    putBE(file, kDivision, 2);
    for (Track& t : tracks) {
        for (const Event& e : t.events)
            if (e.tick > endTick)
                throw std::runtime_error("an event of track \"" + t.name + "\" lies after the end of the piece");
        std::stable_sort(t.events.begin(), t.events.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<uint8_t> body;
        const auto name = metaEvent(0x03, std::vector<uint8_t>(t.name.begin(), t.name.end()));
        putVarLen(body, 0);
        body.insert(body.end(), name.begin(), name.end());
        uint32_t now = 0;
        for (const Event& e : t.events) {
            putVarLen(body, e.tick - now);
            now = e.tick;
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        putVarLen(body, endTick - now);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});  // end of track
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        putBE(file, uint32_t(body.size()), 4);
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

// ---- notes ------------------------------------------------------------------

int pitchOf(const std::string& name)
{
    static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.size() < 2 || !steps.count(name[0]))
        throw std::runtime_error("not a note: " + name);
    int pitch = steps.at(name[0]);
    size_t i = 1;
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        pitch += name[i] == '#' ? 1 : -1;
        ++i;
    }
    const int octave = std::atoi(name.c_str() + i);
    if (i >= name.size() || octave < 0 || octave > 8)
        throw std::runtime_error("not a note: " + name);
    return (octave + 1) * 12 + pitch;
}

uint32_t lengthOf(const std::string& code)
{
    const bool dotted = !code.empty() && code.back() == '.';
    const int value = std::atoi(code.c_str());
    if (value != 1 && value != 2 && value != 4 && value != 8 && value != 16)
        throw std::runtime_error("not a duration: " + code);
    const uint32_t plain = uint32_t(kDivision * 4 / value);
    return dotted ? plain + plain / 2 : plain;
}

// One instrument on one channel.
class Voice {
public:
    Voice(std::string name, int channel, int program, int volume, int pan, int reverb)
        : channel_(channel)
    {
        track_.name = std::move(name);
        const uint8_t ch = uint8_t(channel);
        if (channel != 9)
            track_.add(0, 1, {uint8_t(0xC0 | ch), uint8_t(program)});
        track_.add(0, 1, {uint8_t(0xB0 | ch), 7, uint8_t(volume)});
        track_.add(0, 1, {uint8_t(0xB0 | ch), 10, uint8_t(pan)});
        track_.add(0, 1, {uint8_t(0xB0 | ch), 91, uint8_t(reverb)});
        track_.add(0, 1, {uint8_t(0xB0 | ch), 93, 0});  // no chorus: keeps the tunes clear
    }

    // A note struck at tick for length ticks, sounding for gate of that length.
    void note(uint32_t tick, int pitch, uint32_t length, int velocity, double gate = 0.9)
    {
        const uint32_t sounding = std::max<uint32_t>(1, uint32_t(length * gate));
        const uint8_t ch = uint8_t(channel_);
        track_.add(tick, 2, {uint8_t(0x90 | ch), uint8_t(pitch), uint8_t(std::clamp(velocity, 1, 127))});
        track_.add(tick + sounding, 0, {uint8_t(0x80 | ch), uint8_t(pitch), 0});
    }

    // A line in the text notation, from tick, moved by transpose semitones;
    // returns the tick after it.
    uint32_t line(uint32_t tick, const std::string& text, int velocity, double gate = 0.9, int transpose = 0)
    {
        std::istringstream in(text);
        std::string token;
        while (in >> token) {
            const size_t colon = token.find(':');
            if (colon == std::string::npos)
                throw std::runtime_error("a note without its length: " + token);
            const uint32_t length = lengthOf(token.substr(colon + 1));
            const std::string notes = token.substr(0, colon);
            if (notes != "R") {
                std::istringstream parts(notes);
                std::string part;
                while (std::getline(parts, part, '+'))
                    note(tick, pitchOf(part) + transpose, length, velocity, gate);
            }
            tick += length;
        }
        return tick;
    }

    const Track& track() const { return track_; }

private:
    int channel_;
    Track track_;
};

Track conductor(const std::string& title, int bpm, int beatsPerBar)
{
    Track t;
    t.name = title;
    const uint32_t tempo = uint32_t(60000000 / bpm);
    t.add(0, -1, metaEvent(0x51, {uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)}));
    // beats per bar, quarter-note beats, 24 clocks a click, 8 thirty-seconds a quarter
    t.add(0, -1, metaEvent(0x58, {uint8_t(beatsPerBar), 2, 24, 8}));
    return t;
}

// A chord as the accompaniment plays it: the bass's root and fifth, and the
// middle voices.
struct Chord {
    int root;
    int fifth;
    std::vector<int> middle;
};

Chord chord(const std::string& root, const std::string& fifth, const std::string& middle)
{
    Chord c{pitchOf(root), pitchOf(fifth), {}};
    std::istringstream parts(middle);
    std::string part;
    while (std::getline(parts, part, '+'))
        c.middle.push_back(pitchOf(part));
    return c;
}

// ---- "Circus.mid": a circus march in C, 2/4 --------------------------------
//
// Two bars of vamp on G7 (the snare rolls in, the tune climbs chromatically),
// then A (8 bars, half cadence at its middle, full cadence at its end), B (8
// bars in F and on the way through D7 back to G7), A again with its cadence,
// and a last bar that runs up the C chord to a full-band stop.

std::vector<uint8_t> circus()
{
    constexpr int kBpm = 132;
    constexpr uint32_t kBar = 2 * kDivision;
    constexpr uint32_t kEighth = kDivision / 2;

    Voice trumpet("Trumpet", 0, 56, 110, 70, 30);
    Voice calliope("Calliope", 1, 81, 70, 58, 40);
    Voice tuba("Tuba", 2, 58, 120, 64, 20);
    Voice pah("Trombones", 3, 57, 88, 50, 30);
    Voice drums("Drums", 9, 0, 100, 64, 25);

    // The tune. A is played twice; its last two bars differ the second time.
    const std::vector<std::string> aBars{
        "E5:16 D#5:16 E5:8 G5:8 C6:8",  // C
        "B5:8 C6:8 G5:8 E5:8",          // C
        "F5:16 E5:16 F5:8 A5:8 C6:8",   // F
        "B5:4 G5:8 R:8",                // G7: the half cadence
        "E5:16 D#5:16 E5:8 G5:8 C6:8",  // C
        "D6:8 C6:8 A5:8 F5:8",          // Dm
        "G5:16 F5:16 E5:8 D5:8 B4:8",   // G7
        "C5:4 R:4",                     // C: the cadence
    };
    const std::vector<std::string> bBars{
        "A5:8. G5:16 F5:8 A5:8",                      // F
        "C6:4 A5:4",                                  // F
        "G5:8. F5:16 E5:8 G5:8",                      // C
        "C6:4 G5:4",                                  // C
        "F#5:8 A5:8 D6:8 C6:8",                       // D7
        "B5:8 A5:8 G5:8 F#5:8",                       // G
        "G5:8 B5:8 D6:8 F6:8",                        // G7
        "E6:16 D6:16 C6:16 B5:16 A5:16 G5:16 F5:16 D5:16",  // G7: down into A
    };

    std::vector<std::string> tune{
        "R:2",                                             // G7
        "G4:16 G#4:16 A4:16 A#4:16 B4:16 C5:16 C#5:16 D5:16",  // G7: the climb
    };
    std::vector<std::string> harmony{"G7", "G7"};
    const std::vector<std::string> aHarmony{"C", "C", "F", "G7", "C", "Dm", "G7", "C"};
    const std::vector<std::string> bHarmony{"F", "F", "C", "C", "D7", "G", "G7", "G7"};
    for (int i = 0; i < 8; ++i) {
        tune.push_back(aBars[size_t(i)]);
        harmony.push_back(aHarmony[size_t(i)]);
    }
    for (int i = 0; i < 8; ++i) {
        tune.push_back(bBars[size_t(i)]);
        harmony.push_back(bHarmony[size_t(i)]);
    }
    for (int i = 0; i < 8; ++i) {
        tune.push_back(aBars[size_t(i)]);
        harmony.push_back(aHarmony[size_t(i)]);
    }
    // The cadence bar of the second A makes way for the ending.
    tune.back() = "C5:8 R:8 G4:8 R:8";

    const std::map<std::string, Chord> chords{
        {"C", chord("C3", "G2", "E4+G4+C5")},
        {"F", chord("F2", "C3", "F4+A4+C5")},
        {"G", chord("G2", "D3", "G4+B4+D5")},
        {"G7", chord("G2", "D3", "F4+G4+B4")},
        {"Dm", chord("D3", "A2", "F4+A4+D5")},
        {"D7", chord("D3", "A2", "F#4+A4+C5")},
    };
    const std::vector<size_t> sectionStarts{2, 10, 18};  // bars where a crash marks a new section

    uint32_t tick = 0;
    for (size_t bar = 0; bar < tune.size(); ++bar) {
        const uint32_t start = uint32_t(bar) * kBar;
        const bool loud = bar < 10 || bar >= 18;  // B is a little softer
        trumpet.line(start, tune[bar], loud ? 104 : 94, 0.72);
        calliope.line(start, tune[bar], loud ? 80 : 72, 0.72);

        // Oom-pah: the tuba on the beats (root, then fifth), the trombones off them.
        const Chord& c = chords.at(harmony[bar]);
        tuba.note(start, c.root, kEighth, 100, 0.8);
        tuba.note(start + kDivision, c.fifth, kEighth, 92, 0.8);
        for (int beat = 0; beat < 2; ++beat)
            for (int p : c.middle)
                pah.note(start + uint32_t(beat) * kDivision + kEighth, p, kEighth, 72, 0.6);

        // Drums: a roll through the vamp, then bass drum on the beats and a light
        // snare off them, a crash where each section begins.
        if (bar < 2) {
            for (int i = 0; i < 8; ++i)
                drums.note(start + uint32_t(i) * (kEighth / 2), 38, kEighth / 2, 40 + int(bar) * 32 + i * 4, 0.9);
        } else {
            drums.note(start, 36, kEighth, 96);
            drums.note(start + kDivision, 36, kEighth, 84);
            drums.note(start + kEighth, 38, kEighth, 52);
            drums.note(start + kDivision + kEighth, 38, kEighth, 58);
            if (std::find(sectionStarts.begin(), sectionStarts.end(), bar) != sectionStarts.end())
                drums.note(start, 49, kDivision, 90);
        }
        tick = start + kBar;
    }

    // Ending: the whole band runs up the C chord, then one short full chord.
    const uint32_t run = tick;
    trumpet.line(run, "C5:8 E5:8 G5:8 C6:8", 108, 0.7);
    calliope.line(run, "C5:8 E5:8 G5:8 C6:8", 84, 0.7);
    tuba.line(run, "C2:8 E2:8 G2:8 C3:8", 100, 0.7);
    pah.line(run, "E4+G4:8 G4+C5:8 C5+E5:8 E5+G5:8", 80, 0.6);
    for (int i = 0; i < 4; ++i)
        drums.note(run + uint32_t(i) * kEighth, 38, kEighth, 70 + i * 8);
    drums.note(run, 49, kDivision, 90);

    const uint32_t stop = run + kBar;
    trumpet.note(stop, pitchOf("C6"), kDivision, 112, 1.0);
    calliope.note(stop, pitchOf("C6"), kDivision, 88, 1.0);
    tuba.note(stop, pitchOf("C2"), kDivision, 110, 1.0);
    pah.line(stop, "C4+E4+G4+C5:4", 90, 1.0);
    drums.note(stop, 36, kDivision, 110, 1.0);
    drums.note(stop, 38, kDivision, 100, 1.0);
    const uint32_t end = stop + kDivision;

    return smfImage({conductor("Circus", kBpm, 2), trumpet.track(), calliope.track(), tuba.track(), pah.track(),
                     drums.track()},
                    end);
}

// ---- "sweetone.mid": a lullaby waltz in F, 3/4 -----------------------------
//
// Four four-bar phrases, a a' b a'': the first ends on the dominant, the second
// comes home to F, the third turns to D minor and back to C, the last closes
// with C7 to F. A music box sings the tune over a harp's broken chords, soft
// strings and a cello; a celesta joins the tune an octave below in the second
// half.

std::vector<uint8_t> sweetone()
{
    constexpr int kBpm = 100;
    constexpr uint32_t kBar = 3 * kDivision;
    constexpr uint32_t kEighth = kDivision / 2;

    Voice musicBox("Music box", 0, 10, 112, 64, 50);
    Voice celesta("Celesta", 1, 8, 70, 76, 50);
    Voice harp("Harp", 2, 46, 84, 44, 45);
    Voice strings("Strings", 3, 49, 78, 64, 60);
    Voice cello("Cello", 4, 42, 80, 56, 45);

    const std::vector<std::string> tune{
        "C5:4 F5:4 A5:4",  "Bb5:2 D6:4",      "C6:4. A5:8 F5:4", "G5:2.",           // a: F Bb F C
        "C5:4 F5:4 A5:4",  "Bb5:2 D6:4",      "C6:4 G5:4 E5:4",  "F5:2.",           // a': F Bb C7 F
        "D6:2 A5:4",       "C6:4. A5:8 E5:4", "F5:4 G5:4 Bb5:4", "A5:4 G5:2",       // b: Dm Am Bb C
        "C5:4 F5:4 A5:4",  "D6:2 C6:4",       "Bb5:4 G5:4 E5:4", "F5:2.",           // a'': F Bb C7 F
    };
    const std::vector<std::string> harmony{"F", "Bb", "F", "C", "F", "Bb", "C7", "F",
                                           "Dm", "Am", "Bb", "C", "F", "Bb", "C7", "F"};
    // Root for the cello, then the harp's broken chord from its lowest note up.
    struct Harmony {
        std::string cello;
        std::vector<std::string> harp;  // low, fifth, octave, third above it
        std::string strings;
    };
    const std::map<std::string, Harmony> voicing{
        {"F", {"F2", {"F3", "C4", "F4", "A4"}, "F3+A3+C4"}},
        {"Bb", {"Bb1", {"Bb2", "F3", "Bb3", "D4"}, "F3+Bb3+D4"}},
        {"C", {"C2", {"C3", "G3", "C4", "E4"}, "E3+G3+C4"}},
        {"C7", {"C2", {"C3", "G3", "Bb3", "E4"}, "E3+G3+Bb3"}},
        {"Dm", {"D2", {"D3", "A3", "D4", "F4"}, "F3+A3+D4"}},
        {"Am", {"A1", {"A2", "E3", "A3", "C4"}, "E3+A3+C4"}},
    };

    // A gentle swell over each four-bar phrase.
    const int swell[4] = {0, 6, 8, 2};
    for (size_t bar = 0; bar < tune.size(); ++bar) {
        const uint32_t start = uint32_t(bar) * kBar;
        const int lift = swell[bar % 4];
        const bool last = bar + 1 == tune.size();
        musicBox.line(start, tune[bar], 92 + lift, last ? 1.0 : 0.95);
        if (bar >= 8)
            celesta.line(start, tune[bar], 50 + lift, last ? 1.0 : 0.9, -12);

        const Harmony& h = voicing.at(harmony[bar]);
        cello.note(start, pitchOf(h.cello), kBar, 62 + lift, last ? 1.0 : 0.97);
        strings.line(start, h.strings + ":2.", 48 + lift, last ? 1.0 : 0.98);
        if (!last) {
            // Up and back down: low, fifth, octave, third, octave, fifth.
            const int order[6] = {0, 1, 2, 3, 2, 1};
            for (int i = 0; i < 6; ++i)
                harp.note(start + uint32_t(i) * kEighth, pitchOf(h.harp[size_t(order[i])]), kEighth,
                          (i == 0 ? 66 : 54) + lift, 1.6);
        } else {
            // The last chord is rolled once and held to the end.
            for (int i = 0; i < 4; ++i) {
                const uint32_t at = start + uint32_t(i) * (kEighth / 2);
                harp.note(at, pitchOf(h.harp[size_t(i)]), kBar - (at - start), 60, 1.0);
            }
        }
    }
    const uint32_t end = uint32_t(tune.size()) * kBar;
    return smfImage({conductor("Sweet tone", kBpm, 3), musicBox.track(), celesta.track(), harp.track(),
                     strings.track(), cello.track()},
                    end);
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    // Replace in one step, so a reader never sees half a file.
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_music <folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    try {
        const std::vector<std::pair<std::string, std::vector<uint8_t>>> pieces{
            {"Circus.mid", circus()},
            {"sweetone.mid", sweetone()},
        };
        for (const auto& [name, bytes] : pieces) {
            if (!writeFile(folder + "/" + name, bytes)) {
                std::cerr << "make_music: cannot write " << folder << "/" << name << "\n";
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "make_music: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
