#pragma once
// The form runtime the game's windows are written against.
//
// Every window derives from Form (usually through FormOf<T>, which adds the
// program-wide default instance). A form is created in its design state by its
// constructor, loaded on first use (Form_Load), shown modeless or modal, and
// released by its unload, so each showing starts afresh. Positions and sizes are
// in twips, 15 to the pixel; controls are ordinary widgets placed at their
// twips rectangles inside the form's client area.
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/gdi.h"

class QMenuBar;
class QEventLoop;
#include <QAbstractButton>

// ---- twips ---------------------------------------------------------------

constexpr int32_t kTwipsPerPixel = 15;
int32_t TwipsPerPixelX();
int32_t TwipsPerPixelY();
// Twips to pixels: divided by twips per pixel, an exact half to the even neighbour.
int32_t TwipsToPixelsX(double twips);
int32_t TwipsToPixelsY(double twips);
// Places a widget at a twips rectangle of its parent (each value converted alone).
void PlaceTwips(QWidget* widget, int32_t left, int32_t top, int32_t width, int32_t height);

// The screen's size in twips (test seam: platform::setScreenSizePixels).
int32_t ScreenWidth();
int32_t ScreenHeight();

constexpr int16_t vbModeless = 0;
constexpr int16_t vbModal = 1;

// Unload modes of Form_QueryUnload.
constexpr int16_t vbFormControlMenu = 0;
constexpr int16_t vbFormCode = 1;
constexpr int16_t vbAppWindows = 2;

// Mouse buttons and shift states of the mouse and key events.
constexpr int16_t vbLeftButton = 1;
constexpr int16_t vbRightButton = 2;
constexpr int16_t vbMiddleButton = 4;
constexpr int16_t vbShiftMask = 1;
constexpr int16_t vbCtrlMask = 2;
constexpr int16_t vbAltMask = 4;

// Key codes of Form_KeyDown (the letters and digits are their upper-case codes).
constexpr int16_t vbKeyReturn = 13;
constexpr int16_t vbKeyEscape = 27;
constexpr int16_t vbKeySpace = 32;
constexpr int16_t vbKeyF1 = 112;

// ---- forms ---------------------------------------------------------------

class Form : public QWidget {
    Q_OBJECT
public:
    enum class Border { None, FixedSingle, FixedDialog, Sizable };

    explicit Form(const QString& name);
    ~Form() override;

    const QString& Name() const { return name_; }

    // Runs Form_Load once. False when the form unloaded itself while loading.
    bool Load();
    bool Loaded() const { return loaded_; }
    // Shows the form; a modal show returns once the form is hidden or unloaded,
    // and until then no other window of the program takes input. A modal form
    // belongs to the window that was active when it opened: it stays above
    // that window, goes down and comes back with it, and hands the keyboard
    // back to it when it closes.
    void Show(int16_t modal = vbModeless);
    void Hide();
    // Form_QueryUnload then Form_Unload; either may cancel (result false).
    // Otherwise the form is hidden and its instance released.
    bool Unload(int16_t unloadMode = vbFormCode);

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    QString Tag;

    // Outer geometry in twips, frame included: the frame the window system
    // draws, as measured once the window is on screen (none where there is
    // none). Until then, the frame measured on an earlier window of the same
    // border; a window placed before its frame was known is placed again once
    // it is.
    int32_t Left() const;
    int32_t Top() const;
    int32_t Width() const;
    int32_t Height() const;
    void Move(int32_t left, int32_t top);
    // The client area in twips.
    int32_t ScaleWidth() const;
    int32_t ScaleHeight() const;

    // A fixed border offers only the close box, unless the minimise button is
    // asked for (a modal form never has one: it goes down with its owner).
    void setBorder(Border border);
    Border border() const { return border_; }
    void setMinButton(bool on);
    void setClientSizeTwips(int32_t width, int32_t height);
    // A form of fixed size cannot grow to the screen: shown maximised, it is
    // placed so that its client area (menu bar included) shows as whole as the
    // screen allows, the frame leaving the screen first.
    void setWindowStateMaximized(bool maximized) { maximized_ = maximized; }
    bool windowStateMaximized() const { return maximized_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }
    // The frame around the client area and menu bar, in pixels.
    QMargins frameMargins() const;

