/*
 * Builds a fixed dialog that shows a banner picture above the maker's web address, which sits in a
 * pale yellow rounded box, with one Close button. The constructor lays out the controls. Form_Load
 * centres the form, puts on the shared background and then the banner. The button unloads the
 * form.
 */
#include "dialogs/FDistribute.h"

#include "dialogs/dialog_parts.h"
#include "core/CenterForm.h"
#include "core/maker.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/vberror.h"

using namespace dialog_parts;

FDistribute::FDistribute() : FormOf<FDistribute>(QStringLiteral("FDistribute"))
{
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
    Err.Clear();
    // Err is cleared first, so a failed banner load shows only this load's error description. The
    // null image is still set, which leaves the picture empty.
    const QImage banner = platform::LoadPicture(QStringLiteral("distribute"));
    if (banner.isNull())
        MsgBox(Err.Description, vbExclamation, QStringLiteral("FDistribute.Form_Load"));
    Image1->setPicture(banner);
}

void FDistribute::cmdDistribute_Click() { Unload(); }
