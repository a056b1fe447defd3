#pragma once
// Counting pixels in grabbed windows: colours where the layout puts them, ink where text should be.
#include <QColor>
#include <QImage>
#include <QRect>

namespace pixels {

// Pixels of `r` (in the image) for which `take` holds.
template <class Pred> int where(const QImage &img, const QRect &r, Pred take)
{
    int n = 0;
    const QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += take(img.pixelColor(x, y));
    return n;
}

// Within `tolerance` of each other on every channel.
inline bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

inline int near(const QImage &img, const QRect &r, const QColor &c, int tolerance)
{
    return where(img, r, [&](const QColor &p) { return near(p, c, tolerance); });
}

// Ink of a text drawn in blue: much more blue than red and green.
inline int blueInk(const QImage &img, const QRect &r)
{
    return where(img, r, [](const QColor &p) { return p.blue() > 120 && p.red() < p.blue() - 80 && p.green() < p.blue() - 80; });
}

} // namespace pixels
