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

#include "dtavolin.h"
#include "dumpfile.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"

#include "testfolders.h"

namespace {

int g_connection = 0;

// A calendar file made with the program's own schema statements, on a connection of its own.
class Calendar {
public:
    explicit Calendar(const QString &file)
        : m_name(QStringLiteral("tst_dump_%1").arg(++g_connection)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (!db.open()) qWarning() << "open failed:" << file << db.lastError().text();
    }
    ~Calendar() {
        db().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // In one transaction: a commit each would make the tests wait for the disk.
    bool exec(const QStringList &statements) const {
        QSqlQuery q(db());
        q.exec(QStringLiteral("BEGIN;"));
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                qWarning() << "statement failed:" << sql << q.lastError().text();
                q.exec(QStringLiteral("ROLLBACK;"));
                return false;
            }
        }
        return q.exec(QStringLiteral("COMMIT;"));
    }
    bool create(TOptionClass &o) const {
        QStringList sql = {o.NutzerPragma(), o.ProgramPragma(), o.SQLTagDrop(),   o.SQLKatDrop(),
                           o.SQLKonDrop(),   o.SQLTagCreate(),  o.SQLKatCreate(), o.SQLKonCreate(),
                           o.SQLTagIndex(),  o.SQLKatIndex(),   o.SQLKonIndex()};
        sql += o.SQLKatInsert();
        return exec(sql);
    }
    QVariant value(const QString &sql) const {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    // Everything an import could change: header, schema and every row.
    QStringList snapshot(bool rows = true) const {
        QStringList out;
        out << value(QStringLiteral("PRAGMA user_version;")).toString()
            << value(QStringLiteral("PRAGMA application_id;")).toString();
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        QStringList tables;
        while (q.next()) {
            out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() +
                       QLatin1Char('|') + q.value(2).toString();
            if (q.value(0).toString() == QLatin1String("table")) tables << q.value(1).toString();
        }
        for (const QString &t : tables) {
            if (!rows) { // a large diary: counts only
                out << t + QLatin1Char(':') +
                           value(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toString();
                continue;
            }
            q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
                out << t + QLatin1Char(':') + row.join(QLatin1Char('|'));
            }
        }
        return out;
    }

private:
    QString m_name;
};

QByteArray dumpOf(TOptionClass &o, const Calendar &cal, TDumpKind kind) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TDumpFile dump(o, cal.db());
    dump.BeginExport(kind);
    dump.WriteSchema(buf);
    dump.WriteKontakte(buf);
    dump.WriteTagebuch(buf, kind);
    return buf.data();
}

