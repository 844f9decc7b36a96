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

// Each test builds a calendar, writes a changed dump of it, imports that through TDumpFile and
// compares snapshots to show the refused import touched nothing.
class TestDumpImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void importRefuses_data();
    void importRefuses();
    void incompleteDumps_data();
    void incompleteDumps();
    void changedBytes_data();
    void changedBytes();
    void everyByteChanged();
    void dates_data();
    void dates();
    void notARegularFile_data();
    void notARegularFile();
    void importIntoLockedCalendar();
};

void TestDumpImport::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    InstallTranslator(QCoreApplication::arguments());
}

// Bad dumps: each one fails at its line and leaves the calendar exactly as it was.
void TestDumpImport::importRefuses_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");

    // Most rows fail with this one message, which names the line but not the reason.
    const QString notAllowed =
        QStringLiteral("Zeile 35: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.");
    // This is the path an ATTACH or VACUUM INTO line would create; importRefuses checks afterwards
    // that no file appeared there.
    const QByteArray evil = QDir::tempPath().toUtf8() + "/tavolin-dump-evil.db";
    // An empty line is named as such, while a line of blanks or a lone comment counts as a
    // statement that is not allowed.
    QTest::newRow("empty line") << QByteArray() << QStringLiteral("Zeile 35 ist leer.");
    QTest::newRow("blanks only") << QByteArray("   ") << notAllowed;
    QTest::newRow("comment only") << QByteArray("-- nur ein Kommentar") << notAllowed;
    // Column counts are checked against the table, whether values are missing or extra: TAGEBUCH
    // has 4 columns and CATEGORY has 2.
    QTest::newRow("wrong column count")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01');")
        << QStringLiteral("Zeile 35: Die Tabelle TAGEBUCH hat 4 Spalten, die Zeile bringt eine "
                          "andere Zahl von Werten.");
    QTest::newRow("too many values")
        << QByteArray("INSERT INTO \"CATEGORY\" VALUES(30,'x',1);")
        << QStringLiteral("Zeile 35: Die Tabelle CATEGORY hat 2 Spalten, die Zeile bringt eine "
                          "andere Zahl von Werten.");
    // A statement cut short, a quote left open and a missing semicolon are all reported as
    // incomplete lines.
    QTest::newRow("syntax") << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,'x'")
                            << QStringLiteral("Zeile 35 ist unvollständig.");
    QTest::newRow("open quote") << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,'x);")
                                << QStringLiteral("Zeile 35 ist unvollständig.");
    QTest::newRow("no semicolon")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,'x')")
        << QStringLiteral("Zeile 35 ist unvollständig.");
    QTest::newRow("not UTF-8") << QByteArray(
                                      "INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,'\xe4');")
                               << QStringLiteral("Zeile 35 ist kein gültiger UTF-8-Text.");
    // A line with two statements is refused even though the first alone would be allowed.
    QTest::newRow("two statements")
        << QByteArray("INSERT INTO \"KONTAKTE\" VALUES(9,'A','',1,'','',0,0,'','','','','','','');"
                      " DELETE FROM \"TAGEBUCH\";")
        << QStringLiteral("Zeile 35 enthält mehr als eine Anweisung.");
    // Statements that reach other database files are refused, so the evil path never gets created.
    QTest::newRow("attach") << "ATTACH DATABASE '" + evil + "' AS evil;" << notAllowed;
    QTest::newRow("vacuum into") << "VACUUM INTO '" + evil + "';" << notAllowed;
    QTest::newRow("create in attached") << QByteArray("CREATE TABLE evil.TAGEBUCH(a);")
                                        << notAllowed;
    // only the forms the export writes
    QTest::newRow("insert or replace")
        << QByteArray("INSERT OR REPLACE INTO \"CATEGORY\" VALUES(1,'x');") << notAllowed;
    QTest::newRow("insert or ignore")
        << QByteArray("INSERT OR IGNORE INTO \"CATEGORY\" VALUES(1,'x');") << notAllowed;
    QTest::newRow("upsert") << QByteArray("INSERT INTO \"CATEGORY\" VALUES(1,'x') ON CONFLICT DO "
                                          "UPDATE SET KATEGORIE = 'x';")
                            << notAllowed;
    // Several rows in one insert, a column list and lower case keywords differ from the export's
    // form and are refused, although SQLite would run them.
    QTest::newRow("several rows")
        << QByteArray("INSERT INTO \"CATEGORY\" VALUES(30,'x'),(31,'y');") << notAllowed;
    QTest::newRow("column list")
        << QByteArray("INSERT INTO \"CATEGORY\"(CATINDEX,KATEGORIE) VALUES(30,'x');")
        << notAllowed;
    QTest::newRow("lower case") << QByteArray("insert into \"CATEGORY\" values(30,'x');")
                                << notAllowed;
    QTest::newRow("other create table")
        << QByteArray("CREATE TABLE TAGEBUCH2(TAGINDEX INTEGER);") << notAllowed;
    QTest::newRow("closing line twice, first in the middle")
        << QByteArray("-- Ende des Tavolin-Dumps: 22 Kategorien, 3 Kontakte, 5 Einträge, davon 2 "
                      "besondere Tage.")
        << QStringLiteral("Zeile 36 steht nach der Schlusszeile des Dumps.");
    // texts stay texts, numbers numbers
    QTest::newRow("blob in a text column")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,X'41');")
        << QStringLiteral("Zeile 35: In der Spalte EREIGNIS steht kein Text.");
    QTest::newRow("NULL in a text column")
        << QByteArray("INSERT INTO \"KONTAKTE\" VALUES(9,'A',NULL,1,'1970-01-01','',0,0,'','','',"
                      "'','','','');")
        << QStringLiteral("Zeile 35: In der Spalte KVORN steht kein Text.");
    QTest::newRow("number in a date column")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,20200101,1,'x');")
        << QStringLiteral("Zeile 35: In der Spalte DATUM steht kein Text.");
    // CAST, a blob inside a chain and char with any code other than 10 are refused;
    // earlierLineFeedForm shows char(10) chains being accepted.
    QTest::newRow("cast to blob")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,CAST('x' AS BLOB));")
        << notAllowed;
    QTest::newRow("blob in a chain")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,'a'||X'41');")
        << notAllowed;
    QTest::newRow("other character code")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,'a'||char(13));")
        << notAllowed;
    // One hundred parentheses around a text go deeper than any export nests, and the line is
    // refused rather than evaluated.
    QTest::newRow("nesting beyond any export")
        << "INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1," + QByteArray(100, '(') + "'a'" +
               QByteArray(100, ')') + ");"
        << notAllowed;
    QTest::newRow("text in an integer column")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01','1','x');")
        << QStringLiteral("Zeile 35: In der Spalte KATEGORIE steht keine ganze Zahl.");
    // One past the largest 64-bit integer and one below the smallest are no longer integers, so
    // both are refused, as is the real 9.5 below.
    QTest::newRow("integer beyond 64 bits")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',9223372036854775808,'x');")
        << QStringLiteral("Zeile 35: In der Spalte KATEGORIE steht keine ganze Zahl.");
    QTest::newRow("integer below 64 bits")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',-9223372036854775809,'x');")
        << QStringLiteral("Zeile 35: In der Spalte KATEGORIE steht keine ganze Zahl.");
    QTest::newRow("real number")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9.5,'2020-01-01',1,'x');")
        << QStringLiteral("Zeile 35: In der Spalte TAGINDEX steht keine ganze Zahl.");
    // Index 1 already belongs to the dump's first contact, so SQLite's own message follows the
    // line number.
    QTest::newRow("index twice")
        << QByteArray("INSERT INTO \"KONTAKTE\" VALUES(1,'A','',1,'1970-01-01','',0,0,'','','',"
                      "'','','','');")
        << QStringLiteral("Zeile 35: UNIQUE constraint failed: KONTAKTE.KONINDEX");
    QTest::newRow("pragma") << QByteArray("PRAGMA user_version = 1;") << notAllowed;
    QTest::newRow("pragma writable schema")
        << QByteArray("PRAGMA writable_schema = ON;") << notAllowed;
    QTest::newRow("begin") << QByteArray("BEGIN;") << notAllowed;
    QTest::newRow("commit") << QByteArray("COMMIT;") << notAllowed;
    QTest::newRow("rollback") << QByteArray("ROLLBACK;") << notAllowed;
    QTest::newRow("savepoint") << QByteArray("SAVEPOINT s;") << notAllowed;
    // Schema statements other than the export's own are refused: triggers, views, temporary tables
    // and other tables.
    QTest::newRow("trigger")
        << QByteArray("CREATE TRIGGER t AFTER INSERT ON TAGEBUCH BEGIN DELETE FROM KONTAKTE; END;")
        << notAllowed;
    QTest::newRow("view") << QByteArray("CREATE VIEW v AS SELECT * FROM TAGEBUCH;") << notAllowed;
    QTest::newRow("temp table") << QByteArray("CREATE TEMP TABLE t(a);") << notAllowed;
    QTest::newRow("other table") << QByteArray("CREATE TABLE ANDERE(a);") << notAllowed;
    QTest::newRow("table from select")
        << QByteArray("CREATE TABLE KONTAKTE2 AS SELECT * FROM TAGEBUCH;") << notAllowed;
    // Statements that change or remove existing rows or schema are refused, as are inserts that do
    // not give plain values.
    QTest::newRow("drop index") << QByteArray("DROP INDEX \"TAGINDEX\";") << notAllowed;
    QTest::newRow("alter") << QByteArray("ALTER TABLE TAGEBUCH ADD COLUMN X;") << notAllowed;
    QTest::newRow("update") << QByteArray("UPDATE \"TAGEBUCH\" SET KATEGORIE = 2;") << notAllowed;
    QTest::newRow("delete") << QByteArray("DELETE FROM \"CATEGORY\";") << notAllowed;
    QTest::newRow("replace") << QByteArray("REPLACE INTO \"CATEGORY\" VALUES(1,'x');")
                             << notAllowed;
    QTest::newRow("insert from select")
        << QByteArray("INSERT INTO \"TAGEBUCH\" SELECT * FROM \"TAGEBUCH\";") << notAllowed;
    QTest::newRow("function") << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,date('now'),1,'x');")
                              << notAllowed;
    QTest::newRow("reindex") << QByteArray("REINDEX;") << notAllowed;
    QTest::newRow("analyze") << QByteArray("ANALYZE;") << notAllowed;
    QTest::newRow("explain") << QByteArray("EXPLAIN DELETE FROM \"TAGEBUCH\";") << notAllowed;
    QTest::newRow("empty file") << QByteArray("<file>")
                                << QStringLiteral("Die Datei enthält keine SQL-Anweisungen.");
}

