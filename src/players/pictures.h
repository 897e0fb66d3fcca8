#pragma once
// The pictures of the player dialogs: the paper behind their fields and the
// small help picture.
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace players {

struct Caption {
    QString text;
    int32_t left, top;  // twips
};
// The paper behind a dialog's fields, with the fields' captions painted in.
QImage CaptionPicture(int32_t widthTwips, int32_t heightTwips, const std::vector<Caption>& captions);
// The small help picture the dialogs' help buttons show.
QImage HelpPicture(int sizePixels);

}  // namespace players