QByteArray schemaLines(TOptionClass &o) {
    QStringList lines = {o.SQLTagDrop(),   o.SQLKatDrop(),   o.SQLKonDrop(),
                         o.SQLTagCreate(), o.SQLKatCreate(), o.SQLKonCreate(),
                         o.SQLTagIndex(),  o.SQLKatIndex(),  o.SQLKonIndex()};
    lines += o.SQLKatInsert();
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows of every kind of value, stored the way the program and other programs may have left them.
const QStringList kMixedRows = {
    // gaps in the indexes, a quote, a stored line break with trailing blanks, a raw line feed
    // and a carriage return, a year below 1000, a special day
    QStringLiteral("INSERT INTO TAGEBUCH VALUES(5,'2022-07-21',3,'Peter''s Text');"),
    QStringLiteral("INSERT INTO TAGEBUCH VALUES(9,'0987-03-04',22,'Zeile 1\\nZeile 2   ');"),
    QStringLiteral("INSERT INTO TAGEBUCH VALUES(1,'2022-07-21',1,'roh' || char(10) || 'zwei' || "
                   "char(10));"),
    QStringLiteral("INSERT INTO TAGEBUCH VALUES(2,'2023-01-01',5,'mit' || char(13) || 'CR');"),
    QStringLiteral("INSERT INTO TAGEBUCH VALUES(40,'2023-01-01',22,'Geburtstag von Käthe');"),
    // contacts: NULL texts and numbers, a NULL and an empty-dialog birthday, a note in lines
    QStringLiteral("INSERT INTO KONTAKTE VALUES(7,'Müller',NULL,2,NULL,'Notiz\\nzwei',1,NULL,"
                   "'0361 1','0170 2','m@x.de','x.de','99084','Erfurt','Anger 1');"),
    QStringLiteral("INSERT INTO KONTAKTE VALUES(3,'Abel','Anna',1,'1899-12-30',NULL,0,1,NULL,NULL,"
                   "NULL,NULL,NULL,NULL,NULL);"),
    QStringLiteral("INSERT INTO KONTAKTE VALUES(4,'Abel','Adam',21,'1970-05-06','O''Neill',0,0,"
                   "'','','','','','','');"),
};

const QByteArray kMixedContacts =
    "INSERT INTO \"KONTAKTE\" VALUES(1,'Abel','Adam',21,'1970-05-06','O''Neill',0,0,'','','','',"
    "'','','');\n"
    "INSERT INTO \"KONTAKTE\" VALUES(2,'Abel','Anna',1,'1899-12-30','',0,1,'','','','','','','');\n"
    "INSERT INTO \"KONTAKTE\" VALUES(3,'Müller','',2,'1899-12-30','Notiz\\nzwei',1,0,'0361 1',"
    "'0170 2','m@x.de','x.de','99084','Erfurt','Anger 1');\n";

// ModalAnswerer handler for a file dialog that remembers what the dialog offered.
struct SeenDialog {
    QString title;
    QString name;
};

std::function<void(QWidget *)> typeInto(const QString &path, SeenDialog *seen) {
    return [path, seen](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        if (!dlg) return;
        auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        seen->title = dlg->windowTitle();
        seen->name = edit ? edit->text() : QString();
        if (edit) edit->setText(path);
        QMetaObject::invokeMethod(dlg, "accept");
    };
}

// Closes a modal window nobody queued an answer for, so a stray box fails the test instead of
// hanging it.
class StrayCloser : public QObject {
public:
    explicit StrayCloser(ModalAnswerer &answers) : m_answers(answers) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || m_answers.pending() > 0 || ++m_ticks < 30) {
                if (!w || m_answers.pending() > 0) m_ticks = 0;
                return;
            }
            m_ticks = 0;
            auto *box = qobject_cast<QMessageBox *>(w);
            closed << (box ? box->text() : w->windowTitle());
            if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
        });
        m_timer.start(100);
    }
    QStringList closed;

private:
    ModalAnswerer &m_answers;
    QTimer m_timer;
    int m_ticks = 0;
};

// One program run in its own folder: configuration, runtime socket and files.
struct Env {
    QTemporaryDir tmp;
    std::unique_ptr<ModalAnswerer> answers;
    std::unique_ptr<StrayCloser> strays;
    std::unique_ptr<TTavolinApp> app;

