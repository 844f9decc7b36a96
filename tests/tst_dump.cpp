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

// Tests of the SQL dump, first with TDumpFile alone on SQLite files and then through the main
// window's commands. Calendar opens a file on a connection whose name is made unique by the
// counter g_connection, builds the schema from TOptionClass's statements and takes snapshots of
// everything an import could change. dumpOf runs an export in the call order BeginExport,
// WriteSchema, WriteKontakte, WriteTagebuch, WriteEnd into memory; format tests compare those
// bytes, write them to a file, import them into a calendar and compare snapshots. Window tests run
// a TTavolinApp inside Env, queue answers on a ModalAnswerer before triggering an action, and let
// StrayCloser end any modal window left without an answer.
int g_connection = 0;

// A calendar file made with the program's own schema statements, on a connection of its own.
class Calendar {
public:
    // Each instance gets its own connection name, so two Calendar objects can hold the same file
    // at once, as the locked-calendar test needs; QSqlDatabase::addDatabase with a name already in
    // use would replace that connection.
    explicit Calendar(const QString &file)
        : m_name(QStringLiteral("tst_dump_%1").arg(++g_connection)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // A failed open only warns; every later query on this connection then fails and the test's
        // checks report it.
        if (!db.open()) qWarning() << "open failed:" << file << db.lastError().text();
    }
    ~Calendar() {
        // removeDatabase expects no QSqlDatabase copy of this connection to be alive, which is why
        // callers keep db() results only in short scopes.
        db().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Passing false looks the connection up without trying to open it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // In one transaction: a commit each would make the tests wait for the disk.
    bool exec(const QStringList &statements) const {
        // An empty list still runs BEGIN and COMMIT, which opens the file; the locked-calendar
        // test relies on that.
        QSqlQuery q(db());
        q.exec(QStringLiteral("BEGIN;"));
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                qWarning() << "statement failed:" << sql << q.lastError().text();
                // The first failing statement rolls back all earlier ones of the list and makes
                // exec return false, so a partly filled calendar never remains.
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
    // First column of the first row, or an invalid QVariant when the query fails or returns no
    // row.
    QVariant value(const QString &sql) const {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    // Everything an import could change: header, schema and every row.
    QStringList snapshot(bool rows = true) const {
        // Header values first, then one line per schema object ordered by name, then the table
        // contents; two snapshots are equal only if nothing of these changed.
        QStringList out;
        out << value(QStringLiteral("PRAGMA user_version;")).toString()
            << value(QStringLiteral("PRAGMA application_id;")).toString();
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        QStringList tables;
        while (q.next()) {
            out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() +
                       QLatin1Char('|') + q.value(2).toString();
            // Only tables are read for rows; indexes take part through their SQL text above.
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

// Export in the call order TDumpFile expects, into an in-memory buffer; the kind goes to
// BeginExport and again to WriteTagebuch, and the kinds differ in the diary rows they yield, as
// valueForms shows.
QByteArray dumpOf(TOptionClass &o, const Calendar &cal, TDumpKind kind) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TDumpFile dump(o, cal.db());
    dump.BeginExport(kind);
    dump.WriteSchema(buf);
    dump.WriteKontakte(buf);
    dump.WriteTagebuch(buf, kind);
    dump.WriteEnd(buf);
    return buf.data();
}

// The first line and the schema lines of every dump.
QByteArray schemaLines(TOptionClass &o) {
    // Header line, nine schema statements (three drops, three creates, three indexes) and the
    // category rows, one per line; with the 22 categories named by endLine that makes the 31
    // schema lines emptyCalendar counts.
    QStringList lines = {QString::fromUtf8(TDumpFile::HeaderLine()),
                         o.SQLTagDrop(),   o.SQLKatDrop(),   o.SQLKonDrop(),
                         o.SQLTagCreate(), o.SQLKatCreate(), o.SQLKonCreate(),
                         o.SQLTagIndex(),  o.SQLKatIndex(),  o.SQLKonIndex()};
    lines += o.SQLKatInsert();
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Closing line with a fixed category count of 22; e.g. the three contacts and five entries of
// kMixedRows, two of these in category 22, give endLine(3, 5, 2).
QByteArray endLine(int contacts, int entries, int special) {
    return "-- Ende des Tavolin-Dumps: 22 Kategorien, " + QByteArray::number(contacts) +
           " Kontakte, " + QByteArray::number(entries) + " Einträge, davon " +
           QByteArray::number(special) + " besondere Tage.\n";
}

// Empty when the file cannot be opened, which a following comparison then reports as a mismatch.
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

// The three kMixedRows contacts as the export writes them: numbered 1 to 3 in name and first-name
// order, NULL texts as '', the NULL birthday as a fixed date and the NULL number as 0, while the
// stored backslash-n stays as written.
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

// Returns a ModalAnswerer handler that ignores any widget other than a QFileDialog; for a file
// dialog it records the title and the proposed name, types path in and accepts.
std::function<void(QWidget *)> typeInto(const QString &path, SeenDialog *seen) {
    return [path, seen](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        if (!dlg) return;
        // fileNameEdit is the object name of the file field in Qt's widget-based file dialog; if
        // it is not found, no name is recorded and the dialog is accepted as it is.
        auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        seen->title = dlg->windowTitle();
        seen->name = edit ? edit->text() : QString();
        if (edit) edit->setText(path);
        // Invoked by name through the meta-object system; within one thread that is a direct call.
        QMetaObject::invokeMethod(dlg, "accept");
    };
}

// Closes a modal window nobody queued an answer for, so a stray box fails the test instead of
// hanging it.
class StrayCloser : public QObject {
public:
    // Every 100 ms, while a modal widget is up and no answer is pending, counts a tick; after 30
    // such ticks in a row, about three seconds, it records the window and rejects it.
    explicit StrayCloser(ModalAnswerer &answers) : m_answers(answers) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // Because of short-circuiting, m_ticks only grows when a modal widget exists and
            // nothing is pending; either of those resets the count, so a slow but answered dialog
            // is never closed.
            if (!w || m_answers.pending() > 0 || ++m_ticks < 30) {
                if (!w || m_answers.pending() > 0) m_ticks = 0;
                return;
            }
            m_ticks = 0;
            auto *box = qobject_cast<QMessageBox *>(w);
            // Tests assert that closed is empty, so a recorded text turns a stray window into a
            // failure and names it.
            closed << (box ? box->text() : w->windowTitle());
            // A modal widget that is not a QDialog is only recorded, not closed.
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

    // The test folders are set before the program starts, and StrayCloser is made after the
    // ModalAnswerer it refers to.
    Env() {
        UseTestFolders(tmp);
        QDir(tmp.path()).mkpath(QStringLiteral("dumps"));
        answers = std::make_unique<ModalAnswerer>();
        strays = std::make_unique<StrayCloser>(*answers);
        app = std::make_unique<TTavolinApp>();
        win()->show();
    }
    ~Env() {
        // The program goes first so that no dialog can open once the answer handlers are gone;
        // StrayCloser goes before the ModalAnswerer it refers to.
        app.reset();
        strays.reset();
        answers.reset();
    }
    // False if the temporary folder could not be made or the main window never became active.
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
        // Seen entries with an empty text are left out.
        for (const ModalAnswerer::Seen &s : answers->seen())
            if (!s.text.isEmpty()) l << s.text;
        return l;
    }
    // A calendar made by "Neu", filled while closed, then opened with "Öffnen".
    bool calendarWith(const QString &file, const QStringList &rows) {
        // Each program step waits for its queued answer; the rows go in through a separate
        // connection while the program has the file closed, and reopening makes the program read
        // them.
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
    // Steps to the next day first if the date is already set, so the final setKalDatum always
    // changes the date.
    void selectDay(const QDate &d) {
        if (win()->dtval->KalDatum() == d) win()->dtval->setKalDatum(d.addDays(1));
        win()->dtval->setKalDatum(d);
    }
};

// Hidden files count too, so any file left behind in the folder shows up as a difference.
QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Many diary rows in one statement. With raw line feeds (as another program may store them)
// every text takes the export's careful path, so even a fast machine needs a while.
QString bulkRows(int count, int textLength, bool rawLineFeeds = false) {
    // hex(zeroblob(n)) is a string of 2n zeros and substr keeps textLength of them, e.g. 30
    // characters for bulkRows(1000, 30).
    QString text = QStringLiteral("substr(hex(zeroblob(%1)), 1, %1)").arg(textLength);
    // Each pair of zeros becomes 'a' and a line feed, so the length stays textLength and half of
    // it are line feeds.
    if (rawLineFeeds) text = QStringLiteral("replace(%1, '00', 'a' || char(10))").arg(text);
    // Row i gets the date i / 3 days after the start, so about three entries share a day, and
    // category 1 + i % 22; category 22 falls on i = 21, 43, …, which for 1000 rows is 45 rows, the
    // special days incompleteDumps expects.
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
               "%1) INSERT INTO TAGEBUCH SELECT i, date('2000-01-01', '+' || (i / 3) || "
               "' days'), 1 + i % 22, %2 FROM n;")
        .arg(count)
        .arg(text);
}

} // namespace

// Slots run in declaration order after initTestCase; the first group uses TDumpFile without a
// window, the second drives the main window through Env.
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
    void incompleteDumps_data();
    void incompleteDumps();
    void dumpWithoutClosingLine_data();
    void dumpWithoutClosingLine();
    void oddValuesRoundTrip_data();
    void oddValuesRoundTrip();
    void earlierLineFeedForm();
    void importIntoLockedCalendar();
    void cancel();

    void exportCommand_data();
    void exportCommand();
    void exportOntoExistingFile();
    void exportKeepsOddDates();
    void importCommand();
    void importCommandRefusesCutDump();
    void importCommandAsksForOldDump_data();
    void importCommandAsksForOldDump();
    void importFailureKeepsCalendar();
    void cancelInWindow_data();
    void cancelInWindow();
};

void TestDump::initTestCase() {
    // Closing the last window would otherwise make the QApplication quit, which later tests still
    // need.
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
    // the first line, the 31 schema lines and the closing line
    QCOMPARE(bytes.count('\n'), 33);
    QVERIFY(bytes.endsWith('\n'));
    // The dump starts with the header text itself, without a UTF-8 byte order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes, schemaLines(o) + endLine(0, 0, 0));
    QCOMPARE(bytes.split('\n').at(0),
             QByteArray("-- Tavolin-Dump: Die letzte Zeile nennt, was die Datei enthält."));
    // Index 10 is the eleventh line: the header and the nine schema statements come first, then
    // the first category.
    QCOMPARE(bytes.split('\n').at(10), QByteArray("INSERT INTO \"CATEGORY\" VALUES(1,'Arbeit');"));
    QCOMPARE(bytes.split('\n').at(13), QByteArray("INSERT INTO \"CATEGORY\" VALUES(4,'Ämter');"));
}

// Expected diary rows and closing line for each of the two kinds of export.
void TestDump::valueForms_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QByteArray>("end");

    // Rows come out numbered 1 to 5 by date, and by the stored index within one date; trailing
    // blanks are dropped, a raw line feed is written as backslash-n and a trailing one removed,
    // while a carriage return stays raw.
    QTest::newRow("whole calendar")
        << int(TDumpKind::Kalender)
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(1,'0987-03-04',22,'Zeile 1\\nZeile 2');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(2,'2022-07-21',1,'roh\\nzwei');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(3,'2022-07-21',3,'Peter''s Text');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(4,'2023-01-01',5,'mit\rCR');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(5,'2023-01-01',22,'Geburtstag von "
                      "Käthe');\n")
        << endLine(3, 5, 2);
    // This kind keeps only the category 22 entries, renumbered 1 and 2, while the contact count
    // stays 3.
    QTest::newRow("contacts and special days")
        << int(TDumpKind::KontakteFeiertage)
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(1,'0987-03-04',22,'Zeile 1\\nZeile 2');\n"
                      "INSERT INTO \"TAGEBUCH\" VALUES(2,'2023-01-01',22,'Geburtstag von "
                      "Käthe');\n")
        << endLine(3, 2, 2);
}

void TestDump::valueForms() {
    QFETCH(int, kind);
    QFETCH(QByteArray, entries);
    QFETCH(QByteArray, end);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec(kMixedRows));
    const QByteArray bytes = dumpOf(o, cal, TDumpKind(kind));
    // The contacts come before the diary rows in either kind.
    QCOMPARE(bytes, schemaLines(o) + kMixedContacts + entries + end);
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
    // The target holds an unrelated TAGEBUCH table with one row, which the import must replace.
    QVERIFY(b.exec({QStringLiteral("CREATE TABLE TAGEBUCH(X);"),
                    QStringLiteral("INSERT INTO TAGEBUCH VALUES('alt');")}));
    TDumpFile dump(o, b.db());
    dump.Import(file);
    // every line but the first and the closing comment
    QCOMPARE(dump.importedStatements(), qint64(first.count('\n') - 2));
    // Exporting the imported calendar must reproduce the first dump byte for byte.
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
    // The carriage return survives the trip as a raw character.
    QCOMPARE(b.value(QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 4")).toString(),
             QStringLiteral("mit\rCR"));
}

// A dump is a plain SQL script as well.
void TestDump::shellReadsDump() {
    // Skipped where no sqlite3 executable is on the path.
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
    // -bail makes the shell stop at the first error and exit non-zero, so exit code 0 means every
    // statement ran.
    p.start(shell, {QStringLiteral("-bail"), tmp.filePath(QStringLiteral("shell.db"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    // The database the shell built must export to the same bytes.
    Calendar s(tmp.filePath(QStringLiteral("shell.db")));
    QCOMPARE(dumpOf(o, s, TDumpKind::Kalender), bytes);
}

// Bad dumps: each one fails at its line and leaves the calendar exactly as it was.
void TestDump::importRefuses_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");

    const QString notAllowed =
        QStringLiteral("Zeile 35: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.");
    // A file outside the test folder that ATTACH or VACUUM INTO would create; importRefuses checks
    // afterwards that it does not exist.
    const QByteArray evil = QDir::tempPath().toUtf8() + "/tavolin-dump-evil.db";
    QTest::newRow("empty line") << QByteArray() << QStringLiteral("Zeile 35 ist leer.");
    QTest::newRow("blanks only") << QByteArray("   ") << notAllowed;
    QTest::newRow("comment only") << QByteArray("-- nur ein Kommentar") << notAllowed;
    QTest::newRow("wrong column count")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01');")
        << QStringLiteral("Zeile 35: Die Tabelle TAGEBUCH hat 4 Spalten, die Zeile bringt eine "
                          "andere Zahl von Werten.");
    QTest::newRow("too many values")
        << QByteArray("INSERT INTO \"CATEGORY\" VALUES(30,'x',1);")
        << QStringLiteral("Zeile 35: Die Tabelle CATEGORY hat 2 Spalten, die Zeile bringt eine "
                          "andere Zahl von Werten.");
    // An unclosed parenthesis, an open quote and a missing semicolon all count as an unfinished
    // line.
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
    QTest::newRow("two statements")
        << QByteArray("INSERT INTO \"KONTAKTE\" VALUES(9,'A','',1,'','',0,0,'','','','','','','');"
                      " DELETE FROM \"TAGEBUCH\";")
        << QStringLiteral("Zeile 35 enthält mehr als eine Anweisung.");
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
    // DATUM needs quoted text, so a bare number is refused here.
    QTest::newRow("number in a date column")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,20200101,1,'x');")
        << QStringLiteral("Zeile 35: In der Spalte DATUM steht kein Text.");
    QTest::newRow("cast to blob")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,CAST('x' AS BLOB));")
        << notAllowed;
    QTest::newRow("blob in a chain")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,'a'||X'41');")
        << notAllowed;
    // A chain with char(10) is accepted (earlierLineFeedForm), a chain with char(13) is not.
    QTest::newRow("other character code")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1,'a'||char(13));")
        << notAllowed;
    // 100 nested parentheses around one text value.
    QTest::newRow("nesting beyond any export")
        << "INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01',1," + QByteArray(100, '(') + "'a'" +
               QByteArray(100, ')') + ");"
        << notAllowed;
    // '1' is quoted, so it is text where an integer is required.
    QTest::newRow("text in an integer column")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9,'2020-01-01','1','x');")
        << QStringLiteral("Zeile 35: In der Spalte KATEGORIE steht keine ganze Zahl.");
    QTest::newRow("real number")
        << QByteArray("INSERT INTO \"TAGEBUCH\" VALUES(9.5,'2020-01-01',1,'x');")
        << QStringLiteral("Zeile 35: In der Spalte TAGINDEX steht keine ganze Zahl.");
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

