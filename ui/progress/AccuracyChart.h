#pragma once

#include <QChartView>
#include <array>

#include "ProgressStats.h"

class QBarSet;

// Accuracy per note as thirteen bars, named by the notes; a bar's tooltip and the view's
// accessible description give the right answers out of all.
class AccuracyChart : public QChartView {
    Q_OBJECT

public:
    explicit AccuracyChart(QWidget* parent = nullptr);

    void SetTallies(const std::array<Tally, NOTE_COUNT>& tallies);
    // The figures of one bar in words.
    static QString Describe(int key, const Tally& tally);

private:
    void OnHovered(bool status, int index);

    QBarSet* m_bars = nullptr;
    QBarSet* m_wrong = nullptr;
    std::array<Tally, NOTE_COUNT> m_tallies{};
};
