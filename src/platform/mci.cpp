#include "platform/mci.h"
#include "platform/testing.h"

#include <fluidsynth.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "platform/audio_device.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace {

// ---- the MIDI file ------------------------------------------------------------

struct SmfCheck {
    uint32_t error = 0;
    int64_t lengthMs = 0;
};

struct TempoChange {
    uint64_t tick;
    uint32_t usPerQuarter;
};

uint32_t be(const unsigned char* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Reads one track's events (from p to end), noting its tempo changes and the
// tick of its end-of-track event. False when the track is damaged: an event
// cut short, a data byte with no status before it, a status that has no place
// in a file, or no end-of-track event.
bool readTrack(const unsigned char* p, const unsigned char* end, std::vector<TempoChange>& tempos,
               uint64_t& endTick)
{
    uint64_t tick = 0;
    unsigned char running = 0;
    auto varLen = [&](uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (p >= end)
                return false;
            const unsigned char b = *p++;
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;  // longer than a file may write
    };
    while (p < end) {
        uint32_t delta = 0;
        if (!varLen(delta) || p >= end)
            return false;
        tick += delta;
        unsigned char status = *p;
        if (status & 0x80) {
            ++p;
        } else {
            if (running == 0)
                return false;
            status = running;
        }
        if (status < 0xF0) {
            running = status;
            const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (end - p < dataBytes)
                return false;
            for (int i = 0; i < dataBytes; ++i)
                if (p[i] & 0x80)
                    return false;
            p += dataBytes;
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            uint32_t length = 0;
            if (!varLen(length) || uint64_t(end - p) < length)
                return false;
            p += length;
        } else if (status == 0xFF) {
            running = 0;
            if (p >= end)
                return false;
            const unsigned char type = *p++;
            uint32_t length = 0;
            if (!varLen(length) || uint64_t(end - p) < length)
                return false;
            if (type == 0x51 && length == 3)
                tempos.push_back({tick, be(p, 3)});
            p += length;
            if (type == 0x2F) {
                endTick = tick;
                return true;
            }
        } else {
            return false;  // system common and real-time messages do not belong in a file
        }
    }
    return false;
}

// Checks a Standard MIDI File whole and measures it: its length is the time of
// the latest end of its tracks, through the tempo changes of all of them (the
// player honours a tempo change in any track).
SmfCheck checkSmf(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const size_t size = size_t(bytes.size());
    if (size < 8 || std::memcmp(data, "MThd", 4) != 0)
        return {MciNotMidiFile, 0};
    const uint32_t headerLength = be(data + 4, 4);
    if (headerLength < 6 || headerLength > size - 8)
        return {MciDamagedFile, 0};
    const uint32_t format = be(data + 8, 2);
    const uint32_t trackCount = be(data + 10, 2);
    const uint32_t division = be(data + 12, 2);
    // SMPTE time (the top bit of the division) is not played by the sequencer.
    if (format > 2 || trackCount == 0 || division == 0 || (division & 0x8000) != 0)
        return {MciDamagedFile, 0};

    std::vector<TempoChange> tempos;
    uint64_t endTick = 0;
    size_t pos = 8 + headerLength;
    uint32_t found = 0;
    while (found < trackCount) {
        if (size - pos < 8)
            return {MciDamagedFile, 0};
        const uint32_t chunkLength = be(data + pos + 4, 4);
        if (chunkLength > size - pos - 8)
            return {MciDamagedFile, 0};
        const unsigned char* body = data + pos + 8;
        if (std::memcmp(data + pos, "MTrk", 4) == 0) {
            uint64_t trackEnd = 0;
            if (!readTrack(body, body + chunkLength, tempos, trackEnd))
                return {MciDamagedFile, 0};
            endTick = std::max(endTick, trackEnd);
            ++found;
        }  // a chunk of another kind is skipped, as the format allows
        pos += 8 + size_t(chunkLength);
    }

    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    double us = 0;
    uint64_t tick = 0;
    uint32_t tempo = 500000;  // 120 quarters a minute until the file says otherwise
    for (const TempoChange& t : tempos) {
        if (t.tick >= endTick)
            break;
        us += double(t.tick - tick) * tempo / division;
        tick = t.tick;
        tempo = t.usPerQuarter;
    }
    us += double(endTick - tick) * tempo / division;
    return {0, int64_t(us / 1000.0 + 0.5)};
}

// ---- the synthesizer ---------------------------------------------------------
//
// The synthesizer library is opened at run time, on the sound worker, the
// first time a piece is opened; until then only its types are known here.

struct FluidApi {
    decltype(&::new_fluid_settings) new_settings = nullptr;
    decltype(&::delete_fluid_settings) delete_settings = nullptr;
    decltype(&::fluid_settings_setnum) settings_setnum = nullptr;
    decltype(&::fluid_settings_setstr) settings_setstr = nullptr;
    decltype(&::fluid_settings_setint) settings_setint = nullptr;
    decltype(&::new_fluid_synth) new_synth = nullptr;
    decltype(&::delete_fluid_synth) delete_synth = nullptr;
    decltype(&::fluid_synth_sfload) synth_sfload = nullptr;
    decltype(&::fluid_synth_system_reset) synth_system_reset = nullptr;
    decltype(&::fluid_synth_write_s16) synth_write_s16 = nullptr;
    decltype(&::new_fluid_player) new_player = nullptr;
    decltype(&::delete_fluid_player) delete_player = nullptr;
    decltype(&::fluid_player_add_mem) player_add_mem = nullptr;
    decltype(&::fluid_player_play) player_play = nullptr;
    decltype(&::fluid_set_log_function) set_log_function = nullptr;
};

template <typename F>
platform::audio::LibrarySymbol symbol(const char* name, F& slot)
{
    return {name, reinterpret_cast<void**>(&slot)};
}

// Filled once by the worker and then left alone; the audio thread reads it only
// after the device lock has handed it a synthesizer made with it.
FluidApi gFluid;
bool gFluidLoaded = false;

// Opens the synthesizer library unless it is open; false with the reason.
bool loadFluid(QString& error)
{
    const QString name = platform::audio::synthLibraryName();
    const bool real = name == QLatin1String("libfluidsynth.so.3");
    if (gFluidLoaded && real)
        return true;
    FluidApi api;
    if (!platform::audio::loadLibrary(
            name,
            {symbol("new_fluid_settings", api.new_settings), symbol("delete_fluid_settings", api.delete_settings),
             symbol("fluid_settings_setnum", api.settings_setnum),
             symbol("fluid_settings_setstr", api.settings_setstr),
             symbol("fluid_settings_setint", api.settings_setint), symbol("new_fluid_synth", api.new_synth),
             symbol("delete_fluid_synth", api.delete_synth), symbol("fluid_synth_sfload", api.synth_sfload),
             symbol("fluid_synth_system_reset", api.synth_system_reset),
             symbol("fluid_synth_write_s16", api.synth_write_s16), symbol("new_fluid_player", api.new_player),
             symbol("delete_fluid_player", api.delete_player), symbol("fluid_player_add_mem", api.player_add_mem),
             symbol("fluid_player_play", api.player_play),
             symbol("fluid_set_log_function", api.set_log_function)},
            error))
        return false;
    if (!real) {
        error = name + QStringLiteral(": not the synthesizer this program plays with");
        return false;
    }
    // Failures are reported by their error numbers; FluidSynth's own messages
    // would only clutter the terminal.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        api.set_log_function(level, nullptr, nullptr);
    gFluid = api;
    gFluidLoaded = true;
    return true;
}

// Two threads meet here. The user-interface thread runs the commands and says
// what it wants (gWanted); the sound worker makes the synthesizer and the
// player and says what it has made ready (gLive); the audio thread renders.
// What they share is guarded by the device lock, held for a few assignments at
// a time. The synthesizer and the player themselves belong to the worker: the
// audio thread renders only while gRendering, and the worker switches that off
// (under the lock, so no callback is running) before it touches them.

struct Wanted {
    uint64_t piece = 0;  // the open piece's number; 0 when none is open
    QByteArray data;     // its file
    uint64_t start = 0;  // the play from its beginning asked for last; 0 before the first
    bool sounding = false;  // playing, not paused
};
struct Live {
    uint64_t piece = 0;
    uint64_t start = 0;
    int rate = 0;
};

Wanted gWanted;                          // guarded by the device lock
Live gLive;                              // guarded by the device lock
uint64_t gFailedPiece = 0;               // guarded by the device lock: the worker could not
uint32_t gFailure = 0;                   //   make this piece ready, for this reason
fluid_synth_t* gRenderSynth = nullptr;   // guarded by the device lock
bool gRendering = false;                 // guarded by the device lock
int64_t gFramesPlayed = 0;               // guarded by the device lock

// The worker's own.
fluid_settings_t* gSettings = nullptr;
fluid_synth_t* gSynth = nullptr;
fluid_player_t* gPlayer = nullptr;
int gSynthRate = 0;
// A soundfont is loaded: the open need not look at the file again.
std::atomic<bool> gSynthReady{false};

void updateRenderingLocked()
{
    gRendering = gRenderSynth && gWanted.piece != 0 && gWanted.start != 0 && gWanted.sounding &&
                 gLive.piece == gWanted.piece && gLive.start == gWanted.start;
}

// Holds the device while a piece is open, so that a paused or stopped piece
// still finds it as it left it.
bool renderMusic(int16_t* frames, int frameCount)
{
    if (!gRendering) {
        std::memset(frames, 0, size_t(frameCount) * platform::audio::kChannels * sizeof(int16_t));
        return gWanted.piece != 0;
    }
    gFluid.synth_write_s16(gRenderSynth, frameCount, frames, 0, 2, frames, 1, 2);
    gFramesPlayed += frameCount;
    return true;
}

// Takes the synthesizer off the air, so that the worker may change it.
void takeOffAir(bool forgetSynth)
{
    platform::audio::DeviceLock lock;
    gRendering = false;
    gLive = Live{};
    if (forgetSynth)
        gRenderSynth = nullptr;
}

void dropPlayer()
{
    if (!gPlayer)
        return;
    takeOffAir(false);
    gFluid.delete_player(gPlayer);
    gPlayer = nullptr;
}

void dropSynth()
{
    dropPlayer();
    takeOffAir(true);
    gSynthReady = false;
    if (gSynth)
        gFluid.delete_synth(gSynth);
    if (gSettings)
        gFluid.delete_settings(gSettings);
    gSynth = nullptr;
    gSettings = nullptr;
    gSynthRate = 0;
}

// A whole soundfont file: a RIFF file of sound banks (SoundFont, or DLS) that
// is as long as its header says. A truncated one is turned away here, before
// the loaders pick it apart and complain about it on the terminal. Reads the
// 12 bytes of the header only.
bool plausibleSoundfont(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF"))
        return false;
    const QByteArray kind = head.mid(8, 4);
    if (kind != "sfbk" && kind != "DLS ")
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(head.constData()) + 4;
    const uint64_t riffSize = uint64_t(p[0]) | uint64_t(p[1]) << 8 | uint64_t(p[2]) << 16 | uint64_t(p[3]) << 24;
    return riffSize + 8 <= uint64_t(f.size());
}

// The synthesizer prepares a soundfont's samples in an OpenMP loop: run on
// this thread alone, it leaves no pool of idle threads behind. (The runtime
// came with the synthesizer library, if it uses one; its setting is this
// thread's.)
void oneThreadForTheSamples()
{
    void* runtime = dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!runtime)
        return;
    if (auto set = reinterpret_cast<void (*)(int)>(dlsym(runtime, "omp_set_num_threads")))
        set(1);
    dlclose(runtime);  // only the reference NOLOAD took
}

