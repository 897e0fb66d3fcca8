#pragma once
// The game's short sounds, asked for by name: sound effects (while sound is on),
// animal sounds (while animal sounds are on, whatever the sound option) and the
// promotional screen's penguin chatter, a file beside the program.
#include <QByteArray>
#include <QString>
#include <cstdint>

// Plays the named sound effect from its WAVE resource and returns when it has
// ended; does nothing when sound is off or the name is not one of the effects.
void PlaySoundEffect(const QString& SoundName);
// The same for the animal sounds, under the animal-sounds switch alone.
void PlayAnimalSound(const QString& SoundName);
// Stops any playing sound and plays the file the name selects ("PENGUINSOUNDS":
// PCluck.wav beside the program): to its end when Wait, else in the background,
// repeating when Loop. Does nothing at all while sound is off; failures are ignored.
void PlayWaveFile(QString SoundName, bool Loop, bool Wait);
// Plays a whole WAVE image with the given flags; true when the platform played it.
bool PlayWaveBytes(const QByteArray& bytes, int32_t flags);
// Stops any playing sound; failures are ignored.
void StopSound();
