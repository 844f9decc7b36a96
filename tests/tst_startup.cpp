#include "dlgcontacts.h"
#include "dlgfeiertag.h"
#include "dlgproginfo.h"
#include "commandicons.h"
#include "dlgsearchdb.h"
#include "tavolinapp.h"
#include "tvmain.h"
#include "xmlpropstorage.h"

#include <QCheckBox>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QLockFile>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QString kId = QStringLiteral("SoloServer");
const QString kWakeUp = QStringLiteral("Nur einmal starten möglich!");

// The second start of a copy, in a thread of its own so this thread can play the first copy.
std::future<bool> secondStart() {
    return std::async(std::launch::async,
                      [] { return TSoloGuard().IsAlreadyRunning(kId, kWakeUp); });
}

// A second start that reports whether it was heard: (another copy runs, it answered).
std::future<std::pair<bool, bool>> secondStartHeard(const QString &message) {
    return std::async(std::launch::async, [message] {
        TSoloGuard guard;
        const bool running = guard.IsAlreadyRunning(kId, message);
        return std::make_pair(running, guard.RunningCopyAnswered());
    });
}

// A plain Unix-domain socket at path, bound there or connected to it; -1 when that fails.
int rawSocket(const QString &path, bool bindIt) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (std::size_t(native.size()) >= sizeof addr.sun_path) return -1;
    std::memcpy(addr.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto *a = reinterpret_cast<const sockaddr *>(&addr);
    if (fd >= 0 && (bindIt ? ::bind(fd, a, sizeof addr) : ::connect(fd, a, sizeof addr)) == 0)
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Dates a file back by an hour.
bool age(const QString &path) {
    const timeval hourAgo{::time(nullptr) - 3600, 0};
    const timeval times[2] = {hourAgo, hourAgo};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}
} // namespace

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
    void cleanup() { qunsetenv("TMPDIR"); }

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
        TSoloGuard first;
        QVERIFY(!first.IsAlreadyRunning(kId, QStringLiteral("x")));
        QVERIFY(QFileInfo::exists(TtvMainForm::SoloServerName() + QStringLiteral(".lock")));
    }

    // Any message brings the running window to the front.
    void anyMessageRaisesTheWindow_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("wake-up") << kWakeUp;
        QTest::newRow("anything") << QStringLiteral("hallo");
    }
    void anyMessageRaisesTheWindow() {
        QFETCH(QString, message);
        TSoloGuard first;
        QVERIFY(!first.IsAlreadyRunning(kId, kWakeUp));
        TTavolinApp app;
        app.mainForm()->show();
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);

        QVERIFY(TSoloGuard().IsAlreadyRunning(kId, message));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), app.mainForm(), 1000);
    }

    // The channel is there before the window is first shown.
    void listensBeforeShow() {
        TTavolinApp app;
        QVERIFY(!app.mainForm()->isVisible());
        QVERIFY(app.mainForm()->SoloServer->isListening());
    }

    // A copy started while the first one holds the lock but is still starting waits for its
    // channel instead of opening a second window.
    void secondStartWaitsForStartingCopy() {
        TSoloGuard first;
        QVERIFY(!first.IsAlreadyRunning(kId, kWakeUp));
        // however old its lock file, a live copy keeps it
        QVERIFY(age(TtvMainForm::SoloServerName() + QStringLiteral(".lock")));
        std::future<bool> second = secondStart();
        QTest::qWait(300); // the first copy is busy starting meanwhile
        TTavolinApp app;
        QSignalSpy knocked(app.mainForm()->SoloServer, &TSoloServer::newConnection);
        QTRY_VERIFY_WITH_TIMEOUT(
            second.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 15000);
        QVERIFY(second.get());
        QTRY_COMPARE(knocked.count(), 1);
    }

    // A running copy confirms the message; the second start knows it was heard.
    void runningCopyAnswers() {
        TSoloGuard first;
        QVERIFY(!first.IsAlreadyRunning(kId, kWakeUp));
        TTavolinApp app;
        app.mainForm()->show();
        std::future<std::pair<bool, bool>> second = secondStartHeard(kWakeUp);
        QTRY_VERIFY_WITH_TIMEOUT(
            second.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 15000);
        QCOMPARE(second.get(), std::make_pair(true, true));
    }

    // Clients that connect and say nothing, or leave at once, neither block the channel nor
    // bring the window up; the next start is still heard, also with a long message.
    void oddClientsDoNotBlockTheChannel_data() {
        QTest::addColumn<QString>("before"); // what another client does first
        QTest::addColumn<int>("length");     // of the message the start then sends
        QTest::newRow("silent client stays") << "silent" << 27;
        QTest::newRow("client leaves at once") << "leave" << 27;
        QTest::newRow("several leave") << "leave5" << 27;
        QTest::newRow("long message") << "" << 300000;
    }
    void oddClientsDoNotBlockTheChannel() {
        QFETCH(QString, before);
        QFETCH(int, length);
        TSoloGuard first;
        QVERIFY(!first.IsAlreadyRunning(kId, kWakeUp));
        TTavolinApp app;
        app.mainForm()->show();
        QSignalSpy heard(app.mainForm()->SoloServer, &TSoloServer::messageReceived);
        QSignalSpy knocked(app.mainForm()->SoloServer, &TSoloServer::newConnection);
        const int clients = before == QLatin1String("leave5") ? 5 : before.isEmpty() ? 0 : 1;
        std::vector<int> open;
        for (int i = 0; i < clients; ++i) {
            const int fd = rawSocket(TtvMainForm::SoloServerName(), false);
            QVERIFY(fd >= 0);
            if (before == QLatin1String("silent"))
                open.push_back(fd);
            else
                ::close(fd);
        }
        const auto closeOpen = qScopeGuard([&open] {
            for (int fd : open) ::close(fd);
        });
        QTRY_COMPARE(knocked.count(), clients);
        QTest::qWait(50);
        QCOMPARE(heard.count(), 0);

        std::future<std::pair<bool, bool>> second =
            secondStartHeard(QString(length, QLatin1Char('x')));
        QTRY_VERIFY_WITH_TIMEOUT(
            second.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 15000);
        QCOMPARE(second.get(), std::make_pair(true, true));
        QVERIFY(heard.count() >= 1);
    }

    // A copy that holds the lock but does not react (stopped or hanging) is no answer: the
    // second start reports it instead of ending as if it had been heard.
    void frozenCopyNoAnswer_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("its channel takes the message") << true;
        QTest::newRow("no channel at all") << false;
    }
    void frozenCopyNoAnswer() {
        QFETCH(bool, listening);
        TSoloGuard first;
        QVERIFY(!first.IsAlreadyRunning(kId, kWakeUp));
        // this thread plays the frozen copy: it turns no event loop while the second knocks
        TSoloServer frozen;
        if (listening) QVERIFY(frozen.listen(TtvMainForm::SoloServerName()));
        TSoloGuard second;
        QVERIFY(second.IsAlreadyRunning(kId, kWakeUp));
        QVERIFY(!second.RunningCopyAnswered());
    }

    // A crash right after creating the lock file leaves it empty; it must not block for good.
    void unreadableOldLockIsStale() {
        const QString lock = TtvMainForm::SoloServerName() + QStringLiteral(".lock");
        QFile f(lock);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(age(lock));
        TSoloGuard guard;
        QVERIFY(!guard.IsAlreadyRunning(kId, kWakeUp));
    }

    // Once the running copy has ended (also while a second start waits) the next one runs.
    void lockFreedWhenCopyEnds() {
        {
            TSoloGuard first;
            QVERIFY(!first.IsAlreadyRunning(kId, kWakeUp));
        }
        auto first = std::make_unique<TSoloGuard>();
        QVERIFY(!first->IsAlreadyRunning(kId, kWakeUp));
        std::future<bool> second = secondStart();
        QTest::qWait(300);
        first.reset(); // ends without ever opening its channel
        QVERIFY(!second.get());
    }

    // Without a private runtime folder, channel and lock live in a private folder of the
    // user's own in the temporary folder; whatever sits at a candidate that is not (someone
    // else's folder, a link, a file, an open folder) neither blocks the start nor is knocked at.
    void privateFolderInTemp_data() {
        QTest::addColumn<QString>("runtime");  // XDG_RUNTIME_DIR: none, or an open folder
        QTest::addColumn<QString>("occupant"); // what sits at Tavolin-<uid> beforehand
        QTest::addColumn<QString>("expected"); // the folder chosen
        const QString base = QStringLiteral("Tavolin-%1").arg(::getuid());
        QTest::newRow("nothing there") << ""
                                       << "" << base;
        QTest::newRow("own private folder") << ""
                                            << "private" << base;
        QTest::newRow("own open folder") << ""
                                         << "open" << base + ".1";
        QTest::newRow("someone else's folder") << ""
                                               << "foreign" << base + ".1";
        QTest::newRow("link to own folder") << ""
                                            << "link" << base + ".1";
        QTest::newRow("plain file") << ""
                                    << "file" << base + ".1";
        QTest::newRow("open runtime folder") << "open-runtime"
                                             << "" << base;
    }
    void privateFolderInTemp() {
        QFETCH(QString, runtime);
        QFETCH(QString, occupant);
        QFETCH(QString, expected);
        QTemporaryDir row;
        QVERIFY(row.isValid());
        const QString temp = row.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        qputenv("TMPDIR", QFile::encodeName(temp));
        if (runtime.isEmpty()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            const QString open = row.filePath(runtime);
            QVERIFY(QDir().mkpath(open));
            QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
        }
        const QString first = temp + QStringLiteral("/Tavolin-%1").arg(::getuid());
        const QByteArray firstNative = QFile::encodeName(first);
        if (occupant == QLatin1String("private") || occupant == QLatin1String("open") ||
            occupant == QLatin1String("foreign")) {
            QVERIFY(::mkdir(firstNative.constData(), 0700) == 0);
            if (occupant == QLatin1String("open"))
                QVERIFY(::chmod(firstNative.constData(), 0777) == 0);
            if (occupant == QLatin1String("foreign") &&
                ::chown(firstNative.constData(), 65534, 65534) != 0)
                QSKIP("changing a folder's owner needs root");
        } else if (occupant == QLatin1String("link")) {
            const QString own = row.filePath(QStringLiteral("own"));
            QVERIFY(::mkdir(QFile::encodeName(own).constData(), 0700) == 0);
            QVERIFY(QFile::link(own, first));
        } else if (occupant == QLatin1String("file")) {
            QFile f(first);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // a running copy's lock and channel where the rejected candidate would hold them
        TSoloServer occupantServer;
        QSignalSpy knockedAtOccupant(&occupantServer, &TSoloServer::newConnection);
        std::unique_ptr<QLockFile> occupantLock;
        if (expected != first.section(QLatin1Char('/'), -1) && QFileInfo(first).isDir()) {
            occupantLock =
                std::make_unique<QLockFile>(first + QStringLiteral("/Tavolin.SoloServer.lock"));
            QVERIFY(occupantLock->tryLock(0));
            QVERIFY(occupantServer.listen(first + QStringLiteral("/Tavolin.SoloServer")));
        }

        QCOMPARE(SoloFolder(), temp + QLatin1Char('/') + expected);
        QCOMPARE(SoloFolder(), temp + QLatin1Char('/') + expected); // the same every time
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(SoloFolder()).constData(), &st) == 0);
        QCOMPARE(st.st_uid, ::getuid());
        QCOMPARE(st.st_mode & 0777, 0700u);
        QCOMPARE(TtvMainForm::SoloServerName(),
                 SoloFolder() + QStringLiteral("/Tavolin.SoloServer"));

        TSoloGuard guard;
        QVERIFY(!guard.IsAlreadyRunning(kId, kWakeUp));
        QVERIFY(QFileInfo::exists(SoloFolder() + QStringLiteral("/Tavolin.SoloServer.lock")));
        QCoreApplication::processEvents(); // a knock there would be taken now
        QCOMPARE(knockedAtOccupant.count(), 0);
    }

    // Something left at the channel's address by a copy that is gone is taken over: its socket
    // is replaced, anything else (a file, a folder, a link) moved aside with all it holds. A
    // channel somebody still listens on is left alone and keeps being heard.
    void leftoverAddress_data() {
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("plain file") << "file" << true;
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("link to nothing") << "link" << true;
        QTest::newRow("socket of a crashed copy") << "socket" << true;
        QTest::newRow("live channel") << "live" << false;
    }
    void leftoverAddress() {
        QFETCH(QString, leftover);
        QFETCH(bool, takenOver);
        const QString name = TtvMainForm::SoloServerName();
        const QByteArray mark = QTest::currentDataTag();
        const auto writeMark = [&mark](const QString &file) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly) && f.write(mark) == mark.size();
        };
        TSoloServer live;
        if (leftover == QLatin1String("file")) {
            QVERIFY(writeMark(name));
        } else if (leftover == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(name));
            QVERIFY(writeMark(name + QStringLiteral("/inhalt")));
        } else if (leftover == QLatin1String("link")) {
            QVERIFY(QFile::link(m_tmp.filePath(QStringLiteral("nirgends")), name));
        } else if (leftover == QLatin1String("socket")) {
            const int fd = rawSocket(name, true);
            QVERIFY(fd >= 0);
            ::close(fd); // its file stays, as after a crash
            QVERIFY(QFileInfo(name).exists());
        } else {
            QVERIFY(live.listen(name));
        }
        const QStringList asideBefore =
            QDir(m_tmp.path()).entryList({QStringLiteral("Tavolin.SoloServer.alt*")},
                                         QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        TSoloGuard first;
        QVERIFY(!first.IsAlreadyRunning(kId, kWakeUp));
        TTavolinApp app;
        app.mainForm()->show();
        QCOMPARE(app.mainForm()->SoloServer->isListening(), takenOver);
        TSoloServer *hearing = takenOver ? app.mainForm()->SoloServer : &live;
        QSignalSpy heard(hearing, &TSoloServer::messageReceived);
        std::future<std::pair<bool, bool>> second = secondStartHeard(kWakeUp);
        QTRY_VERIFY_WITH_TIMEOUT(
            second.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 15000);
        QCOMPARE(second.get(), std::make_pair(true, true));
        QCOMPARE(heard.count(), 1);
        // what was not a socket is kept beside it
        QStringList aside =
            QDir(m_tmp.path()).entryList({QStringLiteral("Tavolin.SoloServer.alt*")},
                                         QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &old : asideBefore)
            aside.removeOne(old);
        const bool kept = leftover == QLatin1String("file") ||
                          leftover == QLatin1String("folder") || leftover == QLatin1String("link");
        QCOMPARE(aside.size(), kept ? 1 : 0);
        if (!kept) return;
        const QString moved = m_tmp.filePath(aside.first());
        if (leftover == QLatin1String("file")) QCOMPARE(bytesOf(moved), mark);
        if (leftover == QLatin1String("folder"))
            QCOMPARE(bytesOf(moved + QStringLiteral("/inhalt")), mark);
        if (leftover == QLatin1String("link")) QVERIFY(QFileInfo(moved).isSymLink());
    }

    // A runtime folder too long for a socket address in it: the channel and the lock go to the
    // user's private folder in the temporary folder, or in /tmp when that is too long as well,
    // and a second start still reaches the first.
    void runtimeFolderTooLong_data() {
        QTest::addColumn<bool>("longTemp");
        QTest::newRow("short temporary folder") << false;
        QTest::newRow("long temporary folder too") << true;
    }
    void runtimeFolderTooLong() {
        QFETCH(bool, longTemp);
        QTemporaryDir row;
        QVERIFY(row.isValid());
        const QString deep = QStringLiteral("/ein-recht-langer-ordnername-fuer-den-laufzeitordner");
        const QString runtime = row.path() + deep + deep;
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        QVERIFY(QFile::encodeName(runtime).size() > 108);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        const QString temp = longTemp ? runtime : row.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        qputenv("TMPDIR", QFile::encodeName(temp));
        const QString expected =
            (longTemp ? QStringLiteral("/tmp") : temp) + QStringLiteral("/Tavolin-%1").arg(::getuid());
        const QString folder = SoloFolder();
        QVERIFY2(folder == expected || (longTemp && folder.startsWith(expected + QLatin1Char('.'))),
                 qPrintable(folder));
        QVERIFY(QFile::encodeName(TtvMainForm::SoloServerName()).size() < 108);
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(folder).constData(), &st) == 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::getuid());
        QCOMPARE(st.st_mode & 0777, 0700u);
        if (longTemp) return; // /tmp is shared with other runs: the address is all this checks

        TSoloGuard first;
        QVERIFY(!first.IsAlreadyRunning(kId, kWakeUp));
        TTavolinApp app;
        app.mainForm()->show();
        QVERIFY(app.mainForm()->SoloServer->isListening());
        QCOMPARE(TtvMainForm::SoloServerName(), folder + QStringLiteral("/Tavolin.SoloServer"));
        std::future<std::pair<bool, bool>> second = secondStartHeard(kWakeUp);
        QTRY_VERIFY_WITH_TIMEOUT(
            second.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 15000);
        QCOMPARE(second.get(), std::make_pair(true, true));
    }

    // Closing the window ends the channel and removes its address; the next start listens.
    void channelEndsWithTheWindow() {
        const QString name = TtvMainForm::SoloServerName();
        {
            TTavolinApp app;
            app.mainForm()->show();
            QVERIFY(QFileInfo::exists(name));
            app.mainForm()->close();
            QVERIFY(!app.mainForm()->SoloServer->isListening());
            QVERIFY(!QFileInfo::exists(name));
            QCOMPARE(rawSocket(name, false), -1);
        }
        TTavolinApp app;
        app.mainForm()->show();
        QVERIFY(app.mainForm()->SoloServer->isListening());
    }

    // The main window carries the program's icon once it has been painted (it is set right
    // after the first paint, not before the first show).
    void windowIconAfterFirstPaint() {
        TTavolinApp app;
        app.mainForm()->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.mainForm()));
        QTRY_VERIFY(!app.mainForm()->windowIcon().isNull());
        QCOMPARE(app.mainForm()->windowIcon().pixmap(32, 32).toImage(),
                 ProgramIcon().pixmap(32, 32).toImage());
        QCOMPARE(app.mainForm()->windowHandle()->icon().pixmap(32, 32).toImage(),
                 ProgramIcon().pixmap(32, 32).toImage());
    }

    // Icons are read from their files when first drawn: each still draws its picture, in every
    // mode and size, also from a copy; an index outside the list gives an empty icon.
    void iconsDrawnWhenShown_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("side");
        for (int i = 0; i < CommandIconCount; ++i)
            QTest::addRow("command %d", i) << i << (i % 2 ? 16 : 32);
        QTest::newRow("program") << -2 << 48;
    }
    void iconsDrawnWhenShown() {
        QFETCH(int, index);
        QFETCH(int, side);
        const QIcon icon = index == -2 ? ProgramIcon() : CommandIcon(index);
        QVERIFY(!icon.isNull());
        const auto opaque = [](const QImage &img) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
            return n;
        };
        const QImage normal = icon.pixmap(side, side).toImage();
        QCOMPARE(normal.size(), QSize(side, side));
        QVERIFY(opaque(normal) > side); // a picture, not an empty square
        // the disabled look is greyed, so it differs from the normal one
        const QImage disabled = icon.pixmap(QSize(side, side), QIcon::Disabled).toImage();
        QVERIFY(opaque(disabled) > side);
        QVERIFY(disabled != normal);
        // drawn straight onto a surface, as buttons do
        QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter p(&canvas);
            QIcon copy = icon;
            copy.paint(&p, canvas.rect());
        }
        QVERIFY(opaque(canvas) > side);
    }
    // The sides drawn at build time give the pixels the SVG file gives, in every mode and
    // also drawn straight onto a surface at 1x and 2x; a changed file without a new build, a
    // wrong order or a wrong pixel format shows here.
    void bakedIconsMatchTheirFiles_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(QStringLiteral(":/icons"))
                                      .entryList({QStringLiteral("cmd_*.svg")}, QDir::Files,
                                                 QDir::Name);
        QCOMPARE(files.size(), CommandIconCount);
        for (int i = 0; i < CommandIconCount; ++i)
            QTest::addRow("%s", qPrintable(files[i])) << i << QStringLiteral(":/icons/") + files[i];
    }
    void bakedIconsMatchTheirFiles() {
        QFETCH(int, index);
        QFETCH(QString, file);
        const QIcon icon = CommandIcon(index);
        const QIcon svg(file);
        for (const int side : {16, 32, 20})
            for (const QIcon::Mode mode :
                 {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                QCOMPARE(icon.actualSize(QSize(side, side), mode), QSize(side, side));
                QCOMPARE(icon.pixmap(QSize(side, side), mode).toImage(),
                         svg.pixmap(QSize(side, side), mode).toImage());
            }
        for (const qreal dpr : {1.0, 2.0}) {
            const auto painted = [dpr](const QIcon &which) {
                QImage canvas(QSize(16, 16) * dpr, QImage::Format_ARGB32_Premultiplied);
                canvas.setDevicePixelRatio(dpr);
                canvas.fill(Qt::transparent);
                QPainter p(&canvas);
                which.paint(&p, QRect(0, 0, 16, 16), Qt::AlignCenter, QIcon::Disabled);
                p.end();
                return canvas;
            };
            QCOMPARE(painted(icon), painted(svg));
        }
    }
    void iconOutsideTheList_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("below") << -1;
        QTest::newRow("one past the end") << CommandIconCount;
    }
    void iconOutsideTheList() {
        QFETCH(int, index);
        QVERIFY(CommandIcon(index).isNull());
    }

    // A start creates no dialog; one never opened keeps its section of the settings file as it
    // was, and the first use restores its stored bounds.
    void dialogsOnFirstUse_data() {
        QTest::addColumn<QString>("section");
        QTest::newRow("holidays") << QStringLiteral("Feiertage");
        QTest::newRow("search") << QStringLiteral("Suchen");
        QTest::newRow("contacts") << QStringLiteral("Kontakte");
    }
    void dialogsOnFirstUse() {
        QFETCH(QString, section);
        const QString file = m_tmp.path() + QStringLiteral("/config/orvex/Tavolin/Tavolin.xml");
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        const QRect stored(40, 30, 740, 520);
        TXMLPropStorage own(section, file);
        own.WriteInteger(QStringLiteral("Left"), stored.left());
        own.WriteInteger(QStringLiteral("Top"), stored.top());
        own.WriteInteger(QStringLiteral("Width"), stored.width());
        own.WriteInteger(QStringLiteral("Height"), stored.height());
        own.WriteString(QStringLiteral("cbFesteFTage.Checked"), QStringLiteral("1"));
        own.WriteString(QStringLiteral("chbSuDatum.Checked"), QStringLiteral("1"));
        own.Save();
        const TXMLPropStorage::Node before = TXMLPropStorage::ReadDocument(file).value(section);
        {
            TTavolinApp app;
            app.mainForm()->show();
            QVERIFY(QTest::qWaitForWindowExposed(app.mainForm()));
            QVERIFY(!app.dialogsErzeugt());
            app.mainForm()->close();
        }
        QCOMPARE(TXMLPropStorage::ReadDocument(file).value(section), before);

        TTavolinApp app;
        const auto dialog = [&app, &section]() -> QDialog * {
            if (section == QLatin1String("Feiertage")) return app.dlgFTage();
            if (section == QLatin1String("Suchen")) return app.dlgSuchen();
            return app.dlgKontakte();
        };
        QDialog *dlg = dialog();
        QVERIFY(app.dialogsErzeugt());
        QCOMPARE(dlg->geometry(), stored);
        if (auto *holidays = qobject_cast<TDlgFTage *>(dlg))
            QVERIFY(holidays->findChild<QCheckBox *>(QStringLiteral("cbFesteFTage"))->isChecked());
        if (auto *search = qobject_cast<TDlgSuchen *>(dlg))
            QVERIFY(search->findChild<QCheckBox *>(QStringLiteral("chbSuDatum"))->isChecked());
        QCOMPARE(dialog(), dlg); // created once
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
