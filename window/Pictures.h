// The window's pictures: drawn from the SVG sources in window/pictures/
// (on Windows from PNGs drawn from them at build time).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace sealwick {

// The picture `name` (for instance "lock_closed") at `size` logical pixels,
// sharp at the screen's device pixel ratio `ratio`.
QPixmap Picture(const QString& name, QSize size, qreal ratio);

// The program icon (32 x 32, also drawn larger for bigger task bars).
QIcon ProgramIcon();

}  // namespace sealwick
