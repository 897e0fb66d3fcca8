#pragma once
// Pieces the small information dialogs share.
#include <QString>
#include <cstdint>

#include "platform/controls.h"
#include "platform/forms.h"

namespace dialog_parts {

// A bold label centred in its box.
Label* centredBold(QWidget* parent, const QString& text, int32_t left, int32_t top, int32_t width,
                   int32_t height);
// The dialog's one closing button: it answers both Enter and Escape.
CommandButton* closingButton(Form* form, const QString& caption, int32_t left, int32_t top);
// The paper background of the information dialogs; a dialog whose picture
// cannot be read opens plain, after saying what went wrong.
void setBackground(Form& form);

}  // namespace dialog_parts
