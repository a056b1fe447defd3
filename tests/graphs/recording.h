#pragma once
// Reading a recorded drawing back in the graph tests.
#include "frame/canvas.h"

#include <QPair>
#include <QPointF>
#include <QVector>

namespace recording {

// A canvas control of the given size in twips, not yet drawn on.
inline T_DrawCanvas canvas(double w, double h)
{
    T_DrawCanvas c;
    c.Width = w;
    c.Height = h;
    return c;
}

// The recorded texts with their positions, in drawing order.
inline QVector<QPair<QString, QPointF>> texts(const T_DrawCanvas &c)
{
    QVector<QPair<QString, QPointF>> out;
    for (const auto &op : c.Recording().ops)
        if (op.kind == T_CanvasPicture::Text)
            out.push_back({c.Recording().texts[op.item], QPointF(op.a, op.b)});
    return out;
}

} // namespace recording
