/*
 * Shows a finished report page by page and sends it to a printer or a PDF file. T_PreviewView lays
 * out and paints the pages of the window's document VSPrinter1, and Frm_PrintPreview puts the
 * controls around it. The page routine fills VSPrinter1 first; S_Document_Show must follow, since
 * the view keeps rendered pages and does not notice new content by itself. Page numbers inside the
 * view start at 0. The window's destructor ends the print session that holds the caller's windows
 * disabled.
 */
#include "reports/printpreview.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printsystem.h"
#include "uitexts/uitexts_gen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {
constexpr unsigned kButton = 0xFFC0C0;
constexpr int kGap = 12;        // pixels between pages and around them
// Pixels; the height of a thumbnail follows from the page's proportions.
constexpr int kThumbWidth = 180;

// A text of the printing box with its placeholders filled; a text without them stays as it is.
QString filled(QString text, const QStringList &s, int page = 0)
{
    // Each value fills the first "%s" still left, so the order of the list is the order in the
    // text: "%s to %s" with A and B gives "A to B". Values without a placeholder are dropped.
    for (const QString &v : s) {
        const int at = text.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, v);
    }
    return text.replace(QLatin1String("%d"), QString::number(page));
}
} // namespace

// ---- page view -------------------------------------------------------------------------------

T_PreviewView::T_PreviewView(const T_ReportDoc &doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(p);
    setFocusPolicy(Qt::StrongFocus);
}

// The cache is keyed by page and width only, so it must be emptied when the content changes or old
// pages would stay on screen. The current page is pulled back into range if the new document is
// shorter.
void T_PreviewView::S_Document_Changed()
{
    m_cache.clear();
    m_page = qBound(0, m_page, qMax(0, m_doc.PageCount() - 1));
    resizeEvent(nullptr);
    update();
}

// Emits no signal: callers that change the zoom must see to the caption themselves, as
// S_Zoom_Choose and mousePressEvent do.
void T_PreviewView::S_Zoom_Set(Zoom zoom)
{
    m_zoom = zoom;
    resizeEvent(nullptr);
    update();
}

void T_PreviewView::S_Page_Set(int page)
{
    // Any number is accepted: -1 becomes 0 and one past the end becomes the last page. An empty
    // document gives page 0, as the inner qMax keeps the upper bound from being -1.
    const int p = qBound(0, page, qMax(0, m_doc.PageCount() - 1));
    // No signal is sent when the page stays the same, so callers that need the label refreshed do
    // it themselves.
    if (p == m_page)
        return;
    m_page = p;
    resizeEvent(nullptr);
    update();
    emit pageChanged(m_page);
}

