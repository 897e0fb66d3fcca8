#pragma once
// The options file "morlek.ini" beside the program: the nine lines written at
// every close and change of player, the full read of the main window's load,
// and the start procedure's short pre-read.
//
// The file is text in the system's code page (UTF-8 here); a file that is not
// valid UTF-8 came from a Windows machine and is read as Windows-1252. Lines
// end with CR LF when written; CR LF, CR or LF end a line when read.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

// The program folder & "\morlek.ini", whatever the current folder is.
QString OptionsFilePath();

// What the nine lines hold.
struct OptionsToWrite {
    int32_t userId = 0;
    QString dbPath;
    bool maximized = false;
    bool soundOn = false;
    int32_t animDelay = 0;
    bool copyLink = false;
    bool animalsOn = false;
    bool musicOn = false;
};

// The nine lines, each ended by CR LF, and the whole text.
QList<QByteArray> OptionsFileLines(const OptionsToWrite& values);
QByteArray OptionsFileText(const OptionsToWrite& values);

// Writes the options file. The new file takes the old one's place in one step
// once it is whole, so a failure part way leaves the old file as it was. Every
// step that fails (creating the file, each line, putting it in place) beeps
// and shows its error in a box titled "Ini Save Error"; the rest goes on.
void WriteOptionsFile(const OptionsToWrite& values);

// How the full read sets the three switches; the main window keeps its
// Options menu in step with them.
struct OptionSwitches {
    std::function<void(bool)> animals;
    std::function<void(bool)> music;
    std::function<void(bool)> sound;
};

// The full read of the file at path: gLastUserID, gDBPath, gAnimDelay and the
// three switches, line by line in file order; a key that does not occur leaves
// its value alone. A speed past the speed dialog's slowest (80 thousand) reads
// as the slowest; a negative one is kept. A value that cannot be taken (an id
// or a speed's thousandfold outside 32 bits), or a file that cannot be read,
// beeps and shows the error in a box titled "Ini File", each error at most
// once per read, and leaves that value as it was.
void ReadOptionsFile(const QString& path, const OptionSwitches& switches);

// The start procedure's pre-read, made only in the installation folder: whether
// the desktop-shortcut offer is wanted. Sets newUser from the "user_id" line
// when there is one.
bool ReadIniFile(bool& newUser);

// Decodes the bytes of a text file in the system's code page: UTF-8, or
// Windows-1252 when the bytes are not valid UTF-8.
QString DecodeOptionsText(const QByteArray& bytes);

// One line as both readers take it apart: the first seven characters are the
// key; the value is what follows the first "=" (the whole line when there is
// none), trimmed of blanks.
QString OptionKey(const QString& line);
QString OptionValue(const QString& line);