void TestDumpImport::importRefuses() {
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec(kMixedRows));
    const QString evil = QDir::tempPath() + QStringLiteral("/tavolin-dump-evil.db");
    // Removing the file first gives meaning to the later check that it does not exist.
    QFile::remove(evil);

    // the bad line comes after the tables were dropped and made again, and some rows
    QList<QByteArray> lines = dumpOf(o, cal, TDumpKind::Kalender).split('\n');
    lines.removeLast();
    lines.insert(34, line);
    QByteArray bytes = lines.join('\n') + '\n';
    if (line == "<file>") bytes.clear();
    const QString file = tmp.filePath(QStringLiteral("schlecht.sql"));
    QVERIFY(writeFile(file, bytes));

    const QStringList before = cal.snapshot();
    // The folder listing would show any file left by an attached database or VACUUM INTO.
    const QStringList filesBefore = filesIn(tmp.path());
    TDumpFile dump(o, cal.db());
    QString error;
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        error = e.message();
    }
    // The message must match exactly, line number included.
    QCOMPARE(error, message);
    QCOMPARE(cal.snapshot(), before);
    QCOMPARE(filesIn(tmp.path()), filesBefore);
    QVERIFY(!QFile::exists(evil));
    // the connection is usable and guards nothing any more
    QVERIFY(cal.exec({QStringLiteral("PRAGMA user_version = 233706332;")}));
}

