// The picture button that opens the promotional screen.
#include <QCursor>
#include <QPixmap>

#include "table/FMorlek.h"

#include "platform/resources.h"
#include "promo/FWantMore.h"

void FMorlek::buildWantMoreButton()
{
    // Our pointing hand, its fingertip (9, 1) the hot spot; the system's own
    // pointing hand if the picture is missing.
    const QImage hand = platform::LoadPicture(QStringLiteral("hand"));
    cmdWantMore->setCursor(hand.isNull() ? QCursor(Qt::PointingHandCursor)
                                         : QCursor(QPixmap::fromImage(hand), 9, 1));
    connect(cmdWantMore, &QPushButton::clicked, this, &FMorlek::cmdWantMore_Click);
}

void FMorlek::cmdWantMore_Click()
{
    // The game waits while the screen is open.
    FWantMore::Default().Show(vbModal);
}
