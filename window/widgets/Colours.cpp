/*
 * Measures contrast from the linear luminance of two colours, and steps the lightness of a red
 * until it reads on the palette's window colour.
 */
#include "window/widgets/Colours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace sealwick {

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

constexpr double kLeastContrast = 4.5;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter one goes on top, so the order of the arguments does not matter: black and white
    // give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ErrorColour(const QPalette& palette)
{
    const QColor background = palette.color(QPalette::Window);
    QColor red(0xb0, 0x00, 0x00);
    if (ContrastRatio(red, background) >= kLeastContrast)
        return red;
    // Lighter on a dark window, darker on a middle one, keeping the hue: the
    // first step that reads.
    const bool dark = Luminance(background) < 0.18;
    for (int step = 1; step <= 20; ++step) {
        // Lightness runs from 96 up to 248 on a dark window, otherwise from 84 down to 8.
        const QColor tried = dark ? QColor::fromHsl(0, 255, std::min(255, 88 + step * 8))
                                  : QColor::fromHsl(0, 255, std::max(0, 88 - step * 4));
        if (ContrastRatio(tried, background) >= kLeastContrast)
            return tried;
    }
    // No step passed: errors then look like ordinary text.
    return palette.color(QPalette::WindowText);
}

}  // namespace sealwick
