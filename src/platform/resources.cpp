#include "platform/resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include "platform/vberror.h"

namespace {

qreal pixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage render(const QString& path, QSize size)
{
    static QHash<QString, QImage> cache;
    const qreal ratio = pixelRatio();
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(path).arg(size.width()).arg(size.height()).arg(ratio);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;

    QImage image;
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer svg(path);
        if (!svg.isValid())
            return QImage();
        const QSize logical = size.isValid() ? size : svg.defaultSize();
        image = QImage(logical * ratio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(logical * ratio)));
        p.end();
        image.setDevicePixelRatio(ratio);
    } else {
        image.load(path);
        if (image.isNull())
            return QImage();
        if (size.isValid() && image.size() != size)
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    cache.insert(key, image);
    return image;
}

QString findResource(const QString& folder, const QString& name)
{
    for (const char* ext : {".svg", ".png", ".bmp", ".ico"}) {
        const QString path = QStringLiteral(":/%1/%2%3").arg(folder, name, QLatin1String(ext));
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

}  // namespace

QImage LoadResPicture(int32_t id, int32_t kind)
{
    const QString folder = kind == vbResIcon ? QStringLiteral("icon") : QStringLiteral("bitmap");
    const QString path = findResource(folder, QString::number(id));
    QImage image = path.isEmpty() ? QImage() : render(path, QSize());
    if (image.isNull())
        Err.Raise(vberr::ResourceNotFound,
                  QStringLiteral("Resource with identifier '%1' not found").arg(id));
    return image;
}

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
QImage LoadPicture(const QString& name, QSize size)
{
    const QString path = findResource(QStringLiteral("pictures"), name);
    QImage image = path.isEmpty() ? QImage() : render(path, size);
    if (image.isNull())
        Err.Raise(vberr::InvalidPicture, QStringLiteral("Invalid picture: %1").arg(name));
    return image;
}
}  // namespace platform
