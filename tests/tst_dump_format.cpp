// SQL dump: the file format and its guard without a window (TDumpFile), and the export and
// import commands of the main window.

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include "dtavolin.h"
#include "dumpfile.h"
#include "appenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"
#include "testfolders.h"
#include "dumpenv.h"

class TestDumpFormat : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyCalendar();
    void valueForms_data();
    void valueForms();
    void roundTrip();
    void shellReadsDump();
    void checksumOfTheBytesBefore();
    void writeFailureSaysWhy_data();
    void writeFailureSaysWhy();
    void dumpWithoutClosingLine_data();
    void dumpWithoutClosingLine();
    void oddValuesRoundTrip_data();
    void oddValuesRoundTrip();
    void earlierLineFeedForm();
    void cancel();
};

void TestDumpFormat::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    InstallTranslator(QCoreApplication::arguments());
}

// --- the format ---

void TestDumpFormat::emptyCalendar() {
    // A freshly created calendar holds only its 22 categories, so its dump is the first line, the
    // schema lines with the category inserts, and a closing line that counts zero contacts,
    // entries and special days.
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("leer.db")));
    QVERIFY(cal.create(o));
    const QByteArray bytes = dumpOf(o, cal, TDumpKind::Kalender);
    // the first line, the 31 schema lines and the closing line
    QCOMPARE(bytes.count('\n'), 33);
    QVERIFY(bytes.endsWith('\n'));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes, sealed(schemaLines(o) + endLine(0, 0, 0)));
    QCOMPARE(bytes.split('\n').at(0),
             QByteArray("-- Tavolin-Dump: Die letzte Zeile nennt, was die Datei enthält."));
    QCOMPARE(bytes.split('\n').at(10), QByteArray("INSERT INTO \"CATEGORY\" VALUES(1,'Arbeit');"));
    QCOMPARE(bytes.split('\n').at(13), QByteArray("INSERT INTO \"CATEGORY\" VALUES(4,'Ämter');"));
}

// Each row names a dump kind, the entry lines that kind writes for kMixedRows, and its closing
// line; the contact lines are the same for both kinds.
void TestDumpFormat::valueForms_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QByteArray>("end");

    // The whole calendar writes all five entries in index order. A year below 1000 keeps its
    // leading zero, a single quote is doubled, and a carriage return stays a raw byte inside the
    // quotes. endLine(3, 5, 2) counts 3 contacts, 5 entries and 2 special days, the numbers the
    // closing line spells out in checksumOfTheBytesBefore.
    QTest::newRow("whole calendar")
        << int(TDumpKind::Kalender)
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(1,'0987-03-04',22,'Zeile 1\\nZeile 2');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(2,'2022-07-21',1,'roh\\nzwei');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(3,'2022-07-21',3,'Peter''s Text');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(4,'2023-01-01',5,'mit\rCR');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(5,'2023-01-01',22,'Geburtstag von "
                      "Käthe');\n")
        << endLine(3, 5, 2);
    // Contacts and special days keeps only the two entries of category 22 and numbers them 1 and
    // 2. The entry with index 5 in the whole calendar therefore appears as index 2, and endLine(3,
    // 2, 2) counts 2 entries, both special days.
    QTest::newRow("contacts and special days")
        << int(TDumpKind::KontakteFeiertage)
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(1,'0987-03-04',22,'Zeile 1\\nZeile 2');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(2,'2023-01-01',22,'Geburtstag von "
                      "Käthe');\n")
        << endLine(3, 2, 2);
}

// The expected bytes are built from the schema lines, the contacts and the row's entries and
// closing line, then sealed. Any change in the order of the sections or in the form of a value
// shows as a byte difference.
void TestDumpFormat::valueForms() {
    QFETCH(int, kind);
    QFETCH(QByteArray, entries);
    QFETCH(QByteArray, end);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec(kMixedRows));
    const QByteArray bytes = dumpOf(o, cal, TDumpKind(kind));
    QCOMPARE(bytes, sealed(schemaLines(o) + kMixedContacts + entries + end));
}