QImage T_PreviewView::F_PageImage_Get(int page, int width)
{
    // The page sits in the upper 32 bits and the width in the lower 32, so no two pairs share a
    // key: page 2 at width 600 gives 2 * 4294967296 + 600 = 8589935192.
    const quint64 key = (quint64(page) << 32) | quint32(width);
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return *it;
    const QSizeF size = m_doc.PageSize();
    const int height = qMax(1, qRound(width * size.height() / size.width()));
    QImage img(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill, the places the report does not draw
    // on would show garbage.
    img.fill(Qt::white);
    {
        // The painter ends with this block, before the image is stored and returned.
        QPainter p(&img);
        m_doc.RenderPage(p, page, QRectF(0, 0, width, height));
    }
    // Keep the pages of a few sizes only: a zoom change makes the old ones useless.
    if (m_cache.size() > 64)
        m_cache.clear();
    m_cache.insert(key, img);
    return img;
}

// Rectangles in the view's own coordinates, in page order. For WholePage, PageWidth and TwoPages
// the first one is m_page; for Thumbnails it is page 0. paintEvent and mousePressEvent rely on
// this to get from a rectangle to its page.
QVector<QRect> T_PreviewView::layoutPages() const
{
    QVector<QRect> out;
    const int n = m_doc.PageCount();
    if (n == 0)
        return out;
    const QSizeF size = m_doc.PageSize();
    const double ratio = size.height() / size.width();
    // The view's parent is the scroll area's viewport and the grandparent is the area itself.
    // Without an area, a size taken from the page stands in for the viewport.
    auto *area = qobject_cast<QScrollArea *>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
    const QSize vp = area ? area->viewport()->size() : size.toSize() / 20;
    // At least 50 pixels each way, so that a tiny window never yields zero or negative page sizes.
    const int availW = qMax(50, vp.width() - 2 * kGap), availH = qMax(50, vp.height() - 2 * kGap);
    switch (m_zoom) {
    case WholePage: {
        // Starts from the full width and shrinks if the page is then too tall. With a viewport of
        // 1000 x 800 and a ratio of 1.414, width 976 would need a height of 1380, over the 776
        // available, so the width becomes 548 and the height 774.
        int w = availW;
        if (w * ratio > availH)
            w = int(availH / ratio);
        // The scroll area centres the view, which is only as wide as its pages.
        out << QRect(kGap, kGap, w, int(w * ratio));
        break;
    }
    case PageWidth:
        out << QRect(kGap, kGap, availW, int(availW * ratio));
        break;
    case TwoPages: {
        // One more gap goes between the two pages: 976 available gives (976 - 12) / 2 = 482 each,
        // and the second page starts at 24 + 482 = 506. On the last page the right half stays
        // empty.
        int w = (availW - kGap) / 2;
        if (w * ratio > availH)
            w = int(availH / ratio);
        out << QRect(kGap, kGap, w, int(w * ratio));
        if (m_page + 1 < n)
            out << QRect(2 * kGap + w, kGap, w, int(w * ratio));
        break;
    }
    case Thumbnails: {
        // The last thumbnail of a row needs no gap after it, hence the added kGap: (976 + 12) /
        // 192 gives 5 per row. Index 7 then lands in column 2 of row 1, at x = 12 + 2 * 192 = 396.
        const int per = qMax(1, (availW + kGap) / (kThumbWidth + kGap));
        const int h = int(kThumbWidth * ratio);
        for (int i = 0; i < n; ++i)
            out << QRect(kGap + (i % per) * (kThumbWidth + kGap), kGap + (i / per) * (h + kGap), kThumbWidth, h);
        break;
    }
    }
    return out;
}

// Sizes the view to its pages plus a margin. The event is not used, so the other methods call this
// directly with nullptr when zoom, page or viewport change.
void T_PreviewView::resizeEvent(QResizeEvent *)
{
    QRect all;
    for (const QRect &r : layoutPages())
        all |= r;
    const QSize want(all.right() + kGap, all.bottom() + kGap);
    // resize() brings Qt back into this method; the comparison ends that loop once the size fits.
    if (want != size() && want.isValid())
        resize(want);
}

void T_PreviewView::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QVector<QRect> rects = layoutPages();
    for (int i = 0; i < rects.size(); ++i) {
        const QRect &r = rects.at(i);
        // Pages outside the area to repaint are not rendered, so a long report's thumbnails are
        // drawn only as they scroll into view.
        if (!r.intersects(e->rect()))
            continue;
        const int page = m_zoom == Thumbnails ? i : m_page + i;
        // The shadow goes first, 3 pixels down and right, so that the page covers all but its
        // edge.
        p.fillRect(r.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.drawImage(r.topLeft(), F_PageImage_Get(page, r.width()));
        if (m_zoom == Thumbnails && page == m_page) {
            p.setPen(QPen(Qt::blue, 2));
            p.drawRect(r.adjusted(-2, -2, 1, 1));
        }
    }
}

void T_PreviewView::mousePressEvent(QMouseEvent *e)
{
    if (m_zoom != Thumbnails)
        return;
    const QVector<QRect> rects = layoutPages();
    for (int i = 0; i < rects.size(); ++i)
        if (rects.at(i).contains(e->pos())) {
            // Set directly rather than through S_Page_Set, so that page and zoom change in one new
            // layout. Both signals are sent by hand, even when the current page was clicked.
            m_page = i;
            S_Zoom_Set(WholePage);
            emit zoomChanged(WholePage);
            emit pageChanged(m_page);
            return;
        }
}

// ---- window ----------------------------------------------------------------------------------

Frm_PrintPreview::Frm_PrintPreview()
{
    setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setGeometry(F_TwipsRect(0, 0, 13350, 9270));
    S_BackColor_Set(this, Qt::white);
    Lbl_UsePrinter = F_Label_New(this, 915, 180, 1455, 195);
    Lbl_UsePrinter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Cbo_Printer = new QComboBox(this);
    Cbo_Printer->setObjectName(QStringLiteral("Cbo_Printer"));
    Cbo_Printer->setGeometry(F_TwipsRect(2490, 120, 5310, 300));
    Cmd_Print = F_Button_New(this, 7860, 60, 1800, 375);
    Cmd_MakePdf = F_Button_New(this, 9675, 60, 1800, 375);
    Cmd_Close = F_Button_New(this, 11490, 60, 1800, 375);
    for (QPushButton *b : {Cmd_Print, Cmd_MakePdf, Cmd_Close})
        S_BackColor_Set(b, F_VbColor(kButton));

    // The preview control: its navigation bar over the pages.
    Cmd_PagePrev = F_Button_New(this, 60, 555, 450, 330);
    Cmd_PagePrev->setText(QStringLiteral("◀"));
    Lbl_Page = F_Label_New(this, 540, 555, 1200, 330);
    Lbl_Page->setAlignment(Qt::AlignCenter);
    Cmd_PageNext = F_Button_New(this, 1770, 555, 450, 330);
    Cmd_PageNext->setText(QStringLiteral("▶"));
    Cmd_Zoom = new QToolButton(this);
    Cmd_Zoom->setGeometry(F_TwipsRect(2310, 555, 2400, 330));
    Cmd_Zoom->setPopupMode(QToolButton::InstantPopup);
    Cmd_Zoom->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Cmd_Zoom->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    Scroll = new QScrollArea(this);
    Scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Scroll->setBackgroundRole(QPalette::Dark);
    // The view gets the same document that F_PrintDoc hands to the page routines.
    View = new T_PreviewView(VSPrinter1);
    // Puts the view inside the viewport, which layoutPages depends on to find the scroll area.
    Scroll->setWidget(View);
    // The view sets its own size in its resizeEvent; a resizable widget would be stretched by the
    // area instead.
    Scroll->setWidgetResizable(false);

    connect(Cmd_Print, &QPushButton::clicked, this, [this] { Cmd_Print_Click(); });
    connect(Cmd_MakePdf, &QPushButton::clicked, this, [this] { Cmd_MakePdf_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    connect(Cmd_PagePrev, &QPushButton::clicked, this, [this] { S_Page_Turn(-1); });
    connect(Cmd_PageNext, &QPushButton::clicked, this, [this] { S_Page_Turn(1); });
    connect(View, &T_PreviewView::pageChanged, this, [this] { S_PageLabel_Update(); });
    connect(View, &T_PreviewView::zoomChanged, this, [this](int zoom) { S_ZoomCaption_Set(zoom); });

    // Load.
    S_FormText_Set();
    S_Form_Center(this);
    S_PrinterCombo_Fill(this);
    S_PageLabel_Update();
}

Frm_PrintPreview::~Frm_PrintPreview()
{
    // The unload gives back the windows that the print held disabled.
    S_PrintSession_End();
}

void Frm_PrintPreview::S_FormText_Set()
{
    setWindowTitle(L_F_PRINT_PREVIEW_FRM_CAPTION_1);
    Lbl_UsePrinter->setText(L_F_PRINT_PREVIEW_LBL_USE_PRINTER_1);
    Cmd_Print->setText(L_F_PRINT_PREVIEW_CMD_PRINT_1);
    Cmd_MakePdf->setText(L_F_PRINT_PREVIEW_CMD_PDF_MAKE_1);
    Cmd_Close->setText(L_F_PRINT_PREVIEW_CMD_CLOSE_1);
    VSPrinter1.DocName = L_F_PRINT_PREVIEW_DOC_NAME;
    if (G_Language != QLatin1String("Japanese")) {
        for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(Lbl_UsePrinter),
                           static_cast<QWidget *>(Cbo_Printer), static_cast<QWidget *>(Cmd_Print),
                           static_cast<QWidget *>(Cmd_MakePdf), static_cast<QWidget *>(Cmd_Close)})
            S_ControlFont_Set(w, G_FONT_NAME_1, G_FONT_SIZE_1);
        VSPrinter1.Font.Name = G_FONT_NAME_1;
        VSPrinter1.Font.Size = G_FONT_SIZE_1;
    }
    // The zoom menu: whole page, page width, two pages, thumbnails; the text is taken as it
    // stands, and a text with fewer entries gives fewer choices.
    m_zoomTexts = L_F_PRINT_PREVIEW_NAV_BAR_MENUTEXT.split(QLatin1Char('|'));
    auto *menu = new QMenu(Cmd_Zoom);
    for (int i = 0; i < m_zoomTexts.size() && i < 4; ++i) {
        QAction *a = menu->addAction(m_zoomTexts.at(i));
        // The entry's position is captured by value and serves as the zoom number, so the order of
        // the menu texts must match the order of T_PreviewView::Zoom.
        connect(a, &QAction::triggered, this, [this, i] { S_Zoom_Choose(i); });
    }
    Cmd_Zoom->setMenu(menu);
    S_Zoom_Choose(0);
}

void Frm_PrintPreview::S_Zoom_Choose(int entry)
{
    View->S_Zoom_Set(T_PreviewView::Zoom(qBound(0, entry, 3)));
    S_ZoomCaption_Set(entry);
}

void Frm_PrintPreview::S_ZoomCaption_Set(int entry)
{
    // value() gives an empty text for an entry the menu lacks. In the next step "A && &B" becomes
    // "A & B": the pair is parked as character 1 while the single marks are removed, then turned
    // into one "&".
    QString text = m_zoomTexts.value(entry);
    // The menu's access-key marks are not shown on the button ("&&" stands for "&").
    text.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    Cmd_Zoom->setText(text + QStringLiteral(" ▾"));
}

// The view counts from 0 and the label from 1: page 0 of 3 reads "1 / 3" with only the next button
// enabled. An empty document clears the label and disables both buttons.
void Frm_PrintPreview::S_PageLabel_Update()
{
    const int n = VSPrinter1.PageCount();
    Lbl_Page->setText(n == 0 ? QString() : QStringLiteral("%1 / %2").arg(View->F_Page_Get() + 1).arg(n));
    Cmd_PagePrev->setEnabled(View->F_Page_Get() > 0);
    Cmd_PageNext->setEnabled(View->F_Page_Get() + 1 < n);
}

void Frm_PrintPreview::S_Document_Show()
{
    View->S_Document_Changed();
    View->S_Page_Set(0);
    // Needed although S_Page_Set can signal a change: a new document already standing on page 0
    // sends no signal, yet its page count may differ.
    S_PageLabel_Update();
    Scroll->verticalScrollBar()->setValue(0);
}

// Needs no range check, since S_Page_Set clamps: turning back from the first page stays there.
// With two pages shown it still moves by one, from pages 1 and 2 to 2 and 3.
void Frm_PrintPreview::S_Page_Turn(int delta)
{
    View->S_Page_Set(View->F_Page_Get() + delta);
    S_PageLabel_Update();
}

void Frm_PrintPreview::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_PageDown)
        S_Page_Turn(1);
    else if (e->key() == Qt::Key_PageUp)
        S_Page_Turn(-1);
    else
        QWidget::keyPressEvent(e);
}

