// Colours the window draws with, taken from the palette so that they read
// under a light and a dark one alike.
#pragma once

#include <QColor>

class QPalette;

namespace sealwick {

// The contrast ratio of two colours as WCAG 2 defines it (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

// The red of errors and warnings: #B00000 on a light window, a lighter red on
// a dark one; either keeps a contrast of at least 4.5:1 with the palette's
// window colour.
QColor ErrorColour(const QPalette& palette);

}  // namespace sealwick