// Cut, edited and schema-breaking dumps: each fails before the commit with what is missing,
// and the calendar stays exactly as it was.
void TestDumpImport::incompleteDumps_data() {
    // edit holds one or more operations joined by |. "keep start count" and "cut start count" work
    // on list positions, "add" inserts a line before the closing line, "end" replaces the closing
    // line, and "only" picks lines by number.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("message");

    // 1000 entries and 1 contact: line 1 the first line, 2-10 schema, 11-32 categories,
    // 33 the contact, 34-1033 entries (one in 22 a special day), 1034 the closing line
    const QString unchanged = QStringLiteral(" Der Kalender wurde nicht verändert.");
    QTest::newRow("first 40 lines")
        << "keep 0 40"
        << "Der Dump ist unvollständig: Seine Schlusszeile fehlt, gelesen wurden 7 Einträge und 1 "
           "Kontakt." + unchanged;
    // Every row is there, but the first line is present and the closing line is missing, so the
    // dump counts as cut off. No question is asked, unlike for a dump written before the closing
    // line existed.
    QTest::newRow("first 1033 lines: only the closing line gone")
        << "keep 0 1033"
        << "Der Dump ist unvollständig: Seine Schlusszeile fehlt, gelesen wurden 1000 Einträge und "
           "1 Kontakt." + unchanged;
    QTest::newRow("100 entries from the middle")
        << "cut 500 100"
        << "Der Dump ist unvollständig oder verändert: es fehlen 100 Einträge, es fehlen 4 "
           "besondere Tage." + unchanged;
    QTest::newRow("one entry from the middle")
        << "cut 600 1"
        << "Der Dump ist unvollständig oder verändert: es fehlt 1 Eintrag." + unchanged;
    QTest::newRow("the contact")
        << "cut 32 1" << "Der Dump ist unvollständig oder verändert: es fehlt 1 Kontakt." + unchanged;
    QTest::newRow("a category")
        << "cut 12 1"
        << "Der Dump ist unvollständig oder verändert: es fehlt 1 Kategorie." + unchanged;
    // The first line goes first, so cut 100 50 counts on the shortened list. The message names
    // only the 50 entries, not the missing first line.
    QTest::newRow("first line and middle gone")
        << "cut 0 1|cut 100 50"
        << "Der Dump ist unvollständig oder verändert: es fehlen 50 Einträge, es fehlen 2 besondere "
           "Tage." + unchanged;
    // The added line goes right before the closing line and uses a free index, so only the count
    // of entries reveals it.
    QTest::newRow("an entry added")
        << "add INSERT INTO \"TAGEBUCH\" VALUES(5000,'2020-01-01',3,'dazu');"
        << "Der Dump ist unvollständig oder verändert: 1 Eintrag zu viel." + unchanged;
    // The edited closing line promises 2 contacts, one more than the dump holds.
    QTest::newRow("closing line counts edited")
        << "end -- Ende des Tavolin-Dumps: 22 Kategorien, 2 Kontakte, 1000 Einträge, davon 45 "
           "besondere Tage."
        << "Der Dump ist unvollständig oder verändert: es fehlt 1 Kontakt." + unchanged;
    // A closing line in other words is not recognized, so it is refused like any other comment
    // line.
    QTest::newRow("closing line in other words")
        << "end -- Ende: alles da."
        << QStringLiteral("Zeile 1034: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.");
    // the schema the program needs, as opening checks it
    QTest::newRow("table dropped, not made again")
        << "only 1|2|1034" << "Nach dem Import fehlte dem Kalender „TAGEBUCH“." + unchanged;
    QTest::newRow("table replaced by another")
        << "only 1|2|5|1034"
        << QStringLiteral("Zeile 3: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.");
}

