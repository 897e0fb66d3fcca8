#pragma once
// The controls the game's forms are built from, with the properties the game
// sets on them: captions with access keys, the platform's colour values,
// alignments, shapes, pictures, timers and a scroll bar whose ends may run
// either way.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cstdint>

// A colour value in the platform's blue-green-red byte order (0x00BBGGRR).
QColor VbColor(uint32_t bgr);
// RGB(r, g, b) as the platform's colour value.
constexpr uint32_t RGB(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

constexpr int16_t vbLeftJustify = 0;
constexpr int16_t vbRightJustify = 1;
constexpr int16_t vbCenter = 2;

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent, const QString& caption = QString());
    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    void setAlignment(int16_t alignment);
    void setBackColor(const QColor& color);  // opaque background
    void setTransparent();                  // no background
    void setForeColor(const QColor& color);
    void setFontBold(bool bold);
    void setFontSize(qreal points);
};

// A shape control: a rectangle or rounded rectangle, filled or not.
class Shape : public QWidget {
    Q_OBJECT
public:
    enum Kind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5 };
    explicit Shape(QWidget* parent, Kind kind = Rectangle);
    void setFillColor(const QColor& color);  // and a solid fill
    QColor FillColor() const { return fill_; }
    void setBorderColor(const QColor& color);
    void setBorderWidth(int width);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Kind kind_;
    QColor fill_ = Qt::white;
    bool filled_ = false;
    QColor border_ = Qt::black;
    int borderWidth_ = 1;
};

// An image control: shows a picture at its top-left, or stretched to its size.
class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget* parent);
    void setPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    void setStretch(bool stretch) { stretch_ = stretch; update(); }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage picture_;
    bool stretch_ = false;
};

class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent, const QString& caption = QString());
    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    QString Tag;
};

// A timer control: Interval in milliseconds (0 stops it), Enabled.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent, int interval = 0, bool enabled = true);
    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);

signals:
    void Timer_();

private:
    void update();
    QTimer timer_;
    int interval_;
    bool enabled_;
};

// A horizontal scroll bar whose Min may lie above its Max: Min is always at
// the left end, Max at the right, and the right arrow always moves toward Max.
class HScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit HScrollBar(QWidget* parent);
    void setMinMax(int min, int max);
    int Min() const { return min_; }
    int Max() const { return max_; }
    void setSmallChange(int step) { setSingleStep(step); }
    void setLargeChange(int step) { setPageStep(step); }
    // The value between Min and Max; a value beyond them stops at the nearer end.
    int Value() const;
    void setVbValue(int v);

private:
    int min_ = 0;
    int max_ = 32767;
};
