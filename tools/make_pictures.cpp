// Renders the game's SVG drawings to PNG at build time, so that the program
// decodes a finished picture instead of drawing each one at start.
//
//   make_pictures [--level N] <source folder> <output folder> <name.svg>...
//   make_pictures [--level N] --sizes N,N,... <drawing.svg> <output folder>
//
// For every name (a path under the source folder, e.g. "bitmap/100.svg") it
// writes <output folder>/<name>.png at the drawing's own size and
// <name>@2x.png at twice that size, for screens with two device pixels to a
// point. The second form renders one drawing square at each of the sizes given,
// as <output folder>/<size>.png: the program's icon, in every size a window
// manager or a taskbar asks for. The drawing is rendered exactly as the program once did at run time:
// premultiplied ARGB, antialiased, on a transparent fill. PNG keeps straight
// (not premultiplied) colour; converting back on load gives the same
// premultiplied pixels bit for bit, so the masks made from the transparency
// do not change. A picture with no transparent pixel is stored without alpha,
// which makes a smaller file that decodes faster.
//
// Runs without a display (offscreen); the drawings' lettering needs the font
// "DejaVu Sans" (Debian: fonts-dejavu-core), and a build without it stops
// here rather than shipping pictures in a stand-in font.
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

namespace {

// zlib's best level: inflating its longer matches is the fastest of the
// compressed levels (the table picture: 2.3 ms against 3.6 ms at level 1),
// and the start pays for the decoding while only the build pays the 3 s of
// compressing.
constexpr int kDefaultLevel = 9;

QImage render(QSvgRenderer& svg, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    p.end();
    return image;
}

bool opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

bool save(const QImage& image, const QString& path, int level)
{
    const QImage stored = image.convertToFormat(opaque(image) ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    QImageWriter writer(path, "png");
    // Qt's PNG writer takes the zlib level as a quality q: level (100 - q) * 9 / 91.
    writer.setQuality(100 - (91 * level + 8) / 9);
    if (writer.write(stored))
        return true;
    std::fprintf(stderr, "make_pictures: cannot write %s: %s\n", qPrintable(QDir::toNativeSeparators(path)),
                 qPrintable(writer.errorString()));
    return false;
}

bool openDrawing(QSvgRenderer& svg, const QString& path)
{
    if (svg.load(path) && svg.isValid() && !svg.defaultSize().isEmpty())
        return true;
    std::fprintf(stderr, "make_pictures: %s is not a drawing with a size\n", qPrintable(QDir::toNativeSeparators(path)));
    return false;
}

// Renders one drawing at each of the sizes given ("16,32,48"), as <size>.png.
int renderSizes(const QString& sizes, const QString& path, const QDir& output, int level)
{
    QSvgRenderer svg;
    if (!openDrawing(svg, path))
        return 1;
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "make_pictures: cannot make the folder %s\n",
                     qPrintable(QDir::toNativeSeparators(output.path())));
        return 1;
    }
    for (const QString& text : sizes.split(QLatin1Char(','))) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "make_pictures: \"%s\" is not a size from 1 to 1024\n", qPrintable(text));
            return 2;
        }
        if (!save(render(svg, QSize(size, size)), output.filePath(QStringLiteral("%1.png").arg(size)), level))
            return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    int level = kDefaultLevel;
    if (args.size() >= 2 && args[0] == QLatin1String("--level")) {
        bool ok = false;
        level = args[1].toInt(&ok);
        if (!ok || level < 0 || level > 9) {
            std::fprintf(stderr, "make_pictures: the level must be 0 to 9, not \"%s\"\n", qPrintable(args[1]));
            return 2;
        }
        args = args.mid(2);
    }
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
        std::fprintf(stderr, "make_pictures: the font \"DejaVu Sans\" is not installed "
                             "(Debian package fonts-dejavu-core; scripts/install-deps installs it)\n");
        return 1;
    }
    if (!args.isEmpty() && args[0] == QLatin1String("--sizes")) {
        if (args.size() != 4) {
            std::fprintf(stderr, "usage: make_pictures [--level N] --sizes N,N,... <drawing.svg> <output folder>\n");
            return 2;
        }
        return renderSizes(args[1], args[2], QDir(args[3]), level);
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_pictures [--level N] <source folder> <output folder> <name.svg>...\n");
        return 2;
    }

    const QDir source(args[0]);
    const QDir output(args[1]);
    for (const QString& name : args.mid(2)) {
        if (!name.endsWith(QLatin1String(".svg"))) {
            std::fprintf(stderr, "make_pictures: %s is not an .svg file\n", qPrintable(name));
            return 2;
        }
        const QString path = source.filePath(name);
        QSvgRenderer svg;
        if (!openDrawing(svg, path))
            return 1;
        QString base = name;
        base.chop(4);  // ".svg"
        const QString target = output.filePath(base);
        if (!QDir().mkpath(QFileInfo(target).path())) {
            std::fprintf(stderr, "make_pictures: cannot make the folder of %s\n",
                         qPrintable(QDir::toNativeSeparators(target)));
            return 1;
        }
        if (!save(render(svg, svg.defaultSize()), target + QStringLiteral(".png"), level) ||
            !save(render(svg, svg.defaultSize() * 2), target + QStringLiteral("@2x.png"), level))
            return 1;
    }
    return 0;
}
