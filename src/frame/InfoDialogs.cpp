/*
 * Builds four small dialogs: an animation-speed setter, an about box, a contact sheet and a
 * distribution notice. Each constructor places its controls in twips and wires its buttons to
 * handlers. Each Form_Load centres the form, and the last three also add pictures. When a picture
 * fails to load, the error description appears in a message box and the dialog opens without it.
 * Private helpers make bold centred labels, closing buttons that answer Enter and Escape, and the
 * shared background bitmap.
 */
#include "frame/InfoDialogs.h"

#include "frame/CenterForm.h"
#include "frame/modGlobal.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/vberror.h"

namespace {

Label* centredBold(QWidget* parent, const QString& text, int32_t left, int32_t top, int32_t width,
                   int32_t height)
{
    auto* l = new Label(parent, text);
    l->setAlignment(vbCenter);
    l->setFontBold(true);
    PlaceTwips(l, left, top, width, height);
    return l;
}

CommandButton* closingButton(Form* form, const QString& caption, int32_t left, int32_t top)
{
    auto* b = new CommandButton(form->client(), caption);
    // Standard 1215 by 375 twips; Enter and Escape both press the button.
    PlaceTwips(b, left, top, 1215, 375);
    form->setDefaultButton(b);
    form->setCancelButton(b);
    return b;
}

// The dialog background (bitmap 101). Should it be missing, the dialog still
// opens, plain, after saying what went wrong.
void setBackground(Form& form)
{
    // Cleared first so the message reports only this load's error.
    Err.Clear();
    const QImage tile = LoadResPicture(101, vbResBitmap);
    if (tile.isNull()) {
        MsgBox(Err.Description, vbExclamation, form.Name() + QStringLiteral(".Form_Load"));
        return;
    }
    form.setPicture(tile);
}

}  // namespace

// ---- FAnimate ---------------------------------------------------------------

FAnimate::FAnimate() : FormOf<FAnimate>(QStringLiteral("FAnimate"))
{
    // The speed dialog has no border, so a dark rectangle with border width 2, covering the whole
    // client area, draws its edge.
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

    // Captions follow positions, not indices: index 1 is at the left, 3 is centred and 2 is
    // right-justified.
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
    // Both buttons share cmdAnim_Click; the lambda passes each button's index, 0 for Reset and 1
    // for OK.
    for (int i : {0, 1})
        connect(cmdAnim[i], &QPushButton::clicked, this, [this, i] { cmdAnim_Click(int16_t(i)); });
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
    // Reset only moves the bar to 40, the mid-point of 0 to 80 under the Normal label; nothing is
    // stored until OK.
    if (Index == 0) {
        scrAnim->setVbValue(40);
        return;
    }
    // OK writes the bar value back times 1000 (a bar at 25 stores 25000) and then closes the form.
    gAnimDelay = scrAnim->Value() * 1000;
    Unload();
}

// ---- FAbout -----------------------------------------------------------------

FAbout::FAbout() : FormOf<FAbout>(QStringLiteral("FAbout"))
{
    // The about box is a white fixed dialog with a picture on the left and seven bold centred
    // lines on the right.
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("About Plim Zo! Morlek..."));
    setClientSizeTwips(6120, 3840);
    setBackColor(Qt::white);
    QWidget* c = client();

    imgAbout = new Image(c);
    PlaceTwips(imgAbout, 240, 240, 1800, 2400);

    const QStringList lines = {
        QStringLiteral("PLIM ZO! MORLEK"),
        QStringLiteral("Version 3.0"),
        QStringLiteral("Sevens for one player"),
        QStringLiteral("and three computer opponents"),
        QStringLiteral("Game design and programming:"),
        QStringLiteral("the Tovik Software team"),
        QStringLiteral("Copyright \u00A9 Tovik Software"),
    };
    int32_t top = 240;
    for (int i = 0; i < lines.size(); ++i) {
        const int32_t height = i == 0 ? 480 : 300;
        lblAbout[i] = centredBold(c, lines[i], 2280, top, 3600, height);
        if (i == 0) {
            lblAbout[i]->setFontSize(14);
            lblAbout[i]->setForeColor(VbColor(RGB(128, 0, 128)));
        }
        top += height + (i == 1 || i == 3 || i == 5 ? 150 : 0);
    }
    cmdAbout = closingButton(this, QStringLiteral("&OK"), 3472, 3240);
    connect(cmdAbout, &QPushButton::clicked, this, &FAbout::cmdAbout_Click);
}

