// make_history FOLDER [COUNT] [SEED]: writes FOLDER/history.sqlite with COUNT answers (200 000:
// ten years of daily practice) in the game's own schema, for the benchmark and for trying the
// progress window by hand (XDG_DATA_HOME=... velmora).
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <cstdlib>

#include "HistoryMaker.h"
#include "HistoryStore.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_history FOLDER [COUNT] [SEED]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 200'000;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;
    HistoryStore store(QString::fromLocal8Bit(argv[1]));
    const auto answers = MakeHistory(count, 3650, QDateTime::currentMSecsSinceEpoch(), seed);
    if (!store.Import(answers))
        return 1;
    std::printf("%s: %d answers\n", qPrintable(store.FilePath()), count);
    return 0;
}
