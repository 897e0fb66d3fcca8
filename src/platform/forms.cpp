#include "platform/forms.h"
#include "platform/testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>
#include <unistd.h>

#include "platform/controls.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/vbtext.h"

namespace {

// The frames the window system has drawn around our windows, by border kind,
// as measured on the screen: a window not yet shown takes the frame of one
// that was, since the window system draws the same frame for the same kind.
std::map<Form::Border, QMargins> gKnownFrames;

QList<Form*> gLoaded;
// The forms on screen, the one shown last at the end.
QList<Form*> gShownOrder;
bool gEnded = false;
bool gEndWhenNoForms = false;
std::function<void()> gFirstPaintWork;
std::function<void()> gEndHandler;
std::function<void(Form&)> gModalHook;
QSize gScreenOverride;

// A second after a window first shows or goes away, once the work of making
// or closing it is over: the pictures no window holds any more, and the
// heap's free memory, go back.
void releaseUnusedSoon()
{
    if (!qApp)
        return;
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [] {
            platform::ForgetUnusedPictures();
            platform::GiveBackFreeMemory();
        });
    }
    timer->start();
}

// How deep the waits inside handlers are nested, and the forms unloaded while
// a handler of theirs may still wait below the current one, each with the depth
// the waits must come back to before it can go.
int gWaitDepth = 0;
struct KeptForm {
    QPointer<Form> form;
    int depth;
};
std::vector<KeptForm> gKeptForms;

bool ownedBy(const QObject* object, const QObject* owner)
{
    for (; object; object = object->parent())
        if (object == owner)
            return true;
    return false;
}

int16_t shiftState(Qt::KeyboardModifiers m)
{
    int16_t s = 0;
    if (m & Qt::ShiftModifier) s |= vbShiftMask;
    if (m & Qt::ControlModifier) s |= vbCtrlMask;
    if (m & Qt::AltModifier) s |= vbAltMask;
    return s;
}

int16_t mouseButtons(Qt::MouseButtons b)
{
    int16_t r = 0;
    if (b & Qt::LeftButton) r |= vbLeftButton;
    if (b & Qt::RightButton) r |= vbRightButton;
    if (b & Qt::MiddleButton) r |= vbMiddleButton;
    return r;
}

// The old key codes: letters and digits as their upper-case codes, the
// function keys from 112, and the control keys as Windows numbers them.
int16_t keyCode(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return int16_t(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return int16_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return int16_t(vbKeyF1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: return 0;
    }
}

// Controls drawn on the form's own surface rather than in a window of their
// own: what is drawn straight to the screen may cover them until the next redraw.
bool windowless(const QWidget* w)
{
    return qobject_cast<const Label*>(w) || qobject_cast<const Image*>(w) || qobject_cast<const Shape*>(w);
}

}  // namespace

// The client area: shows the form's surface and hands the mouse to the form.
class FormClient : public QWidget {
public:
    explicit FormClient(Form* form) : QWidget(form), form_(form) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        const QImage& image = form_->shownImage();
        const qreal ratio = image.devicePixelRatio();
        // Each rectangle of the region is copied unscaled at its own place,
        // clipped to itself alone: a scaled draw, or one clipped to a region of
        // several rectangles, would start the painter's thread pool.
        auto show = [&](const QImage& from, const QRect& r) {
            p.setClipRect(r);
            p.drawImage(r.topLeft(), from, QRect(QPointF(QPointF(r.topLeft()) * ratio).toPoint(), r.size() * ratio));
        };
        for (const QRect& r : e->region())
            show(image, r);
        if (&image != &form_->surface()) {
            // Buttons and the other windowed controls are windows of their own
            // over the form: what is drawn straight to the screen never shows
            // inside them, they keep showing the table as it stood.
            for (QObject* o : children()) {
                auto* w = qobject_cast<QWidget*>(o);
                if (w && !w->isHidden() && !windowless(w)) {
                    for (const QRect& r : e->region() & w->geometry())
                        show(form_->surface(), r);
                }
            }
        }
        if (!form_->painted_)
            form_->firstPaintShown();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        pressedInside_ = true;
        form_->Form_MouseDown(mouseButtons(e->button()), shiftState(e->modifiers()), twipsX(e), twipsY(e));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The click may unload the form and so delete this client: nothing of
        // it is touched after the form's handlers have run.
        const bool pressed = pressedInside_;
        pressedInside_ = false;
        const bool inside = rect().contains(e->position().toPoint());
        QPointer<Form> guard(form_);
        form_->Form_MouseUp(mouseButtons(e->button()), shiftState(e->modifiers()), twipsX(e), twipsY(e));
        if (guard && pressed && inside)
            form_->Form_Click();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        // The press just before this was the double-click's second: its
        // release ends no Click, so one double-click never acts twice.
        pressedInside_ = false;
        form_->Form_DblClick();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        form_->Form_MouseMove(mouseButtons(e->buttons()), shiftState(e->modifiers()), twipsX(e), twipsY(e));
    }

