#include "platform/regular_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

RegularFileRead::Outcome kindOf(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return RegularFileRead::Folder;
    return S_ISREG(st.st_mode) ? RegularFileRead::Read : RegularFileRead::Special;
}

// Marks the read as failed with errno error; a name that is not there (or a
// path through something that is not a folder) is Missing.
RegularFileRead& failed(RegularFileRead& r, int error)
{
    r.error = error;
    r.outcome = (error == ENOENT || error == ENOTDIR) ? RegularFileRead::Missing : RegularFileRead::Failed;
    return r;
}

struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
};

// Reads from fd into bytes until want bytes are in or the file ends, going on
// after an interrupting signal. Returns 0, or the errno of a failed read, which
// leaves bytes empty.
int readInto(int fd, int64_t want, QByteArray& bytes)
{
    qsizetype got = 0;
    while (got < want) {
        const qsizetype chunk = qsizetype(std::min<int64_t>(want - got, 65536));
        bytes.resize(got + chunk);
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            bytes.clear();
            return error;
        }
        if (n == 0)
            break;
        got += qsizetype(n);
    }
    bytes.truncate(got);
    return 0;
}

}  // namespace

RegularFileRead readRegularFile(const QString& nativePath, int64_t maxBytes, bool whole)
{
    RegularFileRead r;
    const QByteArray name = QFile::encodeName(nativePath);
    // Looked at before it is opened, since opening some devices does something;
    // and again through the open descriptor, in case the name changed hands.
    struct stat st {};
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0)
        return failed(r, name.isEmpty() ? ENOENT : errno);
    if ((r.outcome = kindOf(st)) != RegularFileRead::Read)
        return r;
    // Non-blocking, so that a pipe put in the file's place cannot hold the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(r, errno);
    const Closer closer{fd};
    if (::fstat(fd, &st) != 0)
        return failed(r, errno);
    if ((r.outcome = kindOf(st)) != RegularFileRead::Read)
        return r;
    r.size = int64_t(st.st_size);
    if (whole && r.size > maxBytes) {
        r.outcome = RegularFileRead::TooLarge;
        return r;
    }
    // One byte more than wanted tells a whole file that grew since fstat.
    const int64_t want = std::max<int64_t>(0, whole ? maxBytes + 1 : maxBytes);
    r.bytes.reserve(qsizetype(std::min<int64_t>(want, std::max<int64_t>(r.size, 0) + 1)));
    if (const int error = readInto(fd, want, r.bytes))
        return failed(r, error);
    if (whole && r.bytes.size() > maxBytes) {
        r.bytes.clear();
        r.outcome = RegularFileRead::TooLarge;
        return r;
    }
    r.outcome = RegularFileRead::Read;
    return r;
}

}  // namespace platform