    // The widget that holds the controls; its top-left is the client origin.
    QWidget* client() const { return client_; }
    // The menu bar above the client area, made on first use.
    QMenuBar* menuBar();

    // The background picture, drawn at the client's top-left; setting it wipes
    // the drawing surface.
    void setPicture(const QImage& picture);
    // A picture as large as the window, given by where it comes from: read
    // again at each wipe and drawn into the surface, never kept beside it.
    // False (and no picture) when the first read gives none.
    bool setPictureSource(std::function<QImage()> source);
    QImage Picture() const { return pictureSource_ ? pictureSource_() : picture_; }
    void setBackColor(const QColor& color);

    // The drawing surfaces of the client area. With AutoRedraw on, drawing goes
    // into the retained image, which survives windows shown over it and shows at
    // the next repaint. With it off, drawing goes straight to the screen: into a
    // copy of the retained image taken when AutoRedraw went off, repainted at
    // once after each drawing call, so every step of an animation shows while the
    // thread is held; the retained image stays as it was. The client shows the
    // image last drawn into.
    HDC hDC() const { return autoRedraw_ ? dc_ : screenDc_; }
    const QImage& surface() const  // the retained image
    {
        wipeIfDue();
        return surface_;
    }
    const QImage& shownImage() const
    {
        wipeIfDue();
        return showingScreen_ ? screen_ : surface_;
    }
    void setAutoRedraw(bool on);
    bool AutoRedraw() const { return autoRedraw_; }
    // Wipes every drawing of the retained image: the back colour and the
    // picture again. False when there is no picture to draw.
    bool Cls();
    // Shows the current image at once.
    void Refresh();
    // Whether the client area has been painted on the screen since it was shown.
    bool painted() const { return painted_; }

    // Enter presses the default button, Escape the cancel button.
    void setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }
    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) { (void)Cancel; (void)UnloadMode; }
    virtual void Form_Unload(int16_t& Cancel) { (void)Cancel; }
    virtual void Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    virtual void Form_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    virtual void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    virtual void Form_Click() {}
    // The second click of a double-click raises this instead of a second Click.
    virtual void Form_DblClick() {}
    // With KeyPreview on, every key reaches these first; KeyCode or KeyAscii set
    // to 0 swallows it.
    virtual void Form_KeyDown(int16_t& KeyCode, int16_t Shift) { (void)KeyCode; (void)Shift; }
    virtual void Form_KeyPress(int16_t& KeyAscii) { (void)KeyAscii; }

    // The default instance forgets this form (FormOf overrides it).
    virtual void releaseInstance() {}

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FormClient;
    void layoutChrome();
    void resetSurface();
    // A wipe (Cls) is done when the surface is next needed: shown, drawn on or
    // looked at. A form given its size, colour and picture one after the other
    // as it is made is so drawn once, not at each step.
    void wipeIfDue() const;
    void wipe();
    void surfaceChanged(const QRect& rect, bool screen);
    void scheduleActivate();
    void activateSoon();
    void runModalHookSoon();
    void firstPaintShown();
    void placeForFrame();
    void fitToScreen();
    bool previewKey(QKeyEvent* event);
    void applyWindowFlags();

    QString name_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    Border border_ = Border::FixedSingle;
    bool minButton_ = false;
    // The window a modal showing belongs to (none while shown modeless).
    QPointer<QWidget> owner_;
    bool loaded_ = false;
    bool loading_ = false;
    bool unloading_ = false;
    bool maximized_ = false;
    bool keyPreview_ = false;
    bool autoRedraw_ = true;
    bool activatePending_ = false;
    bool painted_ = false;
    bool modalHookPending_ = false;
    // The shallowest wait depth (platform::HandlerWait) at which a handler of
    // this form may still be running.
    int handlerDepth_ = 0;
    // Where the last Move asked the outer top-left to be (twips), the frame the
    // window was taken to have then, and whether it has been placed again since
    // the real frame became known.
    QPoint movedTo_;
    bool moved_ = false;
    QMargins movedWithFrame_;
    bool frameSettled_ = false;
    QSize clientSize_;
    QImage picture_;
    std::function<QImage()> pictureSource_;
    QColor backColor_;
    QImage surface_;
    bool wipeDue_ = false;
    QImage duePicture_;  // the picture of the wipe that is due
    QImage screen_;
    bool showingScreen_ = false;
    HDC dc_ = nullptr;
    HDC screenDc_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
};