// Builds a dump of kMixedRows, inserts the bad line, imports it over the same calendar and expects
// the error, an unchanged snapshot, the same files and no attached database file.
void TestDump::importRefuses() {
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec(kMixedRows));
    // Removed first, so the check at the end shows the import did not create it.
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
    // The import leaves no file behind in the folder, hidden or not.
    QCOMPARE(filesIn(tmp.path()), filesBefore);
    QVERIFY(!QFile::exists(evil));
    // the connection is usable and guards nothing any more
    QVERIFY(cal.exec({QStringLiteral("PRAGMA user_version = 233706332;")}));
}

// Cut, edited and schema-breaking dumps: each fails before the commit with what is missing,
// and the calendar stays exactly as it was.
void TestDump::incompleteDumps_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("message");

    // 1000 entries and 1 contact: line 1 the first line, 2-10 schema, 11-32 categories,
    // 33 the contact, 34-1033 entries (one in 22 a special day), 1034 the closing line
    const QString unchanged = QStringLiteral(" Der Kalender wurde nicht verändert.");
    QTest::newRow("first 40 lines")
        << "keep 0 40"
        << "Der Dump ist unvollständig: Seine Schlusszeile fehlt, gelesen wurden 7 Einträge und 1 "
           "Kontakt." + unchanged;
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
    QTest::newRow("first line and middle gone")
        << "cut 0 1|cut 100 50"
        << "Der Dump ist unvollständig oder verändert: es fehlen 50 Einträge, es fehlen 2 besondere "
           "Tage." + unchanged;
    // add inserts its statement just before the closing line.
    QTest::newRow("an entry added")
        << "add INSERT INTO \"TAGEBUCH\" VALUES(5000,'2020-01-01',3,'dazu');"
        << "Der Dump ist unvollständig oder verändert: 1 Eintrag zu viel." + unchanged;
    // The closing line claims 2 contacts while the dump holds 1.
    QTest::newRow("closing line counts edited")
        << "end -- Ende des Tavolin-Dumps: 22 Kategorien, 2 Kontakte, 1000 Einträge, davon 45 "
           "besondere Tage."
        << "Der Dump ist unvollständig oder verändert: es fehlt 1 Kontakt." + unchanged;
    // A comment line that does not have the closing line's form is refused like any other
    // statement.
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

