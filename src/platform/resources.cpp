#include "platform/resources.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPixmap>

#include "platform/vberror.h"

namespace {

qreal pixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Only Qt's own PNG reader: with format detection on, every image format
// plugin (the SVG one and the library behind it among them) is loaded to look
// at the file first.
QImage readPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The picture "<base>.png" (made at build time, with "<base>@2x.png" beside
// it for dense screens) at `size` points, its own size when invalid, in
// premultiplied ARGB at the screen's pixel ratio. Null when it is missing.
constexpr qsizetype kKeepBytes = 256 * 1024;

QImage load(const QString& base, QSize size, qreal ratio = 0, bool keep = true)
{
    static QHash<QString, QImage> cache;
    if (ratio <= 0)
        ratio = pixelRatio();
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(base).arg(size.width()).arg(size.height()).arg(ratio);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;

    // A ratio above 1 starts from the sharper picture at twice the size.
    int scale = 2;
    QImage image = ratio > 1.0 ? readPng(base + QStringLiteral("@2x.png")) : QImage();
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

QIcon ProgramIcon()
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/program_icon"));
    for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const QImage image = readPng(folder.filePath(name));
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
}  // namespace platform