private:
    static float twipsX(QMouseEvent* e) { return float(e->position().x() * TwipsPerPixelX()); }
    static float twipsY(QMouseEvent* e) { return float(e->position().y() * TwipsPerPixelY()); }
    Form* form_;
    bool pressedInside_ = false;
};

// ---- twips -----------------------------------------------------------------

int32_t TwipsPerPixelX() { return kTwipsPerPixel; }
int32_t TwipsPerPixelY() { return kTwipsPerPixel; }
int32_t TwipsToPixelsX(double twips) { return int32_t(RoundHalfEven(twips / TwipsPerPixelX())); }
int32_t TwipsToPixelsY(double twips) { return int32_t(RoundHalfEven(twips / TwipsPerPixelY())); }

void PlaceTwips(QWidget* widget, int32_t left, int32_t top, int32_t width, int32_t height)
{
    widget->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width),
                        TwipsToPixelsY(height));
}

static QSize screenPixels()
{
    if (gScreenOverride.isValid())
        return gScreenOverride;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

int32_t ScreenWidth() { return screenPixels().width() * TwipsPerPixelX(); }
int32_t ScreenHeight() { return screenPixels().height() * TwipsPerPixelY(); }

// ---- Form ----------------------------------------------------------------

Form::Form(const QString& name) : QWidget(nullptr), name_(name)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    client_ = new FormClient(this);
    client_->setObjectName(name + QStringLiteral(".client"));
    backColor_ = palette().color(QPalette::Window);
    setBorder(Border::FixedSingle);
    setClientSizeTwips(4800, 3600);
}

Form::~Form()
{
    releaseUnusedSoon();
    gLoaded.removeAll(this);
    gShownOrder.removeAll(this);
    if (qApp)
        qApp->removeEventFilter(this);
    platform::DeleteImageDC(dc_);
    platform::DeleteImageDC(screenDc_);
}

bool Form::Load()
{
    if (loaded_ || loading_)
        return loaded_;
    if (platform::programEnded())
        return false;
    loaded_ = true;
    loading_ = true;
    handlerDepth_ = gWaitDepth;
    gLoaded.append(this);
    qApp->installEventFilter(this);
    QPointer<Form> guard(this);
    Form_Load();
    if (guard)
        loading_ = false;
    return guard && loaded_;
}

