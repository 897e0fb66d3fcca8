/*
 * Shared helpers for the small information dialogs: one builds a bold centred label, one a closing
 * button of standard size, and one puts the shared bitmap behind a form.
 */
#include "dialogs/dialog_parts.h"

#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/vberror.h"

namespace dialog_parts {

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
    // Every closing button is 1215 by 375 twips and becomes both the default and the cancel
    // button, so Enter and Escape both press it.
    PlaceTwips(b, left, top, 1215, 375);
    form->setDefaultButton(b);
    form->setCancelButton(b);
    return b;
}

// The dialog background (bitmap 101). Should it be missing, the dialog still
// opens, plain, after saying what went wrong.
void setBackground(Form& form)
{
    // Cleared first so the message shows only this load's error.
    Err.Clear();
    const QImage tile = LoadResPicture(101, vbResBitmap);
    if (tile.isNull()) {
        MsgBox(Err.Description, vbExclamation, form.Name() + QStringLiteral(".Form_Load"));
        return;
    }
    form.setPicture(tile);
}



}  // namespace dialog_parts