    Env() {
        UseTestFolders(tmp);
        QDir(tmp.path()).mkpath(QStringLiteral("dumps"));
        answers = std::make_unique<ModalAnswerer>();
        strays = std::make_unique<StrayCloser>(*answers);
        app = std::make_unique<TTavolinApp>();
        win()->show();
    }
    ~Env() {
        app.reset();
        strays.reset();
        answers.reset();
    }
    bool ready() { return tmp.isValid() && QTest::qWaitForWindowActive(win()); }
    TtvMainForm *win() const { return app->mainForm(); }
    TOptionClass &opt() const { return app->options(); }
    QString path(const QString &name) const { return tmp.filePath(name); }
    QAction *action(const char *name) const {
        return win()->findChild<QAction *>(QString::fromLatin1(name));
    }
    QString label(const char *name) const {
        return win()->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    QString memo() const {
        return win()
            ->findChild<QPlainTextEdit *>(QStringLiteral("mem_Tageseintrag"))
            ->toPlainText();
    }
    QStringList boxTexts() const {
        QStringList l;
        for (const ModalAnswerer::Seen &s : answers->seen())
            if (!s.text.isEmpty()) l << s.text;
        return l;
    }
    // A calendar made by "Neu", filled while closed, then opened with "Öffnen".
    bool calendarWith(const QString &file, const QStringList &rows) {
        answers->answerFile(file);
        action("acliNewDB")->trigger();
        if (!answers->waitDone() || !opt().isDBOpen()) return false;
        action("acliCloseDB")->trigger();
        if (!rows.isEmpty()) {
            Calendar direct(file);
            if (!direct.exec(rows)) return false;
        }
        answers->answerFile(file);
        action("acliOpenDB")->trigger();
        return answers->waitDone() && opt().isDBOpen();
    }
    void selectDay(const QDate &d) {
        if (win()->dtval->KalDatum() == d) win()->dtval->setKalDatum(d.addDays(1));
        win()->dtval->setKalDatum(d);
    }
};

QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Many diary rows in one statement. With raw line feeds (as another program may store them)
// every text takes the export's careful path, so even a fast machine needs a while.
QString bulkRows(int count, int textLength, bool rawLineFeeds = false) {
    QString text = QStringLiteral("substr(hex(zeroblob(%1)), 1, %1)").arg(textLength);
    if (rawLineFeeds) text = QStringLiteral("replace(%1, '00', 'a' || char(10))").arg(text);
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
               "%1) INSERT INTO TAGEBUCH SELECT i, date('2000-01-01', '+' || (i / 3) || "
               "' days'), 1 + i % 22, %2 FROM n;")
        .arg(count)
        .arg(text);
}

} // namespace

class TestDump : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void emptyCalendar();
    void valueForms_data();
    void valueForms();
    void roundTrip();
    void shellReadsDump();
    void importRefuses_data();
    void importRefuses();
    void cancel();

    void exportCommand_data();
    void exportCommand();
    void exportOntoExistingFile();
    void exportFailureLeavesNoFile();
    void importCommand();
    void importFailureKeepsCalendar();
    void cancelInWindow_data();
    void cancelInWindow();
};

void TestDump::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    InstallTranslator(QCoreApplication::arguments());
}

// --- the format ---

void TestDump::emptyCalendar() {
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("leer.db")));
    QVERIFY(cal.create(o));
    const QByteArray bytes = dumpOf(o, cal, TDumpKind::Kalender);
    QCOMPARE(bytes.count('\n'), 31);
    QVERIFY(bytes.endsWith('\n'));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes, schemaLines(o));
    QCOMPARE(bytes.split('\n').at(9), QByteArray("INSERT INTO \"CATEGORY\" VALUES(1,'Arbeit');"));
    QCOMPARE(bytes.split('\n').at(12), QByteArray("INSERT INTO \"CATEGORY\" VALUES(4,'Ämter');"));
}

void TestDump::valueForms_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("entries");

    QTest::newRow("whole calendar")
        << int(TDumpKind::Kalender)
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(1,'0987-03-04',22,'Zeile 1\\nZeile 2');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(2,'2022-07-21',1,'roh\\nzwei');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(3,'2022-07-21',3,'Peter''s Text');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(4,'2023-01-01',5,'mit\rCR');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(5,'2023-01-01',22,'Geburtstag von "
                      "Käthe');\n");
    QTest::newRow("contacts and special days")
        << int(TDumpKind::KontakteFeiertage)
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(1,'0987-03-04',22,'Zeile 1\\nZeile 2');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(2,'2023-01-01',22,'Geburtstag von "
                      "Käthe');\n");
}

void TestDump::valueForms() {
    QFETCH(int, kind);
    QFETCH(QByteArray, entries);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec(kMixedRows));
    const QByteArray bytes = dumpOf(o, cal, TDumpKind(kind));
    QCOMPARE(bytes, schemaLines(o) + kMixedContacts + entries);
}

