// The pictures the build renders to PNG against the drawings rendered here and
// now: the program must get the very pixels (and so the very sprite masks) it
// would get by drawing each SVG itself.
#include "platform/resources.h"
#include "platform/gdi.h"
#include "platform/testing.h"
#include "platform/vberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const QString kSources = QStringLiteral(MORLEK_PICTURE_SOURCE_DIR);

// The drawing rendered as the program draws it: premultiplied ARGB,
// antialiased, on a transparent fill, at `scale` times its own size.
QImage renderSvg(const QString& path, int scale, QSize square = QSize())
{
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return QImage();
    const QSize size = square.isValid() ? square : svg.defaultSize() * scale;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    p.end();
    return image;
}

// The first pixel where two images of one format differ, as text; empty when
// they are the same, size and raw pixels.
std::string firstDifference(const QImage& got, const QImage& want)
{
    if (got.format() != want.format())
        return "format " + std::to_string(got.format()) + " instead of " + std::to_string(want.format());
    if (got.size() != want.size())
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + " instead of " +
               std::to_string(want.width()) + "x" + std::to_string(want.height());
    for (int y = 0; y < got.height(); ++y) {
        const auto* g = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        for (int x = 0; x < got.width(); ++x)
            if (g[x] != w[x]) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is %08x instead of %08x", x, y, g[x], w[x]);
                return text;
            }
    }
    return {};
}

// Every drawing the program ships, as "<folder>/<name>" without ".svg".
std::vector<std::string> allDrawings()
{
    std::vector<std::string> names;
    for (const char* folder : {"bitmap", "icon", "pictures"}) {
        const QDir dir(kSources + QLatin1Char('/') + QLatin1String(folder));
        for (const QString& file : dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
            names.push_back(std::string(folder) + "/" + file.chopped(4).toStdString());
    }
    return names;
}

// Loads the picture of a drawing the way the game asks for it.
QImage loadAsGame(const QString& drawing)
{
    const QString folder = drawing.section(QLatin1Char('/'), 0, 0);
    const QString name = drawing.section(QLatin1Char('/'), 1);
    if (folder == QLatin1String("pictures"))
        return platform::LoadPicture(name);
    return LoadResPicture(name.toInt(), folder == QLatin1String("icon") ? vbResIcon : vbResBitmap);
}

class Drawing : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { Err.Clear(); }
    QString drawing() const { return QString::fromStdString(GetParam()); }
    QString svgPath() const { return kSources + QLatin1Char('/') + drawing() + QStringLiteral(".svg"); }
};

TEST_P(Drawing, LoadsWithTheSamePixelsAsTheSvgRenderedNow)
{
    const QImage want = renderSvg(svgPath(), 1);
    ASSERT_FALSE(want.isNull());
    const QImage got = loadAsGame(drawing());
    EXPECT_EQ(Err.Number, 0) << Err.Description.toStdString();
    ASSERT_FALSE(got.isNull());
    EXPECT_EQ(got.devicePixelRatio(), 1.0);
    EXPECT_EQ(firstDifference(got, want), "");
}

