// A test-only Qt plug-in that plays one round inside the real game: the game loads it when
// QT_QPA_GENERIC_PLUGINS=velmoraplayer names it and QT_PLUGIN_PATH leads to it, so the unchanged
// binary is driven on a window system whose server takes no input from outside (headless Weston).
// It waits for the dialog to be shown, presses the lowest key, judges, closes the verdict box with
// Return and ends the game with Esc, all through Qt's test events. It prints what it saw, one
// "velmora-player: key=value" line each, on stderr; "velmora-player: done" after the last step.
#include <QApplication>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>

namespace {

void Report(const QString& key, const QString& value)
{
    std::fprintf(stderr, "velmora-player: %s=%s\n", qPrintable(key), qPrintable(value));
}

QString SizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Every step waits for its condition on a 50 ms poll; the steps run from the event loop, so the
// nested loop of a modal box keeps polling.
class Player : public QObject {
public:
    Player()
    {
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, &Player::Poll);
        m_poll.start();
        m_waitFor = [this] { return ShownDialog(); };
        m_then = [this] { PressKeyAndJudge(); };
    }

private:
    static bool Shown(QWidget* widget)
    {
        return widget && widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed();
    }

    bool ShownDialog()
    {
        m_dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return m_dialog && m_dialog->objectName() == QStringLiteral("dialog102") && Shown(m_dialog);
    }

    void Poll()
    {
        if (!m_waitFor || !m_waitFor())
            return;
        m_waitFor = nullptr;
        // Queued, so that a step opening a modal box does not block the poll.
        QTimer::singleShot(0, this, m_then);
    }

    void PressKeyAndJudge()
    {
        Report(QStringLiteral("platform"), QGuiApplication::platformName());
        Report(QStringLiteral("desktop-file"), QGuiApplication::desktopFileName());
        Report(QStringLiteral("title"), m_dialog->windowHandle()->title());
        Report(QStringLiteral("size"), SizeText(m_dialog->size()));
        Report(QStringLiteral("minimum"), SizeText(m_dialog->minimumSize()));
        Report(QStringLiteral("maximum"), SizeText(m_dialog->maximumSize()));
        auto* keyboard = m_dialog->findChild<QWidget*>(QStringLiteral("control1005"));
        auto* judge = m_dialog->findChild<QPushButton*>(QStringLiteral("control1006"));
        if (!keyboard || !judge) {
            Report(QStringLiteral("error"), QStringLiteral("keyboard or Judge not found"));
            return;
        }
        Report(QStringLiteral("judge-before-press"), judge->isEnabled() ? "enabled" : "disabled");
        QTest::mousePress(keyboard, Qt::LeftButton, {}, QPoint(20, 100));
        QTest::mouseRelease(keyboard, Qt::LeftButton, {}, QPoint(20, 100));
        Report(QStringLiteral("judge-after-press"), judge->isEnabled() ? "enabled" : "disabled");
        m_waitFor = [this] {
            m_box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return Shown(m_box);
        };
        m_then = [this] { CloseBox(); };
        QTimer::singleShot(0, judge, &QPushButton::click);
    }

    void CloseBox()
    {
        Report(QStringLiteral("box-title"), m_box->windowHandle()->title());
        Report(QStringLiteral("box-text"), m_box->text());
        QTest::keyClick(m_box, Qt::Key_Return);
        m_waitFor = [this] { return !m_box && QApplication::activeModalWidget() == m_dialog; };
        m_then = [this] {
            Report(QStringLiteral("box"), QStringLiteral("closed"));
            std::fputs("velmora-player: done\n", stderr);
            QTest::keyClick(m_dialog, Qt::Key_Escape);
        };
    }

    QTimer m_poll;
    QPointer<QDialog> m_dialog;
    QPointer<QMessageBox> m_box;
    std::function<bool()> m_waitFor;
    std::function<void()> m_then;
};

}  // namespace

class PlayerPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PlayerPlugin.json")

public:
    QObject* create(const QString& name, const QString&) override
    {
        return name.compare(QStringLiteral("velmoraplayer"), Qt::CaseInsensitive) == 0 ? new Player : nullptr;
    }
};

#include "PlayerPlugin.moc"
