// The program's main form as a stored layout, from the table of its facts.
#pragma once

#include "layout_writer.h"

namespace generate {

// The form with its nine children in creation order; `pictureData` goes to the source pane.
Object MainForm(Bytes pictureData);

}  // namespace generate
