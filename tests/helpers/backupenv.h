#pragma once
// The backup tests' look into backup folders and calendar files.

#include "mainenv.h"

#include "dlgcontacts.h"
#include "dlgsearchdb.h"
#include "dlgsicherungen.h"
#include "dumpfile.h"
#include "sicherung.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QRegularExpression>
#include <algorithm>
#include <sys/file.h>

inline const QDate kDay(2023, 4, 12);

inline QStringList dayRows() {
    return {insertRow(1, kDay, 1, QStringLiteral("erster Eintrag")),
            insertRow(2, kDay, 5, QStringLiteral("Ärger mit der Bank")),
            insertRow(3, kDay.addDays(1), 22, QStringLiteral("Geburtstag"))};
}

// The copies of one calendar file, by the name pattern alone, in its own folder inside the
// backup folder, oldest first.
inline QStringList copiesIn(const QString &folder, const QString &calendarFile) {
    const QString own = TSicherung(folder).KalenderOrdner(calendarFile);
    const QRegularExpression re(QLatin1Char('^') +
                                QRegularExpression::escape(QFileInfo(calendarFile).completeBaseName()) +
                                QStringLiteral(" \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}-\\d{3}\\.db$"));
    QStringList l;
    for (const QString &f : QDir(own).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (re.match(f).hasMatch()) l << QDir(own).filePath(f);
    return l;
}

inline qint64 entryCount(const QString &file) {
    return sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toLongLong();
}

// Makes the backup folder impossible: a file stands where it would be.
inline bool blockFolder(const QString &folder) {
    if (!QDir().mkpath(QFileInfo(folder).absolutePath())) return false;
    QFile f(folder);
    return f.open(QIODevice::WriteOnly) && f.write("kein Ordner") > 0;
}

inline QAbstractButton *button(QWidget *dialog, const char *name) {
    return dialog->findChild<QAbstractButton *>(QString::fromLatin1(name));
}

// --- hostile files, crashed writers, hanging steps ---

#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

// Ends the test run with a message instead of hanging it: a step that blocks (a pipe opened
// for reading) fails after `seconds`.
struct Watchdog {
    explicit Watchdog(unsigned seconds = 60) {
        std::signal(SIGALRM, &Watchdog::bite);
        ::alarm(seconds);
    }
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;
    static void bite(int) {
        const char text[] = "FAIL! watchdog: a step hung (a pipe or device opened?)\n";
        [[maybe_unused]] const auto n = ::write(2, text, sizeof text - 1);
        ::_exit(3);
    }
};

// Puts something that is no regular file at `path`: "fifo", "ordner", "socket", "geraet"
// (a character device; needs the right to make one). False when it cannot be made.
inline bool makeOdd(const QString &kind, const QString &path) {
    const QByteArray p = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) return ::mkfifo(p.constData(), 0600) == 0;
    if (kind == QLatin1String("ordner")) return ::mkdir(p.constData(), 0700) == 0;
    if (kind == QLatin1String("geraet"))
        return ::mknod(p.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0; // like /dev/zero
    if (kind == QLatin1String("socket")) {
        // a socket's path is short: bound by its name in its folder
        const QString before = QDir::currentPath();
        if (!QDir::setCurrent(QFileInfo(path).absolutePath())) return false;
        const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, name.constData(), sizeof addr.sun_path - 1);
        const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
        if (fd >= 0) ::close(fd);
        QDir::setCurrent(before);
        return ok;
    }
    return false;
}

inline bool isOddThere(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

// Rows enough for many pages (about 1 KB each), indexes from..to, all on days after kDay.
inline QString bulkRows(int from, int to, char fill) {
    return QStringLiteral("INSERT INTO TAGEBUCH SELECT x, date('2023-04-12', '+' || (x % 400) || "
                          "' days'), 1, printf('%.1000c', '%1') FROM (WITH RECURSIVE c(x) AS "
                          "(SELECT %2 UNION ALL SELECT x + 1 FROM c WHERE x < %3) SELECT x FROM c);")
        .arg(QLatin1Char(fill))
        .arg(from)
        .arg(to);
}

// Overwrites one page of a file with junk, as a broken disk would.
inline bool overwritePage(const QString &file, qint64 page) {
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || f.size() < (page + 1) * 4096) return false;
    return f.seek(page * 4096) && f.write(QByteArray(4096, '\x5a')) == 4096;
}

// What the program's run of this test executable does as a child (see backupChild).
inline QProcess *startChild(const QStringList &args) {
    auto *p = new QProcess;
    p->setProgram(QCoreApplication::applicationFilePath());
    p->setArguments(args);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    return p;
}

// Leaves a hot journal beside `file`: a child changes the entries up to `upTo` with a cache
// so small that SQLite writes into the file before the commit, and is killed there.
inline bool leaveHotJournal(const QString &file, int upTo) {
    std::unique_ptr<QProcess> p(startChild({QStringLiteral("--kind-halb"), file, QString::number(upTo)}));
    return p->waitForFinished(30000) && p->exitStatus() == QProcess::CrashExit &&
           QFileInfo(file + QStringLiteral("-journal")).size() > 0;
}

// The test executable started again as a child: "--kind-halb FILE N" (see leaveHotJournal),
// "--kind-ersetzen COPY CALENDAR FOLDER USERID APPID" (TSicherung::Ersetzen, telling "bereit"
// once the copy is open and checked). -1 when started as the test itself.
inline int backupChild(int argc, char **argv) {
    if (argc < 3) return -1;
    const QByteArray mode = argv[1];
    if (mode == "--kind-halb" && argc == 4) {
        QCoreApplication app(argc, argv);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
            db.setDatabaseName(QFile::decodeName(argv[2]));
            if (!db.open()) return 2;
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA cache_size = 2;")) || !q.exec(QStringLiteral("BEGIN;")) ||
                !q.exec(QStringLiteral("UPDATE TAGEBUCH SET EREIGNIS = 'halb ' || EREIGNIS WHERE "
                                       "TAGINDEX <= %1;")
                            .arg(QByteArray(argv[3]).toInt())))
                return 2;
            std::fflush(nullptr);
            ::kill(::getpid(), SIGKILL);
        }
        return 2;
    }
    if (mode == "--kind-ersetzen" && argc == 7) {
        QCoreApplication app(argc, argv);
        try {
            const auto quelle = TSicherung::Oeffnen(QFile::decodeName(argv[2]),
                                                    QByteArray(argv[5]).toLongLong(),
                                                    QByteArray(argv[6]).toLongLong());
            std::printf("bereit\n");
            std::fflush(stdout);
            TSicherung(QFile::decodeName(argv[4])).Ersetzen(*quelle, QFile::decodeName(argv[3]));
            std::printf("fertig\n");
            std::fflush(stdout);
            return 0;
        } catch (const TavolinError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 2;
        }
    }
    return -1;
}

// QTEST_MAIN, with the child runs of backupChild in front.
#define BACKUP_TEST_MAIN(TestObject)                                                              \
    QTEST_MAIN_WRAPPER(TestObject, if (const int childRc = backupChild(argc, argv); childRc >= 0) \
                                       return childRc;                                            \
                       QTEST_MAIN_SETUP())
