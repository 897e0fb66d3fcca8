/*
 * Explains how to submit a top score by e-mail, copies the database file into a fixed mail-out
 * folder for attaching, and opens the maker's web page when its address label is clicked. Labels
 * are built by a helper at fixed tops, and the address label gets its click through an event
 * filter object. The copy button makes the folders it needs and reports success or failure in a
 * message box. The Close button answers Enter and Escape and unloads the form.
 */
#include "dialogs/FSendScore.h"

#include <QCursor>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>

#include "core/CenterForm.h"
#include "core/maker.h"
#include "core/modGlobal.h"
#include "dialogs/dialog_parts.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/vberror.h"
#include "platform/vbtext.h"

using namespace dialog_parts;

namespace {

// The fixed mail-out folder and its parent; when neither exists, the parent is created first.
const QString kMailOut = QStringLiteral("C:\\EMAIL\\OUT");
const QString kMailFolder = QStringLiteral("C:\\EMAIL");
const QColor kPurple = VbColor(RGB(128, 0, 128));

// The pointing hand over the things that can be clicked.
QCursor handPointer()
{
    const QImage hand = platform::LoadPicture(QStringLiteral("hand"));
    if (hand.isNull())
        return QCursor(Qt::PointingHandCursor);
    // The hot spot is at (9, 1) of the picture. A picture that fails to load gives the standard
    // pointing-hand cursor instead.
    return QCursor(QPixmap::fromImage(hand), 9, 1);
}

// A label's Click: the left button pressed and released over it.
class LabelClick : public QObject {
public:
    // The filter is parented to the label, so it is destroyed with it; the callback is taken by
    // move.
    LabelClick(QWidget* label, std::function<void()> click) : QObject(label), click_(std::move(click))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            // A press with any other button clears the flag, so a right press followed by a left
            // release does not count as a click.
            pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* e = static_cast<QMouseEvent*>(event);
            // The release must fall inside the label's own rectangle, so pressing on it and
            // dragging off before release does nothing.
            const bool click = pressed_ && e->button() == Qt::LeftButton && label->rect().contains(e->position().toPoint());
            pressed_ = false;
            if (click)
                click_();
        }
        // Returning false lets the label handle every event as usual; the filter only watches.
        return false;
    }

private:
    std::function<void()> click_;
    bool pressed_ = false;
};

// Makes a transparent, centred label 6120 twips wide from the left margin of 240, optionally bold
// and purple. Callers may move it afterwards.
Label* line(QWidget* parent, const QString& text, int32_t top, bool bold, bool purple)
{
    auto* l = new Label(parent, text);
    PlaceTwips(l, 240, top, 6120, 270);
    l->setAlignment(vbCenter);
    l->setTransparent();
    l->setFontBold(bold);
    if (purple)
        l->setForeColor(kPurple);
    return l;
}

// Both paths name the same file on disk (the database already lies in the
// mail-out folder, or the mail-out copy is a link to it).
bool sameFile(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing file never counts as
    // the same file.
    const QString ca = QFileInfo(platform::nativePath(a)).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(platform::nativePath(b)).canonicalFilePath();
}

}  // namespace

