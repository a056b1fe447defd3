// Drawing a six-month time series of single readings (about 1,500 points) and replaying it on a
// widget-sized image. The drawing reads only the period's readings handed to it, so its time
// follows the points drawn: the same case with half the points is reported beside it.
#include "bench.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/jikanhinkai.h"
#include "graphs/jikei.h"
#include "records/carriers.h"
#include "settings/master.h"

#include <QDate>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

namespace {
void readings(int perDay, int days)
{
    G_HinkaiData = QVector<T_HinkaiData>(1);
    const QDate start(2024, 1, 1);
    for (int d = 0; d < days; ++d) {
        for (int i = 0; i < perDay; ++i) {
            T_HinkaiData r;
            r.MeasDay = start.addDays(d).toString("yyyyMMdd");
            const int minutes = 6 * 60 + i * (16 * 60 / perDay);
            r.MeasTime = QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
            r.MeasDateTime = QDateTime(start.addDays(d), QTime(0, 0));
            r.Meal = i % 2 ? QStringLiteral("○") : QString();
            r.Glucose = short(70 + (d * 37 + i * 53) % 230);
            G_HinkaiData << r;
        }
    }
    G_HinkaiDataCount = G_HinkaiData.size() - 1;
    G_GluSummary[9].Mean = QStringLiteral("150");
}

bool run(int perDay, const QString &label)
{
    const int days = 183;
    readings(perDay, days);
    T_DrawCanvas canvas;
    canvas.Width = 9600;
    canvas.Height = 4800;
    double columns, perColumn;
    S_JikeiColumns_Get(days, columns, perColumn);
    QImage img(640, 320, QImage::Format_ARGB32_Premultiplied);
    Bench::Figure whole, draw;
    for (int round = 0; round < Bench::runs(); ++round) {
        QElapsedTimer t;
        t.start();
        S_JikeiGraph_Draw(QStringLiteral("HINKAI"), canvas, columns, perColumn, QStringLiteral("20240101"), 4, 100, QStringLiteral("0"));
        // every reading is a mark of its own on the canvas
        const bool drawn = canvas.Recording().ops.size() >= G_HinkaiDataCount;
        draw.add(drawn ? t.nsecsElapsed() / 1e6 : -1);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            canvas.Picture().render(p, QRectF(img.rect()));
        }
        whole.add(drawn ? t.nsecsElapsed() / 1e6 : -1);
    }
    Bench::report(QStringLiteral("%1 readings, recorded").arg(G_HinkaiDataCount) + label, draw);
    return Bench::below(QStringLiteral("%1 readings, recorded and replayed on 640x320").arg(G_HinkaiDataCount) + label,
                        whole, 50);
}
} // namespace

KELVANE_BENCH(graph_series, "six-month time series of single readings drawn and replayed on a widget-sized image")
{
    G_Language = QStringLiteral("Japanese");
    G_UNIT_FLG = QStringLiteral("1");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    const bool full = run(8, QString());
    return run(4, QStringLiteral(" (half)")) && full;
}