// Export, import into another calendar, export again: the same bytes, the program's header
// and lookup indexes, and the rows numbered from 1.
void TestDumpFormat::roundTrip() {
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar a(tmp.filePath(QStringLiteral("a.db")));
    QVERIFY(a.create(o));
    QVERIFY(a.exec(kMixedRows));
    const QByteArray first = dumpOf(o, a, TDumpKind::Kalender);
    const QString file = tmp.filePath(QStringLiteral("a.sql"));
    QVERIFY(writeFile(file, first));

    Calendar b(tmp.filePath(QStringLiteral("b.db")));
    // Calendar b starts with a TAGEBUCH of a different shape that holds one row. The import must
    // replace it: the later checks find neither the old column nor its row.
    QVERIFY(b.exec({QStringLiteral("CREATE TABLE TAGEBUCH(X);"),
                    QStringLiteral("INSERT INTO TAGEBUCH VALUES('alt');")}));
    // The import runs on b's connection alone. No question callback is set, which is enough here
    // because this dump has its closing line.
    TDumpFile dump(o, b.db());
    dump.Import(file);
    // every line but the first and the closing comment
    QCOMPARE(dump.importedStatements(), qint64(first.count('\n') - 2));
    // Exporting b gives the first dump byte for byte, so every value, the category list and the
    // row order came over unchanged.
    QCOMPARE(dumpOf(o, b, TDumpKind::Kalender), first);
    QCOMPARE(b.value(QStringLiteral("PRAGMA user_version;")).toLongLong(), 233706332);
    QCOMPARE(b.value(QStringLiteral("PRAGMA application_id;")).toLongLong(), 233706320);
    // group_concat over the names sorted gives one string that lists every index of the calendar.
    QCOMPARE(b.value(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM "
                                    "sqlite_master WHERE type = 'index' ORDER BY name)"))
                 .toString(),
             QStringLiteral("CATINDEX,KONINDEX,TAGBESONDERE,TAGDATUM,TAGINDEX,TAGKATEGORIE,TAGMONATTAG"));
    // Indexes 1 to 5 show that the rows came over with their numbers counted from 1.
    QCOMPARE(
        b
            .value(QStringLiteral(
                "SELECT group_concat(TAGINDEX) FROM (SELECT TAGINDEX FROM TAGEBUCH ORDER BY 1)"))
            .toString(),
        QStringLiteral("1,2,3,4,5"));
    // The carriage return of entry 4 comes back as one raw byte; it is neither dropped nor turned
    // into a line break.
    QCOMPARE(b.value(QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 4")).toString(),
             QStringLiteral("mit\rCR"));
}