// A form class with its program-wide default instance: Default() creates and
// loads it on first use; its unload releases it.
template <class T>
class FormOf : public Form {
public:
    static T& Default()
    {
        if (!slot()) {
            slot() = new T;
            slot()->Load();
            if (!slot())
                return *lastReleased();
        }
        return *slot();
    }
    static T* Existing() { return slot(); }

protected:
    using Form::Form;
    void releaseInstance() override
    {
        if (slot() == this) {
            lastReleased() = slot();
            slot() = nullptr;
        }
    }

private:
    static T*& slot()
    {
        static T* instance = nullptr;
        return instance;
    }
    // The instance just released stays valid until the event loop deletes it.
    static QPointer<T>& lastReleased()
    {
        static QPointer<T> last;
        return last;
    }
};

// A control array: widgets indexed by their own numbers (indices need not be dense).
template <class W>
class ControlArray {
public:
    W*& operator[](int index) { return items_[index]; }
    W* operator()(int index) const
    {
        const auto it = items_.find(index);
        return it == items_.end() ? nullptr : it->second;
    }
    int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
    int Count() const { return int(items_.size()); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::map<int, W*> items_;
};

// ---- the runtime -----------------------------------------------------------

// Handles every pending event, then returns.
void DoEvents();
// A wait that keeps the events flowing: handles them, sleeping until each
// next one, until done() holds or stop() does. stop() is asked after every
// batch of events, before done(), so it can guard what the events may delete;
// done() is asked only while stop() is false. True when the wait ended by
// done(), false when it was stopped.
bool WaitWithEvents(const std::function<bool()>& done, const std::function<bool()>& stop);
// The platform's warning sound.
void Beep();

namespace platform {
// A wait inside a handler in which other events run: a modal form, a message
// box, DoEvents. A form unloaded while a handler of its own waits in one is
// hidden and released at once, but destroyed only once that handler has
// returned.
class HandlerWait {
public:
    HandlerWait();
    ~HandlerWait();
    HandlerWait(const HandlerWait&) = delete;
    HandlerWait& operator=(const HandlerWait&) = delete;
};

// The program's look: the Fusion style and an 8-point sans serif close to the
// old system font, so the labels' fixed sizes hold their texts.
void InitializeLook();

// Every window, message boxes included, shows the game's own icon from the
// first call on (its large sizes a second later); a form or box that shows
// calls it first. Put on the first window rather than at the start, it finds
// its pictures decoded.
void ShowProgramIcon();

// Every form that is loaded, in the order they were loaded.
QList<Form*> loadedForms();

// Ends the program at once: no unload events run. Tests put a recorder in its
// place; after it, no form shows any more.
void End();
bool programEnded();

// When on, the run ends once the last form has unloaded.
void setEndWhenNoFormsLoaded(bool on);

// Runs `work` once, as the next window to appear begins its first paint (at
// the start, the program's first window): for work that would slow that
// window's way to the screen if started before.
void whenFirstPainted(std::function<void()> work);

// The window a modal window opened now belongs to: the program's active
// window, or when none is active (a display without a window manager between
// two windows) the last shown window of the program that is still visible.
// Never `except` itself; null when no window is on screen.
QWidget* modalOwner(const QWidget* except = nullptr);
// Makes window the transient (owned) window of owner before it is shown.
void setOwner(QWidget* window, QWidget* owner);
// Gives the keyboard back to owner after a modal window it owned closed,
// unless another window of the program has taken it meanwhile.
void returnFocus(QWidget* owner);
// The frame the window system draws around a dialog, as measured on one
// already shown (none known yet: no frame).
QMargins dialogFrame();
}  // namespace platform
