#pragma once
// The run-time error object the game's error traps read: a stand-in that fails
// sets it and returns a failure result; nothing is thrown across a procedure.
#include <QString>
#include <cstdint>

struct ErrObject {
    int32_t Number = 0;
    QString Description;
    QString Source;

    void Clear() { Number = 0; Description.clear(); Source.clear(); }
    // Sets the error and returns false, so a stand-in can `return Err.Raise(...)`.
    bool Raise(int32_t number, const QString& description, const QString& source = QString());
};

// The one error object of the run (the user-interface thread is the only one).
extern ErrObject Err;

// Error numbers the stand-ins raise, with the run-time library's usual meaning.
namespace vberr {
constexpr int32_t Overflow = 6;
constexpr int32_t OutOfMemory = 7;
constexpr int32_t BadFileName = 52;
constexpr int32_t FileNotFound = 53;
constexpr int32_t BadFileMode = 54;
constexpr int32_t FileAlreadyOpen = 55;
constexpr int32_t DeviceIOError = 57;
constexpr int32_t FileAlreadyExists = 58;
constexpr int32_t InputPastEnd = 62;
constexpr int32_t PermissionDenied = 70;
constexpr int32_t PathFileAccessError = 75;
constexpr int32_t PathNotFound = 76;
constexpr int32_t InvalidPicture = 481;
constexpr int32_t ResourceNotFound = 326;
}  // namespace vberr