// A dump is a plain SQL script as well.
void TestDumpFormat::shellReadsDump() {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) QSKIP("no sqlite3 shell");
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar a(tmp.filePath(QStringLiteral("a.db")));
    QVERIFY(a.create(o));
    QVERIFY(a.exec(kMixedRows));
    const QByteArray bytes = dumpOf(o, a, TDumpKind::Kalender);
    const QString file = tmp.filePath(QStringLiteral("a.sql"));
    QVERIFY(writeFile(file, bytes));
    QProcess p;
    p.setStandardInputFile(file);
    // With -bail the shell stops at the first failing statement and exits with an error, so exit
    // code 0 means every line of the dump ran. To the shell, the first line and the closing line
    // are plain comments.
    p.start(shell, {QStringLiteral("-bail"), tmp.filePath(QStringLiteral("shell.db"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    Calendar s(tmp.filePath(QStringLiteral("shell.db")));
    // The database the shell built exports to the same bytes, so the shell and TDumpFile read the
    // dump alike.
    QCOMPARE(dumpOf(o, s, TDumpKind::Kalender), bytes);
}

// The closing line's checksum is the SHA-256 of every byte before it, as any tool computes it.
void TestDumpFormat::checksumOfTheBytesBefore() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
    if (tool.isEmpty()) QSKIP("no sha256sum");
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar a(tmp.filePath(QStringLiteral("a.db")));
    QVERIFY(a.create(o));
    QVERIFY(a.exec(kMixedRows));
    const QByteArray bytes = dumpOf(o, a, TDumpKind::Kalender);
    // The last byte is the closing line's own line feed, so a search back from size() - 2 finds
    // the line feed before the closing line, and one past it is where the closing line starts. For
    // "A\nB\n" the search from index 2 finds 1, and last is 2.
    const qsizetype last = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QString file = tmp.filePath(QStringLiteral("ohne-schluss.sql"));
    QVERIFY(writeFile(file, bytes.first(last)));
    QProcess p;
    p.start(tool, {file});
    QVERIFY(p.waitForFinished(30000));
    // sha256sum prints the 64 hex digits first and then the file name; left(64) keeps only the
    // digest.
    const QByteArray sum = p.readAllStandardOutput().left(64);
    QCOMPARE(sum.size(), 64);
    // The closing line for kMixedRows must spell out its counts and end in exactly that digest and
    // a line feed.
    QCOMPARE(bytes.mid(last), "-- Ende des Tavolin-Dumps: 22 Kategorien, 3 Kontakte, 5 Einträge, "
                              "davon 2 besondere Tage. SHA-256: " + sum + '\n');
}

// A file whose writes fail as on a full disk, where no /dev/full is at hand.
class FullDiskFile : public QFile {
public:
    using QFile::QFile;

protected:
    // Every write fails at once. errno and the error string both carry ENOSPC, and the return
    // value of -1 makes QFile report the write as failed, as it would on a full disk.
    qint64 writeData(const char *, qint64) override {
        errno = ENOSPC;
        setErrorString(QString::fromLocal8Bit(std::strerror(ENOSPC)));
        return -1;
    }
};

// A disk that takes nothing more: the writer says so in German.
void TestDumpFormat::writeFailureSaysWhy_data() {
    // true uses the real /dev/full; false uses a FullDiskFile in the temporary folder.
    QTest::addColumn<bool>("device");
    QTest::newRow("/dev/full") << true;
    QTest::newRow("a file that fails as a full disk") << false;
}

void TestDumpFormat::writeFailureSaysWhy() {
    QFETCH(bool, device);
    QTemporaryDir tmp;
    struct stat st {};
    // only the real device: opening a missing /dev/full for writing would make a file there
    if (device && (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)))
        QSKIP("no /dev/full device");
    std::unique_ptr<QFile> out;
    if (device)
        out = std::make_unique<QFile>(QStringLiteral("/dev/full"));
    else
        out = std::make_unique<FullDiskFile>(tmp.filePath(QStringLiteral("voll.sql")));
    // ExistingOnly makes the open fail rather than create a file if /dev/full is gone by now. The
    // FullDiskFile may create its file, because its writes never reach it.
    QVERIFY(out->open(device ? QIODevice::WriteOnly | QIODevice::ExistingOnly
                             : QIODevice::WriteOnly));
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec({bulkRows(2000, 30)}));
    TDumpFile dump(o, cal.db());
    // BeginExport comes first, then schema, contacts and entries in this order, the same sequence
    // cancel() uses for an export step by step.
    dump.BeginExport(TDumpKind::Kalender);
    QString error;
    try {
        // the first lines may wait in the device's buffer; a larger piece is written at once
        dump.WriteSchema(*out);
        dump.WriteKontakte(*out);
        dump.WriteTagebuch(*out, TDumpKind::Kalender);
    } catch (const TavolinError &e) {
        error = e.message();
    }
    // The failed write must surface as a TavolinError with the German text for a full disk. An
    // empty error would mean the writer never noticed and left a short file.
    QCOMPARE(error, QStringLiteral("Der Datenträger ist voll."));
}

