#pragma once

#include <QTableWidget>

#include "ProgressStats.h"

// The confusion matrix as a 13 x 13 table: a row for each note asked, a column for each note
// answered, the count in each cell. The diagonal (right answers) is green, the rest red, each cell
// the stronger the larger its share of its row's answers; the tooltip gives count and share.
class ConfusionGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit ConfusionGrid(QWidget* parent = nullptr);

    void SetCounts(const ConfusionMatrix& counts);

    // The cell colour of `count` answers out of `rowTotal`, on the diagonal or off it.
    static QColor CellColour(std::int64_t count, std::int64_t rowTotal, bool diagonal);

    QSize sizeHint() const override;
};
