#include <QtTest>
#include <csignal>
#include <unistd.h>

#include "EndSignals.h"

// The signals that end the game, sent to this process for real.
class EndSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void endsThroughTheEventLoop_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void endsThroughTheEventLoop()
    {
        QFETCH(int, signal);
        int ends = 0;
        struct sigaction before = {};
        sigaction(signal, nullptr, &before);
        {
            const EndSignals watcher([&ends] { ++ends; });
            QCOMPARE(kill(getpid(), signal), 0);
            QTRY_COMPARE(ends, 1);
            QCOMPARE(kill(getpid(), signal), 0);
            QTRY_COMPARE(ends, 2);
        }
        struct sigaction now = {};
        sigaction(signal, nullptr, &now);
        QVERIFY2(now.sa_handler == before.sa_handler, "the former action is back");
    }
};

QTEST_GUILESS_MAIN(EndSignalsTest)
#include "EndSignalsTest.moc"