// Dumps a calendar of 1000 entries and one contact, edits the lines as the row says, and expects
// the import to fail before its commit without ever asking the unchecked-dump question.
void TestDump::incompleteDumps() {
    QFETCH(QString, edit);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    QVERIFY(cal.exec({bulkRows(1000, 30),
                      QStringLiteral("INSERT INTO KONTAKTE VALUES(1,'Abel','Anna',1,'1970-05-06',"
                                     "'',0,0,'','','','','','','');")}));
    QList<QByteArray> lines = dumpOf(o, cal, TDumpKind::Kalender).split('\n');
    lines.removeLast();
    // 1034 lines: header, 9 schema, 22 categories, 1 contact, 1000 entries and the closing line.
    QCOMPARE(lines.size(), 1034);
    QVERIFY(lines.last().endsWith("davon 45 besondere Tage."));
    // Makes the calendar differ from the dump, so any import that got through would change the
    // snapshot.
    QVERIFY(cal.exec({QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX > 10;")}));

    if (edit.startsWith(QLatin1String("only "))) {
        // a short dump of chosen lines; 5 stands for a CREATE TABLE of another shape
        QList<QByteArray> kept;
        for (const QString &no : edit.mid(5).split(QLatin1Char('|')))
            kept << (no == QLatin1String("5") ? QByteArray("CREATE TABLE TAGEBUCH(x);")
                                              : lines.at(no.toInt() - 1));
        // Whichever line is kept last becomes a closing line with zero counts.
        kept.last() = "-- Ende des Tavolin-Dumps: 0 Kategorien, 0 Kontakte, 0 Einträge, davon 0 "
                      "besondere Tage.";
        lines = kept;
    } else {
        for (const QString &op : edit.split(QLatin1Char('|'))) {
            const QStringList w = op.split(QLatin1Char(' '));
            // keep takes the slice from index w[1] of length w[2], cut removes such a slice, end
            // replaces the last line.
            if (w.at(0) == QLatin1String("keep"))
                lines = lines.mid(w.at(1).toInt(), w.at(2).toInt());
            if (w.at(0) == QLatin1String("cut")) lines.remove(w.at(1).toInt(), w.at(2).toInt());
            if (w.at(0) == QLatin1String("add")) lines.insert(lines.size() - 1, op.mid(4).toUtf8());
            if (w.at(0) == QLatin1String("end")) lines.last() = op.mid(4).toUtf8();
        }
    }
    const QString file = tmp.filePath(QStringLiteral("teil.sql"));
    QVERIFY(writeFile(file, lines.join('\n') + '\n'));

    const QStringList before = cal.snapshot();
    TDumpFile dump(o, cal.db());
    bool asked = false;
    // Records whether the question came; no edit here leads to it, not even those missing only the
    // header or only the closing line.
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

// A dump written before the closing line existed: imported only after the question, which
// is told how many entries and contacts the file holds.
void TestDump::dumpWithoutClosingLine_data() {
    QTest::addColumn<int>("answer"); // -1: nobody to ask
    QTest::newRow("Ja") << 1;
    QTest::newRow("Nein") << 0;
    QTest::newRow("nobody to ask") << -1;
}

// Turns a current dump into the older form and imports it with a Yes answer, a No answer, or no
// question handler at all.
void TestDump::dumpWithoutClosingLine() {
    QFETCH(int, answer);
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar source(tmp.filePath(QStringLiteral("a.db")));
    QVERIFY(source.create(o));
    QVERIFY(source.exec(kMixedRows));
    const QByteArray now = dumpOf(o, source, TDumpKind::Kalender);
    // as the export wrote it before: no first and no closing line
    QList<QByteArray> lines = now.split('\n');
    lines.removeLast();
    // mid(1, size - 2) drops both the header and the closing line.
    const QByteArray old = lines.mid(1, lines.size() - 2).join('\n') + '\n';
    const QString file = tmp.filePath(QStringLiteral("alt.sql"));
    QVERIFY(writeFile(file, old));

    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    const QStringList before = cal.snapshot();
    TDumpFile dump(o, cal.db());
    qint64 askedEntries = -1, askedContacts = -1;
    // With answer -1 no handler is set.
    if (answer >= 0)
        dump.setConfirmUnchecked([&](qint64 entries, qint64 contacts) {
            askedEntries = entries;
            askedContacts = contacts;
            return answer == 1;
        });
    QString error;
    bool cancelled = false;
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        error = e.message();
    } catch (const TDumpCancelled &) {
        cancelled = true;
    }
    if (answer >= 0) {
        // The handler is told the 5 entries and 3 contacts of kMixedRows.
        QCOMPARE(askedEntries, qint64(5));
        QCOMPARE(askedContacts, qint64(3));
    }
    if (answer == 1) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(dumpOf(o, cal, TDumpKind::Kalender), now);
        return;
    }
    // Answer 0 cancels through TDumpCancelled without a message, no handler fails with the message
    // below; both leave the calendar unchanged.
    QCOMPARE(cancelled, answer == 0);
    QCOMPARE(error, answer == 0 ? QString()
                                : QStringLiteral("Der Dump hat keine Schlusszeile; ob er "
                                                 "vollständig ist, lässt sich nicht prüfen."));
    QCOMPARE(cal.snapshot(), before);
}

// Odd stored values: every export imports back to the same content, and exporting the
// import again gives the same bytes; the sqlite3 shell reads each dump as well.
void TestDump::oddValuesRoundTrip_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("check");    // a query on the imported calendar ...
    QTest::addColumn<QString>("expected"); // ... and its answer

    // One contact row: %1 is the name, %2 the birthday and %3 the ninth column.
    const QString contact =
        QStringLiteral("INSERT INTO KONTAKTE VALUES(1,%1,'Vorname',1,%2,'',0,0,%3,'','','','','',"
                       "'');");
    const QString name = QStringLiteral("'Name'");
    const QString born = QStringLiteral("'1970-01-01'");
    const QString empty = QStringLiteral("''");
    QTest::newRow("text stored as a blob")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-01-02',1,CAST('Blob-Text' AS BLOB));"
        << "SELECT typeof(EREIGNIS) || ':' || EREIGNIS FROM TAGEBUCH" << "text:Blob-Text";
    QTest::newRow("blob that is no UTF-8")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-01-02',1,X'41C342');"
        << "SELECT typeof(EREIGNIS) || ':' || EREIGNIS FROM TAGEBUCH"
        << QStringLiteral("text:A\uFFFDB");
    // hex(zeroblob(1200)) gives 2400 zeros and each pair becomes 'a' and a line feed, so 2400
    // characters with 1200 line feeds.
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
    // zeroblob(600000) gives 1,200,000 hex characters, cut to 1,000,000.
    QTest::newRow("a long text")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-01-02',1,substr(hex(zeroblob(600000)),1,1000000));"
        << "SELECT length(EREIGNIS) FROM TAGEBUCH" << "1000000";
    QTest::newRow("day that does not exist")
        << "INSERT INTO TAGEBUCH VALUES(1,'2024-02-30',1,'x');"
        << "SELECT typeof(DATUM) || ':' || DATUM FROM TAGEBUCH" << "text:2024-02-30";
    // An integer date must come back as an integer, while importRefuses refuses a bare number in
    // DATUM, so the export writes it in a form other than that bare literal.
    QTest::newRow("date stored as a number")
        << "INSERT INTO TAGEBUCH VALUES(1,20240230,1,'x');"
        << "SELECT typeof(DATUM) || ':' || DATUM FROM TAGEBUCH" << "integer:20240230";
    QTest::newRow("birthday in another form")
        << contact.arg(name, QStringLiteral("'01.02.1970'"), empty)
        << "SELECT KGEB FROM KONTAKTE" << "01.02.1970";
    QTest::newRow("birthday with a quote and a line feed")
        << contact.arg(name, QStringLiteral("'1.2.''70' || char(10)"), empty)
        << "SELECT hex(KGEB) FROM KONTAKTE" << "312E322E2737300A";
}

// Fills a calendar with one odd row, exports, imports into a fresh calendar, checks the value and
// the second export's bytes, and where sqlite3 exists reads the dump with it too.
void TestDump::oddValuesRoundTrip() {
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
    // b gets the full schema first, unlike the target in roundTrip.
    QVERIFY(b.create(o));
    TDumpFile dump(o, b.db());
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(b.value(check).toString(), expected);
    QCOMPARE(dumpOf(o, b, TDumpKind::Kalender), first);

    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // The shell part is optional and ends the test quietly when sqlite3 is missing.
    if (shell.isEmpty()) return;
    QProcess p;
    p.setStandardInputFile(file);
    p.start(shell, {QStringLiteral("-bail"), tmp.filePath(QStringLiteral("shell.db"))});
    QVERIFY(p.waitForFinished(30000));
    // On failure the shell's error output becomes the message.
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    Calendar c(tmp.filePath(QStringLiteral("shell.db")));
    QCOMPARE(c.value(check).toString(), expected);
}

// Line feeds as earlier exports wrote them, a flat chain of char(10), still import.
void TestDump::earlierLineFeedForm() {
    QTemporaryDir tmp;
    TOptionClass o;
    Calendar cal(tmp.filePath(QStringLiteral("k.db")));
    QVERIFY(cal.create(o));
    // A hand-made dump whose contact spells line feeds as a flat chain of char(10), with the
    // schema and closing line as the export writes them.
    const QByteArray bytes =
        schemaLines(o) +
        "INSERT INTO \"KONTAKTE\" VALUES(1,'A'||char(10)||'B'||char(10)||'','',1,'1970-01-01','',"
        "0,0,'x' || char(10) || 'y','','','','','','');\n" +
        endLine(1, 0, 0);
    const QString file = tmp.filePath(QStringLiteral("frueher.sql"));
    QVERIFY(writeFile(file, bytes));
    TDumpFile dump(o, cal.db());
    dump.Import(file);
    // The trailing empty text '' adds nothing, so the name ends with its line feed.
    QCOMPARE(cal.value(QStringLiteral("SELECT hex(KNAME) || ':' || hex(KTEL) FROM KONTAKTE"))
                 .toString(),
             QStringLiteral("410A420A:780A79"));
}

// Cancelled in the middle: the export stops, the import is rolled back.
// Another program holding the calendar: the user reads why in German, SQLite's text after it,
// and the calendar is left as it was.
void TestDump::importIntoLockedCalendar() {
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
        // The copy goes out of scope at the end of this block, so the Calendar destructor later
        // finds no copy in use.
        QSqlDatabase dbo = cal.db();
        // With busy_timeout 0 the import's connection fails at once on the lock instead of
        // waiting.
        QSqlQuery(dbo).exec(QStringLiteral("PRAGMA busy_timeout = 0;"));
    }

    Calendar other(path);
    // The empty transaction opens the second connection's file.
    QVERIFY(other.exec({})); // opens the file
    QSqlQuery lock(other.db());
    // An exclusive transaction on the other connection keeps the file locked during the import.
    QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE;")));

    TDumpFile dump(o, cal.db());
    QString error;
    try {
        dump.Import(file);
    } catch (const TavolinError &e) {
        error = e.message();
    }
    QVERIFY2(error.startsWith(QStringLiteral("Der Kalender wird von einem anderen Programm benutzt.")),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("database is locked")), qPrintable(error));
    // The lock is released before the snapshot reads the file.
    QVERIFY(lock.exec(QStringLiteral("ROLLBACK;")));
    QCOMPARE(cal.snapshot(), before);
}