FSendScore::FSendScore() : FormOf<FSendScore>(QStringLiteral("FSendScore"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Submitting a Top Score..."));
    setClientSizeTwips(6600, 5940);
    QWidget* c = client();
    const QCursor hand = handPointer();

    lblSendScore[0] = line(c, QStringLiteral("Please e-mail your top score to ") + maker::Name + QStringLiteral("!"),
                           180, true, true);
    lblSendScore[1] = line(c, QStringLiteral("If you are in the Top Ten scores received"), 600, true, true);
    lblSendScore[2] = line(c, QStringLiteral("for that month, you will be listed in our"), 840, true, true);
    lblSendScore[3] = line(c, QStringLiteral("International Top Ten List."), 1080, true, true);

    Shape2 = new Shape(c, Shape::RoundedRectangle);
    PlaceTwips(Shape2, 1200, 1500, 4200, 540);
    Shape2->setFillColor(VbColor(RGB(192, 255, 255)));
    lblOpenWebPage = new Label(c, maker::WebAddress);
    PlaceTwips(lblOpenWebPage, 1200, 1590, 4200, 360);
    lblOpenWebPage->setAlignment(vbCenter);
    lblOpenWebPage->setTransparent();
    lblOpenWebPage->setForeColor(kPurple);
    lblOpenWebPage->setFontBold(true);
    lblOpenWebPage->setFontSize(12);
    lblOpenWebPage->setCursor(hand);
    new LabelClick(lblOpenWebPage, [this] { lblOpenWebPage_Click(); });

    lblSendScore[5] = line(c, QStringLiteral("Send your email to:"), 2280, false, false);
    lblSendScore[6] = line(c, maker::ScoresEMail, 2520, true, false);
    lblSendScore[7] = line(c, QStringLiteral("and include the following:"), 2880, false, false);
    const QStringList items = {QStringLiteral("1) Your name"), QStringLiteral("2) City / State / Country"),
                               QStringLiteral("3) Your player name"), QStringLiteral("4) Your score")};
    for (int i = 0; i < items.size(); ++i) {
        // The numbered items are moved into a narrower, left-aligned box at 2160. Their tops run
        // 3180, 3420, 3660 and 3900, 240 twips apart.
        Label* l = line(c, items[i], 3180 + 240 * i, true, true);
        PlaceTwips(l, 2160, 3180 + 240 * i, 3600, 270);
        l->setAlignment(vbLeftJustify);
        lblSendScore[8 + i] = l;
    }
    lblSendScore[12] =
        line(c, QStringLiteral("please attach the file \"Plimzo.mdb\" to verify score."), 4260, false, false);

    cmdCopyScore = new CommandButton(c, QStringLiteral("Copy Plimzo.mdb to... C:\\EMAIL\\OUT"));
    PlaceTwips(cmdCopyScore, 1440, 4740, 3720, 420);
    cmdCopyScore->setCursor(hand);
    connect(cmdCopyScore, &QPushButton::clicked, this, &FSendScore::cmdCopyScore_Click);

    cmdSendScore = closingButton(this, QStringLiteral("&Close"), 2692, 5340);
    connect(cmdSendScore, &QPushButton::clicked, this, &FSendScore::cmdSendScore_Click);
    // The dialog opens with the focus on "&Close", so Enter closes it; the copy
    // is made only when asked for.
    setTabOrder(cmdSendScore, cmdCopyScore);
    cmdSendScore->setFocus();
}

void FSendScore::Form_Load()
{
    CenterForm(*this);
    setBackground(*this);
}

void FSendScore::cmdCopyScore_Click()
{
    // The source is the shared database folder plus the file name, upper-cased.
    const QString source = UCase(gDBPath + QStringLiteral("\\Plimzo.mdb"));
    const QString target = kMailOut + QStringLiteral("\\Plimzo.mdb");

    Err.Clear();
    bool ok = platform::FileExists(source);
    // The database file kept in the mail-out folder itself is already the
    // attachment: deleting the "old copy" there would delete the database.
    if (ok && !sameFile(source, target)) {
        // An old copy is deleted first. If there is none and the folder is missing, the parent and
        // then the folder are created. Any failing step stops the copy.
        if (platform::FileExists(target)) {
            ok = platform::Kill(target);
        } else if (!platform::FolderExists(kMailOut)) {
            if (!platform::FolderExists(kMailFolder))
                ok = platform::MkDir(kMailFolder);
            ok = ok && platform::MkDir(kMailOut);
        }
        ok = ok && platform::FileCopy(source, target);
    }
    // Success is judged last by whether the target exists. When source and target are one file,
    // this counts as done without copying.
    ok = ok && platform::FileExists(target);
    // Cleared again so errors raised by the file calls do not outlast this handler; the outcome is
    // told only by the message boxes below.
    Err.Clear();

    if (ok) {
        MsgBox(QStringLiteral("Plimzo.mdb copied to ") + kMailOut + QStringLiteral(".") + vbCrLf + vbCrLf +
                   QStringLiteral("Send as attachment to your email."),
               vbInformation, QStringLiteral("File Successfully Copied"));
        return;
    }
    // The failure message names both the source path and the mail-out folder.
    MsgBox(QStringLiteral("Unable to copy database file...") + vbCrLf + source + vbCrLf + vbCrLf +
               QStringLiteral("To destination directory...") + vbCrLf + kMailOut,
           vbExclamation, QStringLiteral("Copy Database File"));
}

void FSendScore::lblOpenWebPage_Click() { OpenWebPage(); }

void FSendScore::OpenWebPage()
{
    // Without a browser there is nothing to say: the result is not looked at.
    ShellExecuteA(this, "open", maker::WebPage.toUtf8().constData(), "", "C:\\", SW_SHOWNORMAL);
}

void FSendScore::cmdSendScore_Click() { Unload(); }
