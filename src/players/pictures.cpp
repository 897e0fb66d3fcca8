/*
 * Paints the dialogs' backgrounds: a cream gradient sheet with a thin border, with bold blue
 * captions drawn at twip positions. It also loads the help icon at a requested square size.
 */
#include "players/pictures.h"

#include <QApplication>
#include <QPainter>

#include "platform/forms.h"
#include "platform/resources.h"

namespace players {

namespace {
QImage paper(int32_t widthTwips, int32_t heightTwips)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize size(TwipsToPixelsX(widthTwips), TwipsToPixelsY(heightTwips));
    // The image is made ratio times larger and tagged with that ratio, so at ratio 2 a 300 by 200
    // sheet holds 600 by 400 pixels and stays sharp; without an application the ratio is 1.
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
    // A size of 32 asks for a 32 by 32 picture.
    return platform::LoadPicture(QStringLiteral("help"), QSize(sizePixels, sizePixels));
}

}  // namespace players
