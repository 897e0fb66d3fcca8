// Synthesizes the game's sound effects and animal sounds at build time.
//
//   make_sounds <wave folder> <penguin file>
//
// writes 101.wav ... 118.wav into the wave folder and the promotional screen's
// penguin chatter to the penguin file. Everything is plain math (additive and FM
// tones, plucked strings, filtered noise, a source-filter voice for the animals)
// with a fixed noise seed, so every build makes the same bytes. Each sound is
// brought to the same gated loudness, with its peaks kept below full scale.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buf = std::vector<double>;
using Curve = std::function<double(double)>;  // a value over time in seconds

// Fixed-seed generator: the noise is part of the sound and must not change between builds.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    double uniform() { return double(next() >> 11) / double(uint64_t(1) << 53); }  // 0..1
    double bipolar() { return uniform() * 2.0 - 1.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
};

size_t frames(double seconds) { return size_t(std::lround(seconds * kRate)); }

Buf blank(double seconds) { return Buf(frames(seconds), 0.0); }

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// A curve through (time, value) points, straight between them, flat outside.
Curve path(std::vector<std::pair<double, double>> pts)
{
    return [pts = std::move(pts)](double t) {
        if (t <= pts.front().first)
            return pts.front().second;
        for (size_t i = 1; i < pts.size(); ++i) {
            if (t <= pts[i].first) {
                const double a = (t - pts[i - 1].first) / (pts[i].first - pts[i - 1].first);
                return pts[i - 1].second + a * (pts[i].second - pts[i - 1].second);
            }
        }
        return pts.back().second;
    };
}

Curve constant(double v)
{
    return [v](double) { return v; };
}

