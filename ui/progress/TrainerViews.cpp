#include "TrainerViews.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "MasteredChart.h"
#include "NoteNames.h"
#include "TestChart.h"
#include "TranslatedText.h"

namespace {

// Instruments shown without scrolling: the piano and the tests' of some weeks.
constexpr int SHOWN_TIMBRES = 6;

QString Percent(std::optional<double> share)
{
    return share ? QStringLiteral("%1%").arg(qRound(*share * 100.0)) : QStringLiteral("—");
}

QTableWidget* MakeTable(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The table as wide as its headers and cells want, so the charts beside it give way rather than
// a header be cut (a longer language's ones).
void FitColumns(QTableWidget& table)
{
    QHeaderView* header = table.horizontalHeader();
    header->setStretchLastSection(false);
    table.resizeColumnsToContents();
    int width = 2 * table.frameWidth();
    for (int column = 0; column < table.columnCount(); ++column)
        width += std::max(header->sectionSizeHint(column), table.columnWidth(column));
    header->setStretchLastSection(true);
    table.setMinimumWidth(width);
}

// The table as tall as its rows, up to `most` of them.
void FitRows(QTableWidget& table, int most)
{
    int height = 2 * table.frameWidth() + table.horizontalHeader()->sizeHint().height();
    for (int row = 0; row < std::min(table.rowCount(), most); ++row)
        height += table.rowHeight(row);
    table.setMinimumHeight(height);
}

void SetRow(QTableWidget& table, int row, const QStringList& cells)
{
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        if (column > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table.setItem(row, column, item);
    }
}

}  // namespace

TrainerViews::TrainerViews(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trainerViews"));
    m_level = new QLabel(this);
    m_level->setObjectName(QStringLiteral("trainerLevel"));
    m_mastered = new QLabel(this);
    m_mastered->setObjectName(QStringLiteral("trainerMastered"));
    m_next = new QLabel(this);
    m_next->setObjectName(QStringLiteral("trainerNext"));
    QFont big = m_level->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    for (QLabel* figure : {m_level, m_mastered, m_next}) {
        figure->setFont(big);
        figure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    m_pitchClasses =
        MakeTable(this, "trainerPitchClasses",
                  {tr("音"), tr("直近 %1 回の正答率 (時間内)").arg(MASTERY_RECENT), tr("答えるまで (中央値)")});
    m_timbres = MakeTable(this, "trainerTimbres", {tr("楽器"), tr("練習"), tr("テスト")});
    m_days = new MasteredChart(this);
    m_days->setMinimumSize(180, 240);
    m_tests = new TestChart(this);
    m_tests->setMinimumSize(300, 220);

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(24);
    figures->addWidget(m_level, 0, 0);
    figures->addWidget(m_mastered, 0, 1);
    figures->addWidget(m_next, 1, 0, 1, 2);
    figures->setColumnStretch(2, 1);
    auto* timbreTitle = new QLabel(tr("楽器ごとの正解 (時間内)"), this);
    // The pitch classes beside their days; the instruments and the tests across the page, the
    // instruments' names being long in every language and the tests a line over time.
    auto* pitchClasses = new QHBoxLayout;
    pitchClasses->addWidget(m_pitchClasses, 3);
    pitchClasses->addWidget(m_days, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(figures);
    layout->addLayout(pitchClasses, 1);
    layout->addWidget(timbreTitle);
    layout->addWidget(m_timbres);
    layout->addWidget(m_tests, 1);
}

void TrainerViews::Show(const TrainerProgress& progress)
{
    m_level->setText(tr("レベル %1 (出題中の音: %2)").arg(progress.Level()).arg(progress.InPlayCount()));
    m_mastered->setText(tr("12 音中 %1 音を習得").arg(progress.Mastered()));
    const std::optional<int> next = progress.NextPitchClass();
    m_next->setText(next ? tr("次に加わる音: %1").arg(NoteName(*next)) : tr("12 音すべてが出題中"));
    ShowPitchClasses(progress);
    ShowTimbres(progress);
    FitColumns(*m_pitchClasses);
    FitColumns(*m_timbres);
    FitRows(*m_timbres, SHOWN_TIMBRES);
    m_days->SetDays(progress.MasteredByDay());
    m_tests->SetTests(progress.Tests());
}

void TrainerViews::ShowPitchClasses(const TrainerProgress& progress)
{
    const std::span<const int> inPlay = progress.InPlay();
    m_pitchClasses->setRowCount(static_cast<int>(inPlay.size()));
    for (int row = 0; row < static_cast<int>(inPlay.size()); ++row) {
        const int pitchClass = inPlay[static_cast<std::size_t>(row)];
        const PitchClassFigures f = progress.Figures(pitchClass);
        SetRow(*m_pitchClasses, row,
               {NoteName(pitchClass), tr("%1 (%2 回)").arg(Percent(f.accuracy)).arg(f.recent),
                f.medianAnswerMs ? tr("%1 秒").arg(*f.medianAnswerMs / 1000.0, 0, 'f', 2) : QStringLiteral("—")});
    }
}

void TrainerViews::ShowTimbres(const TrainerProgress& progress)
{
    // One row per instrument, its training and its tests side by side.
    std::map<std::int32_t, std::pair<QString, QString>> rows;
    for (const TimbreTally& t : progress.ByTimbre()) {
        auto& row = rows.try_emplace(t.program, QStringLiteral("—"), QStringLiteral("—")).first->second;
        const QString cell =
            tr("%1 / %2 (%3)").arg(t.right).arg(t.trials).arg(Percent(static_cast<double>(t.right) / t.trials));
        (t.mode == TrialMode::Test ? row.second : row.first) = cell;
    }
    m_timbres->setRowCount(static_cast<int>(rows.size()));
    int row = 0;
    for (const auto& [program, cells] : rows)
        SetRow(*m_timbres, row++, {InstrumentName(program), cells.first, cells.second});
}
