// The program's icon for the desktop's menu: the show's title picture, its
// lettering moved to the middle, at the sizes the icon theme keeps.
#pragma once

#include "content/art/picture.h"

namespace art {

// Square sizes of the icon in pixels, largest first; each divides the title
// picture's side by a power of two, so every size is area-averaged.
constexpr int kIconSizes[] = {256, 128, 64};

// The sizes of the Windows program's icon group: those Explorer, the taskbar
// and the title bar ask for at the common display scales.
constexpr int kWindowsIconSizes[] = {256, 64, 48, 32, 24, 16};

// The title picture with its lettering's brightness centred vertically,
// scaled to size x size.
Picture programIcon(int size);

// The row (in pixels from the top) around which the picture's brightness is
// centred; the middle of the picture when it is black.
float brightnessCentreRow(const Picture& picture);

}  // namespace art
