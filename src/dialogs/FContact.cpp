/*
 * Builds the contact dialog: two centred lines inviting comments, then five bold centred lines
 * giving the maker's name, postal lines, e-mail and web address, with the last two set over a pale
 * yellow rounded shape. The OK button unloads it. When it loads, the form is centred and given its
 * background.
 */
#include "dialogs/FContact.h"

#include "dialogs/dialog_parts.h"
#include "core/CenterForm.h"
#include "core/maker.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/vberror.h"

using namespace dialog_parts;

FContact::FContact() : FormOf<FContact>(QStringLiteral("FContact"))
{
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
    // These are the tops in twips. The three name and address lines sit 270 apart, and the e-mail
    // and web lines at 2220 and 2520 fall inside the shape, which spans 2130 to 2910.
    const int32_t tops[] = {900, 1170, 1440, 2220, 2520};
    for (int i = 0; i < lines.size(); ++i) {
        lblRegister[i] = centredBold(c, lines[i], 240, tops[i], 4680, 270);
        // Transparent labels let the form's background, and the shape's fill behind the last two,
        // show through.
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
