#include "platform/resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <algorithm>

#include "platform/ahead.h"
#include "platform/gdi.h"
#include "platform/vberror.h"

namespace {

qreal pixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Pictures decoded ahead while the application starts. Each is handed out
// once, at its first read, and read afresh after.
struct Decoded {
    QHash<QString, QImage> images;
    QImage surface;         // the first surface asked for, when it was
    QImage surfacePicture;  // what it was laid from, as its reader gets it
    QRgb surfaceBack = 0;   // and the colour it was laid on
};
struct DecodedAhead {
    QSet<QString> paths;  // asked for and not yet taken
    platform::Ahead<Decoded> work;
    Decoded done;
};
DecodedAhead& decodedAhead()
{
    static DecodedAhead a;
    return a;
}

// The work's results, the first reader's to wait for or to make.
Decoded& finishAhead()
{
    DecodedAhead& a = decodedAhead();
    if (auto decoded = a.work.take())
        a.done = std::move(*decoded);
    return a.done;
}

QImage takeAhead(const QString& path)
{
    if (!decodedAhead().paths.remove(path))
        return QImage();
    return finishAhead().images.take(path);
}

QImage readPng(const QString& path)
{
    QImage image = takeAhead(path);
    return image.isNull() ? platform::ReadPngFile(path) : image;
}

QStringList programIconFiles()
{
    // Picked by their ending: a name filter would start the regular expression engine.
    const QDir folder(QStringLiteral(":/program_icon"));
    QStringList files;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        if (name.endsWith(QLatin1String(".png")))
            files.append(folder.filePath(name));
    return files;
}

// The program's icon files by their size in pixels (":/program_icon/<n>.png").
QMap<int, QString> programIconSizes()
{
    QMap<int, QString> sizes;
    for (const QString& file : programIconFiles()) {
        bool ok = false;
        const int n = QFileInfo(file).completeBaseName().toInt(&ok);
        if (ok && n > 0)
            sizes.insert(n, file);
    }
    return sizes;
}

// The icon's sizes, read from their files when asked for. The small ones are
// kept (35 KB for the six up to 64 px), since every window made asks for them;
// the two large ones, nine tenths of the pixels, are read at each ask and go
// once the window has handed them to the display.
class ProgramIconEngine : public QIconEngine {
public:
    explicit ProgramIconEngine(int largest) : largest_(largest)
    {
        const QMap<int, QString> all = programIconSizes();
        for (auto it = all.cbegin(); it != all.cend() && it.key() <= largest; ++it)
            files_.insert(it.key(), it.value());
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int n : files_.keys())
            sizes.append(QSize(n, n));
        return sizes;
    }
    // Square, and never past the largest drawing.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = files_.isEmpty() ? 0 : std::min({size.width(), size.height(), files_.lastKey()});
        return QSize(side, side);
    }
    // The drawing of that size, else the next larger one scaled down to it;
    // past the largest, the largest as it is.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (files_.isEmpty() || side <= 0)
            return QPixmap();
        auto it = files_.lowerBound(side);
        if (it == files_.cend())
            --it;
        QPixmap drawn = kept_.value(it.key());
        if (drawn.isNull()) {
            drawn = QPixmap::fromImage(readPng(it.value()));
            if (it.key() <= kKeptSide)
                kept_.insert(it.key(), drawn);
        }
        if (!drawn.isNull() && it.key() > side)
            drawn = drawn.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return drawn;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        painter->drawPixmap(rect, drawn);
    }
    bool isNull() override { return files_.isEmpty(); }
    QString key() const override { return QStringLiteral("morlek.program_icon"); }
    QIconEngine* clone() const override { return new ProgramIconEngine(largest_); }

private:
    static constexpr int kKeptSide = 64;
    int largest_;
    QMap<int, QString> files_;
    QMap<int, QPixmap> kept_;
};

// The pictures read once and kept for the next reader (smaller than
// kKeepBytes), while something else holds them too.
constexpr qsizetype kKeepBytes = 256 * 1024;
QHash<QString, QImage>& keptPictures()
{
    static QHash<QString, QImage> kept;
    return kept;
}

// The picture "<base>.png" (made at build time, with "<base>@2x.png" beside
// it for dense screens) at `size` points, its own size when invalid, in
// premultiplied ARGB at the screen's pixel ratio. Null when it is missing.
QImage load(const QString& base, QSize size, qreal ratio = 0, bool keep = true)
{
    QHash<QString, QImage>& cache = keptPictures();
    if (ratio <= 0)
        ratio = pixelRatio();
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(base).arg(size.width()).arg(size.height()).arg(ratio);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;

    // A ratio above 1 starts from the sharper picture at twice the size.
    int scale = 2;
    QImage image = ratio > 1.0 ? readPng(base + QStringLiteral("@2x.png")) : QImage();
    if (!image.isNull())
        (void)takeAhead(base + QStringLiteral(".png"));  // decoded for a plain screen: not needed
    if (image.isNull()) {
        scale = 1;
        image = readPng(base + QStringLiteral(".png"));
        if (image.isNull())
            return QImage();
    }
    // PNG holds straight colour; premultiplying it again gives back the
    // rendered pixels exactly. Convert before scaling, which works premultiplied.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QSize logical = size.isValid() ? size : image.size() / scale;
    const QSize pixels = logical * ratio;
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    // A picture the size of a window is its user's alone: kept here as well,
    // it would outlive the window that showed it.
    if (keep && image.sizeInBytes() < kKeepBytes)
        cache.insert(key, image);
    return image;
}

}  // namespace