// Export, import into another calendar, export again: the same bytes, the program's header
// and lookup indexes, and the rows numbered from 1.
void TestDump::roundTrip() {
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar a(tmp.filePath(QStringLiteral("a.db")));
    QVERIFY(a.create(o));
    QVERIFY(a.exec(kMixedRows));
    const QByteArray first = dumpOf(o, a, TDumpKind::Kalender);
    const QString file = tmp.filePath(QStringLiteral("a.sql"));
    QVERIFY(writeFile(file, first));

    Calendar b(tmp.filePath(QStringLiteral("b.db")));
    QVERIFY(b.exec({QStringLiteral("CREATE TABLE TAGEBUCH(X);"),
                    QStringLiteral("INSERT INTO TAGEBUCH VALUES('alt');")}));
    TDumpFile dump(o, b.db());
    dump.Import(file);
    QCOMPARE(dump.importedStatements(), qint64(first.count('\n')));
    QCOMPARE(dumpOf(o, b, TDumpKind::Kalender), first);
    QCOMPARE(b.value(QStringLiteral("PRAGMA user_version;")).toLongLong(), 233706332);
    QCOMPARE(b.value(QStringLiteral("PRAGMA application_id;")).toLongLong(), 233706320);
    QCOMPARE(b.value(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM "
                                    "sqlite_master WHERE type = 'index' ORDER BY name)"))
                 .toString(),
             QStringLiteral("CATINDEX,KONINDEX,TAGDATUM,TAGINDEX,TAGKATEGORIE"));
    QCOMPARE(
        b
            .value(QStringLiteral(
                "SELECT group_concat(TAGINDEX) FROM (SELECT TAGINDEX FROM TAGEBUCH ORDER BY 1)"))
            .toString(),
        QStringLiteral("1,2,3,4,5"));
    QCOMPARE(b.value(QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 4")).toString(),
             QStringLiteral("mit\rCR"));
}