void Frm_PrintPreview::resizeEvent(QResizeEvent *)
{
    const int W = width(), H = height();
    const int B = Cmd_Close->width();
    const int gap = F_Twips(15), edge = F_Twips(180);
    // The control below the button row; never a negative size.
    const int barTop = F_Twips(555), barH = F_Twips(330);
    // In twips, 510 + 330 + 90 = 930 from the top; the height below takes off 915 + 330 + 90 =
    // 1335, which leaves 405 free under the pages.
    const int top = F_Twips(510) + barH + F_Twips(90);
    Scroll->setGeometry(0, top, qMax(0, W - F_Twips(120)), qMax(0, H - F_Twips(915) - barH - F_Twips(90)));
    Q_UNUSED(barTop);
    // The buttons are placed from the right edge inwards, before the list, whose width and
    // position are worked out from the x of Cmd_Print.
    Cmd_Close->move(W - (B + gap) - edge, Cmd_Close->y());
    Cmd_MakePdf->move(W - 2 * (B + gap) - edge, Cmd_MakePdf->y());
    Cmd_Print->move(W - 3 * (B + gap) - edge, Cmd_Print->y());
    // On a narrow screen the list gives up width so that its label stays whole.
    const int room = Cmd_Print->x() - F_Twips(50) - F_Twips(100) - Lbl_UsePrinter->width() - F_Twips(60);
    // Between 1500 and 5310 twips wide; when there is less room than 1500, the minimum wins.
    Cbo_Printer->resize(qMax(F_Twips(1500), qMin(F_Twips(5310), room)), Cbo_Printer->height());
    Cbo_Printer->move(Cmd_Print->x() - Cbo_Printer->width() - F_Twips(50), Cbo_Printer->y());
    if (G_Language == QLatin1String("Chinese") || G_Language == QLatin1String("Korean")
        || G_Language == QLatin1String("Polish")) {
        // In these languages the PDF button is hidden and the print button takes its place.
        Cmd_Print->move(Cmd_MakePdf->x(), Cmd_Print->y());
        Cmd_MakePdf->hide();
    }
    Lbl_UsePrinter->move(Cbo_Printer->x() - Lbl_UsePrinter->width() - F_Twips(100), Lbl_UsePrinter->y());
    // The viewport has a new size but the view itself may not, so Qt would not ask it to lay out
    // its pages again.
    View->resizeEvent(nullptr);
}

