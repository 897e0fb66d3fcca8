#pragma once
// Resources by kind and number, compiled into the program: BITMAP and ICON
// pictures (drawn at build time, at their own size and at twice it) and WAVE
// sounds.
#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <cstdint>

constexpr int32_t vbResBitmap = 0;
constexpr int32_t vbResIcon = 1;

// The picture resource id of the kind, rendered at the screen's pixel ratio.
// A missing or unreadable resource sets Err (326) and returns a null image.
QImage LoadResPicture(int32_t id, int32_t kind);

// The raw bytes of a data resource ("WAVE"). Missing: Err 326, empty result.
QByteArray LoadResData(int32_t id, const QString& type);

namespace platform {
// As LoadResPicture, read afresh each time and never kept by the loader: for a
// picture as large as a window, whose one copy is its user's.
QImage ReadResPicture(int32_t id, int32_t kind);

// A named picture of the program (":/pictures/<name>.png"), at its own size or
// the size asked for, at the screen's pixel ratio or the one asked for.
// Missing: Err 481, null image.
QImage LoadPicture(const QString& name, QSize size = QSize(), qreal ratio = 0);

// A PNG file (a resource path too) read by Qt's own PNG reader alone: with
// format detection on, every image format plugin would be loaded to look at
// it first. Null when it cannot be read.
QImage ReadPngFile(const QString& path);

// The program's own icon, the launcher's picture, drawn at every size a window
// manager or a taskbar asks for (each size its own drawing, none scaled), up
// to `largest` px. Each size is read from its file when asked for and not kept:
// a window hands its copy to the display, and the pixels go.
QIcon ProgramIcon(int largest = 256);

// Pictures are kept once read, for as long as something else holds them too:
// this lets go of those nothing else holds any more (the windows that showed
// them are gone). KeptPictureCount tells how many are kept.
void ForgetUnusedPictures();
int KeptPictureCount();

// A window's first surface, made ahead: the BITMAP `bitmap` laid at the top
// left of `size` (in points) filled with `back`.
struct SurfaceAhead {
    int32_t bitmap = 0;
    QSize size;
    QColor back;
};

// Starts decoding the program's icon and the given BITMAP resources on a
// thread of its own, for the first window to find them ready, and there
// lays `surface` too when it is given. Each is handed to its first reader;
// call it once, as the application has been made.
void DecodeAhead(const QList<int32_t>& bitmaps, const SurfaceAhead& surface = {});

// The surface made ahead for `picture`, as its first read gave it, laid on
// `back` at `pixels`; null when none was made for just that, or it was taken.
QImage TakeSurfaceAhead(const QImage& picture, QSize pixels, const QColor& back);
}  // namespace platform