// Cancels an export through the progress callback after 1000 entries, then an import halfway
// through the file's bytes.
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
    // Returning false from the callback cancels, here once 1000 entries are done.
    dump.setProgress([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        return done < 1000;
    });
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    dump.BeginExport(TDumpKind::Kalender);
    // BeginExport already reports the total, counted in entries.
    QCOMPARE(lastTotal, qint64(3000));
    dump.WriteSchema(buf);
    dump.WriteKontakte(buf);
    QVERIFY_THROWS_EXCEPTION(TDumpCancelled, dump.WriteTagebuch(buf, TDumpKind::Kalender));
    QVERIFY(lastDone >= 1000 && lastDone < 3000);

    // Makes the calendar differ from the dump, so a completed import would change the snapshot.
    QVERIFY(cal.exec({QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX > 10;")}));
    const QStringList before = cal.snapshot();
    lastDone = -1;
    dump.setProgress([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        return done < whole.size() / 2;
    });
    QVERIFY_THROWS_EXCEPTION(TDumpCancelled, dump.Import(file));
    // For the import the total is the file's size in bytes.
    QCOMPARE(lastTotal, qint64(whole.size()));
    QVERIFY(lastDone >= whole.size() / 2 && lastDone < whole.size());
    QCOMPARE(cal.snapshot(), before);
}

// --- the commands of the main window ---

void TestDump::exportCommand_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("kind");
    // prefix is the start of the file name the export dialog proposes.
    QTest::newRow("Export") << "acliExportDB"
                            << "kalback" << int(TDumpKind::Kalender);
    QTest::newRow("Export Kontakte/Feiertage") << "mms_ExportKontakte"
                                               << "kontfeier" << int(TDumpKind::KontakteFeiertage);
}

// Exports through a window command into the dumps folder and checks the dialog, the message, the
// remembered folder and the file's bytes, and that the shown day and the open calendar stay as
// they were.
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
    // The proposed name is the prefix, the date joined by underscores, hours and minutes, and
    // .sql.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^%1 \\d{4}_\\d{2}_\\d{2} \\d{2}_\\d{2}\\.sql$").arg(prefix))
                 .match(seen.name)
                 .hasMatch(),
             qPrintable(seen.name));
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Der Kalender wurde erfolgreich exportiert.")});
    // The chosen folder is remembered with a trailing slash.
    QCOMPARE(env.opt().ExportVerz(), env.path(QStringLiteral("dumps/")));
    QCOMPARE(filesIn(env.path(QStringLiteral("dumps"))),
             QStringList{QStringLiteral("sicherung.sql")});
    Calendar direct(calFile);
    // A separate connection on the same file must yield exactly the bytes the command wrote.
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
    // The old content is untouched.
    QCOMPARE(readFile(target), QByteArray("alter Inhalt\n"));
    QCOMPARE(filesIn(env.path(QStringLiteral("dumps"))), QStringList{QStringLiteral("alt.sql")});
    QVERIFY(env.opt().isDBOpen());
}

