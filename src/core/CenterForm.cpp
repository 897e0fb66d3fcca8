/*
 * Centres a window by moving its left and top edges to half the rounded difference between the
 * screen size and the window size.
 */
#include "core/CenterForm.h"

#include "platform/forms.h"
#include "platform/vbtext.h"

int32_t CenteredEdge(double screen, double window)
{
    // For example, a 12000-twip screen and a 9000-twip window give 3000, so the edge is at 1500.
    const double d = RoundHalfEven(screen - window);
    return int32_t(d / 2);  // truncation toward zero, so -301 gives -150
}

void CenterForm(Form& frm)
{
    frm.Move(CenteredEdge(ScreenWidth(), frm.Width()), CenteredEdge(ScreenHeight(), frm.Height()));
}