// Attack, then exponential decay with time constant tau.
double strike(double t, double attack, double tau)
{
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Raised-cosine swell from 0 at start to 1 at the middle and back to 0 at the end.
double swell(double t, double length)
{
    if (t < 0 || t > length)
        return 0;
    return 0.5 - 0.5 * std::cos(kTwoPi * t / length);
}

// Smooth attack / sustain / release window.
double window(double t, double attack, double length, double release)
{
    if (t < 0 || t > length)
        return 0;
    double a = 1.0;
    if (t < attack)
        a = 0.5 - 0.5 * std::cos(kPi * t / attack);
    if (t > length - release)
        a *= 0.5 - 0.5 * std::cos(kPi * (length - t) / release);
    return a;
}

void add(Buf& dst, const Buf& src, double at, double gain = 1.0)
{
    const size_t start = frames(at);
    if (dst.size() < start + src.size())
        dst.resize(start + src.size(), 0.0);
    for (size_t i = 0; i < src.size(); ++i)
        dst[start + i] += gain * src[i];
}

// --- filters ---------------------------------------------------------------

// Band-pass with 0 dB at its centre (RBJ cookbook), retuned every sample.
class BandPass {
public:
    double run(double x, double freq, double bandwidth)
    {
        freq = std::clamp(freq, 20.0, kRate * 0.45);
        const double w0 = kTwoPi * freq / kRate;
        const double q = std::max(0.3, freq / std::max(bandwidth, 1.0));
        const double alpha = std::sin(w0) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double b0 = alpha / a0, b2 = -alpha / a0;
        const double a1 = -2.0 * std::cos(w0) / a0, a2 = (1.0 - alpha) / a0;
        const double y = b0 * x + b2 * x2_ - a1 * y1_ - a2 * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class OnePole {
public:
    double lowpass(double x, double cutoff)
    {
        const double a = std::exp(-kTwoPi * cutoff / kRate);
        y_ = (1.0 - a) * x + a * y_;
        return y_;
    }
    double highpass(double x, double cutoff) { return x - lowpass(x, cutoff); }

private:
    double y_ = 0;
};

Buf bandpass(const Buf& in, const Curve& freq, const Curve& bandwidth)
{
    Buf out(in.size());
    BandPass f;
    for (size_t i = 0; i < in.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = f.run(in[i], freq(t), bandwidth(t));
    }
    return out;
}

// --- sources ---------------------------------------------------------------

Buf noise(double seconds, Rng& rng)
{
    Buf b(frames(seconds));
    for (auto& s : b)
        s = rng.bipolar();
    return b;
}

struct Partial {
    double ratio;  // of the fundamental
    double level;
    double tau;    // decay time constant, seconds
};

// A struck, ringing body (bell, coin, chime): inharmonic partials that each die away.
Buf ring(double freq, double seconds, const std::vector<Partial>& partials, double attack = 0.002)
{
    Buf b(frames(seconds));
    for (const auto& p : partials) {
        const double f = freq * p.ratio;
        if (f >= kRate * 0.45)
            continue;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kRate;
            b[i] += p.level * strike(t, attack, p.tau) * std::sin(kTwoPi * f * t);
        }
    }
    return b;
}

// Two-operator FM: a soft electric-piano / bell tone whose brightness fades.
Buf fmTone(double freq, double seconds, double ratio, double index, double indexTau, double ampTau,
           double attack = 0.004)
{
    Buf b(frames(seconds));
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double mod = index * std::exp(-t / indexTau) * std::sin(kTwoPi * freq * ratio * t);
        b[i] = strike(t, attack, ampTau) * std::sin(kTwoPi * freq * t + mod);
    }
    return b;
}

// A plucked string (Karplus-Strong) with a little damping.
Buf pluck(double freq, double seconds, Rng& rng, double damping = 0.996)
{
    const size_t period = size_t(std::max(2.0, std::round(kRate / freq)));
    std::vector<double> line(period);
    for (auto& s : line)
        s = rng.bipolar();
    Buf b(frames(seconds));
    size_t pos = 0;
    double prev = 0;
    for (auto& s : b) {
        const double cur = line[pos];
        const double next = 0.5 * (cur + prev) * damping;
        prev = cur;
        line[pos] = next;
        s = cur;
        pos = (pos + 1) % period;
    }
    // Take the pick noise's fizz off.
    OnePole lp;
    for (auto& s : b)
        s = lp.lowpass(s, freq * 8.0);
    return b;
}

// Band-limited harmonic source with a moving pitch: the buzz of a voice or a
// brass lip. Harmonic k has level 1/k^tilt; jitter roughens the pitch.
Buf harmonics(double seconds, const Curve& f0, const Curve& amp, double tilt, Rng& rng, double jitter = 0.0)
{
    Buf b(frames(seconds));
    double phase = 0;
    double wobble = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        wobble = 0.995 * wobble + 0.005 * rng.bipolar();
        const double f = f0(t) * (1.0 + jitter * wobble * 8.0);
        phase += kTwoPi * f / kRate;
        if (phase > kTwoPi * 1000)
            phase = std::fmod(phase, kTwoPi);
        const int top = std::max(1, int((kRate * 0.45) / f));
        double s = 0;
        for (int k = 1; k <= top; ++k)
            s += std::sin(k * phase) / std::pow(double(k), tilt);
        b[i] = amp(t) * s;
    }
    return b;
}

struct Formant {
    Curve freq;
    Curve bandwidth;
    double gain;
};

// A voice: the buzz through resonances of the throat and mouth, summed in parallel.
Buf shape(const Buf& source, const std::vector<Formant>& formants)
{
    Buf out(source.size(), 0.0);
    for (const auto& f : formants) {
        const Buf band = bandpass(source, f.freq, f.bandwidth);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] += f.gain * band[i];
    }
    return out;
}

// --- finishing -------------------------------------------------------------

// Short fades at both ends so no sound starts or stops with a click.
void fadeEdges(Buf& b, double fadeIn = 0.002, double fadeOut = 0.04)
{
    const size_t in = std::min(b.size(), frames(fadeIn));
    // A ringing tail fades gently; a short sound keeps most of its body.
    const size_t out = std::min(b.size() / 4, frames(fadeOut));
    for (size_t i = 0; i < in; ++i)
        b[i] *= double(i) / double(in);
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= double(i) / double(out);
}

