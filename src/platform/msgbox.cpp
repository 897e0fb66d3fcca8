#include "platform/msgbox.h"
#include "platform/testing.h"
#include "platform/forms.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "platform/forms.h"

namespace {
std::function<int16_t(const platform::MsgBoxCall&)> gSeam;

// A box placed in the middle of the screen, its frame counted, as the game's
// own dialogs place themselves. The frame is known for certain only once the
// box is on the screen: a box placed with another frame is placed again then.
class CentredBox : public QMessageBox {
protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);  // gives the box its final size
        placeFor(platform::dialogFrame());
    }
    void paintEvent(QPaintEvent* event) override
    {
        QMessageBox::paintEvent(event);
        if (!painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [this] { placeForFrame(); });
        }
    }
    void moveEvent(QMoveEvent* event) override
    {
        QMessageBox::moveEvent(event);
        // The window system may tell the frame only after the first paint.
        if (painted_)
            placeForFrame();
    }

private:
    void placeForFrame()
    {
        if (settled_ || !windowHandle())
            return;
        const QMargins real = windowHandle()->frameMargins();
        if (real == placedWith_)
            return;
        settled_ = true;
        placeFor(real);
    }
    void placeFor(const QMargins& frame)
    {
        placedWith_ = frame;
        const QSize screen(ScreenWidth() / TwipsPerPixelX(), ScreenHeight() / TwipsPerPixelY());
        const QSize outer = size().grownBy(frame);
        const QPoint topLeft((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
        if (isVisible())
            setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), size()));
        else
            move(topLeft);
    }

    QMargins placedWith_;
    bool painted_ = false;
    bool settled_ = false;
};

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int16_t result;
};
}  // namespace

int16_t MsgBox(const QString& prompt, int32_t buttons, const QString& title)
{
    // Other events run while the box waits for its answer.
    platform::HandlerWait wait;
    const QString shownTitle = title.isEmpty() ? QCoreApplication::applicationName() : title;
    if (gSeam)
        return gSeam(platform::MsgBoxCall{prompt, buttons, shownTitle});

    platform::ShowProgramIcon();
    CentredBox box;
    // Owned by the window it speaks for, with only a close box, like every
    // modal window of the program.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QPointer<QWidget> owner(platform::modalOwner());
    platform::setOwner(&box, owner);
    box.setWindowTitle(shownTitle);
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    std::vector<ButtonSpec> specs;
    switch (buttons & 0x7) {
    case vbOKCancel: specs = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
        specs = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        specs = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo: specs = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: specs = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: specs = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const auto& s : specs)
        set |= s.button;
    box.setStandardButtons(set);
    const size_t defaultIndex = size_t((buttons >> 8) & 0x3);
    box.setDefaultButton(specs[defaultIndex < specs.size() ? defaultIndex : 0].button);
    // Escape answers Cancel where there is one, No for Yes/No, OK for a lone OK.
    if (specs.size() == 1)
        box.setEscapeButton(specs[0].button);
    else if (set & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (set & QMessageBox::No)
        box.setEscapeButton(QMessageBox::No);
    const int pressed = box.exec();
    platform::returnFocus(owner);
    for (const auto& s : specs)
        if (s.button == pressed)
            return s.result;
    return specs.back().result;
}

namespace platform {
void setMsgBoxSeam(std::function<int16_t(const MsgBoxCall&)> seam) { gSeam = std::move(seam); }
}  // namespace platform
