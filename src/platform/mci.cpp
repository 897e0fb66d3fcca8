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
// One FluidSynth synthesizer for the run, made with the soundfont on the first
// open that needs it, renders into the sound device through the music
// renderer. The audio thread calls the renderer under the device lock; the
// user-interface thread changes what it reads (gRendering, gRenderSynth) only
// under that lock, and touches the synthesizer itself only while gRendering is
// false, so the two never use it at once. The lock is held for a few
// assignments at a time, never for file or synthesizer work.

fluid_settings_t* gSettings = nullptr;
fluid_synth_t* gSynth = nullptr;
int gSynthRate = 0;

fluid_synth_t* gRenderSynth = nullptr;  // guarded by the device lock
bool gRendering = false;                // guarded by the device lock
std::atomic<int64_t> gFramesPlayed{0};  // written by the audio thread, read without the lock

void renderMusic(int16_t* frames, int frameCount)
{
    if (!gRendering || !gRenderSynth) {
        std::memset(frames, 0, size_t(frameCount) * platform::audio::kChannels * sizeof(int16_t));
        return;
    }
    fluid_synth_write_s16(gRenderSynth, frameCount, frames, 0, 2, frames, 1, 2);
    gFramesPlayed.fetch_add(frameCount, std::memory_order_relaxed);
}

void setRendering(bool on, bool restartCount)
{
    platform::audio::DeviceLock lock;
    gRendering = on;
    if (restartCount)
        gFramesPlayed.store(0, std::memory_order_relaxed);
}

void dropSynth()
{
    {
        platform::audio::DeviceLock lock;
        gRendering = false;
        gRenderSynth = nullptr;
    }
    if (gSynth)
        delete_fluid_synth(gSynth);
    if (gSettings)
        delete_fluid_settings(gSettings);
    gSynth = nullptr;
    gSettings = nullptr;
    gSynthRate = 0;
}

// A whole soundfont file: a RIFF file of sound banks (SoundFont, or DLS) that
// is as long as its header says. A truncated one is turned away here, before
// the loaders pick it apart and complain about it on the terminal.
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

// A synthesizer for the device's rate, with the soundfont loaded.
uint32_t ensureSynth(int rate)
{
    if (gSynth && gSynthRate == rate)
        return 0;
    dropSynth();  // made for another rate (a test's device): make it afresh

    static bool quiet = false;
    if (!quiet) {
        // Failures are reported by their error numbers; FluidSynth's own
        // messages would only clutter the terminal.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        quiet = true;
    }
    const QString soundfont = platform::soundfontPath();
    if (!plausibleSoundfont(soundfont))
        return MciNoSoundfont;

    gSettings = new_fluid_settings();
    if (!gSettings)
        return MciSynthFailed;
    fluid_settings_setnum(gSettings, "synth.sample-rate", double(rate));
    // The player keeps time by the samples rendered, so its clock is the device's.
    fluid_settings_setstr(gSettings, "player.timing-source", "sample");
    // No reset when a piece ends: its last notes fade out naturally.
    fluid_settings_setint(gSettings, "player.reset-synth", 0);
    fluid_settings_setnum(gSettings, "synth.gain", 0.5);
    gSynth = new_fluid_synth(gSettings);
    if (!gSynth) {
        dropSynth();
        return MciSynthFailed;
    }
    if (fluid_synth_sfload(gSynth, soundfont.toLocal8Bit().constData(), 1) == FLUID_FAILED) {
        dropSynth();
        return MciNoSoundfont;
    }
    gSynthRate = rate;
    platform::audio::DeviceLock lock;
    gRenderSynth = gSynth;
    return 0;
}

// ---- the open piece ------------------------------------------------------------

enum class Mode { Stopped, Playing, Paused };

struct Piece {
    std::string alias;  // in lower case: aliases are compared without case
    QByteArray data;    // the file, kept for playing it again from the start
    int64_t lengthMs = 0;
    fluid_player_t* player = nullptr;
    Mode mode = Mode::Stopped;
    bool started = false;  // played since it was opened or last restarted
};

std::optional<Piece> gPiece;
std::mutex gCommandMutex;  // one command at a time
std::function<uint32_t(const QString&, QString&)> gSeam;

int64_t positionMs(const Piece& piece)
{
    if (!piece.started || gSynthRate <= 0)
        return 0;
    const int64_t ms = gFramesPlayed.load(std::memory_order_relaxed) * 1000 / gSynthRate;
    // The synthesizer goes on rendering the last notes' fading after the end.
    return std::clamp<int64_t>(ms, 0, piece.lengthMs);
}

fluid_player_t* newPlayer(const QByteArray& data)
{
    fluid_player_t* player = new_fluid_player(gSynth);
    if (!player)
        return nullptr;
    if (fluid_player_add_mem(player, data.constData(), size_t(data.size())) != FLUID_OK) {
        delete_fluid_player(player);
        return nullptr;
    }
    return player;
}

// Ends the piece's sound and returns the synthesizer to its state at start.
void silence(Piece& piece)
{
    setRendering(false, false);
    if (piece.player)
        delete_fluid_player(piece.player);
    piece.player = nullptr;
    if (gSynth)
        fluid_synth_system_reset(gSynth);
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

    if (!platform::audio::openDevice())
        return MciNoOutput;
    const int rate = platform::audio::sampleRate();
    if (rate <= 0)
        return MciNoOutput;
    if (const uint32_t err = ensureSynth(rate))
        return err;
    // Installed with every open: whoever used the device in between may have
    // put another renderer in its place.
    platform::audio::setMusicRenderer(renderMusic);
    setRendering(false, true);

    fluid_player_t* player = newPlayer(data);
    if (!player)
        return MciSynthFailed;
    Piece piece;
    piece.alias = alias;
    piece.data = std::move(data);
    piece.lengthMs = check.lengthMs;
    piece.player = player;
    gPiece = std::move(piece);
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
    if (!platform::audio::isOpen() || platform::audio::sampleRate() != gSynthRate)
        return MciNoOutput;
    const bool ended = piece.started && positionMs(piece) >= piece.lengthMs;
    if (ended) {
        // Played again from its start, with a fresh player (FluidSynth's has
        // run past its end and keeps counting there).
        silence(piece);
        piece.player = newPlayer(piece.data);
        if (!piece.player) {
            piece.mode = Mode::Stopped;
            piece.started = false;
            return MciSynthFailed;
        }
        piece.started = false;
    }
    if (!piece.started) {
        if (!piece.player && !(piece.player = newPlayer(piece.data)))
            return MciSynthFailed;
        fluid_player_play(piece.player);
        piece.started = true;
        piece.mode = Mode::Playing;
        setRendering(true, true);
        return 0;
    }
    if (piece.mode != Mode::Playing) {
        piece.mode = Mode::Playing;
        setRendering(true, false);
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
    if (verb == "pause") {
        if (piece->mode == Mode::Playing) {
            setRendering(false, false);
            piece->mode = Mode::Paused;
        }
        return 0;
    }
    if (verb == "resume") {
        if (piece->mode == Mode::Paused) {
            if (!platform::audio::isOpen())
                return MciNoOutput;
            piece->mode = Mode::Playing;
            setRendering(true, false);
        }
        return 0;
    }
    if (verb == "status")
        return statusAnswer(*piece, w[2], answer);
    silence(*piece);  // close
    gPiece.reset();
    return 0;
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

void resetMusicDevice()
{
    std::lock_guard lock(gCommandMutex);
    if (gPiece) {
        silence(*gPiece);
        gPiece.reset();
    }
    dropSynth();
}

}  // namespace platform