// A dump is a plain SQL script as well.
void TestDump::shellReadsDump() {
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
    p.start(shell, {QStringLiteral("-bail"), tmp.filePath(QStringLiteral("shell.db"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    Calendar s(tmp.filePath(QStringLiteral("shell.db")));
    QCOMPARE(dumpOf(o, s, TDumpKind::Kalender), bytes);
}

// Bad dumps: each one fails at its line and leaves the calendar exactly as it was.
void TestDump::importRefuses_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");

    const QString notAllowed =
        QStringLiteral("Zeile 35: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.");
    const QByteArray evil = QDir::tempPath().toUtf8() + "/tavolin-dump-evil.db";
    QTest::newRow("empty line") << QByteArray() << QStringLiteral("Zeile 35 ist leer.");
    QTest::newRow("blanks only") << QByteArray("   ") << notAllowed;
    QTest::newRow("comment only") << QByteArray("-- nur ein Kommentar") << notAllowed;
    QTest::newRow("wrong column count")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01');")
        << QStringLiteral("Zeile 35: table TAGEBUCH has 4 columns but 2 values were supplied");
    QTest::newRow("syntax") << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,'x'")
                            << QStringLiteral("Zeile 35: incomplete input");
    QTest::newRow("not UTF-8") << QByteArray(
                                      "INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,'\xe4');")
                               << QStringLiteral("Zeile 35 ist kein gültiger UTF-8-Text.");
    QTest::newRow("two statements")
        << QByteArray("INSERT INTO \"KONTAKTE\" VALUES(9,'A','',1,'','',0,0,'','','','','','','');"
                      " DELETE FROM \"TAGEBUCH\";")
        << QStringLiteral("Zeile 35 enthält mehr als eine Anweisung.");
    QTest::newRow("attach") << "ATTACH DATABASE '" + evil + "' AS evil;" << notAllowed;
    QTest::newRow("vacuum into") << "VACUUM INTO '" + evil + "';" << notAllowed;
    QTest::newRow("create in attached") << QByteArray("CREATE TABLE evil.TAGEBUCH(a);")
                                        << QStringLiteral("Zeile 35: unknown database evil");
    QTest::newRow("pragma") << QByteArray("PRAGMA user_version = 1;") << notAllowed;
    QTest::newRow("pragma writable schema")
        << QByteArray("PRAGMA writable_schema = ON;") << notAllowed;
    QTest::newRow("begin") << QByteArray("BEGIN;") << notAllowed;
    QTest::newRow("commit") << QByteArray("COMMIT;") << notAllowed;
    QTest::newRow("rollback") << QByteArray("ROLLBACK;") << notAllowed;
    QTest::newRow("savepoint") << QByteArray("SAVEPOINT s;") << notAllowed;
    QTest::newRow("trigger")
        << QByteArray("CREATE TRIGGER t AFTER INSERT ON TAGEBUCH BEGIN DELETE FROM KONTAKTE; END;")
        << notAllowed;
    QTest::newRow("view") << QByteArray("CREATE VIEW v AS SELECT * FROM TAGEBUCH;") << notAllowed;
    QTest::newRow("temp table") << QByteArray("CREATE TEMP TABLE t(a);") << notAllowed;
    QTest::newRow("other table") << QByteArray("CREATE TABLE ANDERE(a);") << notAllowed;
    QTest::newRow("table from select")
        << QByteArray("CREATE TABLE KONTAKTE2 AS SELECT * FROM TAGEBUCH;") << notAllowed;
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

void TestDump::importRefuses() {
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec(kMixedRows));
    const QString evil = QDir::tempPath() + QStringLiteral("/tavolin-dump-evil.db");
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
    const QStringList filesBefore = filesIn(tmp.path());
    TDumpFile dump(o, cal.db());
    QString error;
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        error = e.message();
    }
    QCOMPARE(error, message);
    QCOMPARE(cal.snapshot(), before);
    QCOMPARE(filesIn(tmp.path()), filesBefore);
    QVERIFY(!QFile::exists(evil));
    // the connection is usable and guards nothing any more
    QVERIFY(cal.exec({QStringLiteral("PRAGMA user_version = 233706332;")}));
}

// Cancelled in the middle: the export stops, the import is rolled back.
void TestDump::cancel() {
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
    dump.setProgress([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        return done < 1000;
    });
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    dump.BeginExport(TDumpKind::Kalender);
    QCOMPARE(lastTotal, qint64(3000));
    dump.WriteSchema(buf);
    dump.WriteKontakte(buf);
    QVERIFY_THROWS_EXCEPTION(TDumpCancelled, dump.WriteTagebuch(buf, TDumpKind::Kalender));
    QVERIFY(lastDone >= 1000 && lastDone < 3000);

    QVERIFY(cal.exec({QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX > 10;")}));
    const QStringList before = cal.snapshot();
    lastDone = -1;
    dump.setProgress([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        return done < whole.size() / 2;
    });
    QVERIFY_THROWS_EXCEPTION(TDumpCancelled, dump.Import(file));
    QCOMPARE(lastTotal, qint64(whole.size()));
    QVERIFY(lastDone >= whole.size() / 2 && lastDone < whole.size());
    QCOMPARE(cal.snapshot(), before);
}

// --- the commands of the main window ---

void TestDump::exportCommand_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("kind");
    QTest::newRow("Export") << "acliExportDB"
                            << "kalback" << int(TDumpKind::Kalender);
    QTest::newRow("Export Kontakte/Feiertage") << "mms_ExportKontakte"
                                               << "kontfeier" << int(TDumpKind::KontakteFeiertage);
}

void TestDump::exportCommand() {
    QFETCH(QString, action);
    QFETCH(QString, prefix);
    QFETCH(int, kind);
    Env env;
    QVERIFY(env.ready());
    const QString calFile = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(calFile, kMixedRows));
    env.selectDay(QDate(2022, 7, 21));
    const QString shown = env.memo();
    QVERIFY(shown.startsWith(QStringLiteral("roh")));

    const QString target = env.path(QStringLiteral("dumps/sicherung.sql"));
    SeenDialog seen;
    env.answers->answerWith(typeInto(target, &seen));
    env.answers->answerBox(QMessageBox::Ok);
    env.action(action.toLatin1().constData())->trigger();
    QVERIFY(env.answers->waitDone());

    QCOMPARE(seen.title, QStringLiteral("Tavolin als SQL-Dump exportieren"));
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^%1 \\d{4}_\\d{2}_\\d{2} \\d{2}_\\d{2}\\.sql$").arg(prefix))
                 .match(seen.name)
                 .hasMatch(),
             qPrintable(seen.name));
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Der Kalender wurde erfolgreich exportiert.")});
    QCOMPARE(env.opt().ExportVerz(), env.path(QStringLiteral("dumps/")));
    QCOMPARE(filesIn(env.path(QStringLiteral("dumps"))),
             QStringList{QStringLiteral("sicherung.sql")});
    Calendar direct(calFile);
    QCOMPARE(readFile(target), dumpOf(env.opt(), direct, TDumpKind(kind)));
    // the day is still shown
    QCOMPARE(env.memo(), shown);
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(env.strays->closed.isEmpty());
}

// An existing file is neither overwritten nor touched, and the user is told so.
void TestDump::exportOntoExistingFile() {
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), kMixedRows));
    const QString target = env.path(QStringLiteral("dumps/alt.sql"));
    QVERIFY(writeFile(target, "alter Inhalt\n"));
    SeenDialog seen;
    env.answers->answerWith(typeInto(target, &seen));
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliExportDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(
        env.boxTexts(),
        QStringList{QStringLiteral("Die Datei \"%1\" gibt es schon. Es wurde nichts exportiert.")
                        .arg(target)});
    QCOMPARE(readFile(target), QByteArray("alter Inhalt\n"));
    QCOMPARE(filesIn(env.path(QStringLiteral("dumps"))), QStringList{QStringLiteral("alt.sql")});
    QVERIFY(env.opt().isDBOpen());
}

