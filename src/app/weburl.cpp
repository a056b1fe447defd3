/*
 * Turns a short code into a web-service address from the settings and passes a test address on to
 * the callback held by G_WebUrlShow.
 */
#include "app/startup.h"
#include "platform/inisettings.h"

// The five endpoints are settings (Resource/Kelvane.ini, group WebService).
QString F_WebBaseUrl_Get(const QString &code)
{
    // Both arrays share one index: code "2" reads WebService/Test2, with the third default beside
    // it.
    static const char *const keys[] = {"Production", "LocalTest", "Test2", "Test3", "Test4"};
    static const char *const defaults[] = {
        "https://service.kelvane.invalid", "http://localhost", "https://test2.kelvane.invalid",
        "https://test3.kelvane.invalid", "https://test4.kelvane.invalid"};
    int index = 0;
    // Any other code, such as an empty one or "5", keeps index 0, the production address.
    if (code == QLatin1String("1") || code == QLatin1String("2") || code == QLatin1String("3") ||
        code == QLatin1String("4"))
        index = code.toInt();
    const QString production = F_IniValue(QStringLiteral("WebService/Production"), QLatin1String(defaults[0]));
    const QString address = index == 0 ? production
                                       : F_IniValue(QStringLiteral("WebService/") + keys[index], QLatin1String(defaults[index]));
    if (index == 0)
        return address;
    // An empty std::function throws when called, hence the test.
    if (G_WebUrlShow())
        G_WebUrlShow()(address);
    return address;
}

std::function<void(const QString &)> &G_WebUrlShow()
{
    static std::function<void(const QString &)> show;
    return show;
}
