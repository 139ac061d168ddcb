// The latency log the benchmark asks for: switched by the environment, written when it ends, and the
// pointer's event filter timing the key presses and releases of the real dialog.
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KeyboardGeometry.h"
#include "KeyboardPicture.h"
#include "LatencyLog.h"
#include "PracticeRun.h"
#include "ShortMessage.h"
#include "SoundOutput.h"
#include "VelmoraDlg.h"

namespace {

std::int64_t g_now = 0;

std::int64_t FakeNow()
{
    return g_now;
}

// Hands the probe what the sound engine hands it for each message.
class ProbedSoundOutput : public SoundOutput {
public:
    explicit ProbedSoundOutput(LatencyProbe& probe) : m_probe(probe) {}

    void Open() override {}
    void Close() override {}
    void PlayFeedback(int) override {}
    void ShortMsg(std::uint32_t message) override
    {
        const ShortMessage m = ShortMessage::Decode(message);
        switch (m.kind) {
        case ShortMessage::Kind::ProgramChange:
            m_probe.ProgramSent(m.data1);
            break;
        case ShortMessage::Kind::NoteOn:
            m_probe.NoteOnSending(m.data1);
            break;
        case ShortMessage::Kind::NoteOff:
            m_probe.NoteOffSending(m.data1);
            break;
        case ShortMessage::Kind::Other:
            return;
        }
        m_probe.SynthesizerTook();
    }

private:
    LatencyProbe& m_probe;
};

std::string Contents(const QString& path)
{
    std::ifstream file(path.toStdString());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the process writes to stderr while `action` runs.
template <class Action>
std::string Stderr(Action action)
{
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture), STDERR_FILENO);
    action();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::rewind(capture);
    std::string text;
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture))
        text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}

}  // namespace

class LatencyLogTest : public QObject {
    Q_OBJECT

private slots:
    void fromEnvironment_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("unset") << false << QByteArray() << false;
        QTest::newRow("empty") << true << QByteArray() << false;
        // Unwritable, so no file is left behind.
        QTest::newRow("a file") << true << QByteArray("/nonexistent/dir/latency.log") << true;
    }
    void fromEnvironment()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, value);
        QFETCH(bool, on);
        if (set)
            qputenv(LatencyLog::ENVIRONMENT, value);
        else
            qunsetenv(LatencyLog::ENVIRONMENT);
        std::unique_ptr<LatencyLog> log = LatencyLog::FromEnvironment();
        QCOMPARE(log != nullptr, on);
        Stderr([&log] { log.reset(); });
        qunsetenv(LatencyLog::ENVIRONMENT);
    }

    void writesTheNamedFileWhenDestroyed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("latency.log"));
        auto log = std::make_unique<LatencyLog>(path.toStdString());
        log->Probe().NoteOnSending(64);
        log->Probe().SynthesizerTook();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(Stderr([&log] { log.reset(); }), std::string());

        const std::string text = Contents(path);
        QVERIFY2(text.rfind("velmora-latency 3\nnote 0 64 - - ", 0) == 0, text.c_str());
        QVERIFY2(text.find(" - - - - - - -\ndropped 0\n") != std::string::npos, text.c_str());
    }

    // A practice session's trials follow the notes, as the trial timing of the benchmark reads them:
    // a time the output did not tell, and an answer not given, are "-".
    void writesEachTrialsTiming()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("latency.log"));
        auto log = std::make_unique<LatencyLog>(path.toStdString());
        FinishedTrial answered;
        answered.maskNs = 1'000;
        answered.gapNs = 2'000;
        answered.onsetNs = 3'000;
        answered.answerNs = 4'000'000;
        answered.trial.answeredNote = 60;
        answered.trial.answerMs = 4;
        log->AddTrial(answered);
        FinishedTrial unanswered;
        unanswered.onsetNs = 5'000;
        log->AddTrial(unanswered);
        log.reset();
        const std::string text = Contents(path);
        QVERIFY2(text.find("\ndropped 0\nheld 0 0\ntrial 0 1000 2000 3000 3000 4000000 4\n"
                           "trial 1 - - 5000 5000 - -\n") != std::string::npos,
                 text.c_str());
    }

    void unwritableFileIsOneLineOnStderr()
    {
        auto log = std::make_unique<LatencyLog>("/nonexistent/dir/latency.log");
        QCOMPARE(Stderr([&log] { log.reset(); }),
                 std::string("velmora: could not write the latency log /nonexistent/dir/latency.log: "
                             "No such file or directory\n"));
    }

    // A FIFO with no reader would hold up the exit in open(): it is refused at once, in one line.
    // The alarm ends a test that hangs.
    void fifoIsRefusedWithoutWaiting()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("latency.fifo")).toStdString();
        QCOMPARE(::mkfifo(path.c_str(), 0644), 0);
        auto log = std::make_unique<LatencyLog>(path);
        ::alarm(10);
        const std::string err = Stderr([&log] { log.reset(); });
        ::alarm(0);
        QCOMPARE(err, "velmora: the latency log " + path +
                          " is not a regular file, nothing written: set VELMORA_LATENCY_LOG to the name of a "
                          "regular file\n");
    }

    // A held key carries the times its press and release reached the program; a press on no key and
    // a click on Play leave no pointer time on the question's note.
    void stampsTheKeyboardsPointerEvents()
    {
        LatencyProbe probe(8, &FakeNow);
        const PointerStampFilter stamps(probe);
        ProbedSoundOutput sound(probe);
        CVelmoraDlg dlg(sound);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QWindow* window = dlg.windowHandle();
        const auto* keyboard = qobject_cast<KeyboardPicture*>(dlg.GetDlgItem(CVelmoraDlg::IDC_KEYBOARD));
        const auto* play = dlg.GetDlgItem(CVelmoraDlg::IDC_PLAY);
        const auto centre = KeyboardGeometry::KeyCentre(4);
        const QPoint key = keyboard->mapTo(&dlg, QPoint(centre.x, centre.y));
        const QPoint gap = keyboard->mapTo(&dlg, QPoint(60, 30));

        g_now = 100;
        QTest::mousePress(window, Qt::LeftButton, {}, key);
        QVERIFY(keyboard->IsHolding());
        g_now = 150;
        QCoreApplication::sendPostedEvents();
        g_now = 200;
        QTest::mouseRelease(window, Qt::LeftButton, {}, key);
        QVERIFY(!keyboard->IsHolding());
        QCoreApplication::sendPostedEvents();

        g_now = 300;
        QTest::mouseClick(window, Qt::LeftButton, {}, gap);
        QCoreApplication::sendPostedEvents();
        g_now = 400;
        QTest::mouseClick(window, Qt::LeftButton, {}, play->mapTo(&dlg, play->rect().center()));

        const std::vector<LatencyProbe::Record> records = probe.Records();
        QCOMPARE(records.size(), 2u);
        QCOMPARE(records[0].key, 64);
        QCOMPARE(records[0].press, 100);
        QCOMPARE(records[0].on, 100);
        QCOMPARE(records[0].release, 200);
        QCOMPARE(records[0].offSent, 200);
        QCOMPARE(records[1].key, static_cast<int>(dlg.Quiz().m_nQuestionNote));
        QCOMPARE(records[1].press, LatencyProbe::NONE);
        QCOMPARE(records[1].on, 400);
        QCOMPARE(records[1].release, LatencyProbe::NONE);
    }
};

QTEST_MAIN(LatencyLogTest)
#include "LatencyLogTest.moc"
