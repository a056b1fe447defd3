#pragma once
// Reading a recorded drawing back in the graph tests.
#include "frame/canvas.h"

#include <QPair>
#include <QPointF>
#include <QStringList>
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

// The means' texts of a drawing (their ink boxes) and, for each that lies on a point, a marker, a
// line or across a shaded column's edge, a line naming both. `thinLines`: the thin lines joining
// values count too (a mean may cross one only where nothing near its bar is free).
struct T_MeanClashes {
    QVector<QPair<QRectF, QString>> means;
    QStringList clashes;
};
inline T_MeanClashes meanClashes(const T_CanvasPicture &p, bool thinLines = true)
{
    T_MeanClashes out;
    auto box = [](const QRectF &r) {
        return QStringLiteral("(%1,%2 to %3,%4)").arg(qRound(r.left())).arg(qRound(r.top())).arg(qRound(r.right())).arg(qRound(r.bottom()));
    };
    for (int i = 0; i < p.ops.size(); ++i) {
        if (p.ops[i].kind != T_CanvasPicture::Text || !p.ops[i].mean)
            continue;
        const QRectF ink = p.textBox(i, true);
        out.means.append({ink, p.texts[p.ops[i].item]});
        const int under = p.F_ShapeUnder_Get(ink, 0, thinLines);
        if (under >= 0)
            out.clashes << p.texts[p.ops[i].item] + QLatin1Char(' ') + box(ink) + QStringLiteral(" on ") + box(p.shapeBox(under));
    }
    return out;
}

} // namespace recording