// A synthesizer for the device's rate, with the soundfont loaded. On the worker.
uint32_t ensureSynth(int rate)
{
    if (gSynth && gSynthRate == rate)
        return 0;
    dropSynth();  // made for another rate (a test's device): make it afresh

    const QString soundfont = platform::soundfontPath();
    if (!plausibleSoundfont(soundfont))
        return MciNoSoundfont;

    gSettings = gFluid.new_settings();
    if (!gSettings)
        return MciSynthFailed;
    gFluid.settings_setnum(gSettings, "synth.sample-rate", double(rate));
    // The player keeps time by the samples rendered, so its clock is the device's.
    gFluid.settings_setstr(gSettings, "player.timing-source", "sample");
    // No reset when a piece ends: its last notes fade out naturally.
    gFluid.settings_setint(gSettings, "player.reset-synth", 0);
    gFluid.settings_setnum(gSettings, "synth.gain", 0.5);
    // Our pieces never sound more than 64 voices at once, and one thread
    // renders them: no pool of helper threads waits beside the audio thread.
    gFluid.settings_setint(gSettings, "synth.polyphony", 64);
    gFluid.settings_setint(gSettings, "synth.cpu-cores", 1);
    gSynth = gFluid.new_synth(gSettings);
    if (!gSynth) {
        dropSynth();
        return MciSynthFailed;
    }
    oneThreadForTheSamples();
    if (gFluid.synth_sfload(gSynth, soundfont.toLocal8Bit().constData(), 1) == FLUID_FAILED) {
        dropSynth();
        return MciNoSoundfont;
    }
    gSynthRate = rate;
    gSynthReady = true;
    // No piece holds a device that has closed: the next one loads them again.
    platform::audio::setReleaseWhenQuiet(dropSynth);
    platform::audio::DeviceLock lock;
    gRenderSynth = gSynth;
    return 0;
}