// A stored date that is no date no longer blocks the export: it is written as stored, the
// user is told how many rows and where, and an import gives the values back unchanged.
void TestDump::exportKeepsOddDates() {
    Env env;
    QVERIFY(env.ready());
    QStringList rows = kMixedRows;
    rows << QStringLiteral("INSERT INTO TAGEBUCH VALUES(50,'2024-02-30',1,'kein Tag');")
         << QStringLiteral("INSERT INTO TAGEBUCH VALUES(51,'gestern',1,'ohne Datum');")
         << QStringLiteral("INSERT INTO KONTAKTE VALUES(8,'Zeh','Bo',1,'01.02.1970','',0,0,'',"
                           "'','','','','','');");
    const QString calFile = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(calFile, rows));
    // opening already tells of the rows that belong to no day
    env.answers->answerBox(QMessageBox::Ok);
    // Opening a calendar with these rows shows a box first; it is answered and awaited before the
    // export starts, and mid(1) below skips its text.
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.boxTexts().value(0).contains(QStringLiteral("ohne gültiges Datum")));
    const QString target = env.path(QStringLiteral("dumps/alles.sql"));
    // A file name for the dialog, then two boxes: the success message and the report on rows whose
    // date is no date.
    env.answers->answerFile(target);
    env.answers->answerBox(QMessageBox::Ok);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliExportDB")->trigger();
    QVERIFY(env.answers->waitDone());
    // Two entries (50 and 51) and one contact (8) hold a non-date, 3 rows in all.
    QCOMPARE(env.boxTexts().mid(1),
             (QStringList{QStringLiteral("Der Kalender wurde erfolgreich exportiert."),
                          QStringLiteral("3 Zeilen enthalten als Datum einen Wert, der kein Datum "
                                         "ist. Er wurde so exportiert, wie er gespeichert ist, und "
                                         "kommt beim Import unverändert zurück.\n"
                                         "Einträge: 2, der erste hat den Index 50;\n"
                                         "Kontakte: 1, der erste hat den Index 8.")}));
    const QByteArray bytes = readFile(target);
    QVERIFY(bytes.contains(",'gestern',1,'ohne Datum');\n"));
    QVERIFY(bytes.contains(",'2024-02-30',1,'kein Tag');\n"));
    QVERIFY(bytes.contains(",'Zeh','Bo',1,'01.02.1970',"));
    QVERIFY(env.opt().isDBOpen());

    // the dump brings the values back as they were
    TOptionClass o;
    // A calendar outside the program takes the dump.
    Calendar other(env.path(QStringLiteral("b.db")));
    QVERIFY(other.create(o));
    TDumpFile dump(o, other.db());
    dump.Import(target);
    QCOMPARE(other.value(QStringLiteral("SELECT group_concat(DATUM, '|') FROM (SELECT DATUM FROM "
                                        "TAGEBUCH WHERE EREIGNIS IN ('kein Tag', 'ohne Datum') "
                                        "ORDER BY 1)"))
                 .toString(),
             QStringLiteral("2024-02-30|gestern"));
    QCOMPARE(other.value(QStringLiteral("SELECT KGEB FROM KONTAKTE WHERE KNAME = 'Zeh'")).toString(),
             QStringLiteral("01.02.1970"));
}