void Form::Show(int16_t modal)
{
    if (!Load() || platform::programEnded())
        return;
    const bool isModal = modal == vbModal;
    if (isModal && windowModality() != Qt::ApplicationModal) {
        // The window system takes a window's modality and owner only as it is
        // shown: set after, the window would not block the others at all.
        QWidget* owner = platform::modalOwner(this);
        if (isVisible())
            hide();
        owner_ = owner;
        applyWindowFlags();
        setWindowModality(Qt::ApplicationModal);
        platform::setOwner(this, owner);
    } else if (!isModal && owner_ && !isVisible()) {
        owner_ = nullptr;
        applyWindowFlags();
        platform::setOwner(this, nullptr);
    }
    gShownOrder.removeAll(this);
    gShownOrder.append(this);
    platform::ShowProgramIcon();
    if (maximized_)
        fitToScreen();
    show();
    // Shown, the window may have taken its place as the frame's: again, by
    // the client area.
    if (maximized_)
        fitToScreen();
    raise();
    activateWindow();
    scheduleActivate();
    if (!isModal)
        return;

    QPointer<Form> guard(this);
    const QPointer<QWidget> owner(owner_);
    QEventLoop loop;
    modalLoop_ = &loop;
    if (gModalHook) {
        modalHookPending_ = true;
        if (painted_)
            runModalHookSoon();
    }
    if (isVisible()) {
        platform::HandlerWait wait;
        loop.exec(QEventLoop::DialogExec);
    }
    if (guard) {
        modalLoop_ = nullptr;
        modalHookPending_ = false;
        if (!isVisible())
            setWindowModality(Qt::NonModal);
    }
    if (!guard || !isVisible())
        platform::returnFocus(owner);
}

void Form::runModalHookSoon()
{
    QTimer::singleShot(0, this, [this] {
        if (!modalHookPending_)
            return;
        modalHookPending_ = false;
        if (gModalHook && isVisible())
            gModalHook(*this);
    });
}

void Form::Hide() { hide(); }

bool Form::Unload(int16_t unloadMode)
{
    if (!loaded_ || unloading_)
        return true;
    unloading_ = true;
    QPointer<Form> guard(this);
    int16_t cancel = 0;
    Form_QueryUnload(cancel, unloadMode);
    if (guard && cancel == 0)
        Form_Unload(cancel);
    if (!guard)
        return true;
    unloading_ = false;
    if (cancel != 0)
        return false;
    loaded_ = false;
    gLoaded.removeAll(this);
    qApp->removeEventFilter(this);
    hide();
    if (modalLoop_)
        modalLoop_->quit();
    releaseInstance();
    if (handlerDepth_ < gWaitDepth) {
        // A handler of this form waits below: the form reacts to nothing more
        // and goes once the waits are back at that handler.
        for (Timer* t : findChildren<Timer*>())
            t->setEnabled(false);
        gKeptForms.push_back({this, handlerDepth_});
    } else {
        deleteLater();
    }
    if (gEndWhenNoForms && gLoaded.isEmpty())
        QCoreApplication::quit();
    return true;
}