// Drops near-silent tail so a sound ends where it is heard to end.
void trimTail(Buf& b, double floor = 0.0005)
{
    double peak = 0;
    for (double s : b)
        peak = std::max(peak, std::fabs(s));
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < floor * peak)
        --end;
    b.resize(std::max<size_t>(end + frames(0.005), 1), 0.0);
    if (b.size() > end)
        std::fill(b.begin() + long(end), b.end(), 0.0);
}

// Brings the sound to an even loudness: the RMS of its audible 20 ms blocks
// (those within 30 dB of the loudest) to the target, unless that would push a
// peak past the ceiling, which wins.
void normalise(Buf& b, double targetRms = 0.14, double ceiling = 0.89)
{
    const size_t block = frames(0.02);
    std::vector<double> energies;
    for (size_t start = 0; start < b.size(); start += block) {
        const size_t end = std::min(b.size(), start + block);
        double e = 0;
        for (size_t i = start; i < end; ++i)
            e += b[i] * b[i];
        energies.push_back(e / double(end - start));
    }
    const double loudest = *std::max_element(energies.begin(), energies.end());
    double sum = 0;
    int count = 0;
    for (double e : energies) {
        if (e >= loudest * 0.001) {
            sum += e;
            ++count;
        }
    }
    const double rms = std::sqrt(sum / std::max(count, 1));
    double peak = 0;
    for (double s : b)
        peak = std::max(peak, std::fabs(s));
    if (rms <= 0 || peak <= 0)
        return;
    const double gain = std::min(targetRms / rms, ceiling / peak);
    for (auto& s : b)
        s *= gain;
}

