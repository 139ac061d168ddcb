#pragma once

#include <QComboBox>

// An instrument list: a drop-down box with a plain edit field that neither completes nor adds what
// is typed. Its popup is widened to the widest entry the first time it opens, not when the entries
// are added, so the window comes up without measuring every name.
class InstrumentList : public QComboBox {
    Q_OBJECT

public:
    explicit InstrumentList(QWidget* parent = nullptr);

    void showPopup() override;

private:
    // The popup width at which every entry shows whole, scroll bar and frame included.
    int WidestEntryWidth() const;

    bool m_widened = false;
};
