#include "InstrumentList.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>

namespace {
// Room for names whose measured widths are within a few pixels of each other.
constexpr int WIDTH_SLACK = 8;
}  // namespace

InstrumentList::InstrumentList(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // A plain edit field: what is typed stays as typed, so a name that is not in the list keeps the
    // program in force instead of being completed to an entry.
    setCompleter(nullptr);
}

void InstrumentList::showPopup()
{
    if (!m_widened) {
        m_widened = true;
        view()->setMinimumWidth(std::max(WidestEntryWidth(), width()));
    }
    QComboBox::showPopup();
}

int InstrumentList::WidestEntryWidth() const
{
    // The font's advances pick the widest name; only that one goes through the view's own layout.
    const QAbstractItemView* list = view();
    const QFontMetrics metrics(list->font());
    int widestRow = -1;
    int widestAdvance = -1;
    for (int row = 0; row < count(); ++row) {
        const int advance = metrics.horizontalAdvance(itemText(row));
        if (advance > widestAdvance) {
            widestAdvance = advance;
            widestRow = row;
        }
    }
    if (widestRow < 0)
        return 0;
    const QModelIndex widest = model()->index(widestRow, modelColumn(), rootModelIndex());
    const int item = list->sizeHintForIndex(widest).width();
    return item + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth() + WIDTH_SLACK;
}
