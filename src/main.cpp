#include "frame/globals.h"
#include "app/menumain.h"
#include "app/windows.h"
#include "platform/forms.h"
#include "platform/progend.h"
#include "platform/screen.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    S_FontSubstitutions_Install();
    S_WindowTable_Fill();
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    try {
        Frm_MenuMain &menu = FormOf<Frm_MenuMain>();
        menu.Form_Load(args.join(QLatin1Char(' ')));
        menu.show();
        return app.exec();
    } catch (const ProgramEnd &end) {
        return end.code;
    }
}
