#include "ChartLook.h"

#include <QChart>
#include <QChartView>
#include <QValueAxis>

void SetUpChart(QChartView& view, const QString& title)
{
    view.setRenderHint(QPainter::Antialiasing);
    QChart* chart = view.chart();
    chart->setTitle(title);
    QFont titleFont = view.font();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setMargins({4, 4, 4, 4});
}

QValueAxis* NewPercentAxis(const QFont& font)
{
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setTickCount(5);
    percent->setLabelFormat(QStringLiteral("%d%%"));
    percent->setLabelsFont(font);
    return percent;
}