bool writeWave(const std::string& file, const Buf& b)
{
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        return false;
    const uint32_t dataBytes = uint32_t(b.size() * 2);
    auto u32 = [&](uint32_t v) {
        const unsigned char c[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(c, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        const unsigned char c[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(c, 1, 2, f);
    };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (double s : b) {
        const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        u16(uint16_t(int16_t(v)));
    }
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

// --- the sounds ------------------------------------------------------------

double note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

const std::vector<Partial> kBell = {{1.0, 1.0, 0.45}, {2.0, 0.45, 0.25}, {2.76, 0.3, 0.15},
                                    {4.07, 0.15, 0.08}, {5.4, 0.08, 0.05}};
const std::vector<Partial> kCoin = {{1.0, 1.0, 0.16}, {1.47, 0.7, 0.12}, {2.09, 0.5, 0.08},
                                    {2.56, 0.35, 0.06}, {3.39, 0.2, 0.04}};

// A card dealt onto cloth: a short swish, then the snap of the card and a soft thump.
Buf cardLaid(Rng& rng, double snapFreq, double swishLength, double thumpFreq)
{
    Buf out = blank(0.2);
    Buf swish = noise(swishLength, rng);
    for (size_t i = 0; i < swish.size(); ++i) {
        const double t = double(i) / kRate;
        swish[i] *= 0.12 * std::pow(t / swishLength, 2.0);
    }
    swish = bandpass(swish, path({{0, 2500}, {swishLength, 5000}}), constant(3000));
    add(out, swish, 0.0);
    Buf snap = noise(0.08, rng);
    for (size_t i = 0; i < snap.size(); ++i)
        snap[i] *= strike(double(i) / kRate, 0.0008, 0.011);
    snap = bandpass(snap, constant(snapFreq), constant(snapFreq * 0.9));
    add(out, snap, swishLength, 1.0);
    Buf thump(frames(0.09));
    for (size_t i = 0; i < thump.size(); ++i) {
        const double t = double(i) / kRate;
        const double f = thumpFreq * (1.0 - 0.35 * t / 0.09);
        thump[i] = 0.5 * strike(t, 0.002, 0.025) * std::sin(kTwoPi * f * t);
    }
    add(out, thump, swishLength);
    return out;
}

Buf wrongCard(Rng&)
{
    // "Uh-oh": two soft hollow tones, the second a fourth lower.
    Buf out = blank(0.42);
    const double pitches[2] = {note(64), note(59)};
    for (int n = 0; n < 2; ++n) {
        const double f = pitches[n];
        Buf b(frames(0.2));
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kRate;
            const double bend = 1.0 - 0.03 * t / 0.2;
            const double ph = kTwoPi * f * bend * t;
            const double s = std::sin(ph) + 0.33 * std::sin(3 * ph) + 0.12 * std::sin(5 * ph);
            b[i] = window(t, 0.012, 0.2, 0.12) * s;
        }
        add(out, b, n * 0.17);
    }
    return out;
}

Buf coinsIntoPot(Rng& rng)
{
    Buf out = blank(0.7);
    const double times[] = {0.0, 0.075, 0.13, 0.2, 0.26, 0.34};
    const double levels[] = {1.0, 0.8, 0.9, 0.6, 0.7, 0.45};
    for (int i = 0; i < 6; ++i) {
        const double f = rng.range(2600.0, 3900.0);
        Buf c = ring(f, 0.4, kCoin, 0.0005);
        Buf click = noise(0.01, rng);
        for (size_t k = 0; k < click.size(); ++k)
            click[k] *= strike(double(k) / kRate, 0.0003, 0.002);
        add(c, click, 0.0, 0.6);
        add(out, c, times[i], levels[i]);
    }
    // The duller knock of coins landing on coins.
    for (int i = 0; i < 3; ++i) {
        Buf c = ring(rng.range(900.0, 1300.0), 0.15, {{1.0, 1.0, 0.03}, {2.3, 0.4, 0.02}});
        add(out, c, 0.05 + i * 0.11, 0.35);
    }
    return out;
}

Buf fanfare(Rng&)
{
    // A bright rising major arpeggio, the last note held over the chord.
    Buf out = blank(1.4);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const double len = i == 3 ? 1.1 : 0.5;
        Buf tone = fmTone(note(notes[i]), len, 1.0, 2.2, 0.25, i == 3 ? 0.5 : 0.22);
        add(out, tone, i * 0.11, i == 3 ? 0.9 : 0.7);
    }
    for (int n : {72, 76, 79}) {
        Buf tone = fmTone(note(n), 1.0, 1.0, 1.2, 0.3, 0.45);
        add(out, tone, 0.33, 0.35);
    }
    return out;
}

Buf sadTrombone(Rng& rng)
{
    // Four sinking muted-brass notes, "wah wah wah waaah", the last with vibrato.
    Buf out = blank(2.0);
    const int notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        const double len = i == 3 ? 0.95 : 0.3;
        const double f = note(notes[i] - 12);
        const Curve f0 = [=](double t) {
            const double vib = i == 3 ? 1.0 + 0.02 * std::sin(kTwoPi * 5.5 * t) * clamp01((t - 0.15) / 0.2) : 1.0;
            return f * vib * (1.0 - 0.01 * t);
        };
        const Curve amp = [=](double t) { return window(t, 0.04, len, i == 3 ? 0.35 : 0.08); };
        Buf buzz = harmonics(len, f0, amp, 1.1, rng, 0.002);
        // The mute opens and closes over each note.
        const Curve open = [=](double t) { return 450.0 + 900.0 * std::sin(kPi * clamp01(t / len)); };
        Buf voiced = shape(buzz, {{open, constant(250), 1.0}, {constant(1200), constant(400), 0.25}});
        add(out, voiced, i * 0.34);
    }
    return out;
}

Buf twoChime(Rng&, int first, int second, double gap)
{
    Buf out = blank(gap + 0.6);
    add(out, fmTone(note(first), 0.5, 3.5, 1.5, 0.1, 0.18), 0.0, 0.8);
    add(out, fmTone(note(second), 0.6, 3.5, 1.5, 0.1, 0.22), gap, 0.8);
    return out;
}

Buf marimbaBlip(Rng&)
{
    Buf out = ring(note(69), 0.3, {{1.0, 1.0, 0.09}, {3.93, 0.25, 0.02}, {9.2, 0.08, 0.008}});
    return out;
}

Buf highScore(Rng& rng)
{
    // A quick run up the scale, sparkles, and a full chord.
    Buf out = blank(1.8);
    const int scale[] = {72, 74, 76, 77, 79, 81, 83, 84};
    for (int i = 0; i < 8; ++i)
        add(out, fmTone(note(scale[i]), 0.25, 1.0, 1.8, 0.08, 0.08), i * 0.055, 0.6);
    const double chordAt = 8 * 0.055;
    for (int n : {72, 76, 79, 84})
        add(out, fmTone(note(n), 1.3, 1.0, 1.5, 0.3, 0.5), chordAt, 0.4);
    for (int i = 0; i < 10; ++i) {
        const double f = note(88 + int(rng.range(0, 12)));
        add(out, ring(f, 0.3, kBell), chordAt + 0.05 + i * 0.07, 0.12);
    }
    return out;
}

Buf musicPhrase(Rng& rng)
{
    // Three plucked notes climbing a major chord.
    Buf out = blank(0.9);
    const int notes[] = {67, 71, 74};
    for (int i = 0; i < 3; ++i)
        add(out, pluck(note(notes[i]), 0.55, rng), i * 0.12, 1.0);
    return out;
}

Buf boing(Rng&)
{
    // A spring let go: a wobbling, rising glide.
    Buf out(frames(0.55));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double f = 180.0 + 420.0 * (1.0 - std::exp(-t / 0.12)) + 40.0 * std::sin(kTwoPi * 14.0 * t) * std::exp(-t / 0.2);
        phase += kTwoPi * f / kRate;
        out[i] = strike(t, 0.005, 0.18) * (std::sin(phase) + 0.3 * std::sin(2 * phase));
    }
    return out;
}