// A row the writer cannot turn into a line stops the export; no half-written dump remains.
void TestDump::exportFailureLeavesNoFile() {
    Env env;
    QVERIFY(env.ready());
    QStringList rows = kMixedRows;
    rows << QStringLiteral("INSERT INTO TAGEBUCH VALUES(50,'gestern',1,'ohne Datum');");
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), rows));
    // opening already tells of the row that belongs to no day
    env.answers->answerBox(QMessageBox::Ok);
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.boxTexts().value(0).contains(QStringLiteral("ohne gültiges Datum")));
    env.answers->answerFile(env.path(QStringLiteral("dumps/kaputt.sql")));
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliExportDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().mid(1),
             QStringList{QStringLiteral("Fehler beim Exportieren des Kalenders.")});
    QCOMPARE(filesIn(env.path(QStringLiteral("dumps"))), QStringList());
    QVERIFY(env.opt().isDBOpen());
}

void TestDump::importCommand() {
    Env env;
    QVERIFY(env.ready());
    // the dump of one calendar ...
    TOptionClass o;
    const QString dumpFile = env.path(QStringLiteral("dumps/k.sql"));
    {
        Calendar source(env.path(QStringLiteral("quelle.db")));
        QVERIFY(source.create(o));
        QVERIFY(source.exec(kMixedRows));
        QVERIFY(writeFile(dumpFile, dumpOf(o, source, TDumpKind::Kalender)));
    }
    // ... replaces another one
    const QString calFile = env.path(QStringLiteral("ziel.db"));
    QVERIFY(env.calendarWith(
        calFile, {QStringLiteral("INSERT INTO TAGEBUCH VALUES(1,'2022-07-21',1,'weg');")}));
    env.selectDay(QDate(2022, 7, 21));
    QCOMPARE(env.memo(), QStringLiteral("weg"));

    SeenDialog seen;
    env.answers->answerWith(typeInto(dumpFile, &seen));
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliImportDB")->trigger();
    QVERIFY(env.answers->waitDone());

    QCOMPARE(seen.title, QStringLiteral("Tavolin als SQL-Dump importieren"));
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Der Kalender wurde erfolgreich importiert.")});
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.opt().ExportVerz(), env.path(QStringLiteral("dumps/")));
    QCOMPARE(env.label("lab_CalName"), QStringLiteral("Kalender: ziel.db, 5 Einträge."));
    QCOMPARE(env.memo(), QStringLiteral("roh\nzwei"));
    QCOMPARE(env.label("lab_AktKalEintrag"), QStringLiteral("Eintrag 1 von 2, Index: 2"));
    QCOMPARE(env.opt().FTageSorted().size(), 2);
    Calendar direct(calFile);
    QCOMPARE(dumpOf(o, direct, TDumpKind::Kalender), readFile(dumpFile));
    QCOMPARE(direct
                 .value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                       "('TAGDATUM', 'TAGKATEGORIE')"))
                 .toInt(),
             2);
}

