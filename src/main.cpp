/*
 * Starts the program: it installs the font substitutions and registers the day-table windows, then
 * opens the main menu with the command-line arguments, less the program name, joined by spaces.
 */
#include "frame/globals.h"
#include "app/menumain.h"
#include "app/windows_daytable.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/screen.h"

int main(int argc, char **argv)
{
    T_Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    S_FontSubstitutions_Install();
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    S_DayTableWindows_Register();
    return app.F_Program_Run([&] {
        Frm_MenuMain &menu = FormOf<Frm_MenuMain>();
        menu.Form_Load(args.join(QLatin1Char(' ')));
        menu.show();
    });
}