void Frm_PrintPreview::closeEvent(QCloseEvent *e)
{
    e->accept();
    FormUnloadLater(this);
}

void Frm_PrintPreview::Cmd_Close_Click() { close(); }

// Returns true only when the report went out; a cancelled file dialog or a failed submission gives
// false. Used by the print button with the list's printer and by S_PrintPage_End with the
// document's.
bool Frm_PrintPreview::F_Document_Print(const QString &printer)
{
    if (F_PdfPrinter_Is(printer)) {
        // The automatic printing asks nothing: its printouts on the PDF printer are not printed.
        if (G_AutoPrintFlg)
            return false;
        return F_PdfFile_Save();
    }
    const int pages = VSPrinter1.PageCount();
    std::unique_ptr<QProgressDialog> box;
    // Only a visible preview gets the progress box; direct printing, whose window is hidden, runs
    // without one.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && isVisible()) {
        box = std::make_unique<QProgressDialog>(this);
        box->setWindowTitle(L_F_PRINT_PREVIEW_ABORT_CAPTION);
        box->setCancelButtonText(L_F_PRINT_PREVIEW_ABORT_TEXT_BOTTON);
        box->setRange(0, pages);
        // Shows the box at once instead of after Qt's default delay.
        box->setMinimumDuration(0);
        box->setWindowModality(Qt::WindowModal);
    }
    const QString device = filled(L_F_PRINT_PREVIEW_ABORT_TEXT_DEVICE, {printer, VSPrinter1.DocName});
    QString error;
    const bool ok = G_PrintSystem().Submit(VSPrinter1, printer, VSPrinter1.Copies, VSPrinter1.DocName, &error,
                                           [&](int page) {
        // Without a box there is nothing to cancel, so the answer is always to go on.
        if (!box)
            return true;
        box->setLabelText(device + QStringLiteral("\n") + filled(L_F_PRINT_PREVIEW_ABORT_TEXT_PAGE, {}, page));
        // Pages count from 1 here: while page 3 is being handled, the bar stands at 2, the number
        // of pages done.
        box->setValue(page - 1);
        // Lets the box redraw while Submit occupies the thread; this call leaves the user's input
        // waiting.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !box->wasCanceled();
    });
    // Read before box.reset() destroys the box; a cancelled print is no failure and must not bring
    // up the error message.
    const bool cancelled = box && box->wasCanceled();
    box.reset();
    // The print system's own reason goes under the message, where it says more than the name.
    // The automatic printing runs unattended and names what did not print in its one message.
    if (!ok && !cancelled && !G_AutoPrintFlg)
        F_MsgBox(L_F_PRINT_PREVIEW_MESSAGE_PRINT_FAILED.arg(printer)
                     + (error.isEmpty() || error == printer ? QString() : QStringLiteral("\r\n") + error),
                 vbCritical);
    return ok;
}

