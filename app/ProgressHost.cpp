#include "ProgressHost.h"

#include <QFileInfo>
#include <QShortcut>
#include <QWidget>
#include <cstdio>

#include "HistoryPlaces.h"
#include "ProgressKeeper.h"
#include "SystemReason.h"

namespace {

// What failed, in the game's language; empty when nothing did.
QString Failure(const HistoryOutcome& outcome)
{
    using F = HistoryOutcome::Failure;
    switch (outcome.failure) {
    case F::None:
        return {};
    case F::Locked:
        return ProgressHost::tr("ほかのプログラムが記録のファイルを使っています。そのプログラムを閉じてから、"
                                "もう一度お試しください。");
    case F::Damaged:
        return ProgressHost::tr("記録のファイルが壊れていました (%1 に移しました)。").arg(outcome.detail);
    case F::Unreadable:
        return ProgressHost::tr("記録を読めませんでした (%1)。").arg(outcome.detail);
    case F::IsTheHistory:
        return ProgressHost::tr("記録のファイルそのものには書き出せません。別のファイルを選んでください。");
    case F::CannotWrite:
    case F::CannotDelete:
        return SystemReason(outcome.detail);
    }
    return outcome.detail;
}

}  // namespace

ProgressHost::ProgressHost(ProgressKeeper& keeper, QWidget* dialog, FactoryLoader loader)
    : m_keeper(keeper),
      m_dialog(dialog),
      m_loader(std::move(loader)),
      m_shortcut(new QShortcut(QKeySequence(Qt::Key_F2), dialog))
{
    connect(m_shortcut, &QShortcut::activated, this, &ProgressHost::Open);
    // Queued: the window follows the Change that ended the question once it is done.
    connect(&m_keeper, &ProgressKeeper::Answered, this, &ProgressHost::RefreshView, Qt::QueuedConnection);
    connect(&m_keeper, &ProgressKeeper::HistoryRead, this, &ProgressHost::RefreshView);
    connect(&m_keeper, &ProgressKeeper::TrainerAnswered, this, &ProgressHost::RefreshView, Qt::QueuedConnection);
    connect(&m_keeper, &ProgressKeeper::DrillWeightsRead, this, &ProgressHost::RefreshView);
}

void ProgressHost::RefreshView()
{
    if (ProgressView* view = View())
        view->Refresh();
}

ProgressHost::~ProgressHost()
{
    // The window calls back into this object: it goes first.
    delete m_widget;
    delete m_shortcut;
}

void ProgressHost::Open()
{
    if (View() && m_exists && !m_exists(*m_widget))
        Forget(m_widget);
    if (!View()) {
        if (m_loadFailed)
            return;
        std::string error;
        const ProgressViewFactory factory = m_loader(error);
        if (!factory) {
            m_loadFailed = true;
            std::fprintf(stderr, "velmora: %s\n", error.c_str());
            return;
        }
        m_view = factory(*this, m_dialog);
        m_widget = m_view->Widget();
        emit WindowMade(m_widget);
    }
    m_view->Open();
}

void ProgressHost::Forget(const QWidget* window)
{
    if (!m_widget || m_widget != window)
        return;
    delete m_widget;
    m_view = nullptr;
}

ProgressSummary ProgressHost::SessionSummary()
{
    return m_keeper.SessionSummary();
}

std::optional<ProgressSummary> ProgressHost::HistorySummary()
{
    // The window follows each question's end: it never waits for the file, HistoryRead brings the new figures.
    return m_keeper.LatestHistorySummary();
}

bool ProgressHost::Keep()
{
    return m_keeper.Keep();
}

void ProgressHost::SetKeep(bool keep)
{
    m_keeper.SetKeep(keep);
}

bool ProgressHost::Drill()
{
    return m_keeper.Drill();
}

void ProgressHost::SetDrill(bool drill)
{
    m_keeper.SetDrill(drill);
}

std::optional<NoteWeights> ProgressHost::DrillWeights()
{
    return m_keeper.NextDrawWeights();
}

void ProgressHost::ExportCsv(const QString& file, Done done)
{
    m_keeper.ExportCsv(file, [done = std::move(done)](const HistoryOutcome& outcome) { done(Failure(outcome)); });
}

void ProgressHost::DeleteHistory(Done done)
{
    m_keeper.DeleteHistory([done = std::move(done)](const HistoryOutcome& outcome) { done(Failure(outcome)); });
}

std::optional<TrainerProgress> ProgressHost::TrainerFigures()
{
    const std::optional<std::vector<Answer>> kept = m_keeper.LatestTrainerAnswers();
    if (!kept)
        return std::nullopt;
    return ReplayProgress(*kept, m_openSession ? m_openSession() : std::nullopt);
}

qint64 ProgressHost::UnkeptAnswers()
{
    return m_keeper.UnkeptAnswers();
}

QString ProgressHost::HistoryFolder()
{
    const QString file = m_keeper.HistoryFile();
    if (file.isEmpty())
        return {};
    const QString folder = QFileInfo(file).path();
    return HistoryPlaces::Shown(folder) + QLatin1Char('/');
}