Buf buttonClick(Rng& rng)
{
    Buf out = blank(0.05);
    Buf tick = noise(0.006, rng);
    for (size_t i = 0; i < tick.size(); ++i)
        tick[i] *= strike(double(i) / kRate, 0.0002, 0.0012);
    add(out, bandpass(tick, constant(3500), constant(2500)), 0.0, 1.0);
    add(out, ring(1800, 0.04, {{1.0, 1.0, 0.007}, {2.7, 0.3, 0.003}}, 0.0003), 0.0, 0.5);
    return out;
}

Buf goodbye(Rng&)
{
    Buf out = blank(1.1);
    const int notes[] = {79, 76, 72};
    for (int i = 0; i < 3; ++i)
        add(out, ring(note(notes[i]), i == 2 ? 0.8 : 0.45, kBell), i * 0.17, i == 2 ? 0.9 : 0.7);
    return out;
}

Buf whoosh(Rng& rng)
{
    const double len = 0.32;
    Buf air = noise(len, rng);
    for (size_t i = 0; i < air.size(); ++i)
        air[i] *= swell(double(i) / kRate, len);
    Buf out = bandpass(air, path({{0, 2200}, {len, 350}}), path({{0, 1200}, {len, 300}}));
    // A soft knock as the door meets its frame.
    add(out, ring(160, 0.12, {{1.0, 1.0, 0.03}, {2.2, 0.3, 0.015}}), len * 0.85, 0.25);
    return out;
}

// --- animals ---------------------------------------------------------------