namespace {
QImage resPicture(int32_t id, int32_t kind, bool keep)
{
    const QString folder = kind == vbResIcon ? QStringLiteral("icon") : QStringLiteral("bitmap");
    const QImage image = load(QStringLiteral(":/%1/%2").arg(folder).arg(id), QSize(), 0, keep);
    if (image.isNull())
        Err.Raise(vberr::ResourceNotFound,
                  QStringLiteral("Resource with identifier '%1' not found").arg(id));
    return image;
}
}  // namespace

QImage LoadResPicture(int32_t id, int32_t kind) { return resPicture(id, kind, true); }

QByteArray LoadResData(int32_t id, const QString& type)
{
    QFile file(QStringLiteral(":/%1/%2.%3").arg(type.toLower()).arg(id).arg(
        type.compare(QLatin1String("WAVE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("wav")
                                                                        : type.toLower()));
    if (!file.open(QIODevice::ReadOnly)) {
        Err.Raise(vberr::ResourceNotFound,
                  QStringLiteral("Resource with identifier '%1' not found").arg(id));
        return QByteArray();
    }
    return file.readAll();
}

namespace platform {
QImage ReadResPicture(int32_t id, int32_t kind) { return resPicture(id, kind, false); }

QImage LoadPicture(const QString& name, QSize size, qreal ratio)
{
    const QImage image = load(QStringLiteral(":/pictures/") + name, size, ratio);
    if (image.isNull())
        Err.Raise(vberr::InvalidPicture, QStringLiteral("Invalid picture: %1").arg(name));
    return image;
}

QImage ReadPngFile(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon ProgramIcon(int largest)
{
    return QIcon(new ProgramIconEngine(largest));
}

void ForgetUnusedPictures()
{
    // A surface made ahead and not taken: its window was made otherwise.
    DecodedAhead& a = decodedAhead();
    if (!a.work.pending())
        a.done.surface = a.done.surfacePicture = QImage();

    QHash<QString, QImage>& kept = keptPictures();
    for (auto it = kept.begin(); it != kept.end();) {
        if (it->isDetached())
            it = kept.erase(it);
        else
            ++it;
    }
}

int KeptPictureCount() { return int(keptPictures().size()); }

void DecodeAhead(const QList<int32_t>& bitmaps, const SurfaceAhead& surface)
{
    DecodedAhead& a = decodedAhead();
    if (a.work.pending() || !a.paths.isEmpty())
        return;
    QStringList paths = programIconFiles();
    for (int32_t id : bitmaps)
        paths.append(QStringLiteral(":/bitmap/%1.png").arg(id));
    a.paths = QSet<QString>(paths.cbegin(), paths.cend());
    // Laid from the picture a plain screen reads: a dense one reads another.
    const QString laid = surface.size.isEmpty() || pixelRatio() != 1.0
                             ? QString()
                             : QStringLiteral(":/bitmap/%1.png").arg(surface.bitmap);
    a.work = Ahead<Decoded>([paths, laid, surface] {
        Decoded decoded;
        for (const QString& path : paths) {
            QImage image = platform::ReadPngFile(path);
            // In the form every use takes it: premultiplied, as drawn and as a pixmap holds it.
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
            decoded.images.insert(path, std::move(image));
        }
        // Laid as a form's wipe lays it, the surface's pages touched here
        // rather than in the window's first paint.
        const QImage picture = decoded.images.value(laid);
        if (!picture.isNull()) {
            decoded.surface = QImage(surface.size, QImage::Format_RGB32);
            platform::LayPicture(decoded.surface, surface.back, picture);
            decoded.surfacePicture = picture;
            decoded.surfaceBack = surface.back.rgb();
        }
        return decoded;
    });
}

QImage TakeSurfaceAhead(const QImage& picture, QSize pixels, const QColor& back)
{
    DecodedAhead& a = decodedAhead();
    if (!a.work.pending() && a.done.surface.isNull())
        return QImage();
    Decoded& done = finishAhead();
    if (done.surface.isNull() || picture.cacheKey() != done.surfacePicture.cacheKey() ||
        pixels != done.surface.size() || back.rgb() != done.surfaceBack)
        return QImage();
    done.surfacePicture = QImage();
    return std::exchange(done.surface, QImage());
}
}  // namespace platform