// Imports a dump of kMixedRows into an open calendar holding one other entry, then checks the
// labels and the text of the shown day.
void TestDump::importCommand() {
    Env env;
    QVERIFY(env.ready());
    // the dump of one calendar ...
    TOptionClass o;
    const QString dumpFile = env.path(QStringLiteral("dumps/k.sql"));
    {
        // The source connection closes at the end of this block, before the import.
        Calendar source(env.path(QStringLiteral("quelle.db")));
        QVERIFY(source.create(o));
        QVERIFY(source.exec(kMixedRows));
        QVERIFY(writeFile(dumpFile, dumpOf(o, source, TDumpKind::Kalender)));
    }
    // ... replaces another one
    const QString calFile = env.path(QStringLiteral("ziel.db"));
    // The target's only entry, on the day selected next.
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
    // The status line now counts the 5 imported entries.
    QCOMPARE(env.label("lab_CalName"), QStringLiteral("Kalender: ziel.db, 5 Einträge."));
    QCOMPARE(env.memo(), QStringLiteral("roh\nzwei"));
    // The selected day now has two entries, the imported indexes 2 and 3, and the first is shown.
    QCOMPARE(env.label("lab_AktKalEintrag"), QStringLiteral("Eintrag 1 von 2, Index: 2"));
    QCOMPARE(env.opt().FTageSorted().size(), 2);
    Calendar direct(calFile);
    // The calendar file exports to exactly the dump it was imported from, and its date and
    // category indexes exist.
    QCOMPARE(dumpOf(o, direct, TDumpKind::Kalender), readFile(dumpFile));
    QCOMPARE(direct
                 .value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                       "('TAGDATUM', 'TAGKATEGORIE')"))
                 .toInt(),
             2);
}

