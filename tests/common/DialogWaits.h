#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "VelmoraDlg.h"

// The dialog plays its question and shows its verdict without loops of its own: these wait, with
// the event loop running, for what a click started to end.

// Until Play's second is over; the input held back meanwhile runs in the event loop's next turns.
inline bool WaitForQuestionEnd(const CVelmoraDlg& dlg)
{
    return QTest::qWaitFor([&dlg] { return dlg.State().Current() != DialogState::Mode::QuestionSounding; }, 5000);
}

// The box open over the window, or null.
inline QMessageBox* OpenBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// Until no box is open over the dialog.
inline bool WaitForBoxClosed(const CVelmoraDlg& dlg)
{
    return QTest::qWaitFor([&dlg] { return dlg.State().Current() != DialogState::Mode::BoxOpen && !OpenBox(); }, 5000);
}