QMargins Form::frameMargins() const
{
    if (border_ == Border::None)
        return QMargins();
    // On the screen the window system knows the frame it drew.
    if (painted_ && windowHandle())
        return windowHandle()->frameMargins();
    const auto known = gKnownFrames.find(border_);
    if (known != gKnownFrames.end())
        return known->second;
    if (!gKnownFrames.empty())
        return gKnownFrames.begin()->second;
    // Nothing shown yet: what the window system says of a window not yet
    // shown (some know their frame in advance; others say none until mapped,
    // and the window is placed again once it is on the screen).
    if (!windowHandle())
        const_cast<Form*>(this)->create();
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

int32_t Form::Left() const { return pos().x() * TwipsPerPixelX(); }
int32_t Form::Top() const { return pos().y() * TwipsPerPixelY(); }

int32_t Form::Width() const
{
    const QMargins m = frameMargins();
    return (width() + m.left() + m.right()) * TwipsPerPixelX();
}

int32_t Form::Height() const
{
    const QMargins m = frameMargins();
    return (height() + m.top() + m.bottom()) * TwipsPerPixelY();
}

void Form::Move(int32_t left, int32_t top)
{
    movedTo_ = QPoint(left, top);
    moved_ = true;
    movedWithFrame_ = frameMargins();
    move(int(std::trunc(double(left) / TwipsPerPixelX())), int(std::trunc(double(top) / TwipsPerPixelY())));
}

void Form::placeForFrame()
{
    if (frameSettled_ || border_ == Border::None || !painted_ || !windowHandle())
        return;
    const QMargins real = windowHandle()->frameMargins();
    gKnownFrames[border_] = real;
    if (maximized_) {
        if (real != movedWithFrame_)
            fitToScreen();
        return;
    }
    // Until the window system tells a frame other than the one the window was
    // placed with, there is nothing to correct (it may tell it a little later).
    if (real == movedWithFrame_)
        return;
    const QMargins assumed = movedWithFrame_;
    movedWithFrame_ = real;
    if (!moved_)
        return;
    // The window was placed by an outer size that took another frame: place
    // it again, once, so that the middle of its outer rectangle lies where the
    // request put it (a centred window stays centred).
    frameSettled_ = true;
    const double dx = double(real.left() + real.right() - assumed.left() - assumed.right()) * TwipsPerPixelX() / 2;
    const double dy = double(real.top() + real.bottom() - assumed.top() - assumed.bottom()) * TwipsPerPixelY() / 2;
    const QPoint outer(int(std::trunc((movedTo_.x() - dx) / TwipsPerPixelX())),
                       int(std::trunc((movedTo_.y() - dy) / TwipsPerPixelY())));
    // Placed by its client area, inside the frame just told: the widget may
    // not have heard of that frame yet, and would place by the old one.
    setGeometry(QRect(outer + QPoint(real.left(), real.top()), size()));
}

void Form::fitToScreen()
{
    const QSize screen = screenPixels();
    const QMargins frame = frameMargins();
    movedWithFrame_ = frame;
    // Along each axis: the whole window centred where it fits; else the whole
    // client area, with as much of the frame before it as the room leaves;
    // else the client area from its start.
    auto place = [](int room, int size, int before, int after) {
        if (size + before + after <= room)
            return (room - size - before - after) / 2 + before;
        if (size <= room)
            return std::min(before, room - size);
        return 0;
    };
    const QPoint client(place(screen.width(), width(), frame.left(), frame.right()),
                        place(screen.height(), height(), frame.top(), frame.bottom()));
    // Placed by its client area: the widget may not have heard of the frame
    // just told yet.
    setGeometry(QRect(client, size()));
}

void Form::paintEvent(QPaintEvent* event)
{
    // The window itself is painted first on every exposure, even where
    // controls cover all of its client area.
    if (!painted_) {
        if (gFirstPaintWork)
            std::exchange(gFirstPaintWork, nullptr)();
        firstPaintShown();
    }
    QWidget::paintEvent(event);
}

void Form::moveEvent(QMoveEvent* event)
{
    // The window system may tell the frame only after the first paint.
    if (painted_ && !frameSettled_)
        placeForFrame();
    QWidget::moveEvent(event);
}

int32_t Form::ScaleWidth() const { return client_->width() * TwipsPerPixelX(); }
int32_t Form::ScaleHeight() const { return client_->height() * TwipsPerPixelY(); }

void Form::setBorder(Border border)
{
    border_ = border;
    applyWindowFlags();
}

void Form::setMinButton(bool on)
{
    minButton_ = on;
    applyWindowFlags();
}

void Form::applyWindowFlags()
{
    // An owned window is a dialog to the window manager: it keeps it above its
    // owner, iconifies it with the owner and gives it no taskbar entry.
    Qt::WindowFlags flags = owner_ ? Qt::WindowFlags(Qt::Dialog) : Qt::WindowFlags(Qt::Window);
    switch (border_) {
    case Border::None: flags |= Qt::FramelessWindowHint; break;
    case Border::FixedSingle:
    case Border::FixedDialog:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (minButton_ && !owner_)
            flags |= Qt::WindowMinimizeButtonHint;
        break;
    case Border::Sizable: break;
    }
    if (flags == windowFlags())
        return;
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible)
        show();
}

