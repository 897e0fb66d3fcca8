#pragma once
// Windows paths and the file operations the game performs on them.
//
// The game writes its paths as Windows does: "\" between parts (a "/" works
// too), drive C: for the system's folders. A path beginning with "C:\" lies under
// the folder that stands for drive C: (see settings.h); any other absolute path
// is a native one. Every part is matched against what exists without regard to
// letter case, so an upper-cased path still finds its file. Operations that fail
// set Err (vberror.h) and return false or an empty result; none of them creates
// a file or folder as a side effect of looking. Drive C: always exists, as on
// Windows: making a folder or writing a file at the top of C: first makes the
// folder that stands for it when it is missing (that folder alone).
#include <QString>
#include <QStringList>
#include <cstdint>

namespace platform {

// The native path a Windows path stands for. Parts that exist are matched
// without regard to case; parts that do not exist are kept as written.
QString nativePath(const QString& winPath);
// The Windows form of a native path: "C:\..." when it lies in the drive-C folder,
// otherwise the native path with "\" separators.
QString windowsPath(const QString& nativePath);

// App.Path: the program folder in Windows form, without a trailing "\".
QString AppPath();

bool FileExists(const QString& winPath);    // a file (not a folder) is there
bool FolderExists(const QString& winPath);  // a folder is there
// Looks for a file (not a folder) as Dir would: found tells whether it is there.
// False with Err set when the path cannot be looked at (a name too long, a
// folder that may not be read, a loop of links, a device that fails), since
// then neither answer would be true.
bool LookForFile(const QString& winPath, bool& found);

// Names (not paths) of the entries in the pattern's folder whose names match the
// pattern's last part ("*" any run of characters, "?" one character; letter case
// ignored), sorted. Files only unless folders is true.
QStringList DirList(const QString& pattern, bool folders = false);

// Dir as the old language has it: with a pattern, the first matching file name;
// without one, the next match of the last pattern; "" when there are no more.
QString Dir(const QString& pattern);
QString Dir();

bool Kill(const QString& pattern);                         // delete files (pattern allowed)
bool MkDir(const QString& winPath);                        // make one folder
bool RmDir(const QString& winPath);                        // remove an empty folder
bool FileCopy(const QString& source, const QString& dest);  // copy, replacing dest
QString CurDir();                                          // the current folder, Windows form
bool ChDir(const QString& winPath);                        // change the current folder

// GetSystemDirectoryA: writes the system folder (from the settings) and a NUL
// into buffer when it fits; returns its length, or the size needed with the NUL
// when the buffer is too small, as the real call does.
uint32_t GetSystemDirectoryA(char* buffer, uint32_t size);

// Sequential text files with CR LF lines (Open ... For Input/Output/Append).
class TextFile {
public:
    enum Mode { Input, Output, Append };
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool Open(const QString& winPath, Mode mode);
    bool IsOpen() const { return handle_ != nullptr; }
    // Line Input: the next line without its CR LF (a lone LF ends a line too).
    bool LineInput(QString& line);
    bool AtEOF() const;
    // Print #: writes the text followed by CR LF.
    bool PrintLine(const QString& text);
    void Close();

private:
    struct Handle;
    Handle* handle_ = nullptr;
};

}  // namespace platform