Buf pig(Rng& rng)
{
    // "Oink oink": nasal grunts that slide up and pinch shut, with a rough throat.
    Buf out = blank(0.7);
    for (int g = 0; g < 2; ++g) {
        const double len = 0.24;
        const double up = g == 0 ? 1.0 : 1.12;
        const Curve f0 = path({{0, 170 * up}, {0.08, 240 * up}, {0.2, 190 * up}, {len, 150 * up}});
        const Curve amp = [=](double t) {
            const double grit = 0.7 + 0.3 * std::sin(kTwoPi * 32.0 * t);  // the grunt's rattle
            return window(t, 0.02, len, 0.07) * grit;
        };
        Buf buzz = harmonics(len, f0, amp, 0.8, rng, 0.02);
        Buf breath = noise(len, rng);
        for (size_t i = 0; i < breath.size(); ++i)
            breath[i] *= 0.08 * window(double(i) / kRate, 0.02, len, 0.07);
        add(buzz, breath, 0.0);
        const std::vector<Formant> oink = {
            {path({{0, 550}, {0.12, 420}, {len, 280}}), constant(120), 1.0},
            {path({{0, 1000}, {0.1, 1500}, {len, 2100}}), constant(180), 0.6},
            {constant(2700), constant(300), 0.25},
            {constant(250), constant(80), 0.5},  // the nose
        };
        add(out, shape(buzz, oink), g * 0.33);
    }
    return out;
}

Buf cow(Rng& rng)
{
    // "Mmoooooh": a low voice that opens from a hum into a long "oo-aw" and closes again.
    const double len = 1.45;
    const Curve f0 = [](double t) {
        const double glide = path({{0, 105}, {0.35, 128}, {0.9, 122}, {1.45, 92}})(t);
        return glide * (1.0 + 0.008 * std::sin(kTwoPi * 4.5 * t));
    };
    const Curve amp = [=](double t) { return window(t, 0.25, len, 0.4); };
    Buf buzz = harmonics(len, f0, amp, 1.15, rng, 0.006);
    Buf breath = noise(len, rng);
    for (size_t i = 0; i < breath.size(); ++i)
        breath[i] *= 0.04 * window(double(i) / kRate, 0.3, len, 0.4);
    add(buzz, breath, 0.0);
    const std::vector<Formant> moo = {
        {path({{0, 250}, {0.3, 330}, {0.8, 560}, {1.2, 430}, {len, 300}}), constant(90), 1.0},
        {path({{0, 700}, {0.3, 760}, {0.8, 980}, {1.2, 820}, {len, 700}}), constant(120), 0.55},
        {constant(2400), constant(250), 0.08},
        {constant(220), constant(60), 0.45},  // the hum through the nose
    };
    return shape(buzz, moo);
}

Buf duck(Rng& rng)
{
    // "Quack quack": a buzzy, nasal squawk that drops in pitch.
    Buf out = blank(0.6);
    for (int q = 0; q < 2; ++q) {
        const double len = 0.2;
        const double down = q == 0 ? 1.0 : 0.9;
        const Curve f0 = path({{0, 330 * down}, {0.04, 300 * down}, {len, 220 * down}});
        const Curve amp = [=](double t) { return window(t, 0.01, len, 0.08); };
        Buf buzz = harmonics(len, f0, amp, 0.55, rng, 0.01);
        Buf k = noise(0.015, rng);
        for (size_t i = 0; i < k.size(); ++i)
            k[i] *= 0.6 * strike(double(i) / kRate, 0.001, 0.004);
        add(buzz, k, 0.0);
        const std::vector<Formant> quack = {
            {path({{0, 700}, {0.05, 1000}, {len, 850}}), constant(180), 1.0},
            {path({{0, 1500}, {0.05, 1650}, {len, 1400}}), constant(220), 0.8},
            {constant(2600), constant(300), 0.45},
        };
        add(out, shape(buzz, quack), q * 0.27);
    }
    return out;
}

