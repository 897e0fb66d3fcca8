#pragma once
// PlaySoundA and sndPlaySoundA: WAVE sounds from a memory image or from a file,
// played synchronously (the call returns when the sound has been heard),
// asynchronously, or looping in the background until stopped; one wave sound
// plays at a time, so a new one ends the one before.
//
// The sound device (and the sound library) is opened by the first sound asked
// for, in the background: an asynchronous sound asked for meanwhile is accepted
// and starts as soon as the device is open; a synchronous one waits for the
// open at most 200 ms, then plays nothing and fails. Stopping a sound never
// opens the device.
//
// A call reports success with true. With no sound card every call plays nothing
// and returns false at once, silently, once the open has failed (the first
// asynchronous sound, accepted before that was known, plays nothing); so does a
// sound that cannot be read or decoded. Failures are reported by the result only and leave Err alone, as the
// real calls leave the run-time error untouched.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

constexpr uint32_t SND_SYNC = 0x0000;          // return when the sound has ended
constexpr uint32_t SND_ASYNC = 0x0001;         // return at once; the sound plays on in the background
constexpr uint32_t SND_NODEFAULT = 0x0002;     // no default sound for a missing one (there is none here)
constexpr uint32_t SND_MEMORY = 0x0004;        // the source is a WAVE image in memory
constexpr uint32_t SND_LOOP = 0x0008;          // repeat until stopped; needs SND_ASYNC
constexpr uint32_t SND_NOSTOP = 0x0010;        // fail rather than end a sound that is playing
constexpr uint32_t SND_PURGE = 0x0040;         // stop the sound named (or any sound, with no name)
constexpr uint32_t SND_FILENAME = 0x00020000;  // the source is a file name

// The source of a sound, by the flags:
// - no name (nullptr): stops any playing sound, whatever the flags;
// - with SND_MEMORY: the whole WAVE image, which only a QByteArray can carry
//   (it knows its length); a text with SND_MEMORY plays nothing;
// - otherwise a Windows file name (see files.h), with or without SND_FILENAME.
//   An empty name plays nothing.
// SND_PURGE with a source stops the playing sound only when it came from that
// same file or image. SND_LOOP without SND_ASYNC plays nothing (it would never
// return). hmod names the module of a resource, which this program never asks
// for; it is ignored.
bool PlaySoundA(const char* pszSound, const void* hmod, uint32_t fdwSound);
bool PlaySoundA(const QString& pszSound, const void* hmod, uint32_t fdwSound);
bool PlaySoundA(const QByteArray& pszSound, const void* hmod, uint32_t fdwSound);

// The older call with the same flags and no module.
bool sndPlaySoundA(const char* lpszSound, uint32_t fuSound);
bool sndPlaySoundA(const QString& lpszSound, uint32_t fuSound);
bool sndPlaySoundA(const QByteArray& lpszSound, uint32_t fuSound);