void Form::setClientSizeTwips(int32_t width, int32_t height)
{
    clientSize_ = QSize(TwipsToPixelsX(width), TwipsToPixelsY(height));
    layoutChrome();
    resetSurface();
}

QMenuBar* Form::menuBar()
{
    if (!menuBar_) {
        menuBar_ = new QMenuBar(this);
        menuBar_->setNativeMenuBar(false);
        layoutChrome();
    }
    return menuBar_;
}

void Form::layoutChrome()
{
    const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_)
        menuBar_->setGeometry(0, 0, clientSize_.width(), menuHeight);
    client_->setGeometry(0, menuHeight, clientSize_.width(), clientSize_.height());
    setFixedSize(clientSize_.width(), clientSize_.height() + menuHeight);
}

void Form::setPicture(const QImage& picture)
{
    picture_ = picture;
    pictureSource_ = nullptr;
    Cls();
}

bool Form::setPictureSource(std::function<QImage()> source)
{
    picture_ = QImage();
    pictureSource_ = std::move(source);
    const bool read = Cls();
    if (!read)
        pictureSource_ = nullptr;
    return read;
}

void Form::setBackColor(const QColor& color)
{
    backColor_ = color;
    Cls();
}

void Form::resetSurface()
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The same size again keeps what the surface holds.
    if (!surface_.isNull() && surface_.size() == clientSize_ * ratio && surface_.devicePixelRatio() == ratio)
        return;
    surface_ = QImage(clientSize_ * ratio, QImage::Format_RGB32);
    surface_.setDevicePixelRatio(ratio);
    // The screen's own image exists only while drawing goes straight to it.
    screen_ = QImage();
    platform::DeleteImageDC(dc_);
    platform::DeleteImageDC(screenDc_);
    dc_ = platform::CreateImageDC(&surface_, [this](const QRect& r) { surfaceChanged(r, false); },
                                  [this] { wipeIfDue(); });
    screenDc_ = platform::CreateImageDC(&screen_, [this](const QRect& r) { surfaceChanged(r, true); },
                                        [this] { wipeIfDue(); });
    Cls();
}

void Form::setAutoRedraw(bool on)
{
    if (on == autoRedraw_)
        return;
    autoRedraw_ = on;
    if (!on) {
        // Straight to the screen: start from what the screen shows now.
        screen_ = shownImage().copy();
        screen_.setDevicePixelRatio(surface_.devicePixelRatio());
        showingScreen_ = true;
    }
}

bool Form::Cls()
{
    // The picture is read now (a source once a wipe), laid on when the
    // surface is next needed.
    duePicture_ = pictureSource_ ? pictureSource_() : picture_;
    wipeDue_ = true;
    client_->update();
    return !duePicture_.isNull();
}

void Form::wipeIfDue() const
{
    if (wipeDue_)
        const_cast<Form*>(this)->wipe();
}

void Form::wipe()
{
    wipeDue_ = false;
    const QImage picture = std::exchange(duePicture_, QImage());
    if (picture.size() == surface_.size() && picture.format() == surface_.format() &&
        picture.devicePixelRatio() == surface_.devicePixelRatio()) {
        // A picture that is the whole surface is the surface, one image for
        // both until something is drawn over it.
        surface_ = picture;
    } else if (QImage ahead = platform::TakeSurfaceAhead(picture, surface_.size(), backColor_); !ahead.isNull()) {
        ahead.setDevicePixelRatio(surface_.devicePixelRatio());
        surface_ = std::move(ahead);
    } else {
        platform::LayPicture(surface_, backColor_, picture);
    }
    showingScreen_ = !autoRedraw_;
    if (showingScreen_)
        screen_ = surface_.copy();
    else
        screen_ = QImage();
}

void Form::Refresh() { client_->repaint(); }

