// sample_history FOLDER COUNT DAYS: writes FOLDER/history.sqlite with COUNT answers of a learner
// practising daily over the last DAYS days (the benchmark's generator, over a shorter span): the
// history tools/readme_screenshot.py shows in its picture of the progress window.
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <cstdlib>

#include "HistoryMaker.h"
#include "HistoryStore.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: sample_history FOLDER COUNT DAYS\n");
        return 2;
    }
    HistoryStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.Import(MakeHistory(std::atoi(argv[2]), std::atoi(argv[3]), QDateTime::currentMSecsSinceEpoch(), 7)))
        return 1;
    std::printf("%s\n", qPrintable(store.FilePath()));
    return 0;
}
