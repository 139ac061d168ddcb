#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

class QChartView;
class QDateTimeAxis;
class QFont;
class QValueAxis;

// The look the progress window's charts share.
//
// A bold title, antialiased drawing and narrow margins, so two charts fit beside the dialog.
void SetUpChart(QChartView& view, const QString& title);
// A left-hand axis from 0 to 100 % in quarters, labelled in `font`.
QValueAxis* NewPercentAxis(const QFont& font);
// A recorded local day (days since 1970-01-01) as a moment of a time axis, which labels in the
// machine's time zone: that day's noon there, so the label is the day's own date.
QDateTime DayMoment(std::int32_t day);
// A time axis over the local days `first` to `last` with `pad` days either side; a single day
// still gets a span around it, and a narrow chart no more date labels than it has room for.
void SetDayRange(QDateTimeAxis& axis, std::int32_t first, std::int32_t last, std::int32_t pad);
// Today as a local day.
std::int32_t Today();
