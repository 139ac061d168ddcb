#include "ConfusionGrid.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>
#include <numeric>
#include <vector>

#include "NoteNames.h"

namespace {

// A column holds a count of up to three digits; a name that needs more room widens its own column.
constexpr int COLUMN_WIDTH = 26;
constexpr int ROW_HEIGHT = 24;
// Room beside a column's name, so that it does not touch the lines between the columns.
constexpr int NAME_PADDING = 4;
const QColor RIGHT_COLOUR(46, 160, 67);
const QColor WRONG_COLOUR(214, 54, 64);
// An empty diagonal cell keeps a tint, so the line of right answers reads even where none is yet.
const QColor EMPTY_DIAGONAL(232, 245, 233);

QColor Mix(const QColor& from, const QColor& to, double share)
{
    const auto channel = [share](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
    return {channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue())};
}

}  // namespace

ConfusionGrid::ConfusionGrid(QWidget* parent) : QTableWidget(NOTE_COUNT, NOTE_COUNT, parent)
{
    setObjectName(QStringLiteral("confusionGrid"));
    setAccessibleName(tr("取り違えの表"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList names, stacked;
    for (int key = 0; key < NOTE_COUNT; ++key) {
        names << NoteName(key);
        stacked << StackedNoteName(key);
    }
    // Over the narrow columns a name of two words takes two lines.
    setHorizontalHeaderLabels(stacked);
    setVerticalHeaderLabels(names);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The names over the columns in a smaller hand, so that most fit a column of a count's width.
    QFont small = horizontalHeader()->font();
    small.setPointSize(8);
    horizontalHeader()->setFont(small);
    // A column as wide as its name needs: a clipped name can read as another one ("ファ#" as "ファ").
    const QFontMetrics metrics(small);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    std::vector<int> widths;
    for (const QString& name : stacked)
        widths.push_back(std::max(COLUMN_WIDTH, metrics.size(0, name).width() + 2 * margin + NAME_PADDING));
    // The bounds first: a default below the style's minimum section size would be refused.
    horizontalHeader()->setMinimumSectionSize(COLUMN_WIDTH);
    horizontalHeader()->setMaximumSectionSize(*std::max_element(widths.begin(), widths.end()));
    verticalHeader()->setMinimumSectionSize(ROW_HEIGHT);
    verticalHeader()->setMaximumSectionSize(ROW_HEIGHT);
    horizontalHeader()->setDefaultSectionSize(COLUMN_WIDTH);
    verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    for (int column = 0; column < NOTE_COUNT; ++column)
        horizontalHeader()->resizeSection(column, widths[static_cast<std::size_t>(column)]);
    for (int row = 0; row < NOTE_COUNT; ++row) {
        for (int column = 0; column < NOTE_COUNT; ++column) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignCenter);
            setItem(row, column, cell);
        }
    }
    SetCounts({});
}

QColor ConfusionGrid::CellColour(std::int64_t count, std::int64_t rowTotal, bool diagonal)
{
    if (count <= 0 || rowTotal <= 0)
        return diagonal ? EMPTY_DIAGONAL : QColor(Qt::white);
    // Even a single answer in a cell must stand out from an empty one.
    const double share = 0.25 + 0.75 * static_cast<double>(count) / static_cast<double>(rowTotal);
    return Mix(Qt::white, diagonal ? RIGHT_COLOUR : WRONG_COLOUR, share);
}

void ConfusionGrid::SetCounts(const ConfusionMatrix& counts)
{
    for (int row = 0; row < NOTE_COUNT; ++row) {
        const auto& answers = counts[static_cast<std::size_t>(row)];
        const std::int64_t total = std::accumulate(answers.begin(), answers.end(), std::int64_t{0});
        for (int column = 0; column < NOTE_COUNT; ++column) {
            const std::int64_t count = answers[static_cast<std::size_t>(column)];
            QTableWidgetItem* cell = item(row, column);
            const QColor colour = CellColour(count, total, row == column);
            cell->setBackground(colour);
            cell->setForeground(colour.lightness() < 140 ? Qt::white : Qt::black);
            cell->setText(count ? QString::number(count) : QString());
            cell->setToolTip(count ? tr("問題 %1、答え %2: %3 回 (%1 の答えの %4%)")
                                         .arg(NoteName(row), NoteName(column))
                                         .arg(count)
                                         .arg(qRound(100.0 * static_cast<double>(count) / static_cast<double>(total)))
                                   : tr("問題 %1、答え %2: なし").arg(NoteName(row), NoteName(column)));
        }
    }
}

QSize ConfusionGrid::sizeHint() const
{
    const int width = verticalHeader()->sizeHint().width() + horizontalHeader()->length();
    const int height = horizontalHeader()->sizeHint().height() + NOTE_COUNT * verticalHeader()->defaultSectionSize();
    return {width + 2 * frameWidth(), height + 2 * frameWidth()};
}
