#pragma once
// mciSendStringA and mciGetErrorStringA: the media control interface as the
// music object uses it, to play a MIDI file through the program's one sound
// device (the wave sounds mix on top of it).
//
// Commands are text; words are separated by blanks, letter case is ignored, and
// a file name may stand in double quotes (it must when it holds blanks):
//
//   open <file> [alias <name>] [type sequencer]
//        opens a MIDI file (.mid or .midi; with "type sequencer" any name) under
//        the alias, or under the file name as written when no alias is given.
//        The file is checked whole before anything else happens. One piece is
//        open at a time.
//   play <alias>     plays from where the piece stands: from its start after
//                    the open or once it has ended, from the pause after a pause
//   pause <alias>    holds the piece where it is (nothing when it is not playing)
//   resume <alias>   goes on after a pause (nothing when it is not paused)
//   status <alias> length     the piece's length, in milliseconds
//   status <alias> position   how far it has played, in milliseconds; once the
//                             piece has ended this is exactly its length, until
//                             it is played again or closed
//   status <alias> mode       "playing", "paused" or "stopped"
//   close <alias>    stops and closes the piece
//
// The open checks the file, and whether the device or the soundfont is known
// to be missing, and returns at once; a play is accepted at once too, and the
// piece counts as playing from then on. The device, the synthesizer and the
// soundfont are made ready on the sound worker (see audio_device.h), and the
// piece sounds, and its position moves, once they are. A failure found there
// (no sound card, no synthesizer library, a soundfont the synthesizer refuses)
// is the result of the play, when it is known by then, or else of the first
// command on the piece after the play, once; the piece then stands stopped.
//
// The answer of a status command is written as decimal text with a closing zero
// into returnString, when returnLength has room for it; with no buffer the
// answer is dropped. The time a piece has played is counted in the samples the
// sound device has taken, so it stands still while nothing is played. The
// player does not loop by itself.
//
// The result is 0 on success, otherwise one of the error numbers below, whose
// text mciGetErrorStringA gives. No sound card is a normal case: it is told as
// MciNoOutput. The General MIDI instruments come from the soundfont in the
// platform settings (settings.h), loaded once, for the first piece that needs
// them.
//
// The command text is taken as UTF-8. hwndCallback (for notification) is not
// supported and ignored. Call from the user-interface thread.
#include <QString>
#include <cstdint>
#include <functional>

enum MciError : uint32_t {
    MciUnknownCommand = 301,   // not one of the commands above
    MciBadCommand = 302,       // a word missing or one that does not belong
    MciFileNotFound = 303,     // no such file, or it cannot be read
    MciNotMidiFile = 304,      // the file is not a Standard MIDI File
    MciDamagedFile = 305,      // a MIDI file that is cut short, damaged or of a kind not played
    MciNoOutput = 306,         // no sound device to play into
    MciNoSoundfont = 307,      // the soundfont is missing or cannot be read
    MciUnknownAlias = 308,     // no piece open under that name
    MciAliasInUse = 309,       // a piece is already open under that name
    MciUnsupportedType = 310,  // a file that no music device here plays
    MciDeviceBusy = 311,       // another piece is open
    MciSynthFailed = 312,      // the synthesizer could not be started
    MciAnswerTooLong = 313,    // the answer does not fit the return buffer
    MciUnknownStatus = 314,    // a status item other than length and position
};

uint32_t mciSendStringA(const char* command, char* returnString, uint16_t returnLength, void* hwndCallback);

// Writes the text of an error number into buffer (cut to length - 1 characters,
// then a closing zero) and returns true; returns false, leaving the buffer
// alone, for a number it does not know or when there is no room at all.
bool mciGetErrorStringA(uint32_t err, char* buffer, uint16_t length);