void TestDumpImport::incompleteDumps() {
    QFETCH(QString, edit);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    // bulkRows(1000, 30) and one contact give the 1034 lines laid out in the _data comment.
    QVERIFY(cal.exec({bulkRows(1000, 30),
                      QStringLiteral("INSERT INTO KONTAKTE VALUES(1,'Abel','Anna',1,'1970-05-06',"
                                     "'',0,0,'','','','','','','');")}));
    QList<QByteArray> lines = dumpOf(o, cal, TDumpKind::Kalender).split('\n');
    lines.removeLast();
    QCOMPARE(lines.size(), 1034);
    QVERIFY(lines.last().contains("davon 45 besondere Tage. SHA-256: "));
    // Deleting most entries after the dump lets the snapshot show whether any part of the import
    // stayed.
    QVERIFY(cal.exec({QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX > 10;")}));

    if (edit.startsWith(QLatin1String("only "))) {
        // a short dump of chosen lines; 5 stands for a CREATE TABLE of another shape
        QList<QByteArray> kept;
        // Line numbers count from 1, so number minus 1 is the list position.
        for (const QString &no : edit.mid(5).split(QLatin1Char('|')))
            kept << (no == QLatin1String("5") ? QByteArray("CREATE TABLE TAGEBUCH(x);")
                                              : lines.at(no.toInt() - 1));
        // The last chosen line, 1034, is replaced by a closing line that counts nothing and has no
        // checksum.
        kept.last() = "-- Ende des Tavolin-Dumps: 0 Kategorien, 0 Kontakte, 0 Einträge, davon 0 "
                      "besondere Tage.";
        lines = kept;
    } else {
        for (const QString &op : edit.split(QLatin1Char('|'))) {
            const QStringList w = op.split(QLatin1Char(' '));
            if (w.at(0) == QLatin1String("keep"))
                lines = lines.mid(w.at(1).toInt(), w.at(2).toInt());
            if (w.at(0) == QLatin1String("cut")) lines.remove(w.at(1).toInt(), w.at(2).toInt());
            // size() - 1 is the position of the closing line, so the new line goes right before
            // it.
            if (w.at(0) == QLatin1String("add")) lines.insert(lines.size() - 1, op.mid(4).toUtf8());
            if (w.at(0) == QLatin1String("end")) lines.last() = op.mid(4).toUtf8();
        }
    }
    const QString file = tmp.filePath(QStringLiteral("teil.sql"));
    QVERIFY(writeFile(file, lines.join('\n') + '\n'));

    const QStringList before = cal.snapshot();
    TDumpFile dump(o, cal.db());
    bool asked = false;
    // The callback sets asked and returns true. Every dump here has a first line or a closing
    // line, so the question must never come.
    dump.setConfirmUnchecked([&asked](qint64, qint64) { return asked = true; });
    QString error;
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        error = e.message();
    }
    QCOMPARE(error, message);
    QVERIFY(!asked);
    QCOMPARE(cal.snapshot(), before);
}

// One changed bit at each kind of byte of a small dump: every one is refused, most by the
// checksum, and the calendar stays as it was. Lines: 1 the first line, 33-35 the contacts,
// 36-40 the entries, 41 the closing line.
void TestDumpImport::changedBytes_data() {
    QTest::addColumn<QByteArray>("find"); // the first place of this in the dump ...
    QTest::addColumn<int>("at");          // ... and the byte in it
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("message");

    const QString unchanged = QStringLiteral(" Der Kalender wurde nicht verändert.");
    // The checksum mismatch leads the message; if a date is no longer a real day, it is named
    // after that.
    const QString checksum = QStringLiteral("Der Dump ist beschädigt oder verändert: Seine "
                                            "Prüfsumme (SHA-256) passt nicht zu seinem Inhalt.");
    const QString badDate = QStringLiteral(" Zeile %1: In der Spalte %2 steht „%3“, das ist kein "
                                           "gültiges Datum (erwartet wird ein Tag der Jahre 0001 "
                                           "bis 9999 in der Form JJJJ-MM-TT).");
    // Index 3 of '2022-07-21' is the tens digit of the year. Flipping 0x01 turns '2' into '3',
    // giving 2032, which only the checksum catches.
    QTest::newRow("year digit: ten years later") << QByteArray("'2022-07-21'") << 3 << 0x01
                                                  << checksum + unchanged;
    QTest::newRow("day digit: a day that does not exist")
        << QByteArray("'2023-01-01'") << 9 << 0x04
        << checksum + badDate.arg(39).arg(QStringLiteral("DATUM"), QStringLiteral("2023-01-41")) +
               unchanged;
    QTest::newRow("month digit of a birthday")
        << QByteArray("'1970-05-06'") << 6 << 0x01
        << checksum + badDate.arg(33).arg(QStringLiteral("KGEB"), QStringLiteral("1970-15-06")) +
               unchanged;
    // '4' with 0x02 flipped is '6', still a valid index, so only the checksum tells.
    QTest::newRow("digit of an index") << QByteArray("VALUES(4,'2023") << 7 << 0x02
                                       << checksum + unchanged;
    // '5' becomes '7', still a valid category.
    QTest::newRow("digit of a category") << QByteArray("-01',5,") << 5 << 0x02
                                         << checksum + unchanged;
    QTest::newRow("letter in a text") << QByteArray("Peter") << 1 << 0x01 << checksum + unchanged;
    QTest::newRow("blank in a text") << QByteArray("s Text") << 1 << 0x01 << checksum + unchanged;
    // Index 2 is the first byte of ä; the message shows that the changed bytes still pass as UTF-8
    // and only the checksum differs.
    QTest::newRow("umlaut in a text") << QByteArray("Käthe") << 2 << 0x01
                                      << checksum + unchanged;
    QTest::newRow("digit in a contact's text") << QByteArray("'0361 1'") << 4 << 0x01
                                               << checksum + unchanged;
    QTest::newRow("quote that ends a text") << QByteArray("Text')") << 4 << 0x01
                                            << QStringLiteral("Zeile 38 ist unvollständig.");
    // Index 6 is the second quote of the pair. As '&', it leaves the first quote to end the text
    // after Peter, and what follows is not a form the export writes.
    QTest::newRow("one of a doubled quote")
        << QByteArray("Peter''s") << 6 << 0x01
        << QStringLiteral("Zeile 38: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.");
    QTest::newRow("line feed between two lines")
        << QByteArray("zwei');\n") << 7 << 0x01
        << QStringLiteral("Zeile 37 enthält mehr als eine Anweisung.");
    // 0x20 turns the first letter to lower case, and a lower case keyword is refused, as in
    // importRefuses.
    QTest::newRow("keyword")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(1,") << 0 << 0x20
        << QStringLiteral("Zeile 36: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.");
    QTest::newRow("schema line")
        << QByteArray("CREATE TABLE TAGEBUCH") << 0 << 0x20
        << QStringLiteral("Zeile 5: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.");
    QTest::newRow("first line")
        << QByteArray("Tavolin-Dump") << 0 << 0x20
        << QStringLiteral("Zeile 1: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.");
    // '5' with 0x02 flipped is '7': the closing line claims 7 entries while 5 are present, and the
    // counts are reported rather than the checksum.
    QTest::newRow("count in the closing line")
        << QByteArray("5 Einträge") << 0 << 0x02
        << "Der Dump ist unvollständig oder verändert: es fehlen 2 Einträge." + unchanged;
    // Index 9 is the first digit of the lower case hex digest. 0x20 turns a letter to upper case
    // or a digit into a control byte, and either way the closing line is called damaged.
    QTest::newRow("digit of the checksum")
        << QByteArray("SHA-256: ") << 9 << 0x20
        << QStringLiteral("Zeile 41: Die Schlusszeile des Dumps ist beschädigt.");
    // <last> picks the final line feed; 0x01 makes it a vertical tab, so the closing line lacks
    // its line feed.
    QTest::newRow("line feed after the closing line")
        << QByteArray("<last>") << 0 << 0x01
        << QStringLiteral("Zeile 41: Die Schlusszeile des Dumps ist beschädigt.");
}

void TestDumpImport::changedBytes() {
    QFETCH(QByteArray, find);
    QFETCH(int, at);
    QFETCH(int, bit);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec(kMixedRows));
    QByteArray bytes = dumpOf(o, cal, TDumpKind::Kalender);
    QCOMPARE(bytes.count('\n'), 41);
    // The byte to change is the first place of find plus at, or the very last byte for <last>.
    const qsizetype where = find == "<last>" ? bytes.size() - 1 : bytes.indexOf(find) + at;
    QVERIFY(where >= 0 && where < bytes.size());
    bytes[where] = char(bytes.at(where) ^ bit);
    const QString file = tmp.filePath(QStringLiteral("geaendert.sql"));
    QVERIFY(writeFile(file, bytes));
    // Deleting entry 1 after the file is written lets the snapshot show any row the import brought
    // back.
    QVERIFY(cal.exec({QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX = 1;")}));

    const QStringList before = cal.snapshot();
    TDumpFile dump(o, cal.db());
    bool asked = false;
    dump.setConfirmUnchecked([&asked](qint64, qint64) { return asked = true; });
    QString error;
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        error = e.message();
    }
    QCOMPARE(error, message);
    QVERIFY(!asked);
    QCOMPARE(cal.snapshot(), before);
}

// Every byte of a small dump changed in turn, each in another bit: not one is imported.
void TestDumpImport::everyByteChanged() {
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar source(tmp.filePath(QStringLiteral("quelle.db")));
    QVERIFY(source.create(o));
    QVERIFY(source.exec(kMixedRows));
    const QByteArray bytes = dumpOf(o, source, TDumpKind::Kalender);
    // the calendar in memory: thousands of imports must not wait for the disk
    Calendar cal(QStringLiteral(":memory:"));
    QVERIFY(cal.create(o));
    const QStringList before = cal.snapshot();
    const QString file = tmp.filePath(QStringLiteral("geaendert.sql"));
    TDumpFile dump(o, cal.db());
    bool asked = false;
    dump.setConfirmUnchecked([&asked](qint64, qint64) { return asked = true; });
    QStringList imported;
    // Byte i gets bit i % 8: 0x01 at byte 0, 0x80 at byte 7, and 0x01 again at byte 8.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QByteArray changed = bytes;
        changed[i] = char(changed.at(i) ^ (1 << (i % 8)));
        QVERIFY(writeFile(file, changed));
        try {
            // One TDumpFile serves every attempt, so each refused import must leave it ready for
            // the next.
            dump.Import(file);
            imported << QStringLiteral("byte %1").arg(i);
        } catch (const TavolinError &) {
        }
        // The loop stops at the first dump that is accepted or that leads to the question, rather
        // than running the rest.
        if (!imported.isEmpty() || asked) break;
    }
    QVERIFY2(imported.isEmpty(), qPrintable(imported.join(QLatin1Char(' '))));
    QVERIFY(!asked);
    QCOMPARE(cal.snapshot(), before);
    // and the dump itself still imports
    QVERIFY(writeFile(file, bytes));
    // After all the refusals the unchanged dump still imports and gives back the same bytes.
    dump.Import(file);
    QCOMPARE(dumpOf(o, cal, TDumpKind::Kalender), bytes);
}

// Dates of dumps without a checksum: a value in the form yyyy-mm-dd must be a real day of the
// years 0001 to 9999; other forms that stored values may have are taken as they are.
void TestDumpImport::dates_data() {
    QTest::addColumn<QByteArray>("from");  // in the dump of the mixed rows ...
    QTest::addColumn<QByteArray>("to");    // ... becomes this
    QTest::addColumn<bool>("closingLine"); // the previous version's, or none at all
    QTest::addColumn<QString>("message");  // empty: imported, with `to` in the calendar

    const QString bad = QStringLiteral("Zeile %1: In der Spalte %2 steht „%3“, das ist kein "
                                       "gültiges Datum (erwartet wird ein Tag der Jahre 0001 bis "
                                       "9999 in der Form JJJJ-MM-TT). Der Kalender wurde nicht "
                                       "verändert.");
    const QByteArray entry = "VALUES(3,'2022-07-21',";
    const QByteArray birthday = "'1970-05-06'";
    // For the birthday, row replaces the quoted value; for the entry, it replaces the date after
    // index 3 and keeps the index, so the line stays the third entry.
    const auto row = [&](const char *name, const QByteArray &from, const char *to, bool end,
                         const QString &message) {
        QTest::newRow(name) << from << (from == birthday ? "'" + QByteArray(to) + "'"
                                                         : "VALUES(3,'" + QByteArray(to) + "',")
                            << end << message;
    };
    row("previous closing line, dates as written", entry, "2022-07-21", true, {});
    row("day 41", entry, "2017-04-41", true, bad.arg(38).arg("DATUM", "2017-04-41"));
    row("day 41, no closing line", entry, "2017-04-41", false,
        bad.arg(37).arg("DATUM", "2017-04-41"));
    row("month 13", entry, "2017-13-01", true, bad.arg(38).arg("DATUM", "2017-13-01"));
    row("30 February", entry, "2023-02-30", true, bad.arg(38).arg("DATUM", "2023-02-30"));
    row("29 February of a common year", entry, "2023-02-29", true,
        bad.arg(38).arg("DATUM", "2023-02-29"));
    // Year 0000 lies outside the range 0001 to 9999.
    row("year 0000", entry, "0000-01-01", false, bad.arg(37).arg("DATUM", "0000-01-01"));
    row("day 00", entry, "2017-04-00", true, bad.arg(38).arg("DATUM", "2017-04-00"));
    row("birthday on 31 April", birthday, "1970-04-31", true,
        bad.arg(33).arg("KGEB", "1970-04-31"));
    // A leap day, the limits of the year range and the value the contacts dialog stores are all
    // real days in range, and they import.
    row("29 February of a leap year", entry, "2024-02-29", true, {});
    row("year 0001", entry, "0001-01-01", true, {});
    row("year 9999", entry, "9999-12-31", false, {});
    row("empty birthday of the contacts dialog", birthday, "1899-12-30", true, {});
    // forms another program may have stored: no date in the form, left as they are
    row("day first", entry, "21.07.2022", true, {});
    // A month without its leading zero breaks the yyyy-mm-dd form, so the value is kept as it
    // stands, like the day-first form and the word.
    row("without leading zeros", entry, "2022-7-21", true, {});
    row("a word", birthday, "gestern", false, {});
}

void TestDumpImport::dates() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, closingLine);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec(kMixedRows));
    // unsealed gives the dump without its checksum, so each row tests the checks that apply when
    // there is none.
    QByteArray bytes = unsealed(dumpOf(o, cal, TDumpKind::Kalender));
    QVERIFY(bytes.contains(from));
    // Only the first place of from is replaced.
    bytes.replace(bytes.indexOf(from), from.size(), to);
    if (!closingLine) { // as the export wrote it before there was a first and a closing line
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast();
        bytes = lines.mid(1, lines.size() - 2).join('\n') + '\n';
    }
    const QString file = tmp.filePath(QStringLiteral("datum.sql"));
    QVERIFY(writeFile(file, bytes));
    // Deleting entry 1 makes the calendar differ from the dump, so an accepted import shows in it.
    QVERIFY(cal.exec({QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX = 1;")}));

    const QStringList before = cal.snapshot();
    TDumpFile dump(o, cal.db());
    bool asked = false;
    dump.setConfirmUnchecked([&asked](qint64, qint64) { return asked = true; });
    QString error;
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        error = e.message();
    }
    QCOMPARE(error, message);
    if (!message.isEmpty()) {
        QVERIFY(!asked);
        QCOMPARE(cal.snapshot(), before);
        return;
    }
    // Only a dump without a closing line leads to the question before the import.
    QCOMPARE(asked, !closingLine);
    // The value is what stands between the first two quotes of to; VALUES(3,'2017-04-41', gives
    // 2017-04-41.
    const QString value = QString::fromUtf8(to.split('\'').at(1));
    // Summing the two counts lets one query cover a changed entry date or a changed birthday.
    QVERIFY(cal.value(QStringLiteral("SELECT (SELECT COUNT(*) FROM TAGEBUCH WHERE DATUM = '%1') + "
                                     "(SELECT COUNT(*) FROM KONTAKTE WHERE KGEB = '%1')")
                          .arg(value))
                .toInt() > 0);
}

// Only a regular file is read: a FIFO (which would wait for a writer for good), a folder or
// a device is refused at once and left alone.
void TestDumpImport::notARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // %1: the path
    const QString other = QStringLiteral("„%1“ ist keine gewöhnliche Datei (etwa ein Ordner, eine "
                                         "Pipe oder ein Gerät) und wird nicht geöffnet.");
    QTest::newRow("FIFO") << "fifo" << other;
    QTest::newRow("folder") << "folder" << other;
    QTest::newRow("device") << "device" << other;
    // A missing path gives the read error with the full path; the other kinds name only the file
    // name, as the check below shows.
    QTest::newRow("nothing there")
        << "none"
        << QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: Die Datei oder ihr Ordner "
                          "existiert nicht.");
}