// A cut dump in the window: one error box saying what is missing, the calendar unchanged and
// still open.
void TestDump::importCommandRefusesCutDump() {
    // Imports a dump cut after its contacts and expects one error box, with the calendar still
    // open and unchanged.
    Env env;
    QVERIFY(env.ready());
    const QString calFile = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(calFile, kMixedRows));
    QStringList before;
    QList<QByteArray> lines;
    {
        Calendar direct(calFile);
        before = direct.snapshot();
        lines = dumpOf(env.opt(), direct, TDumpKind::Kalender).split('\n');
    }
    lines.removeLast();
    const QString dumpFile = env.path(QStringLiteral("dumps/teil.sql"));
    // 35 lines: header, 9 schema, 22 categories and the 3 contacts, so no closing line and 0
    // entries read.
    QVERIFY(writeFile(dumpFile, lines.mid(0, 35).join('\n') + '\n'));

    env.answers->answerFile(dumpFile);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliImportDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Fehler beim Importieren des Kalenders.\nDer Dump ist "
                                        "unvollständig: Seine Schlusszeile fehlt, gelesen wurden "
                                        "0 Einträge und 3 Kontakte. Der Kalender wurde nicht "
                                        "verändert.")});
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.label("lab_CalName"), QStringLiteral("Kalender: k.db, 5 Einträge."));
    Calendar direct(calFile);
    QCOMPARE(direct.snapshot(), before);
}

