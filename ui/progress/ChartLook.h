#pragma once

#include <QString>

class QChartView;
class QFont;
class QValueAxis;

// The look the progress window's charts share.
//
// A bold title, antialiased drawing and narrow margins, so two charts fit beside the dialog.
void SetUpChart(QChartView& view, const QString& title);
// A left-hand axis from 0 to 100 % in quarters, labelled in `font`.
QValueAxis* NewPercentAxis(const QFont& font);