Buf dog(Rng& rng)
{
    // "Woof woof": a hard bark, breath and voice together, falling fast.
    Buf out = blank(0.7);
    for (int w = 0; w < 2; ++w) {
        const double len = 0.18;
        const double up = w == 0 ? 1.0 : 0.94;
        const Curve f0 = path({{0, 420 * up}, {0.03, 470 * up}, {len, 260 * up}});
        const Curve amp = [=](double t) { return strike(t, 0.008, 0.06) * window(t, 0.001, len, 0.06); };
        Buf buzz = harmonics(len, f0, amp, 0.9, rng, 0.03);
        Buf breath = noise(len, rng);
        for (size_t i = 0; i < breath.size(); ++i) {
            const double t = double(i) / kRate;
            breath[i] *= 1.5 * strike(t, 0.003, 0.03) * window(t, 0.001, len, 0.06);
        }
        add(buzz, breath, 0.0);
        const std::vector<Formant> woof = {
            {path({{0, 650}, {len, 450}}), constant(160), 1.0},
            {path({{0, 1350}, {len, 1000}}), constant(220), 0.6},
            {constant(2500), constant(400), 0.2},
        };
        add(out, shape(buzz, woof), w * 0.32);
    }
    return out;
}

// One penguin syllable: a short pitched squawk through a beak-like resonance.
Buf squawk(Rng& rng, double len, double pitch, double bright)
{
    const Curve f0 = path({{0, pitch * 0.9}, {len * 0.3, pitch * 1.1}, {len, pitch * 0.8}});
    const Curve amp = [=](double t) { return window(t, std::min(0.01, len * 0.2), len, len * 0.4); };
    Buf buzz = harmonics(len, f0, amp, 0.7, rng, 0.015);
    const std::vector<Formant> beak = {
        {path({{0, 800 * bright}, {len * 0.4, 1300 * bright}, {len, 900 * bright}}), constant(200), 1.0},
        {constant(2600 * bright), constant(350), 0.5},
    };
    return shape(buzz, beak);
}

Buf penguins(Rng& rng)
{
    // Two penguins chattering: clucks ("buk buk buk") and a long bray, answered.
    Buf out = blank(2.2);
    double at = 0.0;
    for (int voice = 0; voice < 2; ++voice) {
        const double pitch = voice == 0 ? 560.0 : 700.0;
        const double bright = voice == 0 ? 1.0 : 1.15;
        for (int c = 0; c < 3; ++c) {
            add(out, squawk(rng, 0.06, pitch * rng.range(0.95, 1.08), bright), at);
            at += rng.range(0.11, 0.15);
        }
        add(out, squawk(rng, 0.38, pitch * 0.9, bright), at + 0.03);
        at += 0.55;
    }
    add(out, squawk(rng, 0.07, 620, 1.05), at);
    return out;
}

struct Entry {
    std::string name;
    Buf (*make)(Rng&);
};

Buf playCard(Rng& rng) { return cardLaid(rng, 3200, 0.035, 140); }
Buf opponentCard(Rng& rng) { return cardLaid(rng, 1800, 0.05, 110); }
Buf soundToggle(Rng& rng) { return twoChime(rng, 76, 83, 0.12); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sounds <wave folder> <penguin file>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<Entry> entries = {
        {"101", wrongCard},    {"102", playCard},  {"103", coinsIntoPot}, {"104", opponentCard},
        {"105", pig},          {"106", fanfare},   {"107", sadTrombone},  {"108", soundToggle},
        {"109", marimbaBlip},  {"110", cow},       {"111", highScore},    {"112", duck},
        {"113", dog},          {"114", musicPhrase}, {"115", boing},      {"116", buttonClick},
        {"117", goodbye},      {"118", whoosh},
    };
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    for (const auto& e : entries) {
        Rng rng(seed += 0x1234567);
        Buf b = e.make(rng);
        trimTail(b);
        normalise(b);
        fadeEdges(b);
        const std::string file = folder + "/" + e.name + ".wav";
        if (!writeWave(file, b)) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    Rng rng(seed + 0x777);
    Buf b = penguins(rng);
    trimTail(b);
    normalise(b);
    fadeEdges(b);
    if (!writeWave(argv[2], b)) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