fluid_player_t* newPlayer(const QByteArray& data)
{
    fluid_player_t* player = gFluid.new_player(gSynth);
    if (!player)
        return nullptr;
    if (gFluid.player_add_mem(player, data.constData(), size_t(data.size())) != FLUID_OK) {
        gFluid.delete_player(player);
        return nullptr;
    }
    return player;
}

// The worker's one job for the music: makes ready what the commands want
// (the device, the synthesizer with its soundfont, the piece's player, started
// when a play asked for it), or tears down what is no longer wanted. Each
// command that changes what is wanted queues it again, so a job that finds the
// wish changed under it may simply stop.
void makeReady()
{
    Wanted wish;
    {
        platform::audio::DeviceLock lock;
        wish = gWanted;
        if (wish.piece != 0 && gLive.piece == wish.piece && gLive.start == wish.start)
            return;  // done already
    }
    if (wish.piece == 0) {
        if (gPlayer) {
            dropPlayer();
            gFluid.synth_system_reset(gSynth);
        }
        return;
    }
    const auto fail = [&](uint32_t error) {
        takeOffAir(false);
        platform::audio::DeviceLock lock;
        if (gWanted.piece == wish.piece) {
            gFailedPiece = wish.piece;
            gFailure = error;
        }
    };
    if (!platform::audio::openDevice())
        return fail(MciNoOutput);
    const int rate = platform::audio::sampleRate();
    QString why;
    if (rate <= 0 || !loadFluid(why))
        return fail(MciNoOutput);  // no synthesizer is the same as no device
    if (const uint32_t error = ensureSynth(rate))
        return fail(error);
    // Installed with every piece: whoever used the device in between may have
    // put another renderer in its place.
    platform::audio::setMusicRenderer(renderMusic);

    // A fresh player for every start (FluidSynth's runs on past its end), on a
    // synthesizer returned to its state at start.
    dropPlayer();
    takeOffAir(false);
    gFluid.synth_system_reset(gSynth);
    gPlayer = newPlayer(wish.data);
    if (!gPlayer)
        return fail(MciSynthFailed);
    if (wish.start != 0)
        gFluid.player_play(gPlayer);

    platform::audio::DeviceLock lock;
    gRenderSynth = gSynth;
    if (gWanted.piece == wish.piece && gWanted.start == wish.start) {
        gLive = Live{wish.piece, wish.start, rate};
        gFramesPlayed = 0;
    }
    updateRenderingLocked();
}

