/*
 * Tests the settings side of the program: file access helpers, the stored form of multi-line
 * texts, date and format helpers, the sorted list of special days, message boxes, the config
 * folder, and how settings files and window bounds behave across program starts. Before each test,
 * init points XDG_CONFIG_HOME at a fresh folder whose name holds a blank and an umlaut, so every
 * path the program builds passes through that encoding. Message boxes are answered by a
 * ModalAnswerer, which queues an answer before the call that shows the box and records each box's
 * title and text. FifoReaderWatch runs beside any test where a blocking open of a FIFO could hang,
 * and reports whether one happened.
 */
#include "dateizugriff.h"
#include "meldung.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"
#include "xmlpropstorage.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The window's bounds without stored ones: 50, 50, 1221 x 744, fitted to the test screen.
QRect firstStartBounds() {
    // Tests compare against this rather than fixed numbers, because the available area depends on
    // the screen the test runs on.
    return TtvMainForm::FirstStartBounds(QGuiApplication::primaryScreen()->availableGeometry());
}
} // namespace

namespace {
// Notes whether anybody opens one of these FIFOs for reading, and lets such a reader go on
// (it would wait for a writer for good) by opening and closing the writing end.
class FifoReaderWatch {
public:
    // Starts the polling task at once and keeps running it until stopped. The paths are captured
    // by copy, so the caller's list may go away.
    explicit FifoReaderWatch(const QStringList &paths) {
        m_watch = std::async(std::launch::async, [this, paths] {
            bool seen = false;
            while (!m_stop) {
                for (const QString &p : paths) {
                    // With O_NONBLOCK, a write-only open of a FIFO fails with ENXIO while nobody
                    // reads it, so success means a reader is waiting. The open also releases that
                    // reader, and closing at once gives it end of file.
                    const int fd = ::open(QFile::encodeName(p).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd < 0) continue; // no reader (ENXIO) or not there
                    struct stat st {};
                    // A regular file or a device also opens for writing without any reader, so
                    // only a FIFO counts. There is no O_CREAT or O_TRUNC, so no file is made or
                    // emptied.
                    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) seen = true;
                    ::close(fd);
                }
                // A reader that blocks waits at most about one such pause before this loop lets it
                // go.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return seen;
        });
    }
    // Without setting m_stop, the loop would never end and the wait, like the future's own
    // destructor, would block for good. Waiting here also keeps the task from using this object
    // after it is gone.
    ~FifoReaderWatch() {
        m_stop = true;
        if (m_watch.valid()) m_watch.wait();
    }
    // Can be called only once, because get leaves the future invalid. The destructor's valid()
    // check then skips the wait.
    bool readerSeen() {
        m_stop = true;
        return m_watch.get();
    }

private:
    // Atomic because the test thread writes it while the task thread reads it. It is declared
    // before m_watch, so it is set before the constructor starts the task.
    std::atomic<bool> m_stop{false};
    std::future<bool> m_watch;
};

// The settings file as the program places it below the given config home.
QString settingsFile(const QString &config) {
    return config + QStringLiteral("/orvex/Tavolin/Tavolin.xml");
}
} // namespace

// Each test gets the same temporary folder. Only the config subfolder is removed between tests, so
// leftovers elsewhere in m_tmp can stay until the object is destroyed.
class TestSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString m_config;