// A dump written before the closing line existed: imported only after the question, which
// is told how many entries and contacts the file holds.
void TestDumpFormat::dumpWithoutClosingLine_data() {
    // 1 answers yes, 0 answers no, and -1 sets no callback at all.
    QTest::addColumn<int>("answer"); // -1: nobody to ask
    QTest::newRow("Ja") << 1;
    QTest::newRow("Nein") << 0;
    QTest::newRow("nobody to ask") << -1;
}

void TestDumpFormat::dumpWithoutClosingLine() {
    QFETCH(int, answer);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar source(tmp.filePath(QStringLiteral("a.db")));
    QVERIFY(source.create(o));
    QVERIFY(source.exec(kMixedRows));
    const QByteArray now = dumpOf(o, source, TDumpKind::Kalender);
    // as the export wrote it before: no first and no closing line
    QList<QByteArray> lines = now.split('\n');
    // split leaves an empty last piece after the final line feed, and removeLast drops it.
    lines.removeLast();
    const QByteArray old = lines.mid(1, lines.size() - 2).join('\n') + '\n';
    const QString file = tmp.filePath(QStringLiteral("alt.sql"));
    QVERIFY(writeFile(file, old));

    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    const QStringList before = cal.snapshot();
    TDumpFile dump(o, cal.db());
    qint64 askedEntries = -1, askedContacts = -1;
    // Without a callback the import has nobody to ask and must refuse with the error checked
    // below.
    if (answer >= 0)
        dump.setConfirmUnchecked([&](qint64 entries, qint64 contacts) {
            askedEntries = entries;
            askedContacts = contacts;
            // Returning true lets the import go on; returning false ends it with TAbbruch.
            return answer == 1;
        });
    QString error;
    bool cancelled = false;
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        error = e.message();
    } catch (const TAbbruch &) {
        cancelled = true;
    }
    if (answer >= 0) {
        // The question is given the counts found in the file: the 5 entries and 3 contacts of
        // kMixedRows.
        QCOMPARE(askedEntries, qint64(5));
        QCOMPARE(askedContacts, qint64(3));
    }
    if (answer == 1) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // After yes, the calendar dumps in the full current form, first and closing line included.
        QCOMPARE(dumpOf(o, cal, TDumpKind::Kalender), now);
        return;
    }
    // No counts as a cancel without an error message. Nobody to ask gives an error and no cancel.
    // In both cases the calendar matches the snapshot taken before.
    QCOMPARE(cancelled, answer == 0);
    QCOMPARE(error, answer == 0 ? QString()
                                : QStringLiteral("Der Dump hat keine Schlusszeile; ob er "
                                                 "vollständig ist, lässt sich nicht prüfen."));
    QCOMPARE(cal.snapshot(), before);
}

