#pragma once
// Reading a file the program reads but does not own (its settings, its
// database) only when it is a regular file once links are followed: a named
// pipe would hold the reader until some writer comes along, and a device such
// as /dev/zero never ends.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace platform {

struct RegularFileRead {
    enum Outcome { Read, Missing, Folder, Special, TooLarge, Failed };
    Outcome outcome = Failed;
    QByteArray bytes;  // the first maxBytes bytes (all of them when whole was asked)
    int64_t size = 0;  // the file's size
    int error = 0;     // errno of a Failed open or read
};
// Reads up to maxBytes from the start of the file at the native path; with
// whole, a file larger than maxBytes is TooLarge instead of cut short.
RegularFileRead readRegularFile(const QString& nativePath, int64_t maxBytes, bool whole);

}  // namespace platform