void Frm_PrintPreview::Cmd_Print_Click()
{
    // Tests the program's printer, not the list: with none chosen, printing is refused even though
    // the list shows an entry.
    if (G_PRINTER_NAME.isEmpty()) {
        F_MsgBox(L_F_PRINT_PREVIEW_MESSAGE_01, vbExclamation);
        return;
    }
    // The printer chosen here serves this print only.
    F_Document_Print(Cbo_Printer->currentText());
}

// `error` may be null; when given, it is overwritten on success too.
bool Frm_PrintPreview::PS_MakePdf(const QString &fileName, QString *error)
{
    QString why;
    const bool ok = F_ReportPdf_Write(VSPrinter1, fileName, &why);
    if (error)
        *error = why;
    return ok;
}

void Frm_PrintPreview::Cmd_MakePdf_Click() { F_PdfFile_Save(); }

bool Frm_PrintPreview::F_PdfFile_Save()
{
    const QString name = F_FileSave_Dialog(QString(), QString(), F_PdfFilter_Get());
    // An empty name means that no file was chosen, which ends the save without a message. In
    // direct printing this false travels through S_PrintPage_End to F_Print_Run, which counts the
    // report as not printed.
    if (name.isEmpty())
        return false;
    QString error;
    if (!PS_MakePdf(name, &error)) {
        F_MsgBox(L_F_PRINT_PREVIEW_MESSAGE_PDF_FAILED.arg(name + QStringLiteral("\r\n") + error), vbCritical);
        return false;
    }
    return true;
}
