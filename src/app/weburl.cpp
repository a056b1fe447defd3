#include "app/startup.h"
#include "app/menumain.h"
#include "platform/forms.h"
#include "platform/inisettings.h"

// The five endpoints are settings (Resource/Kelvane.ini, group WebService).
QString F_WebBaseUrl_Get(const QString &code)
{
    static const char *const keys[] = {"Production", "LocalTest", "Test2", "Test3", "Test4"};
    static const char *const defaults[] = {
        "https://service.kelvane.invalid", "http://localhost", "https://test2.kelvane.invalid",
        "https://test3.kelvane.invalid", "https://test4.kelvane.invalid"};
    int index = 0;
    if (code == QLatin1String("1") || code == QLatin1String("2") || code == QLatin1String("3") ||
        code == QLatin1String("4"))
        index = code.toInt();
    const QString production = F_IniValue(QStringLiteral("WebService/Production"), QLatin1String(defaults[0]));
    const QString address = index == 0 ? production
                                       : F_IniValue(QStringLiteral("WebService/") + keys[index], QLatin1String(defaults[index]));
    if (index == 0)
        return address;
    Frm_MenuMain &menu = FormOf<Frm_MenuMain>();
    menu.Lbl_Url->setText(address);
    menu.Lbl_Url->setVisible(true);
    return address;
}