// ---- the open piece ------------------------------------------------------------

enum class Mode { Stopped, Playing, Paused };

struct Piece {
    std::string alias;  // in lower case: aliases are compared without case
    uint64_t id = 0;
    int64_t lengthMs = 0;
    Mode mode = Mode::Stopped;
    bool started = false;  // played since it was opened or last restarted
};

std::optional<Piece> gPiece;
uint64_t gNextPiece = 0;
uint64_t gNextStart = 0;
std::mutex gCommandMutex;  // one command at a time
std::function<uint32_t(const QString&, QString&)> gSeam;

// Changes what the commands want, and has the worker follow.
template <typename Change>
void want(Change change, bool worker)
{
    {
        platform::audio::DeviceLock lock;
        change(gWanted);
        updateRenderingLocked();
    }
    if (worker)
        platform::audio::runOnWorker(makeReady);
}

int64_t positionMs(const Piece& piece)
{
    if (!piece.started)
        return 0;
    platform::audio::DeviceLock lock;
    if (gLive.piece != piece.id || gLive.start != gWanted.start || gLive.rate <= 0)
        return 0;  // the play is accepted and still being made ready
    const int64_t ms = gFramesPlayed * 1000 / gLive.rate;
    // The synthesizer goes on rendering the last notes' fading after the end.
    return std::clamp<int64_t>(ms, 0, piece.lengthMs);
}

