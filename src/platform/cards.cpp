#include "platform/cards.h"
#include "platform/testing.h"

#include "platform/vberror.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kInvalidCall = 5;  // "Invalid procedure call or argument"
constexpr int kCards = 52;
constexpr qreal kW = platform::CardWidth;
constexpr qreal kH = platform::CardHeight;
constexpr qreal kMidX = kW / 2;
constexpr qreal kMidY = kH / 2;

// ---------------------------------------------------------------------------
// Colours

const QColor kRed(204, 20, 36);
const QColor kBlack(20, 20, 24);
const QColor kBorder(48, 48, 52);
const QColor kFace(255, 255, 255);
const QColor kInk(28, 28, 32);
const QColor kGold(236, 182, 40);
const QColor kGoldDark(176, 128, 20);
const QColor kBlue(36, 78, 170);
const QColor kCrimson(196, 32, 44);
const QColor kSkin(250, 214, 178);
const QColor kCourtGround(255, 249, 226);

bool isRed(int suit) { return suit == 1 || suit == 2; }
QColor suitColour(int suit) { return isRed(suit) ? kRed : kBlack; }

// ---------------------------------------------------------------------------
// Suit pips, each in a box one unit high centred on the origin.

QPainterPath heartPath()
{
    QPainterPath p;
    p.moveTo(0, 0.5);
    p.cubicTo(-0.14, 0.30, -0.52, 0.06, -0.52, -0.20);
    p.cubicTo(-0.52, -0.40, -0.38, -0.52, -0.24, -0.52);
    p.cubicTo(-0.11, -0.52, -0.03, -0.44, 0, -0.32);
    p.cubicTo(0.03, -0.44, 0.11, -0.52, 0.24, -0.52);
    p.cubicTo(0.38, -0.52, 0.52, -0.40, 0.52, -0.20);
    p.cubicTo(0.52, 0.06, 0.14, 0.30, 0, 0.5);
    p.closeSubpath();
    return p;
}

QPainterPath diamondPath()
{
    QPainterPath p;
    p.moveTo(0, -0.5);
    p.quadTo(0.17, -0.22, 0.40, 0);
    p.quadTo(0.17, 0.22, 0, 0.5);
    p.quadTo(-0.17, 0.22, -0.40, 0);
    p.quadTo(-0.17, -0.22, 0, -0.5);
    p.closeSubpath();
    return p;
}

// The flared foot shared by spades and clubs.
QPainterPath stemPath()
{
    QPainterPath p;
    p.moveTo(-0.045, 0.08);
    p.lineTo(0.045, 0.08);
    p.cubicTo(0.05, 0.30, 0.12, 0.44, 0.22, 0.5);
    p.lineTo(-0.22, 0.5);
    p.cubicTo(-0.12, 0.44, -0.05, 0.30, -0.045, 0.08);
    p.closeSubpath();
    return p;
}

QPainterPath spadePath()
{
    QPainterPath body;
    body.moveTo(0, -0.5);
    body.cubicTo(0.14, -0.28, 0.50, -0.10, 0.50, 0.13);
    body.cubicTo(0.50, 0.30, 0.37, 0.39, 0.25, 0.39);
    body.cubicTo(0.13, 0.39, 0.05, 0.32, 0, 0.22);
    body.cubicTo(-0.05, 0.32, -0.13, 0.39, -0.25, 0.39);
    body.cubicTo(-0.37, 0.39, -0.50, 0.30, -0.50, 0.13);
    body.cubicTo(-0.50, -0.10, -0.14, -0.28, 0, -0.5);
    body.closeSubpath();
    return body.united(stemPath());
}

QPainterPath clubPath()
{
    QPainterPath p;
    const qreal r = 0.235;
    p.addEllipse(QPointF(0, -0.265), r, r);
    QPainterPath left;
    left.addEllipse(QPointF(-0.265, 0.085), r, r);
    QPainterPath right;
    right.addEllipse(QPointF(0.265, 0.085), r, r);
    QPainterPath middle;
    middle.addEllipse(QPointF(0, -0.02), 0.14, 0.14);
    return p.united(left).united(right).united(middle).united(stemPath());
}