void Form::surfaceChanged(const QRect& deviceRect, bool screen)
{
    showingScreen_ = screen;
    // Back on the retained image, the screen's copy is shown no more.
    if (!screen && autoRedraw_)
        screen_ = QImage();
    const qreal ratio = surface_.devicePixelRatio();
    const QRect logical(QPoint(int(std::floor(deviceRect.left() / ratio)), int(std::floor(deviceRect.top() / ratio))),
                        QPoint(int(std::ceil((deviceRect.right() + 1) / ratio)) - 1,
                               int(std::ceil((deviceRect.bottom() + 1) / ratio)) - 1));
    if (screen)
        client_->repaint(logical);
    else
        client_->update(logical);
}

void Form::Form_MouseDown(int16_t, int16_t, float, float) {}
void Form::Form_MouseUp(int16_t, int16_t, float, float) {}
void Form::Form_MouseMove(int16_t, int16_t, float, float) {}

void Form::closeEvent(QCloseEvent* event)
{
    // The close box asks the form like any other unload; the form then hides itself.
    event->ignore();
    if (loaded_)
        Unload(vbFormControlMenu);
}

void Form::scheduleActivate()
{
    if (activatePending_)
        return;
    activatePending_ = true;
    // Until the form's first paint is on the screen the activation waits: what
    // it starts (a game, a dialog) would otherwise hold a blank window.
    if (painted_)
        activateSoon();
}

void Form::activateSoon()
{
    QTimer::singleShot(0, this, [this] {
        // One activation at a time: the keyboard coming back from a dialog
        // that the handler itself opened is no new activation.
        if (loaded_ && isVisible()) {
            QPointer<Form> guard(this);
            Form_Activate();
            if (!guard)
                return;
        }
        activatePending_ = false;
    });
}

void Form::firstPaintShown()
{
    painted_ = true;
    releaseUnusedSoon();
    // Queued behind the paint, so they run once it has been flushed to the screen.
    if (activatePending_)
        activateSoon();
    if (modalHookPending_)
        runModalHookSoon();
    QTimer::singleShot(0, this, [this] { placeForFrame(); });
}

void Form::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        scheduleActivate();
    QWidget::changeEvent(event);
}

void Form::hideEvent(QHideEvent* event)
{
    if (modalLoop_ && !event->spontaneous())
        modalLoop_->quit();
    QWidget::hideEvent(event);
}

