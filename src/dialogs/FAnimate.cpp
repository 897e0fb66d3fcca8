#include "dialogs/FAnimate.h"

#include <QKeyEvent>

#include "dialogs/dialog_parts.h"
#include "core/CenterForm.h"
#include "core/modGlobal.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/vberror.h"

using namespace dialog_parts;

namespace {
// The left arrow moves the bar's thumb to the left, the right arrow to the
// right. A scroll bar runs its controls inverted, for the sake of Page Up and
// the wheel, and would take the horizontal arrows the other way.
class ArrowKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* bar = qobject_cast<QScrollBar*>(watched);
        if (!bar || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Left && key != Qt::Key_Right)
            return false;
        const bool towardEnd = (key == Qt::Key_Right) != bar->isRightToLeft();
        bar->triggerAction(towardEnd ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
        return true;
    }
};
}  // namespace

FAnimate::FAnimate() : FormOf<FAnimate>(QStringLiteral("FAnimate"))
{
    setBorder(Border::None);
    setCaption(QStringLiteral("Animation Speed"));
    setClientSizeTwips(5400, 2040);
    QWidget* c = client();

    auto* frame = new Shape(c, Shape::Rectangle);
    PlaceTwips(frame, 0, 0, 5400, 2040);
    frame->setBorderColor(QColor(64, 64, 64));
    frame->setBorderWidth(2);

    lblAnim[0] = new Label(c, QStringLiteral(
        "Use the scollbar below to adjust the speed your opponents cards are played."));
    PlaceTwips(lblAnim[0], 180, 150, 5040, 480);
    lblAnim[0]->setForeColor(VbColor(RGB(128, 0, 128)));
    lblAnim[0]->setFontBold(true);

    lblAnim[1] = new Label(c, QStringLiteral("Slowest"));
    PlaceTwips(lblAnim[1], 180, 720, 1200, 255);
    lblAnim[3] = new Label(c, QStringLiteral("Normal"));
    PlaceTwips(lblAnim[3], 2100, 720, 1200, 255);
    lblAnim[3]->setAlignment(vbCenter);
    lblAnim[2] = new Label(c, QStringLiteral("Fastest"));
    PlaceTwips(lblAnim[2], 4020, 720, 1200, 255);
    lblAnim[2]->setAlignment(vbRightJustify);

    scrAnim = new HScrollBar(c);
    PlaceTwips(scrAnim, 180, 990, 5040, 285);
    scrAnim->setMinMax(80, 0);  // slow at the left, fast at the right
    scrAnim->setSmallChange(1);
    scrAnim->setLargeChange(5);

    cmdAnim[0] = new CommandButton(c, QStringLiteral("&Reset"));
    PlaceTwips(cmdAnim[0], 1395, 1485, 1215, 375);
    cmdAnim[1] = closingButton(this, QStringLiteral("&OK"), 2790, 1485);
    cmdAnim[1]->setDefault(true);
    for (int i : {0, 1})
        connect(cmdAnim[i], &QPushButton::clicked, this, [this, i] { cmdAnim_Click(int16_t(i)); });

    // The bar has the focus: the arrow keys, Page Up and Page Down, Home and
    // End move it, and Enter closes the dialog with the speed chosen.
    scrAnim->setFocusPolicy(Qt::StrongFocus);
    scrAnim->installEventFilter(new ArrowKeys(scrAnim));
    QWidget::setTabOrder(scrAnim, cmdAnim[0]);
    QWidget::setTabOrder(cmdAnim[0], cmdAnim[1]);
    scrAnim->setFocus();
}

void FAnimate::Form_Load()
{
    CenterForm(*this);
    // A hand-edited options file may hold a speed beyond the bar's ends; the
    // bar then stands at the nearer end.
    scrAnim->setVbValue(gAnimDelay / 1000);
}

void FAnimate::cmdAnim_Click(int16_t Index)
{
    if (Index == 0) {
        scrAnim->setVbValue(40);
        return;
    }
    gAnimDelay = scrAnim->Value() * 1000;
    Unload();
}
