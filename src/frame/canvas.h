#pragma once
// The drawing canvas of the graphs. A drawing is recorded in the canvas's own scale units (the
// routines set the scale to the control's size in twips) and replayed by one renderer onto any
// paint device: the window's widget (stretched when the window enlarges it), an image, a printer
// or PDF page. Text sizes and text widths are in scale units too, measured without reference to a
// device, so that a graph looks the same on screen, in a picture and on paper.
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;
class QImage;
class QSize;

// Pen styles of the canvas.
enum : int { CanvasPenSolid = 0, CanvasPenDot = 2, CanvasPenDashDot = 3, CanvasPenDashDotDot = 4 };

// Everything a recorded operation is drawn with.
struct T_CanvasStyle {
    unsigned PenColor = 0;   // &HBBGGRR
    double PenWidth = 1;     // scale units; 1 and other widths below one screen pixel are the thin line
    int PenStyle = CanvasPenSolid;
    unsigned BrushColor = 0xFFFFFF;
    int BrushStyle = 0;      // 0 solid; any other value leaves shapes unfilled
    QString FontName;
    double TextSize = 0;     // scale units
    bool TextBold = false;
    unsigned TextColor = 0;  // &HBBGGRR
    bool operator==(const T_CanvasStyle &o) const;
};

// One recorded drawing: what the renderer replays and what the report pages place on paper.
struct T_CanvasPicture {
    enum Kind : quint8 { Line, Polygon, Circle, Pie, Text };
    struct Op {
        Kind kind;
        int style;            // index into styles
        double a, b, c, d;    // line: x1 y1 x2 y2; circle: x y r; text: x y; polygon: first point
        float start, end;     // pie angles (radians)
        int item;             // polygon: index into polygons; text: index into texts
        bool legend = false;  // part of a legend: its texts and the samples they name
        bool mean = false;    // a mean's value text, which keeps clear of what the plot draws
    };
    QVector<Op> ops;
    QVector<T_CanvasStyle> styles;
    QVector<QPolygonF> polygons;
    QVector<QString> texts;
    QRectF scale;             // the scale rectangle the operations are written in
    QRectF plot;              // where the values' texts are put, when the graph says so (MarkPlot)

    bool isEmpty() const { return ops.isEmpty(); }
    // Replays the drawing so that the scale rectangle fills `target` (device coordinates of the
    // painter as it stands); antialiased.
    void render(QPainter &painter, const QRectF &target) const;
    // The drawing on a white image of `size` pixels.
    QImage image(const QSize &size) const;
    // Where the text of operation `index` shows, in scale units: from the left edge of its first
    // character (or its ink, where that reaches further) to the end of its widest line, blanks
    // around it left out, and from the top of its first line's ink to the bottom of its last
    // line's; `inkOnly`: the ink alone.
    QRectF textBox(int index, bool inkOnly = false) const;
    // Where a line, polygon, circle or pie of operation `index` lies, in scale units.
    QRectF shapeBox(int index) const;
    // The first drawn point, marker or line (not a legend's, not a dotted grid line) that comes within
    // `gap` of `box` (pens at least a screen pixel wide), or the edge of a filled area larger than
    // a marker both ways (a shaded column) that `box` lies across; -1 when there is none. A filled
    // strip, narrow one way and long the other (a day's night shading), is background. `thinLines`: thin
    // solid lines (the lines joining values) count too.
    int F_ShapeUnder_Get(const QRectF &box, double gap = 0, bool thinLines = true) const;
};

class T_DrawCanvas {
public:
    T_DrawCanvas();

    // The control: its size in twips, as the window places it. The drawing routines read it to
    // set their scale; a widget showing the canvas keeps it up to date.
    double Width = 0;
    double Height = 0;

    // Drawing state.
    double ScaleLeft = 0, ScaleTop = 0, ScaleWidth = 1, ScaleHeight = 1;
    QString FontName;
    double TextSize = 160;
    bool TextBold = false;
    unsigned TextColor = 0;  // &HBBGGRR, black at start
    unsigned PenColor = 0;
    double PenWidth = 1;
    int PenStyle = CanvasPenSolid;
    unsigned BrushColor = 0xFFFFFF;
    int BrushStyle = 0;
    double TextX = 0, TextY = 0;
    // Set while a legend is drawn: its operations are marked as the legend's.
    bool Legend = false;
    // Set while a mean's value is written: its text is marked as one.
    bool Mean = false;

    // Empties the drawing (the state stays).
    void Clear();
    // Draws `text` with its top-left corner at (TextX, TextY), in the text colour.
    void Text(const QString &text);
    // Width of `text` at the current font and size, in scale units.
    double TextWidth(const QString &text) const;
    // Where the ink of a one-line `text` lies at the current font and size, relative to the
    // top-left corner the text is put at.
    QRectF TextInk(const QString &text) const;
    void DrawLine(double x1, double y1, double x2, double y2);
    // A closed polygon from its point list: "x y" pairs joined by ",", numbers in the locale's
    // number text (G_DecimalSep). Outlined by the pen, filled by the brush.
    void DrawPolygon(const QString &pointList);
    void DrawCircle(double x, double y, double radius);
    // A pie sector from `start` to `end` (radians, counter-clockwise from three o'clock).
    void DrawCircle(double x, double y, double radius, float start, float end);

    // Records where a graph that writes its values' texts into the plot (counts, column means)
    // plots them (left, top, right, bottom): such a text belongs there and ends there too.
    // Cleared with the drawing.
    void MarkPlot(double left, double top, double right, double bottom);
    // The drawing as it stands, with the scale rectangle.
    T_CanvasPicture Picture() const;
    const T_CanvasPicture &Recording() const { return m_pic; }

    // A scale-unit position of the drawing from a position on a device area showing it whole.
    QPointF F_ScalePoint_Get(const QPointF &device, const QRectF &area) const;

private:
    int style();
    void record(T_CanvasPicture::Op op);
    T_CanvasPicture m_pic;
};

// Writes `text` with its top-left corner at (x - offset, y): offset 0 puts its left edge at x, the
// text's width as the offset ends it at x.
void S_GraphText_Put(T_DrawCanvas &canvas, double x, double y, const QString &text, long offset);

// Marks what is drawn on `canvas` during its lifetime as a legend.
class T_LegendScope {
public:
    explicit T_LegendScope(T_DrawCanvas &canvas) : m_canvas(canvas), m_was(canvas.Legend) { canvas.Legend = true; }
    ~T_LegendScope() { m_canvas.Legend = m_was; }
    T_LegendScope(const T_LegendScope &) = delete;
    T_LegendScope &operator=(const T_LegendScope &) = delete;

private:
    T_DrawCanvas &m_canvas;
    bool m_was;
};

// The font family a canvas starts with: the stand-in of the layouts' design font "ＭＳ Ｐゴシック",
// whose glyphs keep the characters they were written with when a PDF is searched.
QString F_CanvasFont_Default();
// The installed family a canvas font name is drawn with (a design font's stand-in).
QString F_CanvasFontFamily_Get(const QString &name);