bool Form::previewKey(QKeyEvent* event)
{
    int16_t code = keyCode(event->key());
    if (code != 0) {
        Form_KeyDown(code, shiftState(event->modifiers()));
        if (code == 0)
            return true;
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0].unicode() < 256) {
        int16_t ascii = int16_t(text[0].unicode());
        Form_KeyPress(ascii);
        if (ascii == 0)
            return true;
    }
    return false;
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QAbstractButton* target = focused ? focused : defaultButton_.data();
        if (target && target->isEnabled() && target->isVisible()) {
            target->click();
            return;
        }
    } else if (key == Qt::Key_Escape) {
        if (cancelButton_ && cancelButton_->isEnabled() && cancelButton_->isVisible()) {
            cancelButton_->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    // Every event that reaches this form or one of its controls may run a handler.
    if (handlerDepth_ > gWaitDepth && ownedBy(watched, this))
        handlerDepth_ = gWaitDepth;
    if (keyPreview_ && event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Key events travel up from the focused widget; look at them once, there.
        QWidget* target = focusWidget() ? focusWidget() : this;
        if (w && w == target && w->window() == this && w->isVisible()) {
            if (previewKey(static_cast<QKeyEvent*>(event)))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the runtime -----------------------------------------------------------

void DoEvents()
{
    platform::HandlerWait wait;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WaitWithEvents(const std::function<bool()>& done, const std::function<bool()>& stop)
{
    // The whole wait counts as one, asleep or not: a form unloaded meanwhile
    // outlives the handler that waits.
    platform::HandlerWait wait;
    while (!done()) {
        DoEvents();
        if (stop())
            return false;
        if (done())
            break;
        // Sleep until the next event rather than spin.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (stop())
            return false;
    }
    return !stop();
}

void Beep() { QApplication::beep(); }

namespace platform {

HandlerWait::HandlerWait() { ++gWaitDepth; }

HandlerWait::~HandlerWait()
{
    --gWaitDepth;
    // Posted from the handler's own frame, the deletion waits until it returns.
    for (auto it = gKeptForms.begin(); it != gKeptForms.end();) {
        if (it->depth < gWaitDepth) {
            ++it;
            continue;
        }
        if (it->form)
            it->form->deleteLater();
        it = gKeptForms.erase(it);
    }
}

namespace {
// The Fusion style, with the menu bar's overflow arrow read as the PNG it is.
// Asked of the style itself, that icon is read with its format to be found
// out, which loads every image format plugin there is (and the SVG library
// behind one of them) as the first menu bar is made.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) {
            const bool rtl = (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection()) ==
                             Qt::RightToLeft;
            const QString name = which == SP_ToolBarVerticalExtensionButton ? QStringLiteral("toolbar-ext-v")
                                 : rtl ? QStringLiteral("toolbar-ext-h-rtl")
                                       : QStringLiteral("toolbar-ext-h");
            QIcon icon;
            for (const int size : {8, 16, 32}) {
                const QImage image = ReadPngFile(
                    QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(name).arg(size));
                if (!image.isNull())
                    icon.addPixmap(QPixmap::fromImage(image));
            }
            if (!icon.isNull())
                return icon;
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
};
}  // namespace

void InitializeLook()
{
    QApplication::setStyle(new ProgramStyle);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
}

void ShowProgramIcon()
{
    static bool shown = false;
    if (std::exchange(shown, true))
        return;
    // Every window made carries the icon's pixels; the two large sizes (128
    // and 256 px, nine tenths of them) cost a millisecond a window. They go on
    // a second later, once the start is over: window managers show the small
    // ones in title bars and task lists.
    QApplication::setWindowIcon(ProgramIcon(64));
    QTimer::singleShot(1000, qApp, [] { QApplication::setWindowIcon(ProgramIcon()); });
}

QList<Form*> loadedForms() { return gLoaded; }

void End()
{
    gEnded = true;
    if (gEndHandler) {
        gEndHandler();
        return;
    }
    // The old End statement: the run stops here, no unload events, nothing written.
    fflush(nullptr);
    _exit(0);
}

bool programEnded() { return gEnded; }

QWidget* modalOwner(const QWidget* except)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != except && active->isVisible())
        return active;
    for (auto it = gShownOrder.crbegin(); it != gShownOrder.crend(); ++it)
        if (*it != except && (*it)->isVisible())
            return *it;
    return nullptr;
}

void setOwner(QWidget* window, QWidget* owner)
{
    if (!window->windowHandle())
        (void)window->winId();  // makes the native window
    if (!owner || !owner->windowHandle())
        owner = nullptr;
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void returnFocus(QWidget* owner)
{
    if (!owner || !owner->isVisible() || owner->isMinimized())
        return;
    // Without a window manager nobody else hands the keyboard on: it would
    // stay with the closed window until the user clicks.
    QWidget* active = QApplication::activeWindow();
    if (active && active != owner && active->isVisible())
        return;
    owner->activateWindow();
}

QMargins dialogFrame()
{
    for (const Form::Border border : {Form::Border::FixedDialog, Form::Border::FixedSingle}) {
        const auto known = gKnownFrames.find(border);
        if (known != gKnownFrames.end())
            return known->second;
    }
    return QMargins();
}

void setEndHandler(std::function<void()> handler) { gEndHandler = std::move(handler); }
void resetProgramEnded() { gEnded = false; }
void setEndWhenNoFormsLoaded(bool on) { gEndWhenNoForms = on; }

void whenFirstPainted(std::function<void()> work) { gFirstPaintWork = std::move(work); }
void setModalHook(std::function<void(Form&)> hook) { gModalHook = std::move(hook); }
void setScreenSizePixels(QSize size) { gScreenOverride = size; }

}  // namespace platform
