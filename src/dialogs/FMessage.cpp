/*
 * Shows a two-line hint chosen by the shared key gMessageKey, with a picture and one OK button
 * that answers both Enter and Escape. Form_Load first resizes the form to suit the key and then
 * fills the lines. An unknown key leaves both lines empty.
 */
#include "dialogs/FMessage.h"

#include "core/CenterForm.h"
#include "core/modGlobal.h"
#include "platform/resources.h"

FMessage::FMessage() : FormOf<FMessage>(QStringLiteral("FMessage"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Plim Zo! Morlek"));
    setClientSizeTwips(3180 - 120, 1560);
    QWidget* c = client();
    imgMessage = new Image(c);
    PlaceTwips(imgMessage, 240, 240, 480, 480);
    imgMessage->setStretch(true);
    imgMessage->setPicture(platform::LoadPicture(QStringLiteral("message")));
    lblMessage[0] = new Label(c);
    PlaceTwips(lblMessage[0], 960, 330, 1965, 195);
    lblMessage[1] = new Label(c);
    PlaceTwips(lblMessage[1], 960, 570, 1965, 195);
    for (int i : {0, 1})
        lblMessage[i]->setWordWrap(false);
    cmdMessage = new CommandButton(c, QStringLiteral("&OK"));
    PlaceTwips(cmdMessage, 960, 1000, 1215, 375);
    setDefaultButton(cmdMessage);
    setCancelButton(cmdMessage);
    connect(cmdMessage, &QPushButton::clicked, this, &FMessage::cmdMessage_Click);
}

void FMessage::Form_Load()
{
    // The two warnings about a click on the hand are wider than the three about the button.
    const bool wide = gMessageKey == QLatin1String("NOCARD") || gMessageKey == QLatin1String("WRONGCRD");
    // These are outer widths in twips. The frame is measured as outer width minus client width and
    // taken off, so the whole form ends at 3180 or 2820 whatever the frame size.
    const int32_t outerWidth = wide ? 3180 : 2820;
    const int32_t frame = Width() - ScaleWidth();
    setClientSizeTwips(outerWidth - frame, ScaleHeight());
    // The button moves left with the narrower form, from 960 to 720 twips, and keeps its top.
    cmdMessage->move(TwipsToPixelsX(wide ? 960 : 720), cmdMessage->y());
    CenterForm(*this);

    QString first, second;
    if (gMessageKey == QLatin1String("NOCARD")) {
        first = QStringLiteral("You do not have any cards");
        second = QStringLiteral("to play, so pay the pot!");
    } else if (gMessageKey == QLatin1String("WRONGCRD")) {
        // This key fills only one line; the second label gets an empty string.
        first = QStringLiteral("You cannot play this card!");
    } else if (gMessageKey == QLatin1String("MUSTPLAY")) {
        first = QStringLiteral("You MUST play the");
        second = QStringLiteral("Seven of Hearts!");
    } else if (gMessageKey == QLatin1String("CANPLAY1")) {
        first = QStringLiteral("You can play the");
        // The second line is the shared card name followed by an exclamation mark.
        second = gMessageCardName + QStringLiteral("!");
    } else if (gMessageKey == QLatin1String("CANPLAY2")) {
        first = QStringLiteral("You have several");
        second = QStringLiteral("cards you can play!");
    }
    lblMessage[0]->setCaption(first);
    lblMessage[1]->setCaption(second);
}

void FMessage::cmdMessage_Click() { Unload(); }