// A failure the worker found, handed over once: by the play itself, or by the
// first command after it (before the play, the length is still told as
// usual). The piece then stands stopped, as though never played.
uint32_t takeFailure(Piece& piece, bool byPlay)
{
    if (!byPlay && !piece.started)
        return 0;
    uint32_t error = 0;
    {
        platform::audio::DeviceLock lock;
        if (gFailedPiece != piece.id)
            return 0;
        error = gFailure;
        gFailedPiece = 0;
        gFailure = 0;
        gWanted.sounding = false;
        gWanted.start = 0;
        updateRenderingLocked();
    }
    piece.mode = Mode::Stopped;
    piece.started = false;
    return error;
}

// The piece has been made ready, and the device it was made for has gone.
bool deviceGone(const Piece& piece)
{
    int rate = 0;
    {
        platform::audio::DeviceLock lock;
        if (gLive.piece != piece.id)
            return false;
        rate = gLive.rate;
    }
    return !platform::audio::isOpen() || platform::audio::sampleRate() != rate;
}

// ---- the command text ------------------------------------------------------------

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Words separated by blanks; a word in double quotes may hold blanks (the
// quotes are removed). False for a quote that is never closed.
bool splitWords(const char* text, std::vector<std::string>& words)
{
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string word;
        if (*p == '"') {
            const char* close = std::strchr(p + 1, '"');
            if (!close)
                return false;
            word.assign(p + 1, close);
            p = close + 1;
        } else {
            while (*p && *p != ' ' && *p != '\t')
                word += *p++;
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool isMidiName(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("mid") || suffix == QLatin1String("midi");
}

uint32_t openPiece(const std::vector<std::string>& w)
{
    if (w.size() < 2)
        return MciBadCommand;
    const std::string& file = w[1];
    std::string alias = file;
    bool sequencer = false;
    for (size_t i = 2; i < w.size(); i += 2) {
        if (i + 1 >= w.size())
            return MciBadCommand;
        const std::string key = lower(w[i]);
        if (key == "alias") {
            alias = w[i + 1];
        } else if (key == "type") {
            if (lower(w[i + 1]) != "sequencer")
                return MciUnsupportedType;
            sequencer = true;
        } else {
            return MciBadCommand;
        }
    }
    if (file.empty() || alias.empty())
        return MciBadCommand;
    alias = lower(alias);
    if (gPiece)
        return gPiece->alias == alias ? MciAliasInUse : MciDeviceBusy;

    const QString winName = QString::fromUtf8(file.data(), qsizetype(file.size()));
    if (!sequencer && !isMidiName(winName))
        return MciUnsupportedType;
    QFile f(platform::nativePath(winName));
    if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly))
        return MciFileNotFound;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return MciFileNotFound;
    const SmfCheck check = checkSmf(data);
    if (check.error != 0)
        return check.error;

    // What is cheap to know is told at once; the device, the synthesizer and
    // the soundfont are made ready on the worker, and what goes wrong there is
    // told by the commands after the play.
    if (platform::audio::openFailed())
        return MciNoOutput;
    if (!gSynthReady && !plausibleSoundfont(platform::soundfontPath()))
        return MciNoSoundfont;

    Piece piece;
    piece.alias = alias;
    piece.id = ++gNextPiece;
    piece.lengthMs = check.lengthMs;
    gPiece = std::move(piece);
    // The old failure goes before the worker can find a new one.
    want(
        [&](Wanted& w) {
            w = Wanted{};
            w.piece = gPiece->id;
            w.data = std::move(data);
            gFailedPiece = 0;
            gFailure = 0;
        },
        true);
    return 0;
}

Piece* findPiece(const std::vector<std::string>& w)
{
    if (w.size() < 2 || !gPiece || gPiece->alias != lower(w[1]))
        return nullptr;
    return &*gPiece;
}

uint32_t playPiece(Piece& piece)
{
    if (const uint32_t error = takeFailure(piece, true))
        return error;
    if (platform::audio::openFailed() || deviceGone(piece))
        return MciNoOutput;
    const bool ended = piece.started && positionMs(piece) >= piece.lengthMs;
    if (!piece.started || ended) {
        // From its start, with a fresh player; accepted at once.
        piece.started = true;
        piece.mode = Mode::Playing;
        const uint64_t start = ++gNextStart;
        want(
            [start](Wanted& w) {
                w.start = start;
                w.sounding = true;
            },
            true);
        return 0;
    }
    if (piece.mode != Mode::Playing) {
        piece.mode = Mode::Playing;
        want([](Wanted& w) { w.sounding = true; }, false);
    }
    return 0;
}

uint32_t statusAnswer(const Piece& piece, const std::string& item, std::string& answer)
{
    const std::string key = lower(item);
    if (key == "length")
        answer = std::to_string(piece.lengthMs);
    else if (key == "position")
        answer = std::to_string(positionMs(piece));
    else if (key == "mode")
        answer = piece.mode == Mode::Playing ? "playing" : piece.mode == Mode::Paused ? "paused" : "stopped";
    else
        return MciUnknownStatus;
    return 0;
}

uint32_t run(const std::vector<std::string>& w, std::string& answer)
{
    if (w.empty())
        return MciUnknownCommand;
    const std::string verb = lower(w[0]);
    if (verb == "open")
        return openPiece(w);
    if (verb != "play" && verb != "pause" && verb != "resume" && verb != "status" && verb != "close")
        return MciUnknownCommand;
    if (w.size() < 2)
        return MciBadCommand;
    Piece* piece = findPiece(w);
    if (!piece)
        return MciUnknownAlias;
    const size_t words = verb == "status" ? 3 : 2;
    if (w.size() != words)
        return MciBadCommand;

    if (verb == "play")
        return playPiece(*piece);
    if (verb == "close") {
        gPiece.reset();
        want([](Wanted& w) { w = Wanted{}; }, true);
        platform::audio::DeviceLock lock;
        gFailedPiece = 0;
        gFailure = 0;
        return 0;
    }
    if (const uint32_t error = takeFailure(*piece, false))
        return error;
    if (verb == "pause") {
        if (piece->mode == Mode::Playing) {
            piece->mode = Mode::Paused;
            want([](Wanted& w) { w.sounding = false; }, false);
        }
        return 0;
    }
    if (verb == "resume") {
        if (piece->mode == Mode::Paused) {
            if (platform::audio::openFailed() || deviceGone(*piece))
                return MciNoOutput;
            piece->mode = Mode::Playing;
            want([](Wanted& w) { w.sounding = true; }, false);
        }
        return 0;
    }
    return statusAnswer(*piece, w[2], answer);
}

uint32_t giveAnswer(const std::string& answer, char* returnString, uint16_t returnLength)
{
    if (!returnString || returnLength == 0)
        return 0;  // no room was offered: the answer is dropped
    if (answer.size() + 1 > returnLength) {
        returnString[0] = '\0';
        return MciAnswerTooLong;
    }
    std::memcpy(returnString, answer.c_str(), answer.size() + 1);
    return 0;
}

const char* errorText(uint32_t err)
{
    switch (err) {
    case MciUnknownCommand: return "The music device does not know this command.";
    case MciBadCommand: return "The music command is incomplete or has a word the device does not understand.";
    case MciFileNotFound: return "The music file cannot be found or cannot be read.";
    case MciNotMidiFile: return "The music file is not a MIDI file.";
    case MciDamagedFile: return "The MIDI file is damaged, cut short, or of a kind the device cannot play.";
    case MciNoOutput: return "There is no MIDI output: no sound card is available to play music.";
    case MciNoSoundfont: return "The MIDI instruments (the soundfont) are missing or cannot be read.";
    case MciUnknownAlias: return "No music is open under this name.";
    case MciAliasInUse: return "Music is already open under this name.";
    case MciUnsupportedType: return "No music device plays files of this type.";
    case MciDeviceBusy: return "The MIDI sequencer is busy with another piece of music.";
    case MciSynthFailed: return "The MIDI synthesizer could not be started.";
    case MciAnswerTooLong: return "The music device's answer does not fit in the space given for it.";
    case MciUnknownStatus: return "The music device cannot report this item.";
    default: return nullptr;
    }
}

}  // namespace