void FAbout::Form_Load()
{
    CenterForm(*this);
    Err.Clear();
    // On failure the error is shown and the empty image is still set, so the form opens without a
    // picture.
    const QImage picture = platform::LoadPicture(QStringLiteral("about"));
    if (picture.isNull())
        MsgBox(Err.Description, vbExclamation, QStringLiteral("FAbout.Form_Load"));
    imgAbout->setPicture(picture);
}

void FAbout::cmdAbout_Click() { Unload(); }

// ---- FContact ---------------------------------------------------------------

FContact::FContact() : FormOf<FContact>(QStringLiteral("FContact"))
{
    // The caption ends with the maker's name; five address lines follow the two lines of greeting.
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("How to Contact ") + maker::Name);
    setClientSizeTwips(5160, 3960);
    QWidget* c = client();

    lblContact[0] = new Label(c, QStringLiteral("You can always contact us.  We welcome your "));
    PlaceTwips(lblContact[0], 240, 180, 4680, 270);
    lblContact[0]->setAlignment(vbCenter);
    lblContact[0]->setTransparent();
    lblContact[1] = new Label(c, QStringLiteral("your comments and suggestions."));
    PlaceTwips(lblContact[1], 240, 450, 4680, 270);
    lblContact[1]->setAlignment(vbCenter);
    lblContact[1]->setTransparent();

    Shape1 = new Shape(c, Shape::RoundedRectangle);
    PlaceTwips(Shape1, 600, 2130, 3960, 780);
    Shape1->setFillColor(VbColor(RGB(255, 255, 192)));

    const QStringList lines = {
        maker::Name,
        QStringLiteral("100 Example Road"),
        QStringLiteral("Sampletown, EX 00000"),
        QStringLiteral("E-mail: ") + maker::EMail,
        QStringLiteral("Web: ") + maker::WebAddress,
    };
    // One top per line. The last two, 2220 and 2520, fall inside the yellow rounded box that spans
    // 2130 to 2910, which sets the e-mail and web lines apart.
    const int32_t tops[] = {900, 1170, 1440, 2220, 2520};
    for (int i = 0; i < lines.size(); ++i) {
        lblRegister[i] = centredBold(c, lines[i], 240, tops[i], 4680, 270);
        lblRegister[i]->setTransparent();
    }
    cmdContact = closingButton(this, QStringLiteral("&OK"), 1972, 3240);
    connect(cmdContact, &QPushButton::clicked, this, &FContact::cmdContact_Click);
}

void FContact::Form_Load()
{
    CenterForm(*this);
    setBackground(*this);
}

void FContact::cmdContact_Click() { Unload(); }

// ---- FDistribute ------------------------------------------------------------

FDistribute::FDistribute() : FormOf<FDistribute>(QStringLiteral("FDistribute"))
{
    // A banner image sits above a pale yellow rounded box holding the web address in dark blue
    // bold, with one Close button below.
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Distributing Plim Zo! Morlek"));
    setClientSizeTwips(5160, 2880);
    QWidget* c = client();

    Image1 = new Image(c);
    PlaceTwips(Image1, 458, 240, 4245, 990);  // 283 x 66 pixels

    Shape1 = new Shape(c, Shape::RoundedRectangle);
    PlaceTwips(Shape1, 840, 1440, 3480, 480);
    Shape1->setFillColor(VbColor(RGB(255, 255, 192)));

    lblDistribute = centredBold(c, maker::WebAddress, 840, 1545, 3480, 300);
    lblDistribute->setTransparent();
    lblDistribute->setForeColor(VbColor(RGB(0, 0, 160)));

    cmdDistribute = closingButton(this, QStringLiteral("&Close"), 1972, 2235);
    connect(cmdDistribute, &QPushButton::clicked, this, &FDistribute::cmdDistribute_Click);
}

void FDistribute::Form_Load()
{
    CenterForm(*this);
    setBackground(*this);
    // The background goes on first, then the banner. Err is cleared so a failed banner load shows
    // only its own error, and the null image still goes into Image1.
    Err.Clear();
    const QImage banner = platform::LoadPicture(QStringLiteral("distribute"));
    if (banner.isNull())
        MsgBox(Err.Description, vbExclamation, QStringLiteral("FDistribute.Form_Load"));
    Image1->setPicture(banner);
}

void FDistribute::cmdDistribute_Click() { Unload(); }
