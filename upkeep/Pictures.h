#pragma once

#include <QPixmap>

namespace upkeep {

// The wizard's own side picture, used when the settings name none.
QPixmap sidePicture();
// The program's 32 x 32 picture.
QPixmap programPicture();

} // namespace upkeep
