/*
 * Asks the user to confirm erasing the meter's memory, hands the job to the link and waits for its
 * end. The clear button sets G_MeterRequest to 2 and starts a timer, which closes the window once
 * the request is back at 0. Closing by hand also sets the request to 0, but is refused while
 * CommForm is in the middle of the clear.
 */
#include "meterlink/dataclear.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "meterlink/commform.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

DataClearF::DataClearF()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedSize(F_Twips(9225), F_Twips(2190));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"), 11);
    // The QFont constructor takes whole points only, so the fractional size is set afterwards.
    f.setPointSizeF(11.25);
    f.setBold(true);
    const QString css = QStringLiteral("background:black;color:%1;").arg(F_VbColor(0xFFFF00).name());
    Txt_Message1 = new QTextEdit(this);
    Txt_Message1->setGeometry(F_TwipsRect(150, 150, 8880, 1050));
    Txt_Message1->setReadOnly(true);
    Txt_Message1->setFont(f);
    Txt_Message1->setStyleSheet(css);
    // Lies over Txt_Message1 and, being created later, is drawn on top of it. S_DataClearText_Set
    // hides it for every language but Polish.
    Lst_Message1 = new QListWidget(this);
    Lst_Message1->setGeometry(F_TwipsRect(240, 240, 8655, 705));
    Lst_Message1->setFont(f);
    Lst_Message1->setStyleSheet(css);
    const QString btn = QStringLiteral("background:%1;").arg(F_VbColor(0xFFC0C0).name());
    Cmd_Clear = new QPushButton(this);
    Cmd_Clear->setGeometry(F_TwipsRect(2190, 1545, 1800, 375));
    Cmd_Cancel = new QPushButton(this);
    Cmd_Cancel->setGeometry(F_TwipsRect(5310, 1545, 1800, 375));
    Cmd_Clear->setStyleSheet(btn);
    Cmd_Cancel->setStyleSheet(btn);
    connect(Cmd_Clear, &QPushButton::clicked, this, &DataClearF::Cmd_Clear_Click);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QWidget::close);
    Timer1 = new QTimer(this);
    // Not started here: G_MeterRequest may still be 0 before the button is pressed, and the first
    // tick would close the window.
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &DataClearF::Timer1_Timer);

    S_DataClearText_Set();
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    if (G_MeterLinkHooks().mainteMenuVisible)
        G_MeterLinkHooks().mainteMenuVisible(false);
}

void DataClearF::S_DataClearText_Set()
{
    setWindowTitle(L_F_DATA_CLEAR_FRM_CAPTION_1);
    Txt_Message1->setPlainText(L_F_DATA_CLEAR_TXT_MESSAGE_1 + "\r\n" + L_F_DATA_CLEAR_TXT_MESSAGE_2);
    Cmd_Clear->setText(L_F_DATA_CLEAR_CMD_CLEAR_1);
    Cmd_Cancel->setText(L_F_DATA_CLEAR_CMD_CANCEL_1);
    // Japanese keeps the fonts set in the constructor; the other languages go on to G_FONT_NAME_1.
    if (G_Language == QLatin1String("Japanese")) {
        Lst_Message1->hide();
        return;
    }
    setFont(QFont(G_FONT_NAME_1, int(G_FONT_SIZE_1)));
    S_ControlFont_Set(Txt_Message1, G_FONT_NAME_1, 10);
    S_ControlFont_Set(Cmd_Clear, G_FONT_NAME_1, G_FONT_SIZE_1);
    S_ControlFont_Set(Cmd_Cancel, G_FONT_NAME_1, G_FONT_SIZE_1);
    if (G_Language != QLatin1String("Polish")) {
        Lst_Message1->hide();
        return;
    }
    // For Polish the text moves to the list, so the box beneath is emptied.
    Txt_Message1->clear();
    S_ControlFont_Set(Lst_Message1, G_FONT_NAME_1, 10);
    Lst_Message1->clear();
    Lst_Message1->addItems({L_F_DATA_CLEAR_TXT_MESSAGE_1, L_F_DATA_CLEAR_TXT_MESSAGE_2});
}

void DataClearF::Cmd_Clear_Click()
{
    if (G_MeterExchangeState == 2)
        return;
    if (G_Language == QLatin1String("Polish")) {
        Lst_Message1->clear();
        Lst_Message1->addItem(L_F_DATA_CLEAR_TXT_MESSAGE_3);
    } else {
        Txt_Message1->setPlainText(L_F_DATA_CLEAR_TXT_MESSAGE_3);
    }
    G_MeterRequest = 2;
    Timer1->start();
}

void DataClearF::Timer1_Timer()
{
    // F_WriteTurn_Close sets the request to 0 at the meter's closing ENQ, after it has reset the
    // link mode. F_Clear_Running is therefore already false and the close goes through, at the
    // next two-second tick.
    if (G_MeterRequest == 0)
        close();
}

bool DataClearF::F_Clear_Running()
{
    if (!FormLoaded<CommForm>())
        return false;
    const CommForm &c = FormOf<CommForm>();
    // The step range is needed beside the mode, because the settings write also runs in mode 20,
    // with steps such as 517 or 5011 that lie outside 595 to 617.
    return c.m_intLinkMode == 20 && c.m_intWriteStep >= 595 && c.m_intWriteStep <= 617;
}

void DataClearF::closeEvent(QCloseEvent *e)
{
    // A further close event passes straight through, so the menu call and the unload happen once.
    if (m_unloaded) {
        e->accept();
        return;
    }
    // Once the meter has been reached the clear runs to its end: say so rather than seem to stop it.
    if (F_Clear_Running()) {
        F_MsgBox(L_F_DATA_CLEAR_CLEAR_RUNNING, vbExclamation);
        e->ignore();
        return;
    }
    m_unloaded = true;
    // Withdraws a request that the link has not yet begun to carry out.
    G_MeterRequest = 0;
    Timer1->stop();
    if (G_MeterLinkHooks().mainteMenuVisible)
        G_MeterLinkHooks().mainteMenuVisible(true);
    e->accept();
    // The unload is put off because this object is still running its own event handler.
    FormUnloadLater<DataClearF>(this);
}