void TestDump::importFailureKeepsCalendar() {
    Env env;
    QVERIFY(env.ready());
    const QString calFile = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(calFile, kMixedRows));
    env.selectDay(QDate(2022, 7, 21));
    const QString memo = env.memo();
    const QString status = env.label("lab_CalName");
    const QString entry = env.label("lab_AktKalEintrag");
    QStringList before;
    {
        Calendar direct(calFile);
        before = direct.snapshot();
    }
    const QString dumpFile = env.path(QStringLiteral("dumps/fremd.sql"));
    QVERIFY(writeFile(dumpFile, "DROP TABLE IF EXISTS \"TAGEBUCH\";\nATTACH 'x.db' AS x;\n"));

    env.answers->answerFile(dumpFile);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliImportDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Fehler beim Importieren des Kalenders.\nZeile 2: Diese "
                                        "Anweisung ist in einem Kalender-Dump nicht erlaubt.")});
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.memo(), memo);
    QCOMPARE(env.label("lab_CalName"), status);
    QCOMPARE(env.label("lab_AktKalEintrag"), entry);
    Calendar direct(calFile);
    QCOMPARE(direct.snapshot(), before);
}

// Abbrechen in the progress window of a large diary: no file, or the calendar as it was.
void TestDump::cancelInWindow_data() {
    QTest::addColumn<bool>("import");
    QTest::newRow("export") << false;
    QTest::newRow("import") << true;
}

void TestDump::cancelInWindow() {
    QFETCH(bool, import);
    Env env;
    QVERIFY(env.ready());
    const QString calFile = env.path(QStringLiteral("gross.db"));
    QVERIFY(env.calendarWith(calFile, {bulkRows(200000, 400, !import)}));
    const QString dumpFile = env.path(QStringLiteral("dumps/gross.sql"));
    QStringList before;
    {
        Calendar direct(calFile);
        if (import) {
            QVERIFY(writeFile(dumpFile, dumpOf(env.opt(), direct, TDumpKind::Kalender)));
            // what a finished import would bring back
            QVERIFY(direct.exec({QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX > 100;")}));
        }
        before = direct.snapshot(false);
    }
    QString progressTitle;
    env.answers->answerFile(import ? dumpFile : env.path(QStringLiteral("dumps/neu.sql")));
    env.answers->answerWith([&progressTitle](QWidget *w) {
        if (auto *p = qobject_cast<QProgressDialog *>(w)) {
            progressTitle = p->labelText();
            p->cancel();
        }
    });
    env.action(import ? "acliImportDB" : "acliExportDB")->trigger();
    QVERIFY(env.answers->waitDone(20000));
    QCOMPARE(progressTitle, import ? QStringLiteral("Der Kalender wird importiert …")
                                   : QStringLiteral("Der Kalender wird exportiert …"));
    QCOMPARE(filesIn(env.path(QStringLiteral("dumps"))),
             import ? QStringList{QStringLiteral("gross.sql")} : QStringList());
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.opt().isDBOpen());
    Calendar direct(calFile);
    QCOMPARE(direct.snapshot(false), before);
}

QTEST_MAIN(TestDump)
#include "tst_dump.moc"
