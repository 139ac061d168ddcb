// progress_window_open FOLDER SETTING MODULE_FOLDER: the game's first F2, once, in a process of its
// own: beside a dialog of the game's size, the progress host loads the window's module from
// MODULE_FOLDER and makes and opens the window over a keeper of the history kept in FOLDER (SETTING
// says it is kept), and the time runs until the window has painted itself. Prints one JSON object:
// the module's load and the whole open, in milliseconds.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <string>

#include "AnswerRecorder.h"
#include "ProgressHost.h"
#include "ProgressKeeper.h"
#include "ProgressModuleLoader.h"

namespace {

// Quits the event loop at a widget's first paint.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !painted) {
            painted = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
    bool painted = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: progress_window_open FOLDER SETTING MODULE_FOLDER\n");
        return 2;
    }
    QDialog dialog;
    dialog.setFixedSize(348, 216);
    dialog.show();
    AnswerRecorder recorder;
    ProgressKeeper keeper(recorder, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    double loadMs = 0;
    const std::string folder = argv[3];
    ProgressHost host(keeper, &dialog, [&loadMs, folder](std::string& error) {
        QElapsedTimer load;
        load.start();
        const ProgressViewFactory factory = LoadProgressModule({folder}, error);
        loadMs = static_cast<double>(load.nsecsElapsed()) / 1e6;
        return factory;
    });
    // The dialog on the screen and idle first, as a player's game is when F2 comes.
    QTimer::singleShot(200, &app, &QCoreApplication::quit);
    app.exec();

    FirstPaint watcher;
    QElapsedTimer open;
    open.start();
    host.Open();
    if (!host.View()) {
        std::fprintf(stderr, "progress_window_open: no window\n");
        return 1;
    }
    host.View()->Widget()->installEventFilter(&watcher);
    app.exec();
    const double openMs = static_cast<double>(open.nsecsElapsed()) / 1e6;
    std::printf("{\"module_load_ms\": %.3f, \"open_ms\": %.3f}\n", loadMs, openMs);
    return 0;
}