TEST_P(Drawing, TwiceSizeFileHoldsTheSvgRenderedAtTwice)
{
    QImage got(QStringLiteral(":/") + drawing() + QStringLiteral("@2x.png"), "PNG");
    ASSERT_FALSE(got.isNull());
    got.convertTo(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(firstDifference(got, renderSvg(svgPath(), 2)), "");
}

INSTANTIATE_TEST_SUITE_P(AllPictures, Drawing, ::testing::ValuesIn(allDrawings()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(Pictures, TheTableIsFound)
{
    // A guard against an empty table above, which would pass without a check.
    EXPECT_GE(allDrawings().size(), 38u);
}

TEST(Pictures, AnotherSizeIsScaledFromTheOwnPicture)
{
    Err.Clear();
    const QImage own = platform::LoadPicture(QStringLiteral("helppot"));
    const QImage half = platform::LoadPicture(QStringLiteral("helppot"), QSize(54, 46));
    EXPECT_EQ(Err.Number, 0);
    EXPECT_EQ(half.size(), QSize(54, 46));
    EXPECT_EQ(half.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(half.pixel(27, 23), own.scaled(54, 46, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(27, 23));
    // The own size again is the cached full picture, not the scaled one.
    EXPECT_EQ(platform::LoadPicture(QStringLiteral("helppot")), own);
}

// The windows' icon is the launcher's drawing, drawn afresh at every size a
// window manager may ask for (none scaled from another).
TEST(Pictures, TheProgramIconIsTheLaunchersDrawingAtEverySize)
{
    const QIcon icon = platform::ProgramIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int n : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(sizes.contains(QSize(n, n)));
        const QImage got = icon.pixmap(QSize(n, n), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(firstDifference(got, renderSvg(kSources + QStringLiteral("/icon/102.svg"), 1, QSize(n, n))), "");
    }
    // A size between two drawings is the larger one scaled down; a smaller
    // icon offers the sizes up to its largest.
    EXPECT_EQ(icon.pixmap(QSize(40, 40), 1.0).size(), QSize(40, 40));
    EXPECT_EQ(icon.pixmap(QSize(512, 512), 1.0).size(), QSize(256, 256));
    EXPECT_EQ(icon.actualSize(QSize(512, 400)), QSize(256, 256));
    EXPECT_EQ(platform::ProgramIcon(64).availableSizes(), sizes.mid(0, 6));
}

// Pictures decoded ahead, while the application starts, are handed over with
// the very pixels and form a read at that moment gives, and the first surface
// laid ahead is the one a wipe lays; later reads decode afresh, the same
// again. So too when no thread has begun the work: the first read does it.
TEST(Pictures, PicturesDecodedAheadAreThoseAReadGives)
{
    const QImage table = platform::ReadResPicture(100, vbResBitmap);
    const QIcon icon = platform::ProgramIcon();
    const QColor rim(0x5a, 0x37, 0x16);
    const QSize size = table.size() + QSize(1, 0);
    QImage laid(size, QImage::Format_RGB32);
    platform::LayPicture(laid, rim, table);
    struct Hold {
        explicit Hold(bool held) { platform::holdWorkAhead(held); }
        ~Hold() { platform::holdWorkAhead(false); }
    };
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "no thread began it" : "its thread free to begin it");
        const Hold hold(held);
        // Pictures an earlier start left waiting would hold the next one back.
        (void)platform::ReadResPicture(100, vbResBitmap);
        const QIcon waiting = platform::ProgramIcon();
        for (const QSize& s : waiting.availableSizes())
            (void)waiting.pixmap(s, 1.0);
        platform::DecodeAhead({100}, {100, size, rim});
        for (int read = 0; read < 2; ++read) {
            SCOPED_TRACE(read);
            const QImage picture = platform::ReadResPicture(100, vbResBitmap);
            EXPECT_EQ(picture, table);
            EXPECT_EQ(platform::TakeSurfaceAhead(picture, size, rim), read == 0 ? laid : QImage());
            const QIcon again = platform::ProgramIcon();
            ASSERT_EQ(again.availableSizes(), icon.availableSizes());
            for (const QSize& s : icon.availableSizes())
                EXPECT_EQ(again.pixmap(s, 1.0).toImage(), icon.pixmap(s, 1.0).toImage()) << s.width();
        }
    }
}

// A picture read is kept for the next reader while something holds it, and
// let go once nothing does.
TEST(Pictures, AKeptPictureGoesOnceNothingElseHoldsIt)
{
    platform::ForgetUnusedPictures();
    const int before = platform::KeptPictureCount();
    {
        const QImage held = platform::LoadPicture(QStringLiteral("midierr"));
        ASSERT_FALSE(held.isNull());
        EXPECT_EQ(platform::KeptPictureCount(), before + 1);
        platform::ForgetUnusedPictures();
        EXPECT_EQ(platform::KeptPictureCount(), before + 1);
        EXPECT_EQ(platform::LoadPicture(QStringLiteral("midierr")).constBits(), held.constBits());
    }
    platform::ForgetUnusedPictures();
    EXPECT_EQ(platform::KeptPictureCount(), before);
}

TEST(Pictures, MissingOnesSetTheirErrors)
{
    Err.Clear();
    EXPECT_TRUE(LoadResPicture(99, vbResBitmap).isNull());
    EXPECT_EQ(Err.Number, vberr::ResourceNotFound);
    Err.Clear();
    EXPECT_TRUE(LoadResPicture(104, vbResIcon).isNull());
    EXPECT_EQ(Err.Number, vberr::ResourceNotFound);
    Err.Clear();
    EXPECT_TRUE(platform::LoadPicture(QStringLiteral("nosuchpicture")).isNull());
    EXPECT_EQ(Err.Number, vberr::InvalidPicture);
    Err.Clear();
}

// The screen's pixel ratio is fixed for a run, so these checks run in a copy of
// this program started with a scale factor; the test only passes there.
const char* const kRatioVariable = "MORLEK_PICTURE_RATIO_CHECK";

TEST(PicturesAtScreenRatio, CheckedInARunAtThatRatio)
{
    for (const char* factor : {"2", "1.5"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(factor));
        env.insert(QLatin1String(kRatioVariable), QLatin1String(factor));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=PicturesAtScreenRatio.InThisRun")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray out = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << "at ratio " << factor << ":\n" << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
}

TEST(PicturesAtScreenRatio, InThisRun)
{
    const QByteArray factor = qgetenv(kRatioVariable);
    if (factor.isEmpty())
        GTEST_SKIP() << "runs only in the copy started by CheckedInARunAtThatRatio";
    const qreal ratio = factor.toDouble();
    ASSERT_EQ(qGuiApp->devicePixelRatio(), ratio);
    Err.Clear();

    const QImage table = LoadResPicture(100, vbResBitmap);
    EXPECT_EQ(Err.Number, 0);
    EXPECT_EQ(table.devicePixelRatio(), ratio);
    EXPECT_EQ(table.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(table.size(), QSize(641, 446) * ratio);
    EXPECT_EQ(table.deviceIndependentSize(), QSizeF(table.size()) / ratio);

    const QImage twice = renderSvg(kSources + QStringLiteral("/bitmap/100.svg"), 2);
    if (ratio == 2.0) {
        // The sharp picture itself, not the small one blown up.
        EXPECT_EQ(firstDifference(table, twice), "");
    } else {
        QImage scaled = twice.scaled(table.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_EQ(firstDifference(table, scaled), "");
    }

    const QImage pot = platform::LoadPicture(QStringLiteral("helppot"), QSize(54, 46));
    EXPECT_EQ(pot.size(), QSize(54, 46) * ratio);
    EXPECT_EQ(pot.devicePixelRatio(), ratio);
}

}  // namespace