private slots:
    void init() {
        QVERIFY(m_tmp.isValid());
        // The blank and the umlaut make each test go through the path's encoding.
        m_config = m_tmp.path() + QStringLiteral("/Konfig mit Ümlaut");
        QDir().mkpath(m_config);
        // Qt on Linux takes the config location from this variable, which is why
        // appRoamingFirstStart expects the program folder directly below m_config.
        qputenv("XDG_CONFIG_HOME", m_config.toUtf8());
        // Points the runtime folder into the temporary folder as well.
        qputenv("XDG_RUNTIME_DIR", m_tmp.path().toUtf8());
    }
    // Removing the config tree means the next test starts with no settings file. Tests that change
    // XDG_CONFIG_HOME themselves are reset by the next init.
    void cleanup() { QDir(m_config).removeRecursively(); }

    // Only a regular file is opened; anything else is refused at once, never waited on.
    void openRegularRefusesOthers_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::newRow("regular file") << "file" << true;
        // The link is followed, so a symlink to a regular file counts as regular.
        QTest::newRow("symlink to a file") << "link" << true;
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("directory") << "dir" << false;
        QTest::newRow("device") << "device" << false;
        QTest::newRow("socket") << "socket" << false;
    }
    void openRegularRefusesOthers() {
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        // Every row uses the same path, so whatever a previous row left there is removed first.
        // QFile::remove handles a file, FIFO, socket or link, and removeRecursively handles a
        // folder.
        QString path = m_tmp.path() + QStringLiteral("/ding");
        QFile::remove(path);
        QDir(path).removeRecursively();
        int sock = -1;
        // The file is written under another name and then renamed or linked. That way the path is
        // either the file itself or a symlink to it, with the same content.
        if (kind == QLatin1String("file") || kind == QLatin1String("link")) {
            QFile f(path + QStringLiteral(".txt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Inhalt\n");
            f.close();
            if (kind == QLatin1String("link"))
                QVERIFY(QFile::link(path + QStringLiteral(".txt"), path));
            else
                QVERIFY(QFile::rename(path + QStringLiteral(".txt"), path));
        } else if (kind == QLatin1String("fifo")) {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == QLatin1String("dir")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("device")) {
            path = QStringLiteral("/dev/null");
        } else {
            // Binding a Unix socket to the path creates a socket entry in the file system.
            sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(sock >= 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const QByteArray native = QFile::encodeName(path);
            // addr is zeroed and the name must be strictly shorter than sun_path, so the copy
            // leaves a terminating zero.
            QVERIFY(size_t(native.size()) < sizeof(addr.sun_path));
            std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
            QVERIFY(::bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0);
        }
        // For every row the two checks give opposite answers.
        QCOMPARE(TDateiZugriff::IsRegular(path), opens);
        QCOMPARE(TDateiZugriff::IsOther(path), !opens);
        // a blocking open of the FIFO would wait for a writer for good: the watch lets it go
        FifoReaderWatch watch({path});
        QFile f(path);
        QString why;
        // OpenRegular runs on another thread, so a hang shows up as a failed 10 second wait
        // instead of freezing the test run.
        auto opened = std::async(std::launch::async, [&] {
            return TDateiZugriff::OpenRegular(f, QIODevice::ReadOnly, &why);
        });
        QVERIFY2(opened.wait_for(std::chrono::seconds(10)) == std::future_status::ready,
                 "OpenRegular hangs");
        QCOMPARE(opened.get(), opens);
        if (opens) {
            QCOMPARE(f.readAll(), QByteArray("Inhalt\n"));
        } else {
            // On refusal the QFile stays closed, and the reason is given in German.
            QVERIFY(!f.isOpen());
            QVERIFY2(why.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(why));
        }
        // The socket entry stays at the path. A later row's cleanup at the top removes it, or the
        // temporary folder does.
        if (sock >= 0) ::close(sock);
    }

    // A write that fails for lack of room says so in German, whatever the system's language.
    void writeErrorInGerman() {
        // only the real device: opening a missing /dev/full for writing would create a file
        struct stat st {};
        if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) QSKIP("no /dev/full here");
        QFile full(QStringLiteral("/dev/full"));
        // ExistingOnly keeps a file from being created. Unbuffered makes the write reach the
        // device at once and fail there, instead of at a later flush.
        QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::ExistingOnly));
        // Every write to /dev/full fails with ENOSPC.
        QVERIFY(full.write("x", 1) != 1);
        QCOMPARE(TDateiZugriff::ErrorText(full), QStringLiteral("Der Datenträger ist voll."));
        // The errno can also be passed in, and ENOSPC gives the same text as the error read from
        // the file.
        QCOMPARE(TDateiZugriff::ErrorText(full, ENOSPC), QStringLiteral("Der Datenträger ist voll."));
        QFile missing(m_tmp.path() + QStringLiteral("/fehlt/nicht/da"));
        QString why;
        // Neither the folders nor the file exist, so the open fails before any file type check,
        // with the text for ENOENT.
        QVERIFY(!TDateiZugriff::OpenRegular(missing, QIODevice::ReadOnly, &why));
        QCOMPARE(why, QStringLiteral("Die Datei oder ihr Ordner existiert nicht."));
    }

    // In the stored form a backslash and an n separate lines, two backslashes stand for one, and
    // any other backslash is kept. A separator at the end adds no empty line. For example, the
    // four characters a, backslash, n, b split into a and b.
    void splitEscapedLines_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two lines") << "a\\nb" << QStringList{"a", "b"};
        QTest::newRow("trailing separator") << "a\\n" << QStringList{"a"};
        QTest::newRow("separator alone") << "\\n" << QStringList{""};
        QTest::newRow("empty line inside") << "a\\n\\nb" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("umlauts and quote") << "Grüße\\nPeter's" << QStringList{"Grüße", "Peter's"};
        // The doubled backslash is read as a pair first, so the n after it stays text. C, colon,
        // two backslashes and neu become C, colon, one backslash and neu.
        QTest::newRow("doubled backslash") << "C:\\\\neu" << QStringList{"C:\\neu"};
        QTest::newRow("other backslash stays") << "a\\b\\" << QStringList{"a\\b\\"};
    }

    // Whatever is typed reads back as typed (trailing blanks and breaks are cut on saving).
    void storedFormRoundTrip_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("windows path") << "C:\\neu\\datei";
        QTest::newRow("network path") << "\\\\nas\\neu";
        QTest::newRow("literal separators") << "\\n\\n";
        // A typed backslash right before a real break, doubled backslashes, and a lone backslash
        // at the end: each must be told apart from the separator.
        QTest::newRow("backslash before break") << "a\\\nb\\\\\n\\";
        QTest::newRow("trailing backslash") << "Ende\\";
        QTest::newRow("tabs and CR inside") << "a\tb\r\nc\rd";
        // UTF-8 bytes for characters beyond the basic plane and for right-to-left text, to check
        // that escaping works on whole characters.
        QTest::newRow("emoji and right-to-left")
            << QString::fromUtf8("\xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\nzwei");
        // Leading empty lines survive. Only trailing breaks are cut.
        QTest::newRow("empty lines") << "\n\na\n\n\nb";
    }
    void storedFormRoundTrip() {
        QFETCH(QString, typed);
        const QString stored = TOptionClass::EscapeLineBreaks(typed);
        // The stored form fits on one line, and a later split recovers the lines from it.
        QVERIFY(!stored.contains(QLatin1Char('\n')));
        QCOMPARE(TOptionClass::SplitEscapedLines(stored).join(QLatin1Char('\n')), typed);
    }
    void splitEscapedLines() {
        QFETCH(QString, stored);
        QFETCH(QStringList, lines);
        QCOMPARE(TOptionClass::SplitEscapedLines(stored), lines);
    }

    void escapeLineBreaks_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("stored");
        // Trailing breaks are cut before escaping, so no separator is left at the end.
        QTest::newRow("trailing breaks cut first") << "a\nb\n\n"
                                                   << "a\\nb";
        QTest::newRow("blanks and tabs cut") << "text \t \r\n"
                                             << "text";
        // Only LF becomes the separator. A CR before it stays as a plain character.
        QTest::newRow("inner CR kept") << "a\r\nb"
                                       << "a\r\\nb";
        // A typed backslash followed by an n is doubled, so reading back yields the text and not a
        // line break.
        QTest::newRow("typed backslash n doubled") << "a\\nb"
                                                   << "a\\\\nb";
        QTest::newRow("lone backslash as typed") << "C:\\a b\\"
                                                 << "C:\\a b\\";
        // The typed backslash sits before a real break, so it is doubled and followed by the
        // separator: a, three backslashes, n, b. Reading back gives a, one backslash, a break,
        // then b.
        QTest::newRow("backslash before break") << "a\\\nb"
                                                << "a\\\\\\nb";
        // The first backslash stands before another one and is doubled, while the second stands
        // before x and is kept. That makes three. Splitting reads a pair and then a lone
        // backslash, giving the two typed ones back.
        QTest::newRow("two backslashes") << "\\\\x"
                                         << "\\\\\\x";
        QTest::newRow("only whitespace") << " \n\t"
                                         << "";
        // Only the end is trimmed.
        QTest::newRow("leading blanks kept") << "  x"
                                             << "  x";
    }
    void escapeLineBreaks() {
        QFETCH(QString, memo);
        QFETCH(QString, stored);
        QCOMPARE(TOptionClass::EscapeLineBreaks(memo), stored);
    }

    void textToDatum() {
        // Day and month need two digits. 29 February is accepted in a leap year and refused
        // otherwise.
        QCOMPARE(TOptionClass::TextToDatum("05.03.2021"), QDate(2021, 3, 5));
        QCOMPARE(TOptionClass::TextToDatum("29.02.2024"), QDate(2024, 2, 29));
        for (const char *bad : {"5.3.2021", "29.02.2023", "aa.bb.cccc", ""})
            QVERIFY_THROWS_EXCEPTION(TavolinError,
                                     TOptionClass::TextToDatum(QString::fromUtf8(bad)));
    }

    void formatAndQuoting() {
        // The width in %.4d pads with zeros, giving 0007.
        QCOMPARE(TOptionClass::Format("%.4d-%.2d-%.2d", {7, 3, 9}), QStringLiteral("0007-03-09"));
        QCOMPARE(TOptionClass::Format("Kalender: %s, %d Einträge.", {"a.db", 12}),
                 QStringLiteral("Kalender: a.db, 12 Einträge."));
        // Each single quote is doubled and the whole is wrapped in single quotes, as in an SQL
        // text literal.
        QCOMPARE(TOptionClass::QuotedStr("Peter's 'x'"), QStringLiteral("'Peter''s ''x'''"));
        QCOMPARE(TOptionClass::SqlDate(QDate(2022, 7, 21)), QStringLiteral("'2022-07-21'"));
        QCOMPARE(TOptionClass::SerialToDate(TOptionClass::DateToSerial(QDate(2024, 2, 29))),
                 QDate(2024, 2, 29));
        // Serial day zero is 30 December 1899.
        QCOMPARE(TOptionClass::DateToSerial(QDate(1899, 12, 30)), 0.0);
        // Fewer arguments than conversions throws instead of formatting.
        QVERIFY_THROWS_EXCEPTION(TavolinError, TOptionClass::Format("%s %s", {"one"}));
    }

    void initialValuesAndVocabulary() {
        TOptionClass o;
        QCOMPARE(o.sqlitelib(), QStringLiteral("/lib64/libsqlite3.so.0.8.6"));
        // The highest category index matches the number of category inserts checked below.
        QCOMPARE(o.KatMaxIndex(), 22);
        QVERIFY(o.DatenbankName().isEmpty() && o.DatenbankVerz().isEmpty() &&
                o.ExportVerz().isEmpty());
        QCOMPARE(o.NutzerPragma(), QStringLiteral("PRAGMA user_version = 233706332;"));
        QCOMPARE(o.ProgramPragma(), QStringLiteral("PRAGMA application_id = 233706320;"));
        QCOMPARE(o.ProgVersion(), QStringLiteral(" vom 21.07.2022"));
        QCOMPARE(o.DatenbankFilter(), QStringLiteral("Tavolin|*.db|alle Dateien|*.*"));
        // A reference to a list the object owns.
        QStringList &inserts = o.SQLKatInsert();
        QCOMPARE(inserts.size(), 22);
        QCOMPARE(inserts.first(), QStringLiteral("INSERT INTO \"CATEGORY\" VALUES(1,'Arbeit');"));
        QCOMPARE(inserts.at(3), QStringLiteral("INSERT INTO \"CATEGORY\" VALUES(4,'Ämter');"));
        QCOMPARE(inserts.last(),
                 QStringLiteral("INSERT INTO \"CATEGORY\" VALUES(22,'Besondere Tage');"));
        inserts.clear();
        // After being emptied, the same list is refilled by the next call.
        QCOMPARE(&o.SQLKatInsert(), &inserts); // the same owned list, refilled
        QCOMPARE(inserts.size(), 22);
        QVERIFY(o.SQLKonCreate().startsWith(
            "CREATE TABLE KONTAKTE(KONINDEX INTEGER NOT NULL PRIMARY KEY,KNAME "));
        QVERIFY(o.SQLKonCreate().endsWith(",KSTRASSE VARCHAR(100) DEFAULT NULL);"));
        // Fourteen commas, one between each pair of column definitions.
        QCOMPARE(o.SQLKonCreate().count(QLatin1Char(',')), 14);
    }

    void sortedSpecialDays() {
        TOptionClass o;
        o.setFTageSorted(
            {"2024-05-17: b (1990).", "2024-01-02: a (1980).", "2024-05-17: B (1990)."});
        // Lines equal but for case count as one and the first given stays, so b (1990) is kept and
        // B (1990) is dropped.
        QCOMPARE(o.FTageSorted(), (QStringList{"2024-01-02: a (1980).", "2024-05-17: b (1990)."}));
    }

    // The text order ignoring case, whatever the lines hold: dates, no dates, lines shorter
    // than a date, a hyphen where a digit could be, umlauts; of lines equal but for case the
    // first given stays.
    void sortedSpecialDaysOrder_data() {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("sorted");
        // A line sorts before any longer line it starts. 2024-05-1x sorts after every 2024-05-17
        // line because the character 7 is below x, and ä sorts after Z.
        QTest::newRow("gemischt")
            << QStringList{"2024-05-17: b", "Ohne Datum", "2024-05-1x: c", "2024-05-17: A",
                           "2024-05-17", "2024-05-17:", "abc", "2024-05-17: ä", "2024-05-17: Z"}
            << QStringList{"2024-05-17",    "2024-05-17:",   "2024-05-17: A",
                           "2024-05-17: b", "2024-05-17: Z", "2024-05-17: ä",
                           "2024-05-1x: c", "abc",           "Ohne Datum"};
        // Case folding also covers umlauts: of X and x, and of Ä and ä, only the first given
        // remains.
        QTest::newRow("gleich bis auf Groß und klein")
            << QStringList{"2024-12-24: x", "X", "2024-12-24: X", "x", "2024-12-24: Ä",
                           "2024-12-24: ä"}
            << QStringList{"2024-12-24: x", "2024-12-24: Ä", "X"};
        // The order compares lower-case forms by character code. That puts left bracket and
        // underscore before letters, and Ax sorts after _x because a is above underscore.
        QTest::newRow("Zeichen zwischen den Buchstaben")
            << QStringList{"2024-01-01: a", "2024-01-01: [", "2024-01-01: _", "2024-01-01: B",
                           "2024-01-01: é", "2024-01-01: E", "2024-01-01: Éa", "2024-01-01: éB",
                           "_x", "Ax", "[x", "2024-01-01: 😀", "2024-01-01: �"}
            << QStringList{"2024-01-01: [", "2024-01-01: _", "2024-01-01: a", "2024-01-01: B",
                           "2024-01-01: E", "2024-01-01: é", "2024-01-01: Éa", "2024-01-01: éB",
                           "2024-01-01: 😀", "2024-01-01: �", "[x", "_x", "Ax"};
        // Abcdefg and abcdefG differ only in case, so the later one is dropped. abcdeé sorts after
        // abcdefh because é is above f.
        QTest::newRow("lange Texte am selben Tag")
            << QStringList{"2024-01-01: Zebra123", "2024-01-01: abcdefh", "2024-01-01: Abcdefg",
                           "2024-01-01: abcdeé", "2024-01-01: [abcdef", "2024-01-01: abcdefG"}
            << QStringList{"2024-01-01: [abcdef", "2024-01-01: Abcdefg", "2024-01-01: abcdefh",
                           "2024-01-01: abcdeé", "2024-01-01: Zebra123"};
        // Anna, anna and Anna compare equal up to the year, so the years decide. Äb sorts before
        // Öa because Ä is below Ö, whatever follows.
        QTest::newRow("gleicher Anfang, Umlaut früh, Unterschied spät")
            << QStringList{"2024-01-01: Geburtstag von Özlem (1990).",
                           "2024-01-01: Geburtstag von Anna (1990).",
                           "2024-01-01: Geburtstag von anna (1980).",
                           "2024-01-01: Geburtstag von Anna (1970).",
                           "2024-01-01: Äb zzzzzzzzzzzzzzzz", "2024-01-01: Öa aaaaaaaaaaaaaaaa",
                           "2024-01-01: Geburtstag", "2024-01-01: Geburtstag von Anna"}
            << QStringList{"2024-01-01: Geburtstag", "2024-01-01: Geburtstag von Anna",
                           "2024-01-01: Geburtstag von Anna (1970).",
                           "2024-01-01: Geburtstag von anna (1980).",
                           "2024-01-01: Geburtstag von Anna (1990).",
                           "2024-01-01: Geburtstag von Özlem (1990).",
                           "2024-01-01: Äb zzzzzzzzzzzzzzzz", "2024-01-01: Öa aaaaaaaaaaaaaaaa"};
        // A hyphen is below every digit. So 2024-1-01 sorts after 2024-01-01, where 1 beats 0, and
        // before 2024-10-01, where the hyphen loses to 0.
        QTest::newRow("Bindestrich vor Ziffer")
            << QStringList{"2024-10-01: a", "2024-1-01: a", "2024-01-01: a", "0000-00-00: a",
                           "----------: a"}
            << QStringList{"----------: a", "0000-00-00: a", "2024-01-01: a", "2024-1-01: a",
                           "2024-10-01: a"};
    }
    void sortedSpecialDaysOrder() {
        QFETCH(QStringList, given);
        QFETCH(QStringList, sorted);
        TOptionClass o;
        o.setFTageSorted(given);
        QCOMPARE(o.FTageSorted(), sorted);
    }

    // the lookup by month and day holds the lines' texts in list order; set anew, it forgets
    void specialDaysByDay() {
        TOptionClass o;
        o.setFTageSorted({"2024-07-03: Zoe (1980).", "2024-02-29: Schalttag (1992).",
                          "2024-07-03: Anton (1975).", "2024-07-03: anton (1975).",
                          "2024-7-3-: kaputt (1990).", "2024-07-30: Ende (2000)."});
        // The texts after the date and colon come in sorted order, with Anton before Zoe. The
        // case-only duplicate anton is gone, and the malformed 2024-7-3- line adds nothing to that
        // day.
        QCOMPARE(o.FTageOfDay(7, 3), (QStringList{"Anton (1975).", "Zoe (1980)."}));
        QCOMPARE(o.FTageOfDay(2, 29), QStringList{"Schalttag (1992)."});
        QCOMPARE(o.FTageOfDay(7, 30), QStringList{"Ende (2000)."});
        // The month comes first, so 3 July holds no entry.
        QCOMPARE(o.FTageOfDay(3, 7), QStringList());
        // 29 February does not spill onto the 28th.
        QCOMPARE(o.FTageOfDay(2, 28), QStringList());
        o.setFTageSorted({});
        QCOMPARE(o.FTageOfDay(7, 3), QStringList());
    }

    void messageBoxes_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<TMeldung::Wahl>("result");
        QTest::newRow("yes") << int(QMessageBox::Yes) << TMeldung::Wahl::Ja;
        QTest::newRow("no") << int(QMessageBox::No) << TMeldung::Wahl::Nein;
    }
    void messageBoxes() {
        QFETCH(int, button);
        QFETCH(TMeldung::Wahl, result);
        // Each call that shows a box blocks until the box is closed, so the answer is queued
        // before the call.
        ModalAnswerer answers;
        answers.answerBox(button);
        QCOMPARE(TMeldung::ShowQuestion("Wirklich?"), result);
        answers.answerBox(QMessageBox::Ok);
        TMeldung::ShowError("kaputt");
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen().at(0).title, QStringLiteral("Tavolin"));
        // Questions carry the program name as title, and errors add a suffix to it.
        QCOMPARE(answers.seen().at(1).title, QStringLiteral("Tavolin — Fehler"));
        QCOMPARE(answers.seen().at(1).text, QStringLiteral("kaputt"));
    }

    void appRoamingFirstStart() {
        TOptionClass o;
        // The first call creates the folder below XDG_CONFIG_HOME.
        const QString folder = o.AppRoaming();
        QCOMPARE(folder, m_config + QStringLiteral("/orvex/Tavolin"));
        QVERIFY(QDir(folder).exists());
    }

    // Only the program's own folder name is replaced; a folder called Tavolin above it stays.
    void appRoamingBelowTavolinFolder_data() {
        QTest::addColumn<QString>("home");
        // Each home has Tavolin somewhere in its path above or inside a folder name. The program
        // folder must still be appended in full.
        QTest::newRow("Tavolin above") << QStringLiteral("/Tavolin/cfg");
        QTest::newRow("home itself called Tavolin") << QStringLiteral("/Tavolin");
        QTest::newRow("Tavolin in a name") << QStringLiteral("/MeinTavolin/x");
        QTest::newRow("trailing separator") << QStringLiteral("/Tavolin/cfg/");
    }
    void appRoamingBelowTavolinFolder() {
        QFETCH(QString, home);
        const QString config = m_config + home;
        QVERIFY(QDir().mkpath(config));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        TOptionClass o;
        // cleanPath drops the trailing separator of the last row.
        const QString expected = QDir::cleanPath(config) + QStringLiteral("/orvex/Tavolin");
        QCOMPARE(o.AppRoaming(), expected);
        QVERIFY(QDir(expected).exists());
        // The app takes its settings file from the same folder.
        TTavolinApp app;
        QCOMPARE(app.options().PrgConfFile(), expected + QStringLiteral("/Tavolin.xml"));
    }

    void appRoamingCannotCreate() {
        // A regular file where the config home should be makes creating folders below it fail.
        const QString blocked = m_config + QStringLiteral("/file");
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        qputenv("XDG_CONFIG_HOME", blocked.toUtf8());
        const QString expected = QStringLiteral("Fehler beim Erzeugen des Config-Verzeichnisses.");
        ModalAnswerer answers;
        // the settings only say what failed; telling the user is the window's part
        TOptionClass o;
        QString thrown;
        // AppRoaming throws this error. The check below shows that no box appears at this point.
        try {
            o.AppRoaming();
        } catch (const TavolinError &e) {
            thrown = e.message();
        }
        QCOMPARE(thrown, expected);
        QVERIFY(answers.seen().isEmpty());

        // the program still starts and closes, tells it in one box, and writes no settings
        // into the root folder
        answers.answerBox(QMessageBox::Ok);
        {
            TTavolinApp app;
            QVERIFY(answers.waitDone());
            // Without a folder, the settings file name stands alone at the root.
            QCOMPARE(app.options().PrgConfFile(), QStringLiteral("/Tavolin.xml"));
            app.mainForm()->close();
        }
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen().value(0).text, expected);
        // Closing the window wrote no settings to that root path.
        QVERIFY(!QFile::exists(QStringLiteral("/Tavolin.xml")));
    }

    // Values survive a close and a new start, blanks and umlauts included.
    void roundTripThroughMainWindow() {
        const QString dir = m_tmp.path() + QStringLiteral("/Mein Tagebuch Ä/");
        {
            TTavolinApp app;
            QCOMPARE(app.options().PrgConfFile(),
                     m_config + QStringLiteral("/orvex/Tavolin/Tavolin.xml"));
            app.options().setDatenbankVerz(dir);
            app.options().setDatenbankName(QStringLiteral("Grüße 2024.db"));
            app.options().setExportVerz(QStringLiteral("/tmp/Dümp/"));
            app.mainForm()->setGeometry(60, 70, 700, 500); // inside the offscreen screen
            // Closing the main window saves the settings, which the raw read below checks.
            app.mainForm()->close();
        }
        TXMLPropStorage raw(QStringLiteral("Kalender"),
                            m_config + QStringLiteral("/orvex/Tavolin/Tavolin.xml"));
        raw.Restore();
        // The default library path is written too, although it was never set.
        QCOMPARE(raw.ReadString("libSqlite"), QStringLiteral("/lib64/libsqlite3.so.0.8.6"));
        QCOMPARE(raw.ReadString("kalDirname"), dir);
        {
            TTavolinApp app;
            QCOMPARE(app.options().DatenbankVerz(), dir);
            QCOMPARE(app.options().DatenbankName(), QStringLiteral("Grüße 2024.db"));
            QCOMPARE(app.options().ExportVerz(), QStringLiteral("/tmp/Dümp/"));
            QCOMPARE(app.mainForm()->geometry(), QRect(60, 70, 700, 500));
            // Starting with a stored name does not open a database.
            QVERIFY(!app.options().isDBOpen());
        }
    }

    void otherNodesAndEmptyLibKept() {
        const QString file = m_config + QStringLiteral("/orvex/Tavolin/Tavolin.xml");
        QDir().mkpath(QFileInfo(file).path());
        // A node of another name in the same file must survive the program's save.
        TXMLPropStorage other(QStringLiteral("Suchen"), file);
        other.WriteString("chbDatum", "1");
        other.Save();
        TXMLPropStorage kal(QStringLiteral("Kalender"), file);
        // An empty stored library path is replaced by the default, and the default is written back
        // at close.
        kal.WriteString("libSqlite", "");
        kal.Save();
        {
            TTavolinApp app;
            QCOMPARE(app.options().sqlitelib(), QStringLiteral("/lib64/libsqlite3.so.0.8.6"));
            app.mainForm()->close();
        }
        other.Restore();
        QCOMPARE(other.ReadString("chbDatum"), QStringLiteral("1"));
        kal.Restore();
        QCOMPARE(kal.ReadString("libSqlite"), QStringLiteral("/lib64/libsqlite3.so.0.8.6"));
    }

    // An unreadable file gives one box, the defaults stand, and the file is kept beside.
    void corruptFileKeptAside() {
        const QString file = m_config + QStringLiteral("/orvex/Tavolin/Tavolin.xml");
        QDir().mkpath(QFileInfo(file).path());
        // XML cut off in the middle of an attribute.
        const QByteArray junk = "<?xml version=\"1.0\"?><CONFIG><Kalender><Value Name=\"kalDat";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(junk);
        }
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        {
            TTavolinApp app;
            // Waits until the box has been shown and answered.
            QVERIFY(answers.waitDone());
            QVERIFY(
                answers.seen().value(0).text.startsWith("Fehler beim Laden der Einstellungen:\n"));
            QVERIFY(app.options().DatenbankName().isEmpty());
            // Only the size is compared here.
            QCOMPARE(app.mainForm()->size(), firstStartBounds().size());
            app.mainForm()->close();
        }
        // The unreadable file is renamed with this suffix, its bytes unchanged.
        QFile kept(file + QStringLiteral(".unlesbar"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), junk);
        TXMLPropStorage fresh(QStringLiteral("Kalender"), file);
        fresh.Restore(); // the new file is readable
        // The file written at close holds the default width.
        QCOMPARE(fresh.ReadString("Width"), QString::number(firstStartBounds().width()));
    }

    // Something at the settings path that is not a plain file is refused like an unreadable
    // one, without waiting on it: one box, defaults, kept beside, a fresh file at close.
    void notAPlainFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void notAPlainFile() {
        QFETCH(QString, kind);
        const QString file = settingsFile(m_config);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        else
            QVERIFY(QDir().mkpath(file));
        // The name the file is moved to is watched too, so a reader opening either one is seen and
        // released.
        FifoReaderWatch watch({file, file + QStringLiteral(".unlesbar")});
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        {
            TTavolinApp app;
            QVERIFY(answers.waitDone());
            // Nobody opened the FIFO for reading, so the program never waited on it.
            QVERIFY(!watch.readerSeen());
            QVERIFY(
                answers.seen().value(0).text.startsWith("Fehler beim Laden der Einstellungen:\n"));
            QCOMPARE(app.mainForm()->geometry(), firstStartBounds());
            app.mainForm()->show();
            // A value set after the failed load, to show that a fresh file is written at close.
            app.options().setDatenbankName(QStringLiteral("danach.db"));
            app.mainForm()->close();
        }
        QCOMPARE(answers.seen().size(), 1);
        const QFileInfo kept(file + QStringLiteral(".unlesbar"));
        // A FIFO is moved aside as a FIFO, and a folder as a folder.
        QVERIFY(kind == QLatin1String("fifo") ? kept.exists() && !kept.isFile() : kept.isDir());
        TXMLPropStorage fresh(QStringLiteral("Kalender"), file);
        fresh.Restore();
        QCOMPARE(fresh.ReadString("kalDatname"), QStringLiteral("danach.db"));
    }

    // Stored bounds are fitted to the screen area they overlap most; on no screen, nothing.
    void fitToScreens_data() {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("fitted");
        const QList<QRect> one{QRect(0, 0, 1920, 1050)};
        const QList<QRect> two{QRect(0, 0, 1920, 1050), QRect(1920, 0, 1280, 1000)};
        const QList<QRect> leftOfPrimary{QRect(-1280, 0, 1280, 1000), QRect(0, 0, 1920, 1050)};
        QTest::newRow("fits") << QRect(100, 80, 800, 600) << one << QRect(100, 80, 800, 600);
        // The width is cut to the screen's 1920, and the left edge moves to 0 so it fits.
        QTest::newRow("too wide") << QRect(50, 50, 100000, 744) << one << QRect(0, 50, 1920, 744);
        // The height is cut to 1050, and the top moves to 0.
        QTest::newRow("too tall, above the top")
            << QRect(50, -500, 800, 5000) << one << QRect(50, 0, 800, 1050);
        // The window is shifted left to 1920 - 800 = 1120, and its size is kept.
        QTest::newRow("sticks out right")
            << QRect(1800, 100, 800, 600) << one << QRect(1120, 100, 800, 600);
        QTest::newRow("far away") << QRect(15536, 24464, 1221, 744) << one << QRect();
        // The window touches the screen's right edge but shares no pixel with it, so it counts as
        // off screen.
        QTest::newRow("just beside the screen") << QRect(1920, 0, 400, 300) << one << QRect();
        // 220 pixels of width lie on the first screen and 1280 on the second, so the second wins.
        // The window's width is cut to 1280, and x moves to 1920.
        QTest::newRow("mostly on the second screen")
            << QRect(1700, 100, 1600, 900) << two << QRect(1920, 100, 1280, 900);
        // Negative coordinates are kept. The window overlaps the left screen by 180 pixels and is
        // moved to its left edge at -1280.
        QTest::newRow("left of the primary screen")
            << QRect(-1500, 10, 400, 300) << leftOfPrimary << QRect(-1280, 10, 400, 300);
        QTest::newRow("no screens") << QRect(0, 0, 400, 300) << QList<QRect>() << QRect();
    }
    void fitToScreens() {
        QFETCH(QRect, stored);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, fitted);
        QCOMPARE(TXMLPropStorage::FitToScreens(stored.x(), stored.y(), stored.width(),
                                               stored.height(), screens),
                 fitted);
    }
    // Values a hand-edited file may hold, which do not fit in a rectangle.
    void fitToScreensExtremes_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("fitted");
        // Left plus width overflows int. The expected result is the whole screen.
        QTest::newRow("largest size") << 10 << 20 << INT_MAX << INT_MAX << QRect(0, 0, 1920, 1050);
        QTest::newRow("far right, largest size") << INT_MAX << 0 << INT_MAX << 100 << QRect();
        // INT_MIN plus INT_MAX is -1, so the window ends just before the screen at 0.
        QTest::newRow("far left, largest size")
            << INT_MIN << INT_MIN << INT_MAX << INT_MAX << QRect();
        // -INT_MAX + 100 plus INT_MAX reaches x = 100. The width is then cut to 1920 and x moved
        // to 0.
        QTest::newRow("far left, reaching in")
            << (-INT_MAX + 100) << 0 << INT_MAX << 100 << QRect(0, 0, 1920, 100);
    }
    void fitToScreensExtremes() {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, fitted);
        QCOMPARE(TXMLPropStorage::FitToScreens(left, top, width, height, {QRect(0, 0, 1920, 1050)}),
                 fitted);
    }

    // The main window starts within the available screen, or at its defaults.
    void mainWindowBoundsFitScreen_data() {
        QTest::addColumn<QStringList>("stored"); // Left, Top, Width, Height
        QTest::addColumn<QRect>("expected");     // empty: anywhere inside the screen
        QTest::newRow("fits") << QStringList{"60", "70", "700", "500"} << QRect(60, 70, 700, 500);
        // Exact bounds depend on the offscreen screen's size, so only containment is checked.
        QTest::newRow("width 100000") << QStringList{"50", "50", "100000", "400"} << QRect();
        QTest::newRow("huge both") << QStringList{"0", "0", "2147483647", "2147483647"} << QRect();
        QTest::newRow("off the screen")
            << QStringList{"15536", "24464", "1221", "744"} << firstStartBounds();
        QTest::newRow("negative far away")
            << QStringList{"-30000", "-30000", "640", "480"} << firstStartBounds();
        // Values that are not numbers fall back to the defaults.
        QTest::newRow("no numbers")
            << QStringList{"links", "oben", "breit", "hoch"} << firstStartBounds();
    }
    void mainWindowBoundsFitScreen() {
        QFETCH(QStringList, stored);
        QFETCH(QRect, expected);
        const QString file = settingsFile(m_config);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        // The bounds are stored as the program's Kalender node holds them, as strings, before the
        // app starts and reads them.
        TXMLPropStorage kal(QStringLiteral("Kalender"), file);
        kal.WriteString("Left", stored.at(0));
        kal.WriteString("Top", stored.at(1));
        kal.WriteString("Width", stored.at(2));
        kal.WriteString("Height", stored.at(3));
        kal.Save();
        TTavolinApp app;
        TtvMainForm *w = app.mainForm();
        if (!expected.isEmpty()) {
            QCOMPARE(w->geometry(), expected);
        } else {
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            QVERIFY2(screen.contains(w->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(w->x())
                                                                    .arg(w->y())
                                                                    .arg(w->width())
                                                                    .arg(w->height())));
        }
        w->show();
        // Checks that the window can be shown and exposed with the fitted bounds.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->close();
    }
};

// The main window and the message boxes need a widget application, which the lighter main used by
// the search test does not create.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