// Odd stored values: every export imports back to the same content, and exporting the
// import again gives the same bytes; the sqlite3 shell reads each dump as well.
void TestDumpFormat::oddValuesRoundTrip_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("check");    // a query on the imported calendar ...
    QTest::addColumn<QString>("expected"); // ... and its answer

    // In the contact row, %1 is the name, %2 the birthday and %3 the field the line feed row reads
    // as KTEL; every other field is fixed.
    const QString contact =
        QStringLiteral("INSERT INTO KONTAKTE VALUES(1,%1,'Vorname',1,%2,'',0,0,%3,'','','','','',"
                       "'');");
    const QString name = QStringLiteral("'Name'");
    const QString born = QStringLiteral("'1970-01-01'");
    const QString empty = QStringLiteral("''");
    QTest::newRow("text stored as a blob")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-01-02',1,CAST('Blob-Text' AS BLOB));"
        << "SELECT typeof(EREIGNIS) || ':' || EREIGNIS FROM TAGEBUCH" << "text:Blob-Text";
    // The blob's middle byte is not valid UTF-8, so the text that comes back holds U+FFFD in its
    // place between A and B.
    QTest::newRow("blob that is no UTF-8")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-01-02',1,X'41C342');"
        << "SELECT typeof(EREIGNIS) || ':' || EREIGNIS FROM TAGEBUCH"
        << QStringLiteral("text:A\uFFFDB");
    // hex(zeroblob(1200)) is 2400 zeros. Replacing each '00' with 'a' and a line feed gives 1200
    // pairs: 2400 characters, 1200 of them line feeds.
    QTest::newRow("1200 line feeds in a contact field")
        << contact.arg(name, born,
                       QStringLiteral("replace(hex(zeroblob(1200)), '00', 'a' || char(10))"))
        << "SELECT length(KTEL) || ':' || (length(KTEL) - length(replace(KTEL, char(10), '')))"
           " FROM KONTAKTE"
        << "2400:1200";
    QTest::newRow("nothing but line feeds")
        << contact.arg(QStringLiteral("char(10, 10, 10)"), born, empty)
        << "SELECT hex(KNAME) FROM KONTAKTE" << "0A0A0A";
    QTest::newRow("quotes beside line feeds")
        << contact.arg(QStringLiteral("'''O''' || char(10) || char(10) || '''Brien'''"), born,
                       empty)
        << "SELECT replace(KNAME, char(10), '|') FROM KONTAKTE" << "'O'||'Brien'";
    // hex(zeroblob(600000)) gives 1,200,000 digits, which substr cuts to a text of exactly one
    // million characters.
    QTest::newRow("a long text")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-01-02',1,substr(hex(zeroblob(600000)),1,1000000));"
        << "SELECT length(EREIGNIS) FROM TAGEBUCH" << "1000000";
    // every category the export writes imports again
    QTest::newRow("largest category")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-01-02',9223372036854775807,'x');"
        << "SELECT KATEGORIE FROM TAGEBUCH" << "9223372036854775807";
    QTest::newRow("smallest category")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-01-02',-9223372036854775808,'x');"
        << "SELECT KATEGORIE FROM TAGEBUCH" << "-9223372036854775808";
    QTest::newRow("category with 19 digits")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-01-02',9223372036854775800,'x');"
        << "SELECT KATEGORIE FROM TAGEBUCH" << "9223372036854775800";
    QTest::newRow("contact category of 18 digits")
        << contact.arg(name, born, empty).replace(QStringLiteral("'Vorname',1,"),
                                                  QStringLiteral("'Vorname',922337203685477580,"))
        << "SELECT KKATEG FROM KONTAKTE" << "922337203685477580";
    // This dump is sealed and its checksum matches, so a day that does not exist is taken as
    // stored. The date check that dates() tests applies to dumps without a checksum.
    QTest::newRow("day that does not exist")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-02-30',1,'x');"
        << "SELECT typeof(DATUM) || ':' || DATUM FROM TAGEBUCH" << "text:2024-02-30";
    // typeof shows that the integer came back as an integer, not as text.
    QTest::newRow("date stored as a number")
        << "INSERT INTO TAGEBUCH VALUES(1,20240230,1,'x');"
        << "SELECT typeof(DATUM) || ':' || DATUM FROM TAGEBUCH" << "integer:20240230";
    QTest::newRow("birthday in another form")
        << contact.arg(name, QStringLiteral("'01.02.1970'"), empty)
        << "SELECT KGEB FROM KONTAKTE" << "01.02.1970";
    // hex compares the exact bytes, the quote and the final line feed included.
    QTest::newRow("birthday with a quote and a line feed")
        << contact.arg(name, QStringLiteral("'1.2.''70' || char(10)"), empty)
        << "SELECT hex(KGEB) FROM KONTAKTE" << "312E322E2737300A";
}