struct Pips {
    std::array<QPainterPath, 4> path;
    Pips() : path{clubPath(), diamondPath(), heartPath(), spadePath()} {}
};

const Pips& pips()
{
    static const Pips all;
    return all;
}

// A pip of the given height centred at c; pips on the lower half of a card are
// upside down, as on printed cards.
void drawPip(QPainter& p, int suit, QPointF c, qreal height, bool upsideDown, const QColor& colour)
{
    QTransform t;
    t.translate(c.x(), c.y());
    if (upsideDown)
        t.rotate(180);
    t.scale(height, height);
    p.fillPath(t.map(pips().path[suit]), colour);
}

void drawPip(QPainter& p, int suit, QPointF c, qreal height, bool upsideDown = false)
{
    drawPip(p, suit, c, height, upsideDown, suitColour(suit));
}

// ---------------------------------------------------------------------------
// Corner index: the rank and a small pip, top-left and turned at bottom-right.

QPainterPath rankGlyphs(int rank)
{
    static const char* const names[13] = {"A", "2", "3", "4", "5", "6", "7",
                                          "8", "9", "10", "J", "Q", "K"};
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(100);
    QPainterPath text;
    text.addText(0, 0, font, QString::fromLatin1(names[rank]));
    return text;
}

// The rank fitted into a box: the letters keep their height and shape, only a
// wide "10" is narrowed to the column.
void drawRank(QPainter& p, int rank, const QRectF& box, const QColor& colour)
{
    const QPainterPath glyphs = rankGlyphs(rank);
    const QRectF b = glyphs.boundingRect();
    if (b.isEmpty())
        return;
    const qreal sy = box.height() / b.height();
    const qreal sx = std::min(sy, box.width() / b.width());
    QTransform t;
    t.translate(box.center().x(), box.top());
    t.scale(sx, sy);
    t.translate(-b.center().x(), -b.top());
    p.fillPath(t.map(glyphs), colour);
}

void drawIndex(QPainter& p, int rank, int suit)
{
    const QColor colour = suitColour(suit);
    for (int turn = 0; turn < 2; ++turn) {
        p.save();
        if (turn == 1) {
            p.translate(kW, kH);
            p.rotate(180);
        }
        drawRank(p, rank, QRectF(2.5, 4, 10.5, 10), colour);
        drawPip(p, suit, QPointF(7.75, 21.5), 8.5);
        p.restore();
    }
}

// ---------------------------------------------------------------------------
// Number cards: pips where a card player expects them.

constexpr qreal kLeft = 21.5;
constexpr qreal kRight = kW - kLeft;
constexpr qreal kTop = 19;
constexpr qreal kBottom = kH - kTop;
constexpr qreal kRow1 = kTop + (kBottom - kTop) / 3;
constexpr qreal kRow2 = kBottom - (kBottom - kTop) / 3;

std::vector<QPointF> pipLayout(int rank)
{
    const qreal c = kMidX;
    const qreal m = kMidY;
    switch (rank + 1) {
    case 2: return {{c, kTop}, {c, kBottom}};
    case 3: return {{c, kTop}, {c, m}, {c, kBottom}};
    case 4: return {{kLeft, kTop}, {kRight, kTop}, {kLeft, kBottom}, {kRight, kBottom}};
    case 5: return {{kLeft, kTop}, {kRight, kTop}, {c, m}, {kLeft, kBottom}, {kRight, kBottom}};
    case 6:
        return {{kLeft, kTop}, {kRight, kTop}, {kLeft, m}, {kRight, m}, {kLeft, kBottom}, {kRight, kBottom}};
    case 7:
        return {{kLeft, kTop}, {kRight, kTop}, {c, (kTop + m) / 2}, {kLeft, m},
                {kRight, m},   {kLeft, kBottom}, {kRight, kBottom}};
    case 8:
        return {{kLeft, kTop}, {kRight, kTop}, {c, (kTop + m) / 2}, {kLeft, m},
                {kRight, m},   {c, (m + kBottom) / 2}, {kLeft, kBottom}, {kRight, kBottom}};
    case 9:
        return {{kLeft, kTop},  {kRight, kTop},  {kLeft, kRow1},   {kRight, kRow1}, {c, m},
                {kLeft, kRow2}, {kRight, kRow2}, {kLeft, kBottom}, {kRight, kBottom}};
    case 10:
        return {{kLeft, kTop},  {kRight, kTop},  {c, (kTop + kRow1) / 2}, {kLeft, kRow1},
                {kRight, kRow1}, {kLeft, kRow2}, {kRight, kRow2},         {c, (kRow2 + kBottom) / 2},
                {kLeft, kBottom}, {kRight, kBottom}};
    default: return {};
    }
}

