#pragma once
// Every window places itself in the middle of the screen as it loads.
#include <cstdint>

class Form;

// The left (or top) edge that centres a window of the given outer size on a
// screen of the given size, both in twips: the difference rounded to a whole
// twip (a half to even), halved, truncated toward zero.
int32_t CenteredEdge(double screen, double window);

void CenterForm(Form& frm);