void TestDumpImport::notARegularFile() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec(kMixedRows));
    QString path = tmp.filePath(QStringLiteral("dump.sql"));
    // mkfifo makes a named pipe with no writer, and opening it for reading would block.
    if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(path), 0600), 0);
    if (kind == QLatin1String("folder")) QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("dump.sql")));
    if (kind == QLatin1String("device")) path = QStringLiteral("/dev/null");
    // FifoRescue gets the path before the import, and rescued() below tells whether the import got
    // stuck.
    const FifoRescue watchdog(path);

    const QStringList before = cal.snapshot();
    TDumpFile dump(o, cal.db());
    QString error;
    try {
        dump.Import(path);
    } catch (const TavolinError &e) {
        error = e.message();
    }
    QVERIFY2(!watchdog.rescued(), "the import waited on the FIFO");
    QCOMPARE(error, message.arg(kind == QLatin1String("none") ? path : QFileInfo(path).fileName()));
    QCOMPARE(cal.snapshot(), before);
    // The folder must still be there, and nothing may appear where there was nothing.
    QCOMPARE(QFileInfo(path).isDir(), kind == QLatin1String("folder"));
    QCOMPARE(QFileInfo(path).exists(), kind != QLatin1String("none"));
}

// Cancelled in the middle: the export stops, the import is rolled back.
// Another program holding the calendar: the user reads why in German, SQLite's text after it,
// and the calendar is left as it was.
void TestDumpImport::importIntoLockedCalendar() {
    QTemporaryDir tmp;
    TOptionClass o;
    const QString path = tmp.filePath(QStringLiteral("k.db"));
    Calendar cal(path);
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec(kMixedRows));
    const QString file = tmp.filePath(QStringLiteral("k.sql"));
    QVERIFY(writeFile(file, dumpOf(o, cal, TDumpKind::Kalender)));
    const QStringList before = cal.snapshot();
    {
        QSqlDatabase dbo = cal.db();
        // busy_timeout 0 makes cal's connection fail at once on the lock instead of waiting for
        // it.
        QSqlQuery(dbo).exec(QStringLiteral("PRAGMA busy_timeout = 0;"));
    }

    Calendar other(path);
    QVERIFY(other.exec({})); // opens the file
    QSqlQuery lock(other.db());
    // The exclusive transaction on the second connection holds the file, so the import meets
    // "database is locked".
    QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE;")));

    TDumpFile dump(o, cal.db());
    QString error;
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        error = e.message();
    }
    // The German sentence comes first, and SQLite's own text follows in the same message.
    QVERIFY2(error.startsWith(QStringLiteral("Der Kalender wird von einem anderen Programm benutzt.")),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("database is locked")), qPrintable(error));
    // The lock is given up before the snapshot reads the calendar.
    QVERIFY(lock.exec(QStringLiteral("ROLLBACK;")));
    QCOMPARE(cal.snapshot(), before);
}

// QTEST_MAIN creates the QApplication and runs every slot in order.
QTEST_MAIN(TestDumpImport)
#include "tst_dump_import.moc"