void drawNumberCard(QPainter& p, int rank, int suit)
{
    const qreal size = suit == 1 ? 13.5 : 12.5;
    for (const QPointF& c : pipLayout(rank))
        drawPip(p, suit, c, size, c.y() > kMidY + 0.5);
}

void drawAce(QPainter& p, int suit)
{
    if (suit == 3) {
        // The ace of spades carries the pack's showpiece: a large pip with a
        // white inlay and a ring around it.
        p.save();
        p.setPen(QPen(kBlack, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(kMidX, kMidY), 21, 21);
        p.setPen(QPen(kBlack, 0.4));
        p.drawEllipse(QPointF(kMidX, kMidY), 19.5, 19.5);
        p.restore();
        drawPip(p, 3, QPointF(kMidX, kMidY), 30);
        drawPip(p, 3, QPointF(kMidX, kMidY - 2.5), 15, false, kFace);
        drawPip(p, 3, QPointF(kMidX, kMidY - 2.2), 11, false, kBlack);
        return;
    }
    drawPip(p, suit, QPointF(kMidX, kMidY), suit == 1 ? 28 : 24);
}

// ---------------------------------------------------------------------------
// Court cards: a framed half-length figure, mirrored about the middle as on
// printed cards, holding the mark of its rank: the king a sword, the queen a
// flower, the jack a halberd.

const QRectF kFrame(15.5, 8.5, kW - 31, kH - 17);
constexpr qreal kHeadY = 22;    // centre of the head
constexpr qreal kItemX = kMidX + 13.5;  // the upright thing each figure holds

struct Robe {
    QColor main;
    QColor panel;
};

Robe robeFor(int suit)
{
    switch (suit) {
    case 0: return {kBlue, kCrimson};
    case 1: return {kCrimson, kGold};
    case 2: return {kCrimson, kBlue};
    default: return {QColor(36, 36, 44), kBlue};
    }
}

// A second accent that stands out against the panel colour.
QColor accentFor(const Robe& robe) { return robe.panel == kGold ? kBlue : robe.panel; }

void outlined(QPainter& p, const QPainterPath& path, const QColor& fill, qreal pen = 0.55)
{
    p.fillPath(path, fill);
    p.strokePath(path, QPen(kInk, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QPainterPath ellipse(QPointF c, qreal rx, qreal ry)
{
    QPainterPath e;
    e.addEllipse(c, rx, ry);
    return e;
}

QPainterPath roundedBox(const QRectF& r, qreal radius)
{
    QPainterPath b;
    b.addRoundedRect(r, radius, radius);
    return b;
}

constexpr qreal kRobeBottom = kMidY + 1;

// Shoulders and robe down to the middle line, with a gold-trimmed panel down
// the front and a belt where the two halves meet.
void drawRobeBody(QPainter& p, const Robe& robe)
{
    const qreal c = kMidX;
    QPainterPath body;
    body.moveTo(c - 8, 29.5);
    body.cubicTo(c - 15, 30, c - 18.5, 33, c - 19, 38);
    body.lineTo(c - 19.5, kRobeBottom);
    body.lineTo(c + 19.5, kRobeBottom);
    body.lineTo(c + 19, 38);
    body.cubicTo(c + 18.5, 33, c + 15, 30, c + 8, 29.5);
    body.closeSubpath();
    outlined(p, body, robe.main);

    // A panel down the front, trimmed in gold, with buttons.
    QPainterPath panel;
    panel.moveTo(c - 4.5, 30);
    panel.lineTo(c + 4.5, 30);
    panel.lineTo(c + 7.5, kRobeBottom);
    panel.lineTo(c - 7.5, kRobeBottom);
    panel.closeSubpath();
    outlined(p, panel, robe.panel);
    p.setPen(QPen(kGold, 0.9));
    p.drawLine(QPointF(c - 5.1, 31.5), QPointF(c - 7.8, kMidY));
    p.drawLine(QPointF(c + 5.1, 31.5), QPointF(c + 7.8, kMidY));
    for (int i = 0; i < 2; ++i)
        outlined(p, ellipse(QPointF(c, 34 + i * 3.4), 0.85, 0.85), kGold, 0.3);

    // Gold belt where the two halves meet.
    outlined(p, roundedBox(QRectF(c - 19.5, 45.3, 39, 2.9), 0.4), kGold, 0.45);
    for (qreal x = -16; x <= 16.1; x += 4)
        p.fillPath(ellipse(QPointF(c + x, 46.75), 0.55, 0.55), accentFor(robe));
}

// An arm folded across the waist, and the other raised to the held item.
void drawRobeArms(QPainter& p, const Robe& robe)
{
    const qreal c = kMidX;
    QPainterPath arm;
    arm.moveTo(c - 18.6, 35.5);
    arm.cubicTo(c - 17, 39.5, c - 12, 42.5, c - 3, 41.2);
    arm.lineTo(c - 3.2, 44.5);
    arm.cubicTo(c - 12, 45.5, c - 18, 43.5, c - 19.2, 41);
    arm.closeSubpath();
    outlined(p, arm, robe.panel == kGold ? kGold : robe.panel);
    outlined(p, roundedBox(QRectF(c - 5.5, 40.7, 2.2, 4.2), 0.5), kGold, 0.4);
    outlined(p, ellipse(QPointF(c - 1.4, 42.8), 2.0, 1.7), kSkin, 0.45);

    // The other arm: a sleeve fold down to a gold cuff under the hand that
    // holds the upright item.
    QPainterPath fold;
    fold.moveTo(c + 11.5, 31);
    fold.cubicTo(c + 14.5, 33, c + 15.5, 36, kItemX + 1.5, 38.5);
    p.strokePath(fold, QPen(kInk, 0.5, Qt::SolidLine, Qt::RoundCap));
    outlined(p, roundedBox(QRectF(kItemX - 2.6, 37.2, 5.2, 2.0), 0.6), kGold, 0.4);
}

// Ermine collar for the king and the queen.
void drawErmineCollar(QPainter& p)
{
    const qreal c = kMidX;
    QPainterPath band;
    band.moveTo(c - 11.5, 29.8);
    band.cubicTo(c - 5, 37, c + 5, 37, c + 11.5, 29.8);
    band.lineTo(c + 8.5, 29.2);
    band.cubicTo(c + 4, 32.8, c - 4, 32.8, c - 8.5, 29.2);
    band.closeSubpath();
    outlined(p, band, Qt::white, 0.45);
    for (qreal x : {-8.0, -4.0, 0.0, 4.0, 8.0}) {
        const qreal y = 31.6 + (1 - (x * x) / 110.0) * 2.0;
        p.fillPath(ellipse(QPointF(c + x, y), 0.5, 0.75), kInk);
    }
}

// The jack's plain collar.
void drawPlainCollar(QPainter& p)
{
    const qreal c = kMidX;
    QPainterPath collar;
    collar.moveTo(c - 7, 29.3);
    collar.quadTo(c, 34.5, c + 7, 29.3);
    collar.quadTo(c, 31.8, c - 7, 29.3);
    collar.closeSubpath();
    outlined(p, collar, Qt::white, 0.45);
}

// The robed half-length figure below the head: body, arms and collar.
void drawRobe(QPainter& p, const Robe& robe, bool ermine)
{
    drawRobeBody(p, robe);
    drawRobeArms(p, robe);
    if (ermine)
        drawErmineCollar(p);
    else
        drawPlainCollar(p);
}

void drawHand(QPainter& p, QPointF at) { outlined(p, ellipse(at, 1.9, 1.9), kSkin, 0.45); }

void drawFace(QPainter& p, bool lips)
{
    const QPointF centre(kMidX, kHeadY);
    outlined(p, ellipse(centre, 5.6, 6.6), kSkin);
    p.fillPath(ellipse(centre + QPointF(-2.1, -0.4), 0.7, 0.8), kInk);
    p.fillPath(ellipse(centre + QPointF(2.1, -0.4), 0.7, 0.8), kInk);
    p.setPen(QPen(QColor(60, 40, 30), 0.45));
    p.drawLine(centre + QPointF(-3.0, -2.0), centre + QPointF(-1.2, -2.1));
    p.drawLine(centre + QPointF(3.0, -2.0), centre + QPointF(1.2, -2.1));
    p.setPen(QPen(QColor(170, 100, 70), 0.45));
    p.drawLine(centre + QPointF(0, 0), centre + QPointF(-0.5, 1.9));
    if (lips)
        p.fillPath(ellipse(centre + QPointF(0, 3.5), 1.4, 0.65), kCrimson);
    else {
        p.setPen(QPen(QColor(150, 60, 50), 0.5));
        p.drawLine(centre + QPointF(-1.1, 3.6), centre + QPointF(1.1, 3.6));
    }
}

void drawKing(QPainter& p, const Robe& robe)
{
    const qreal c = kMidX;
    // The sword, upright behind the shoulder.
    QPainterPath blade;
    blade.moveTo(kItemX, 10);
    blade.lineTo(kItemX + 1.3, 12);
    blade.lineTo(kItemX + 1.3, 33);
    blade.lineTo(kItemX - 1.3, 33);
    blade.lineTo(kItemX - 1.3, 12);
    blade.closeSubpath();
    outlined(p, blade, QColor(218, 226, 236), 0.45);
    p.setPen(QPen(QColor(150, 160, 175), 0.4));
    p.drawLine(QPointF(kItemX, 12.5), QPointF(kItemX, 32.5));
    drawRobe(p, robe, true);
    outlined(p, roundedBox(QRectF(kItemX - 3.8, 32.2, 7.6, 1.9), 0.8), kGold, 0.4);
    drawHand(p, QPointF(kItemX, 36));

    // Beard first, the face over it.
    const QColor beardColour(126, 76, 36);
    QPainterPath beard;
    beard.moveTo(c - 5.6, 21.5);
    beard.cubicTo(c - 6.2, 29.5, c - 3, 33.5, c, 34.5);
    beard.cubicTo(c + 3, 33.5, c + 6.2, 29.5, c + 5.6, 21.5);
    beard.closeSubpath();
    outlined(p, beard, beardColour);
    drawFace(p, false);
    QPainterPath chin;
    chin.moveTo(c - 5.0, 24.5);
    chin.cubicTo(c - 4, 31.5, c + 4, 31.5, c + 5.0, 24.5);
    chin.cubicTo(c + 3, 29.2, c - 3, 29.2, c - 5.0, 24.5);
    outlined(p, chin, beardColour, 0.35);
    QPainterPath moustache;
    moustache.moveTo(c - 3.8, 26.6);
    moustache.cubicTo(c - 1.5, 24.6, c + 1.5, 24.6, c + 3.8, 26.6);
    moustache.cubicTo(c + 1.5, 25.9, c - 1.5, 25.9, c - 3.8, 26.6);
    outlined(p, moustache, beardColour, 0.35);

    // Crown: a gold band with three points, each tipped with a jewel.
    QPainterPath crown;
    crown.moveTo(c - 6.3, 18);
    crown.lineTo(c - 7, 11);
    crown.lineTo(c - 3.4, 14.2);
    crown.lineTo(c, 9);
    crown.lineTo(c + 3.4, 14.2);
    crown.lineTo(c + 7, 11);
    crown.lineTo(c + 6.3, 18);
    crown.closeSubpath();
    outlined(p, crown, kGold);
    p.setPen(QPen(kGoldDark, 0.6));
    p.drawLine(QPointF(c - 6.4, 16.2), QPointF(c + 6.4, 16.2));
    outlined(p, ellipse(QPointF(c - 7, 10.8), 1.0, 1.0), accentFor(robe), 0.35);
    outlined(p, ellipse(QPointF(c, 9.2), 1.1, 1.1), kCrimson, 0.35);
    outlined(p, ellipse(QPointF(c + 7, 10.8), 1.0, 1.0), accentFor(robe), 0.35);
    outlined(p, ellipse(QPointF(c, 14.6), 0.9, 1.1), kBlue, 0.3);
}

void drawQueen(QPainter& p, const Robe& robe)
{
    const qreal c = kMidX;
    const QColor hair(206, 140, 44);
    // Hair falling to the shoulders, behind the face.
    QPainterPath back;
    back.moveTo(c - 6.8, 18);
    back.cubicTo(c - 9.5, 23, c - 9.8, 29, c - 8.5, 32);
    back.lineTo(c + 8.5, 32);
    back.cubicTo(c + 9.8, 29, c + 9.5, 23, c + 6.8, 18);
    back.closeSubpath();
    outlined(p, back, hair);

    // A flower on a long stem.
    p.setPen(QPen(QColor(40, 120, 50), 0.9));
    p.drawLine(QPointF(kItemX, 36), QPointF(kItemX, 16));
    QPainterPath leaf;
    leaf.moveTo(kItemX, 24);
    leaf.quadTo(kItemX + 3.5, 21, kItemX + 4, 23.5);
    leaf.quadTo(kItemX + 2, 25.5, kItemX, 24);
    outlined(p, leaf, QColor(60, 150, 70), 0.3);
    for (int i = 0; i < 5; ++i) {
        const qreal a = i * 2 * M_PI / 5 - M_PI / 2;
        outlined(p, ellipse(QPointF(kItemX + 2.2 * std::cos(a), 13.5 + 2.2 * std::sin(a)), 1.7, 1.7),
                 kCrimson, 0.35);
    }
    outlined(p, ellipse(QPointF(kItemX, 13.5), 1.2, 1.2), kGold, 0.3);
    drawRobe(p, robe, true);
    drawHand(p, QPointF(kItemX, 36));
    drawFace(p, true);
    QPainterPath fringe;
    fringe.moveTo(c - 5.9, 21);
    fringe.cubicTo(c - 5.5, 15, c + 5.5, 15, c + 5.9, 21);
    fringe.cubicTo(c + 3.5, 17.8, c - 3.5, 17.8, c - 5.9, 21);
    outlined(p, fringe, hair, 0.4);

    // Tiara: a gold circlet with rounded points and a red stone.
    QPainterPath tiara;
    tiara.moveTo(c - 5.8, 17.2);
    tiara.lineTo(c - 5.9, 13.4);
    tiara.quadTo(c - 4.2, 10.8, c - 2.7, 13);
    tiara.quadTo(c, 8.6, c + 2.7, 13);
    tiara.quadTo(c + 4.2, 10.8, c + 5.9, 13.4);
    tiara.lineTo(c + 5.8, 17.2);
    tiara.quadTo(c, 15.8, c - 5.8, 17.2);
    tiara.closeSubpath();
    outlined(p, tiara, kGold);
    outlined(p, ellipse(QPointF(c, 13.9), 1.1, 1.3), kCrimson, 0.3);
    outlined(p, ellipse(QPointF(c - 4.2, 14.4), 0.6, 0.6), kBlue, 0.25);
    outlined(p, ellipse(QPointF(c + 4.2, 14.4), 0.6, 0.6), kBlue, 0.25);
}

void drawJack(QPainter& p, const Robe& robe)
{
    const qreal c = kMidX;
    // The halberd: a staff with an axe head and a spike.
    p.setPen(QPen(QColor(120, 80, 40), 1.2));
    p.drawLine(QPointF(kItemX, 11), QPointF(kItemX, kMidY));
    QPainterPath axe;
    axe.moveTo(kItemX, 9.2);
    axe.lineTo(kItemX + 1.1, 12.4);
    axe.quadTo(kItemX + 4.8, 12.6, kItemX + 5, 17.8);
    axe.quadTo(kItemX + 3, 15.8, kItemX + 1.1, 16.4);
    axe.lineTo(kItemX - 1.1, 16.4);
    axe.lineTo(kItemX - 3.2, 14.4);
    axe.lineTo(kItemX - 1.1, 12.4);
    axe.closeSubpath();
    outlined(p, axe, QColor(204, 212, 222), 0.4);
    drawRobe(p, robe, false);
    drawHand(p, QPointF(kItemX, 36));

    const QColor hair(112, 66, 30);
    QPainterPath curls;
    curls.moveTo(c - 6.3, 17.5);
    curls.cubicTo(c - 8.6, 22, c - 8.4, 26.5, c - 6.2, 28.8);
    curls.lineTo(c + 6.2, 28.8);
    curls.cubicTo(c + 8.4, 26.5, c + 8.6, 22, c + 6.3, 17.5);
    curls.closeSubpath();
    outlined(p, curls, hair);
    drawFace(p, false);

    // A soft cap with a plume.
    QPainterPath plume;
    plume.moveTo(c + 1.5, 14.5);
    plume.cubicTo(c + 2.5, 10.5, c + 6, 9, c + 9, 9.6);
    plume.cubicTo(c + 7.5, 11.5, c + 6.5, 13.5, c + 4.5, 15.5);
    plume.closeSubpath();
    outlined(p, plume, robe.panel == kGold ? kGold : Qt::white, 0.4);
    QPainterPath cap;
    cap.moveTo(c - 7.6, 18.2);
    cap.cubicTo(c - 8.5, 11.5, c + 6.5, 10, c + 7.9, 17.4);
    cap.quadTo(c, 15.6, c - 7.6, 18.2);
    cap.closeSubpath();
    outlined(p, cap, robe.main);
    QPainterPath brim;
    brim.moveTo(c - 7.6, 18.3);
    brim.quadTo(c, 15.6, c + 7.9, 17.5);
    p.strokePath(brim, QPen(kGold, 1.2, Qt::SolidLine, Qt::RoundCap));
}

void drawCourtCard(QPainter& p, int rank, int suit)
{
    const Robe robe = robeFor(suit);
    p.fillRect(kFrame, kCourtGround);
    for (int half = 0; half < 2; ++half) {
        p.save();
        if (half == 1) {
            p.translate(kW, kH);
            p.rotate(180);
        }
        p.setClipRect(QRectF(kFrame.left(), kFrame.top(), kFrame.width(), kMidY - kFrame.top()));
        switch (rank) {
        case 10: drawJack(p, robe); break;
        case 11: drawQueen(p, robe); break;
        default: drawKing(p, robe); break;
        }
        p.setClipping(false);
        // The suit stands beside the head, on the open side.
        drawPip(p, suit, QPointF(kFrame.left() + 5, kFrame.top() + 5.5), 7.5);
        p.restore();
    }
    p.setPen(QPen(suitColour(suit), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawRect(kFrame);
}

// ---------------------------------------------------------------------------
// A whole face.

QImage renderFace(int card, qreal ratio)
{
    const int pw = std::max(1, qRound(kW * ratio));
    const int ph = std::max(1, qRound(kH * ratio));
    QImage image(pw, ph, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // The face covers its whole rectangle: the bit outside the rounded corners
    // takes the border's colour, so a card reads as framed over any table.
    image.fill(kBorder);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pw / kW, ph / kH);

    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, kW - 1, kH - 1), 3.5, 3.5);
    p.fillPath(outline, kFace);
    p.strokePath(outline, QPen(kBorder, 1.0));

    const int rank = card / 4;
    const int suit = card % 4;
    if (rank == 0)
        drawAce(p, suit);
    else if (rank < 10)
        drawNumberCard(p, rank, suit);
    else
        drawCourtCard(p, rank, suit);
    drawIndex(p, rank, suit);
    p.end();
    return image;
}

// ---------------------------------------------------------------------------
// The library's state: one set of faces per pixel ratio in use, each face
// rendered the first time it is drawn. A start-up then pays for no face before
// the table is on the screen, and a game pays only for the faces it shows.

struct FaceSet {
    qreal ratio = 1;
    std::vector<QImage> faces = std::vector<QImage>(kCards);
};

struct Library {
    bool ready = false;
    std::vector<FaceSet> sets;
};

Library& library()
{
    static Library lib;
    return lib;
}

QString& cardLibraryFault()
{
    static QString fault;
    return fault;
}

bool sameRatio(qreal a, qreal b) { return std::abs(a - b) < 1e-6; }

// The faces for a target's pixel ratio; a ratio not seen yet gets its own set.
FaceSet& facesFor(qreal ratio)
{
    Library& lib = library();
    for (FaceSet& set : lib.sets)
        if (sameRatio(set.ratio, ratio))
            return set;
    FaceSet set;
    set.ratio = ratio;
    lib.sets.push_back(std::move(set));
    return lib.sets.back();
}

// A card's face in a set, rendered now if it has not been yet; null, with Err
// set, when there is no memory for it.
const QImage* faceOf(FaceSet& set, int card)
{
    QImage& face = set.faces[size_t(card)];
    if (face.isNull()) {
        face = renderFace(card, set.ratio);
        if (face.isNull()) {
            Err.Raise(vberr::OutOfMemory, QStringLiteral("Out of memory"), QStringLiteral("cdtDraw"));
            return nullptr;
        }
    }
    return &face;
}

bool drawFail(const QString& why)
{
    return Err.Raise(kInvalidCall, why, QStringLiteral("cdtDraw"));
}

}  // namespace

int32_t cdtInit(int32_t& width, int32_t& height, double pixelRatio)
{
    // Text and paths need the application's font system.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Err.Raise(kInvalidCall, QStringLiteral("The card faces need a running application"),
                         QStringLiteral("cdtInit"));
    if (!(pixelRatio > 0) || pixelRatio > 16)
        return Err.Raise(kInvalidCall, QStringLiteral("Invalid pixel ratio"), QStringLiteral("cdtInit"));
    if (!cardLibraryFault().isEmpty())
        return Err.Raise(kInvalidCall, cardLibraryFault(), QStringLiteral("cdtInit"));
    Library& lib = library();
    lib.sets.clear();
    facesFor(pixelRatio);
    lib.ready = true;
    width = platform::CardWidth;
    height = platform::CardHeight;
    return 1;
}

int32_t cdtInit(int32_t& width, int32_t& height)
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return cdtInit(width, height, app ? app->devicePixelRatio() : 1.0);
}

int32_t cdtTerm()
{
    Library& lib = library();
    lib.sets.clear();
    lib.sets.shrink_to_fit();
    lib.ready = false;
    return 1;
}

int32_t cdtDraw(HDC dc, int32_t x, int32_t y, int32_t card, int32_t type, int32_t /*color*/)
{
    if (!library().ready)
        return drawFail(QStringLiteral("The card library is not initialised"));
    if (card < 0 || card >= kCards)
        return drawFail(QStringLiteral("No such card: %1").arg(card));
    if (type != 0)
        return drawFail(QStringLiteral("Only card faces can be drawn"));
    QImage* target = platform::ImageOf(dc);
    if (!target || target->isNull())
        return drawFail(QStringLiteral("No picture to draw on"));
    switch (target->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;  // every face pixel is opaque, so the same words serve all three
    default:
        return drawFail(QStringLiteral("The picture is not a 32-bit image"));
    }

    const QImage* rendered = faceOf(facesFor(target->devicePixelRatio()), card);
    if (!rendered)
        return 0;
    const QImage& face = *rendered;
    const qreal ratio = target->devicePixelRatio();

    // Device pixels, in 64 bits so that no position overflows before clipping.
    const int64_t left = std::llround(double(x) * ratio);
    const int64_t top = std::llround(double(y) * ratio);
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t y0 = std::max<int64_t>(top, 0);
    const int64_t x1 = std::min<int64_t>(left + face.width(), target->width());
    const int64_t y1 = std::min<int64_t>(top + face.height(), target->height());
    if (x0 >= x1 || y0 >= y1)
        return 1;

    const int cols = int(x1 - x0);
    const int srcX = int(x0 - left);
    const int srcY = int(y0 - top);
    uchar* dst = target->bits();
    const qsizetype dstStride = target->bytesPerLine();
    const uchar* src = face.constBits();
    const qsizetype srcStride = face.bytesPerLine();
    for (int64_t row = y0; row < y1; ++row) {
        std::memcpy(dst + row * dstStride + x0 * 4,
                    src + (srcY + (row - y0)) * srcStride + srcX * 4, size_t(cols) * 4);
    }
    platform::NotifyDrawn(dc, QRect(int(x0), int(y0), cols, int(y1 - y0)));
    return 1;
}

void platform::setCardLibraryFault(const QString& description)
{
    cardLibraryFault() = description;
}