// A dump from before the closing line: one question with the counts; Nein leaves the calendar.
void TestDump::importCommandAsksForOldDump_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

// Imports a dump without header and closing line through the window; Yes imports after the
// question and a success box, No keeps the calendar.
void TestDump::importCommandAsksForOldDump() {
    QFETCH(bool, yes);
    Env env;
    QVERIFY(env.ready());
    TOptionClass o;
    const QString dumpFile = env.path(QStringLiteral("dumps/alt.sql"));
    {
        Calendar source(env.path(QStringLiteral("quelle.db")));
        QVERIFY(source.create(o));
        QVERIFY(source.exec(kMixedRows));
        QList<QByteArray> lines = dumpOf(o, source, TDumpKind::Kalender).split('\n');
        lines.removeLast();
        QVERIFY(writeFile(dumpFile, lines.mid(1, lines.size() - 2).join('\n') + '\n'));
    }
    const QString calFile = env.path(QStringLiteral("ziel.db"));
    QVERIFY(env.calendarWith(
        calFile, {QStringLiteral("INSERT INTO TAGEBUCH VALUES(1,'2022-07-21',1,'weg');")}));
    QStringList before;
    {
        Calendar direct(calFile);
        before = direct.snapshot();
    }
    env.answers->answerFile(dumpFile);
    env.answers->answerBox(yes ? QMessageBox::Yes : QMessageBox::No);
    // Only Yes leads to a second box.
    if (yes) env.answers->answerBox(QMessageBox::Ok);
    env.action("acliImportDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QStringList expected{QStringLiteral(
        "Diese Datei hat keine Schlusszeile (sie wurde vor ihrer Einführung geschrieben). Ob sie "
        "vollständig ist, lässt sich daher nicht prüfen.\nSie enthält 5 Einträge und 3 "
        "Kontakte.\n\nTrotzdem importieren?")};
    if (yes) expected << QStringLiteral("Der Kalender wurde erfolgreich importiert.");
    QCOMPARE(env.boxTexts(), expected);
    QVERIFY(env.opt().isDBOpen());
    // No keeps the target's single entry.
    QCOMPARE(env.label("lab_CalName"), yes ? QStringLiteral("Kalender: ziel.db, 5 Einträge.")
                                           : QStringLiteral("Kalender: ziel.db, 1 Einträge."));
    if (!yes) {
        Calendar direct(calFile);
        QCOMPARE(direct.snapshot(), before);
    }
    QVERIFY(env.strays->closed.isEmpty());
}

// A dump whose second line is refused: the DROP on its first line must be undone and the window
// must show what it showed before.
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

// Cancels the progress window of a 200000-row calendar and checks that nothing was written or
// imported and no box appeared.
void TestDump::cancelInWindow() {
    QFETCH(bool, import);
    Env env;
    QVERIFY(env.ready());
    const QString calFile = env.path(QStringLiteral("gross.db"));
    // For the export the texts carry raw line feeds, which slows the export so its progress window
    // has time to appear.
    QVERIFY(env.calendarWith(calFile, {bulkRows(200000, 400, !import)}));
    const QString dumpFile = env.path(QStringLiteral("dumps/gross.sql"));
    QStringList before;
    {
        Calendar direct(calFile);
        // For the import the dump is written first and the calendar then cut to 100 entries, so a
        // finished import would change it.
        if (import) {
            QVERIFY(writeFile(dumpFile, dumpOf(env.opt(), direct, TDumpKind::Kalender)));
            // what a finished import would bring back
            QVERIFY(direct.exec({QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX > 100;")}));
        }
        // Counts only, as 200000 rows would make a full snapshot large.
        before = direct.snapshot(false);
    }
    QString progressTitle;
    env.answers->answerFile(import ? dumpFile : env.path(QStringLiteral("dumps/neu.sql")));
    // Cancels the progress dialog as soon as it is handed over, keeping its label.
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
    // The export leaves no file, the import leaves its dump file in place.
    QCOMPARE(filesIn(env.path(QStringLiteral("dumps"))),
             import ? QStringList{QStringLiteral("gross.sql")} : QStringList());
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.opt().isDBOpen());
    Calendar direct(calFile);
    QCOMPARE(direct.snapshot(false), before);
}

QTEST_MAIN(TestDump)
#include "tst_dump.moc"
