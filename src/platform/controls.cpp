/*
 * Implements the form controls as thin Qt subclasses: property setters store a value and then call
 * update() or adjust the palette or font, paint events draw from that stored state, and Timer and
 * HScrollBar translate the old control's semantics onto QTimer and QScrollBar.
 */
#include "platform/controls.h"

#include <QMouseEvent>
#include <QPainter>

// Unpacks 0x00BBGGRR with red in the low byte, so RGB(255, 0, 0) gives 0x0000FF and becomes red.
QColor VbColor(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

Label::Label(QWidget* parent, const QString& caption) : QLabel(caption, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(vbLeftJustify);
}

void Label::setAlignment(int16_t alignment)
{
    Qt::Alignment a = Qt::AlignTop;
    // Any value other than vbCenter or vbRightJustify falls back to left alignment, and text
    // always sits at the top.
    a |= alignment == vbCenter ? Qt::AlignHCenter : alignment == vbRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    QLabel::setAlignment(a);
}

void Label::setBackColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void Label::setTransparent() { setAutoFillBackground(false); }

void Label::setForeColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void Label::setFontSize(qreal points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

Shape::Shape(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setFillColor(const QColor& color) { fill_ = color; filled_ = true; update(); }
void Shape::setBorderColor(const QColor& color) { border_ = color; update(); }
void Shape::setBorderWidth(int width) { borderWidth_ = width; update(); }

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(borderWidth_ > 0 ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
    p.setBrush(filled_ ? QBrush(fill_) : QBrush(Qt::NoBrush));
    // Insetting by half a pixel keeps a one-pixel antialiased border inside the widget instead of
    // half clipped.
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (kind_ == Square || kind_ == Circle || kind_ == RoundedSquare) {
        // Square kinds use the largest centred square: a 100 x 60 widget insets to 99 x 59 and
        // draws a 59 x 59 figure centred in it.
        const qreal side = std::min(r.width(), r.height());
        r = QRectF(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    }
    switch (kind_) {
    case Oval:
    case Circle: p.drawEllipse(r); break;
    case RoundedRectangle:
    case RoundedSquare: {
        // The corner radius is a sixth of the shorter side, so it scales with the control.
        const qreal radius = std::min(r.width(), r.height()) / 6.0;
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    default: p.drawRect(r); break;
    }
}

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch_)
        p.drawImage(rect(), picture_);
    else
        p.drawImage(QPointF(0, 0), picture_);
}

void Image::mouseReleaseEvent(QMouseEvent* e)
{
    // Click fires only when the button is released inside the control, so dragging off before
    // release cancels it.
    if (rect().contains(e->position().toPoint()))
        emit Click();
}

CommandButton::CommandButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent)
{
    setAutoDefault(false);
}

Timer::Timer(QObject* parent, int interval, bool enabled)
    : QObject(parent), interval_(interval), enabled_(enabled)
{
    connect(&timer_, &QTimer::timeout, this, &Timer::Timer_);
    timer_.setTimerType(Qt::PreciseTimer);
    update();
}

void Timer::setInterval(int ms) { interval_ = ms; update(); }
void Timer::setEnabled(bool enabled) { enabled_ = enabled; update(); }

void Timer::update()
{
    // Setting Interval or Enabled starts the count afresh, as the old timer does.
    timer_.stop();
    // An interval of 0 or less, or Enabled false, leaves the timer stopped.
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
}

HScrollBar::HScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) { setRange(0, max_ - min_); }

// The bar itself always runs from 0 at the left; Min and Max map onto it.
void HScrollBar::setMinMax(int min, int max)
{
    // The current value is read in the old Min/Max terms before they change, then reapplied, so it
    // clamps to the new range.
    const int v = Value();
    min_ = min;
    max_ = max;
    setRange(0, std::abs(max - min));
    setVbValue(v);
}

// With Min above Max the position counts down from Min: Min 10, Max 0 and position 3 give Value 7.
int HScrollBar::Value() const { return max_ >= min_ ? min_ + value() : min_ - value(); }

void HScrollBar::setVbValue(int v) { setValue(max_ >= min_ ? v - min_ : min_ - v); }