uint32_t mciSendStringA(const char* command, char* returnString, uint16_t returnLength, void*)
{
    if (returnString && returnLength > 0)
        returnString[0] = '\0';
    if (!command)
        return MciUnknownCommand;
    std::lock_guard lock(gCommandMutex);
    if (gSeam) {
        QString answer;
        const uint32_t result = gSeam(QString::fromUtf8(command), answer);
        const uint32_t given = giveAnswer(answer.toStdString(), returnString, returnLength);
        return result != 0 ? result : given;
    }
    std::vector<std::string> words;
    if (!splitWords(command, words))
        return MciBadCommand;
    std::string answer;
    const uint32_t result = run(words, answer);
    if (result != 0)
        return result;
    return giveAnswer(answer, returnString, returnLength);
}

bool mciGetErrorStringA(uint32_t err, char* buffer, uint16_t length)
{
    const char* text = errorText(err);
    if (!text || !buffer || length == 0)
        return false;
    const size_t n = std::min(std::strlen(text), size_t(length) - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return true;
}

namespace platform {

void setMciSeam(std::function<uint32_t(const QString& command, QString& answer)> seam)
{
    std::lock_guard lock(gCommandMutex);
    gSeam = std::move(seam);
}

bool musicInstrumentsLoaded() { return gSynthReady; }

void resetMusicDevice()
{
    std::lock_guard lock(gCommandMutex);
    gPiece.reset();
    want([](Wanted& w) { w = Wanted{}; }, false);
    platform::audio::runOnWorker([] {
        if (gFluidLoaded)
            dropSynth();
    });
    platform::audio::waitForWorkerIdle();
}

}  // namespace platform
