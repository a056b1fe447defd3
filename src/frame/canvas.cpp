/*
 * Records drawing calls in a free coordinate system and replays them on a QPainter at the size
 * asked for. T_DrawCanvas holds the current pen, brush, text and scale settings; a drawing call
 * stores an operation with the index of a matching style, while texts and polygons lie in side
 * lists that the operation refers to by index. Picture copies this record together with the scale,
 * and T_CanvasPicture then works without the canvas. Its render maps the scale onto a target
 * rectangle, and the box functions and F_ShapeUnder_Get measure the same record to find what lies
 * under a text.
 */
#include "frame/canvas.h"
#include "frame/locale_format.h"
#include "platform/designfonts.h"
#include "platform/screen.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

QColor bgr(unsigned c) { return F_VbColor(c); }

// The thinnest line drawn: one pixel of a 96-DPI screen, in twips.
constexpr double kThinLine = 15.0;

// Fonts in scale units: the pixel size is the text size, so metrics are the same on every device.
QFont scaleFont(const QString &family, double size, bool bold)
{
    QFont f(F_CanvasFontFamily_Get(family));
    f.setPixelSize(qMax(1, qRound(size)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

Qt::PenStyle penStyle(int s)
{
    switch (s) {
    case CanvasPenDot: return Qt::DotLine;
    case CanvasPenDashDot: return Qt::DashDotLine;
    case CanvasPenDashDotDot: return Qt::DashDotDotLine;
    case 1: return Qt::DashLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

double number(QString t)
{
    t = t.trimmed();
    if (G_DecimalSep != QLatin1String(".") && !G_DecimalSep.isEmpty())
        t.replace(G_DecimalSep.at(0), QLatin1Char('.'));
    return t.toDouble();
}

} // namespace

QString F_CanvasFont_Default() { return F_DesignFont_Family(QStringLiteral("ＭＳ Ｐゴシック")); }

QString F_CanvasFontFamily_Get(const QString &name)
{
    if (name.isEmpty())
        return F_CanvasFont_Default();
    // Named as the layouts name it, a design font would be left to the system's choice of
    // fallback, whose CJK glyphs may map back to other code points (Kangxi radicals) in a PDF.
    return F_DesignFont_Family(name);
}

// Lets style decide whether a new entry is needed. A field added to the style must be compared
// here too, or a change of it alone goes unnoticed.
bool T_CanvasStyle::operator==(const T_CanvasStyle &o) const
{
    return PenColor == o.PenColor && PenWidth == o.PenWidth && PenStyle == o.PenStyle && BrushColor == o.BrushColor &&
           BrushStyle == o.BrushStyle && FontName == o.FontName && TextSize == o.TextSize && TextBold == o.TextBold &&
           TextColor == o.TextColor;
}

T_DrawCanvas::T_DrawCanvas() : FontName(F_CanvasFont_Default()) {}

// Drops the recorded operations together with the plot area; the pen, brush, font and scale
// settings stay.
void T_DrawCanvas::Clear() { m_pic = T_CanvasPicture(); }

void T_DrawCanvas::MarkPlot(double left, double top, double right, double bottom)
{
    m_pic.plot = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

// Returns the index of an entry with the current settings. Just the last entry is compared, so
// switching from A to B and back to A stores three entries. Operations keep these indices, so
// entries must not be removed or reordered.
int T_DrawCanvas::style()
{
    T_CanvasStyle s;
    s.PenColor = PenColor;
    s.PenWidth = PenWidth;
    s.PenStyle = PenStyle;
    s.BrushColor = BrushColor;
    s.BrushStyle = BrushStyle;
    s.FontName = FontName;
    s.TextSize = TextSize;
    s.TextBold = TextBold;
    s.TextColor = TextColor;
    if (m_pic.styles.isEmpty() || !(m_pic.styles.constLast() == s))
        m_pic.styles.append(s);
    return int(m_pic.styles.size()) - 1;
}

void T_DrawCanvas::record(T_CanvasPicture::Op op)
{
    op.legend = Legend;
    op.mean = Mean;
    m_pic.ops.append(op);
}

void T_DrawCanvas::Text(const QString &text)
{
    // The recorded position is the text's top left corner; render adds the ascent to reach the
    // baseline.
    const int s = style();
    m_pic.texts.append(text);
    record({T_CanvasPicture::Text, s, TextX, TextY, 0, 0, 0, 0, int(m_pic.texts.size()) - 1});
}

double T_DrawCanvas::TextWidth(const QString &text) const
{
    return QFontMetricsF(scaleFont(FontName, TextSize, TextBold)).horizontalAdvance(text);
}

QRectF T_DrawCanvas::TextInk(const QString &text) const
{
    const QFontMetricsF fm(scaleFont(FontName, TextSize, TextBold));
    return fm.tightBoundingRect(text).translated(0, fm.ascent());
}

void T_DrawCanvas::DrawLine(double x1, double y1, double x2, double y2)
{
    record({T_CanvasPicture::Line, style(), x1, y1, x2, y2, 0, 0, 0});
}

// Takes "x y" pairs separated by commas, so "0 0,100 0,100 50" is a triangle. A pair with fewer
// than two numbers is skipped, and a list without points records nothing, not even a style.
void T_DrawCanvas::DrawPolygon(const QString &pointList)
{
    QPolygonF poly;
    for (const QString &pair : pointList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList xy = pair.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (xy.size() >= 2)
            poly << QPointF(number(xy.at(0)), number(xy.at(1)));
    }
    if (poly.isEmpty())
        return;
    const int s = style();
    m_pic.polygons.append(poly);
    record({T_CanvasPicture::Polygon, s, poly.first().x(), poly.first().y(), 0, 0, 0, 0, int(m_pic.polygons.size()) - 1});
}

void T_DrawCanvas::DrawCircle(double x, double y, double radius)
{
    record({T_CanvasPicture::Circle, style(), x, y, radius, 0, 0, 0, 0});
}

void T_DrawCanvas::DrawCircle(double x, double y, double radius, float start, float end)
{
    record({T_CanvasPicture::Pie, style(), x, y, radius, 0, start, end, 0});
}

// The scale is read at this moment and not while drawing, so the latest setting applies to the
// whole picture.
T_CanvasPicture T_DrawCanvas::Picture() const
{
    T_CanvasPicture p = m_pic;
    p.scale = QRectF(ScaleLeft, ScaleTop, ScaleWidth, ScaleHeight);
    return p;
}

// Reverses the mapping of render. With an area 200 wide from 0 and a scale 3000 wide from 0,
// device x 50 gives 750. An empty area yields the scale's corner instead of a division by zero.
QPointF T_DrawCanvas::F_ScalePoint_Get(const QPointF &device, const QRectF &area) const
{
    if (area.width() <= 0 || area.height() <= 0)
        return QPointF(ScaleLeft, ScaleTop);
    return QPointF(ScaleLeft + (device.x() - area.left()) * ScaleWidth / area.width(),
                   ScaleTop + (device.y() - area.top()) * ScaleHeight / area.height());
}

void S_GraphText_Put(T_DrawCanvas &canvas, double x, double y, const QString &text, long offset)
{
    canvas.TextX = x - double(offset);
    canvas.TextY = y;
    canvas.Text(text);
}

void T_CanvasPicture::render(QPainter &painter, const QRectF &target) const
{
    if (ops.isEmpty() || scale.width() == 0 || scale.height() == 0 || target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRect(target, Qt::IntersectClip);
    const double sx = target.width() / scale.width();
    const double sy = target.height() / scale.height();
    // Pens are cosmetic: their width follows the device's size of the drawing, not the stretch.
    // The whole mapping to the device counts (a page's window and viewport included), and its
    // determinant, so that a rotated painter keeps its line widths.
    const double penScale = std::sqrt(std::abs(sx * sy)) * std::sqrt(std::abs(painter.deviceTransform().determinant()));
    // The calls apply to a point in reverse: the scale's origin is subtracted, the result is
    // stretched and then moved to the target. With scale left 100, sx 0.5 and target left 20, x
    // 300 lands on 120.
    painter.translate(target.topLeft());
    painter.scale(sx, sy);
    painter.translate(-scale.topLeft());

    QHash<int, QFont> fonts;
    int current = -1;
    QPen pen;
    QBrush brush;
    for (const Op &op : ops) {
        if (op.style != current) {
            current = op.style;
            const T_CanvasStyle &s = styles.at(current);
            pen = QPen(bgr(s.PenColor));
            pen.setStyle(penStyle(s.PenStyle));
            pen.setCosmetic(true);
            // Widths below 15 twips are raised to 15, and the result to at least one device pixel:
            // at a penScale of 0.05, 15 twips would be 0.75 and become 1.
            pen.setWidthF(qMax(1.0, qMax(s.PenWidth, kThinLine) * penScale));
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            brush = s.BrushStyle == 0 ? QBrush(bgr(s.BrushColor)) : QBrush(Qt::NoBrush);
        }
        switch (op.kind) {
        case Line:
            painter.setPen(pen);
            painter.drawLine(QPointF(op.a, op.b), QPointF(op.c, op.d));
            break;
        case Polygon:
            painter.setPen(pen);
            painter.setBrush(brush);
            painter.drawPolygon(polygons.at(op.item));
            break;
        case Circle:
            painter.setPen(pen);
            painter.setBrush(brush);
            painter.drawEllipse(QPointF(op.a, op.b), op.c, op.c);
            break;
        case Pie: {
            painter.setPen(pen);
            painter.setBrush(brush);
            const QRectF box(op.a - op.c, op.b - op.c, 2 * op.c, 2 * op.c);
            const double deg = 180.0 / M_PI;
            // Always counter-clockwise from start to end: an end below the start goes on past
            // three o'clock (a sector that closes on twelve o'clock ends at pi/2).
            double span = double(op.end) - double(op.start);
            if (span < 0)
                span += 2 * M_PI;
            // Qt counts angles in sixteenths of a degree. From 3pi/2 to pi/2 the difference is
            // -pi, raised to pi, so the span is 180 degrees, passed as 2880.
            painter.drawPie(box, qRound(op.start * deg * 16), qRound(span * deg * 16));
            break;
        }
        case Text: {
            const T_CanvasStyle &s = styles.at(op.style);
            auto it = fonts.find(op.style);
            if (it == fonts.end())
                it = fonts.insert(op.style, scaleFont(s.FontName, s.TextSize, s.TextBold));
            painter.setFont(*it);
            painter.setPen(bgr(s.TextColor));
            const QString &t = texts.at(op.item);
            // Only "\r\n" breaks a line. textBox splits in the same way, and the two must stay in
            // step for its boxes to fit what is drawn.
            const QStringList lines = t.split(QStringLiteral("\r\n"));
            const QFontMetricsF fm(*it);
            double y = op.b + fm.ascent();
            for (const QString &line : lines) {
                painter.drawText(QPointF(op.a, y), line);
                y += fm.lineSpacing();
            }
            break;
        }
        }
    }
    painter.restore();
}

// The drawing is stretched to the size given, so keeping its proportions is up to the caller.
QImage T_CanvasPicture::image(const QSize &size) const
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    render(p, QRectF(QPointF(0, 0), QSizeF(size)));
    return img;
}

// Gives the box in scale units, united over the lines, and a null rectangle for an operation that
// is not text. Blank lines add nothing to the box but still move the baseline down.
QRectF T_CanvasPicture::textBox(int index, bool inkOnly) const
{
    const Op &op = ops.at(index);
    if (op.kind != Text)
        return {};
    const T_CanvasStyle &s = styles.at(op.style);
    const QFontMetricsF fm(scaleFont(s.FontName, s.TextSize, s.TextBold));
    QRectF box;
    double baseline = op.b + fm.ascent();
    for (const QString &line : texts.at(op.item).split(QStringLiteral("\r\n"))) {
        const QString shown = line.trimmed();
        if (!shown.isEmpty()) {
            // Blanks around a text show nothing: the box starts where its first character does.
            const double x = op.a + fm.horizontalAdvance(line.left(line.indexOf(shown)));
            const QRectF ink = fm.tightBoundingRect(shown).translated(x, baseline);
            const QRectF advance(x, ink.top(), fm.horizontalAdvance(shown), ink.height());
            box = box.united(inkOnly ? ink : ink.united(advance));
        }
        baseline += fm.lineSpacing();
    }
    return box;
}

// The pen width is not included. The box of a slanted line covers ground that the line does not
// cross, so F_ShapeUnder_Get tests lines with segmentMeets instead.
QRectF T_CanvasPicture::shapeBox(int index) const
{
    const Op &op = ops.at(index);
    switch (op.kind) {
    case Line:
        return QRectF(QPointF(op.a, op.b), QPointF(op.c, op.d)).normalized();
    case Polygon:
        return polygons.at(op.item).boundingRect();
    case Circle:
    case Pie:
        return QRectF(op.a - op.c, op.b - op.c, 2 * op.c, 2 * op.c);
    case Text:
        break;
    }
    return {};
}

namespace {

// Whether the segment p-q meets the rectangle r (edges included).
bool segmentMeets(const QPointF &p, const QPointF &q, const QRectF &r)
{
    // t0 to t1 is the part of the segment, from 0 at p to 1 at q, that is still inside the edges
    // tested so far. For (0,0) to (10,0) against x from 4 to 6, the left edge raises t0 to 0.4 and
    // the right edge lowers t1 to 0.6, so some of it remains.
    double t0 = 0, t1 = 1;
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    auto clip = [&](double den, double num) {
        // den is 0 for a segment parallel to the edge; it then passes if it lies on the inner side
        // or on the edge itself.
        if (den == 0)
            return num >= 0;
        const double t = num / den;
        if (den < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    return clip(-dx, p.x() - r.left()) && clip(dx, r.right() - p.x()) && clip(-dy, p.y() - r.top()) &&
           clip(dy, r.bottom() - p.y());
}

} // namespace

// Returns the index of the first obstacle in drawing order, or -1 if nothing is in the way.
int T_CanvasPicture::F_ShapeUnder_Get(const QRectF &box, double gap, bool thinLines) const
{
    // A filled shape larger than this both ways (twips) is an area, not a marker.
    constexpr double kMarkSize = 200;
    for (int i = 0; i < ops.size(); ++i) {
        const Op &op = ops.at(i);
        if (op.legend || op.kind == Text)
            continue;
        const T_CanvasStyle &s = styles.at(op.style);
        // Dotted shapes and those without an outline are no obstacle, even when they are filled.
        if (s.PenStyle == CanvasPenDot || s.PenStyle == 5)
            continue;
        const double pen = std::max(s.PenWidth, kThinLine) / 2 + gap;
        if (op.kind == Line) {
            // A thin solid line counts just when thinLines is set; a wider or non-solid one counts
            // in either case.
            if ((thinLines || s.PenWidth > kThinLine || s.PenStyle != CanvasPenSolid) &&
                segmentMeets(QPointF(op.a, op.b), QPointF(op.c, op.d), box.adjusted(-pen, -pen, pen, pen)))
                return i;
            continue;
        }
        const QRectF shape = shapeBox(i);
        if (!shape.adjusted(-pen, -pen, pen, pen).intersects(box))
            continue;
        // A touched shape of 150 x 150 counts as a marker. An area of 3000 x 1000 counts unless
        // the box lies wholly inside it, clear of the edge by the pen margin. A strip of 150 x
        // 3000 is passed over.
        const bool wide = shape.width() > kMarkSize, tall = shape.height() > kMarkSize;
        // A marker; or an area's edge. A strip (a day's night shading) is background: a text is
        // wider than it, and written over it.
        if ((!wide && !tall) || (wide && tall && !shape.adjusted(pen, pen, -pen, -pen).contains(box)))
            return i;
    }
    return -1;
}