void TestDumpFormat::oddValuesRoundTrip() {
    QFETCH(QString, row);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar a(tmp.filePath(QStringLiteral("a.db")));
    QVERIFY(a.create(o));
    QVERIFY(a.exec({row}));
    const QByteArray first = dumpOf(o, a, TDumpKind::Kalender);
    const QString file = tmp.filePath(QStringLiteral("a.sql"));
    QVERIFY(writeFile(file, first));

    Calendar b(tmp.filePath(QStringLiteral("b.db")));
    // b is created fresh, so it already holds the program's tables when the import replaces them.
    QVERIFY(b.create(o));
    TDumpFile dump(o, b.db());
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        // A refused import fails the row and shows its message.
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(b.value(check).toString(), expected);
    QCOMPARE(dumpOf(o, b, TDumpKind::Kalender), first);

    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // Where no shell is installed, the row ends after the TDumpFile checks.
    if (shell.isEmpty()) return;
    QProcess p;
    p.setStandardInputFile(file);
    p.start(shell, {QStringLiteral("-bail"), tmp.filePath(QStringLiteral("shell.db"))});
    QVERIFY(p.waitForFinished(30000));
    // The shell's error output becomes the failure message.
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    Calendar c(tmp.filePath(QStringLiteral("shell.db")));
    QCOMPARE(c.value(check).toString(), expected);
}

// Line feeds as earlier exports wrote them, a flat chain of char(10), still import.
void TestDumpFormat::earlierLineFeedForm() {
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    // There is no first line, and endLine is used without sealing, so the closing line has no
    // checksum. Both chains of char(10), with and without blanks around ||, are accepted. In the
    // expected result, 410A420A is A, line feed, B, line feed, and 780A79 is x, line feed, y.
    const QByteArray bytes =
        schemaLines(o) +
        "INSERT INTO \"KONTAKTE\" VALUES(1,'A'||char(10)||'B'||char(10)||'','',1,'1970-01-01','',"
        "0,0,'x' || char(10) || 'y','','','','','','');\n" +
        endLine(1, 0, 0);
    const QString file = tmp.filePath(QStringLiteral("frueher.sql"));
    QVERIFY(writeFile(file, bytes));
    TDumpFile dump(o, cal.db());
    dump.Import(file);
    QCOMPARE(cal.value(QStringLiteral("SELECT hex(KNAME) || ':' || hex(KTEL) FROM KONTAKTE"))
                 .toString(),
             QStringLiteral("410A420A:780A79"));
}

void TestDumpFormat::cancel() {
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec({bulkRows(3000, 20)}));
    const QByteArray whole = dumpOf(o, cal, TDumpKind::Kalender);
    const QString file = tmp.filePath(QStringLiteral("k.sql"));
    QVERIFY(writeFile(file, whole));

    TDumpFile dump(o, cal.db());
    qint64 lastDone = -1, lastTotal = -1;
    // The first 1000 entries pass; the call that reports 1000 done returns false and stops the
    // export.
    dump.setProgress([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        return done < 1000;
    });
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    dump.BeginExport(TDumpKind::Kalender);
    // BeginExport reports the total of 3000 entries before anything is written.
    QCOMPARE(lastTotal, qint64(3000));
    dump.WriteSchema(buf);
    dump.WriteKontakte(buf);
    // The stop surfaces as TAbbruch thrown out of WriteTagebuch, after at least 1000 and before
    // all 3000 entries.
    QVERIFY_THROWS_EXCEPTION(TAbbruch, dump.WriteTagebuch(buf, TDumpKind::Kalender));
    QVERIFY(lastDone >= 1000 && lastDone < 3000);

    // Deleting most entries makes the calendar differ from the dump, so any part of the import
    // that stayed would show in the snapshot.
    QVERIFY(cal.exec({QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX > 10;")}));
    const QStringList before = cal.snapshot();
    lastDone = -1;
    dump.setProgress([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        // Import progress counts the file's bytes, so past the half many statements have run when
        // the cancel comes.
        return done < whole.size() / 2;
    });
    QVERIFY_THROWS_EXCEPTION(TAbbruch, dump.Import(file));
    QCOMPARE(lastTotal, qint64(whole.size()));
    QVERIFY(lastDone >= whole.size() / 2 && lastDone < whole.size());
    // The cancelled import is rolled back: the calendar is exactly as before, not half replaced.
    QCOMPARE(cal.snapshot(), before);
}

// QTEST_MAIN creates the QApplication the widgets need and runs the slots in order.
QTEST_MAIN(TestDumpFormat)
#include "tst_dump_format.moc"
