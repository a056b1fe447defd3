// Window gallery: the glucose CSV window of a sample patient, and the patient CSV import with a
// file read and items being assigned, and the import of the previous generation's database.
#include "gallery.h"
#include "frame/globals.h"
#include "import/csvgludata.h"
#include "import/csvpatient.h"
#include "import/olddataconv.h"
#include "import/patientimport.h"
#include "platform/codepage.h"
#include "platform/forms.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>

KELVANE_GALLERY_SHOT(csvGluData, {"Frm_CsvGluData",
    [] {
        auto &w = FormOf<Frm_CsvGluData>();
        w.show();
        return static_cast<QWidget *>(&w);
    },
    [] { FormUnload<Frm_CsvGluData>(); }});

KELVANE_GALLERY_SHOT(csvPatient, {"Frm_CsvPatient",
    [] {
        const QString path = QDir::temp().filePath("kelvane_gallery_patients.csv");
        QFile f(path);
        // The sample is written in the language's code page, so it must be a text that page holds.
        const QString sample = G_Language == QLatin1String("Japanese")
            ? QStringLiteral("A1001,山田 太郎,ﾔﾏﾀﾞ ﾀﾛｳ,1958/04/12,男,2型,6342-1000001,\"東京都中央区\n1-2-3\",03-1234-5678\r\n"
                             "A1002,鈴木 花子,ｽｽﾞｷ ﾊﾅｺ,1971/11/03,女,1型,,大阪市北区,06-9876-5432\r\n"
                             "A1003,Smith John,,1980/01/30,M,,6342-1000003,,\r\n")
            : QStringLiteral("A1001,Miller Anna,MILLER,1958/04/12,F,2,6342-1000001,\"12 High Street\nLeeds\",0113 496 0000\r\n"
                             "A1002,Nowak Jan,NOWAK,1971/11/03,M,1,,Kraków,12 345 67 89\r\n"
                             "A1003,Smith John,,1980/01/30,M,,6342-1000003,,\r\n");
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(F_SysEncode(sample));
        f.close();
        auto &w = FormOf<Frm_CsvPatient>();
        w.F_CsvFile_Read(path);
        w.Cmd_Point_Click();
        const QStringList items = F_CsvPatientItems_Get();
        const int chosen[] = {1, 2, 3, 17, 16, 14, 4, 19, 20};
        for (int r = 0; r < w.vfa_Data->rowCount() && r < 9; ++r)
            w.vfa_Data->item(r, 0)->setText(items[chosen[r]]);
        w.show();
        return static_cast<QWidget *>(&w);
    },
    [] { FormUnload<Frm_CsvPatient>(); }});

// The previous generation's import with an old file named (its texts are Japanese in every language).
KELVANE_GALLERY_SHOT(oldDataConv, {"Frm_OldDataConv",
    [] {
        auto &w = FormOf<Frm_OldDataConv>();
        w.Txt_OldDbPath->setPlainText(QStringLiteral("/home/clinic/旧データ/SMBGDATA.mdb"));
        w.show();
        return static_cast<QWidget *>(&w);
    },
    [] { FormUnload<Frm_OldDataConv>(); }});
