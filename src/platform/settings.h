#pragma once
// What a Windows machine would have decided for the game, kept in the optional
// "platform.ini" beside the program, section [platform], one "key=value" a line.
// Values are read as written (system_directory=C:\WINDOWS\SYSTEM; a ";" after a
// value is part of it); double quotes around a value keep its leading and
// trailing blanks, and an empty value leaves the default. UTF-8, or UTF-16 with
// a byte-order mark; any line ends. Lines that cannot be used, and a file that
// is not a regular one of at most 1 MB, are named on standard error.
#include <QString>

namespace platform {

// The program folder (App.Path in native form): the folder of the executable,
// or the folder a test put in its place.
QString programFolder();

// The folder that stands for drive C: ("drive_c", default "drive_c" in the
// program folder; a relative setting is taken from the program folder).
QString driveCFolder();
// What GetSystemDirectoryA answers ("system_directory", default C:\WINNT\system32).
QString systemDirectorySetting();
// The database password ("database_password"); its default is the game's own
// password. Never logged or shown.
QString databasePassword();
// The General MIDI soundfont for the music ("soundfont").
QString soundfontPath();

}  // namespace platform
