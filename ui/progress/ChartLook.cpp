#include "ChartLook.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QValueAxis>
#include <algorithm>

namespace {

// Date labels a narrow chart has room for.
constexpr int MOST_TICKS = 4;

}  // namespace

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

QDateTime DayMoment(std::int32_t day)
{
    return QDateTime(QDate(1970, 1, 1).addDays(day), QTime(12, 0));
}

void SetDayRange(QDateTimeAxis& axis, std::int32_t first, std::int32_t last, std::int32_t pad)
{
    if (first == last)
        pad = std::max(pad, 1);
    axis.setRange(DayMoment(first - pad), DayMoment(last + pad));
    axis.setTickCount(std::clamp(last - first + 2 * pad + 1, 2, MOST_TICKS));
}

std::int32_t Today()
{
    return static_cast<std::int32_t>(QDate(1970, 1, 1).daysTo(QDate::currentDate()));
}
