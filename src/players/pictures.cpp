#include "players/pictures.h"

#include <QApplication>
#include <QPainter>

#include "platform/forms.h"

namespace players {

namespace {
QImage paper(int32_t widthTwips, int32_t heightTwips)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize size(TwipsToPixelsX(widthTwips), TwipsToPixelsY(heightTwips));
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(253, 253, 232));
    g.setColorAt(1, QColor(246, 240, 206));
    p.fillRect(QRect(QPoint(0, 0), size), g);
    p.setPen(QColor(201, 183, 122));
    p.drawRect(QRectF(1.5, 1.5, size.width() - 3, size.height() - 3));
    return image;
}
}  // namespace

QImage CaptionPicture(int32_t widthTwips, int32_t heightTwips, const std::vector<Caption>& captions)
{
    QImage image = paper(widthTwips, heightTwips);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = QApplication::font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(28, 58, 138));
    for (const Caption& c : captions) {
        const QPointF at(TwipsToPixelsX(c.left), TwipsToPixelsY(c.top));
        p.drawText(QRectF(at, QSizeF(200, 20)), Qt::AlignLeft | Qt::AlignTop, c.text);
    }
    return image;
}

QImage HelpPicture(int sizePixels)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QImage image(QSize(sizePixels, sizePixels) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1.5, 1.5, sizePixels - 3, sizePixels - 3);
    QRadialGradient g(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width() / 1.4);
    g.setColorAt(0, QColor(255, 246, 170));
    g.setColorAt(1, QColor(232, 180, 40));
    p.setBrush(g);
    p.setPen(QPen(QColor(138, 90, 0), 1.2));
    p.drawEllipse(r);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(int(sizePixels * 0.68));
    p.setFont(f);
    p.setPen(QColor(28, 58, 138));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

}  // namespace players
