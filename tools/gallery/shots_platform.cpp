// The message box with a list longer than the screen: the text scrolls, the button stays in reach.
#include "gallery.h"

#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

#include <QMessageBox>
#include <QPointer>

namespace {
QPointer<QMessageBox> g_box;
}

KELVANE_GALLERY_SHOT(msgBoxLong, {"MsgBox_longList",
                                  [] {
                                      QString text = L_F_CSV_PATIENT_MESSAGE_05 + QStringLiteral("\r\n\r\n");
                                      for (int i = 1; i <= 120; ++i)
                                          text += QStringLiteral("P%1 : ").arg(1000 + i) + L_F_CSV_PATIENT_MESSAGE_11
                                                  + QStringLiteral("\r\n");
                                      g_box = F_MsgBox_Make(text, vbOKOnly | vbExclamation, G_PRODUCT_TITLE);
                                      g_box->show();
                                      return static_cast<QWidget *>(g_box.data());
                                  },
                                  [] { delete g_box.data(); }});
