#include "tavolinapp.h"
#include "tvmain.h"

#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_tmp;

private slots:
    void init() {
        QVERIFY(m_tmp.isValid());
        qputenv("XDG_CONFIG_HOME", (m_tmp.path() + "/config").toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_tmp.path().toUtf8());
    }

    void channelIsPerUserAndOwnerOnly() {
        QCOMPARE(TtvMainForm::SoloServerName(),
                 m_tmp.path() + QStringLiteral("/Tavolin.SoloServer"));
        TTavolinApp app;
        app.mainForm()->show();
        QVERIFY(app.mainForm()->SoloServer->isListening());
        const QFileInfo socket(TtvMainForm::SoloServerName());
        QVERIFY(socket.exists());
        QCOMPARE(socket.permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    void noServerNoProbeSuccess() {
        QVERIFY(!IsAlreadyRunning(QStringLiteral("SoloServer"), QStringLiteral("x")));
    }

    // Any message brings the running window to the front.
    void anyMessageRaisesTheWindow_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("wake-up") << QStringLiteral("Nur einmal starten möglich!");
        QTest::newRow("anything") << QStringLiteral("hallo");
    }
    void anyMessageRaisesTheWindow() {
        QFETCH(QString, message);
        TTavolinApp app;
        app.mainForm()->show();
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);

        QVERIFY(IsAlreadyRunning(QStringLiteral("SoloServer"), message));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), app.mainForm(), 1000);
    }

    // Something left at the channel's address (a crashed copy's socket) is taken over.
    void leftoverAddressTakenOver() {
        QFile leftover(TtvMainForm::SoloServerName());
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        TTavolinApp app;
        app.mainForm()->show();
        QVERIFY(app.mainForm()->SoloServer->isListening());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
