#pragma once
// A report document: pages in twips holding texts, canvas pictures, images and table cells. The
// page routines build it through the calls a print-preview control offers (current position,
// texts that run on along a line, pictures into rectangles, tables from format, header and body
// texts); one renderer replays it onto the preview, a printer or a PDF file, so what is shown is
// exactly what is printed.
#include "frame/canvas.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;

struct T_ReportFont {
    QString Name;
    double Size = 9; // points
    bool Bold = false;
};

struct T_ReportItem {
    enum Kind : quint8 { Text, Picture, Image, Cell };
    Kind kind = Text;
    QRectF rect;            // twips; a text's top-left corner is rect's top-left
    QString text;
    T_ReportFont font;
    unsigned foreColor = 0;          // &HBBGGRR
    unsigned backColor = 0xFFFFFF;   // cells
    bool filled = false;             // cells: painted in backColor
    int align = 0;                   // cells: Qt alignment flags
    T_CanvasPicture picture;
    QImage image;
};

struct T_ReportPage {
    QString header, footer;
    T_ReportFont headerFont, footerFont;
    QVector<T_ReportItem> items;
};

// Settings of table cells over a range of rows and columns.
enum class T_TableSetting { RowHeight, BackColor, ForeColor, FontBold, Other };

class T_ReportDoc {
public:
    // Page set-up, as the page frame sets it before a document starts.
    bool Preview = true;     // false: the document goes to the printer when it is ended
    QString Device;          // printer
    int Copies = 1;
    bool Portrait = false;
    double MarginTop = 1440, MarginBottom = 1440, MarginLeft = 1440, MarginRight = 720;
    QString HeaderText, FooterText;
    T_ReportFont HeaderFont{QStringLiteral("ＭＳ ゴシック"), 12, false};
    T_ReportFont Font{QStringLiteral("ＭＳ ゴシック"), 9, false};
    unsigned TextColor = 0;
    int TableBorderSetting = 0; // a table option the page routines set; tables always draw cell borders
    QString DocName;

    // The page in twips: A4 in the orientation set (Qt's A4 is 11900 x 16840).
    QSizeF PageSize() const;

    // Starts a new document on the first page: everything recorded before is dropped.
    void StartDoc();
    // Ends the document. Further drawing is refused until the next StartDoc.
    void EndDoc();
    bool IsDocOpen() const { return m_open; }
    bool IsDocEnded() const { return m_ended; }
    void NewPage();

    double CurrentX = 0, CurrentY = 0;
    // Prints `text` at the current position in the document font; it runs on along the line, and
    // CR LF goes on at the left margin of the next line.
    void Text(const QString &text);
    // Width and line height of a text in the document font, twips.
    double TextWidth(const QString &text) const;
    double LineHeight() const;

    // A canvas drawing or an image stretched into the rectangle (x1, y1) to (x2, y2).
    void DrawPicture(const T_CanvasPicture &picture, double x1, double y1, double x2, double y2);
    void DrawImage(const QImage &image, double x1, double y1, double x2, double y2);

    // Tables. A format text holds per column an alignment sign ("^" centred, ">" right, "<" left)
    // and "+" with the width in twips, columns separated by "|" and closed by ";"; a header text
    // the header cells separated by "|"; a body text each row's cells separated by "|", each row
    // closed by ";". The cell lists take texts that may themselves hold "|" or ";".
    void StartTable();
    void AddTable(const QString &format, const QString &header, const QString &body,
                  unsigned headerShade = 0xFFFFFF, unsigned bodyShade = 0xFFFFFF);
    void AddTableCells(const QString &format, const QStringList &header, const QVector<QStringList> &body,
                       unsigned headerShade = 0xFFFFFF, unsigned bodyShade = 0xFFFFFF);
    // Rows from 0 (the header row), columns from 1. Row heights are twips or texts in inches
    // ("0.24in"); colours are &HBBGGRR.
    void TableCell(T_TableSetting setting, int row1, int col1, int row2, int col2, const QVariant &value);
    // Lays the table out from the current position down, over as many pages as it needs (the
    // header row repeated on each), and leaves the current position under it.
    void EndTable();

    int PageCount() const { return m_pages.size(); }
    const QVector<T_ReportPage> &Pages() const { return m_pages; }

    // Paints page `index` so that the page fills `target` (device coordinates of the painter).
    void RenderPage(QPainter &painter, int index, const QRectF &target) const;

private:
    struct Table {
        struct Column { int align; double width; };
        QVector<Column> columns;
        QVector<QStringList> rows; // row 0 the header
        QVector<double> heights;
        QVector<QVector<unsigned>> back;
        QVector<QVector<int>> fore; // -1 none
        QVector<QVector<bool>> bold;
        QVector<QVector<bool>> backSet;
        bool active = false;
    };
    T_ReportPage &page();
    bool drawing() const;
    void addItem(T_ReportItem item);

    QVector<T_ReportPage> m_pages;
    bool m_open = false, m_ended = false;
    Table m_table;
};

// The family a report or canvas font name is drawn with.
QString F_ReportFontFamily_Get(const QString &name);
// A report font in twips: the pixel size is the point size times 20, so that measuring and
// drawing agree on every device the page is replayed on.
QFont F_ReportFont_Get(const T_ReportFont &font);
// An inch text ("0.24in") or a number of twips, as twips.
double F_Twips_Get(const QVariant &value);
