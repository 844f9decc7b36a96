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
#include <csignal>
#include <memory>
#include <sys/resource.h>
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

// Each private slot below is a QtTest case, run in declaration order. A slot ending in _data
// supplies rows for the slot of the same name without that suffix, which then runs once per row.
// initTestCase runs once before all of them. Every case builds its own Env, so no calendar, dump
// directory or queued dialog answer passes from one case to the next.
class TestDumpCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exportCommand_data();
    void exportCommand();
    void exportOntoExistingFile();
    void exportKeepsOddDates();
    void exportFailureSaysWhy();
    void importCommand();
    void importCommandRefusesCutDump_data();
    void importCommandRefusesCutDump();
    void importCommandRefusesFifo();
    void importCommandAsksForOldDump_data();
    void importCommandAsksForOldDump();
    void importFailureKeepsCalendar();
    void cancelInWindow_data();
    void cancelInWindow();
};

void TestDumpCommands::initTestCase() {
    // Keeps the application from quitting when a test's main window is the last one to close, so
    // later cases still have a running QApplication.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallTranslator(QCoreApplication::arguments());
}

// --- the commands of the main window ---

void TestDumpCommands::exportCommand_data() {
    // Each row pairs the object name of a menu action with the file name prefix its save dialog
    // proposes and with the dump kind whose bytes the written file must equal.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("kind");
    QTest::newRow("Export") << "acliExportDB"
                            << "kalback" << int(TDumpKind::Kalender);
    QTest::newRow("Export Kontakte/Feiertage") << "mms_ExportKontakte"
                                               << "kontfeier" << int(TDumpKind::KontakteFeiertage);
}

void TestDumpCommands::exportCommand() {
    QFETCH(QString, action);
    QFETCH(QString, prefix);
    QFETCH(int, kind);
    Env env;
    QVERIFY(env.ready());
    const QString calFile = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(calFile, kMixedRows));
    // The memo of this day is captured so the end of the test can show that the export left the
    // window's selection untouched.
    env.selectDay(QDate(2022, 7, 21));
    const QString shown = env.memo();
    QVERIFY(shown.startsWith(QStringLiteral("roh")));

    const QString target = env.path(QStringLiteral("dumps/sicherung.sql"));
    // typeInto answers the save dialog with the target path and records the dialog's title and
    // proposed name in seen; the Ok answers the success box. Answers are queued before trigger
    // because the dialogs open inside the command.
    SeenDialog seen;
    env.answers->answerWith(typeInto(target, &seen));
    env.answers->answerBox(QMessageBox::Ok);
    // env.action takes a C string, hence the Latin-1 conversion of the row's action name.
    env.action(action.toLatin1().constData())->trigger();
    QVERIFY(env.answers->waitDone());

    QCOMPARE(seen.title, QStringLiteral("Tavolin als SQL-Dump exportieren"));
    // The proposed name is prefix, date and time, for example "kalback 2022_07_21 09_05.sql"; on a
    // mismatch the actual name is printed.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^%1 \\d{4}_\\d{2}_\\d{2} \\d{2}_\\d{2}\\.sql$").arg(prefix))
                 .match(seen.name)
                 .hasMatch(),
             qPrintable(seen.name));
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Der Kalender wurde erfolgreich exportiert.")});
    // The directory of the chosen file, with a trailing slash, is remembered for the next dialog.
    QCOMPARE(env.opt().ExportVerz(), env.path(QStringLiteral("dumps/")));
    // Only the chosen name exists in dumps, so nothing else was written beside it.
    QCOMPARE(filesIn(env.path(QStringLiteral("dumps"))),
             QStringList{QStringLiteral("sicherung.sql")});
    // A second connection to the same file dumps it directly; byte equality shows the command
    // wrote exactly what the dump code produces for this kind.
    Calendar direct(calFile);
    QCOMPARE(readFile(target), dumpOf(env.opt(), direct, TDumpKind(kind)));
    // the day is still shown
    QCOMPARE(env.memo(), shown);
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(env.guard->unexpected.isEmpty());
}

// An existing file is neither overwritten nor touched, and the user is told so.
void TestDumpCommands::exportOntoExistingFile() {
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), kMixedRows));
    const QString target = env.path(QStringLiteral("dumps/alt.sql"));
    // The old content is written first and the dialog then picks this very file; the box text plus
    // the unchanged bytes prove the command stopped before writing.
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

// A stored date that is no date no longer blocks the export: it is written as stored, the
// user is told how many rows and where, and an import gives the values back unchanged.
void TestDumpCommands::exportKeepsOddDates() {
    Env env;
    QVERIFY(env.ready());
    QStringList rows = kMixedRows;
    // Adds two entries whose DATUM is no real day (an impossible 30 February and a plain word) and
    // one contact whose KGEB is not in the YYYY-MM-DD form of the other dates; these three rows
    // make up the count in the export notice.
    rows << QStringLiteral("INSERT INTO TAGEBUCH VALUES(50,'2024-02-30',1,'kein Tag');")
         << QStringLiteral("INSERT INTO TAGEBUCH VALUES(51,'gestern',1,'ohne Datum');")
         << QStringLiteral("INSERT INTO KONTAKTE VALUES(8,'Zeh','Bo',1,'01.02.1970','',0,0,'',"
                           "'','','','','','');");
    const QString calFile = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(calFile, rows));
    // opening already tells of the rows that belong to no day
    env.answers->answerBox(QMessageBox::Ok);
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.boxTexts().value(0).contains(QStringLiteral("ohne gültiges Datum")));
    const QString target = env.path(QStringLiteral("dumps/alles.sql"));
    env.answers->answerFile(target);
    // Two Oks: one for the success box and one for the notice about odd dates that follows it.
    env.answers->answerBox(QMessageBox::Ok);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliExportDB")->trigger();
    QVERIFY(env.answers->waitDone());
    // The notice counts 3 = 2 entries (indexes 50 and 51, the first being 50) + 1 contact (index
    // 8).
    QCOMPARE(env.boxTexts().mid(1),
             (QStringList{QStringLiteral("Der Kalender wurde erfolgreich exportiert."),
                          QStringLiteral("3 Zeilen enthalten als Datum einen Wert, der kein Datum "
                                         "ist. Er wurde so exportiert, wie er gespeichert ist, und "
                                         "kommt beim Import unverändert zurück.\n"
                                         "Einträge: 2, der erste hat den Index 50;\n"
                                         "Kontakte: 1, der erste hat den Index 8.")}));
    // Each value must appear quoted exactly as stored, with the columns after it intact.
    const QByteArray bytes = readFile(target);
    QVERIFY(bytes.contains(",'gestern',1,'ohne Datum');\n"));
    QVERIFY(bytes.contains(",'2024-02-30',1,'kein Tag');\n"));
    QVERIFY(bytes.contains(",'Zeh','Bo',1,'01.02.1970',"));
    QVERIFY(env.opt().isDBOpen());

    // the dump brings the values back as they were
    TOptionClass o;
    Calendar other(env.path(QStringLiteral("b.db")));
    QVERIFY(other.create(o));
    TDumpFile dump(o, other.db());
    dump.Import(target);
    // group_concat over the ordered DATUM values joins both odd dates with '|', so one comparison
    // checks both rows.
    QCOMPARE(other.value(QStringLiteral("SELECT group_concat(DATUM, '|') FROM (SELECT DATUM FROM "
                                        "TAGEBUCH WHERE EREIGNIS IN ('kein Tag', 'ohne Datum') "
                                        "ORDER BY 1)"))
                 .toString(),
             QStringLiteral("2024-02-30|gestern"));
    QCOMPARE(other.value(QStringLiteral("SELECT KGEB FROM KONTAKTE WHERE KNAME = 'Zeh'")).toString(),
             QStringLiteral("01.02.1970"));
}

// A disk that takes no more (here: a file size limit of the process): one box that says why,
// and nothing under the chosen name or beside it.
void TestDumpCommands::exportFailureSaysWhy() {
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), {bulkRows(3000, 60)}));
    const QString target = env.path(QStringLiteral("dumps/voll.sql"));
    // Only one box is expected, the error; no success box follows.
    env.answers->answerFile(target);
    env.answers->answerBox(QMessageBox::Ok);
    {
        rlimit old{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 64 * 1024; // the dump needs several times that
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG instead of ending the
        // test process through the signal's default action.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The limit is in force only while trigger runs, and the file dialog is answered within
        // that call; the limit and the signal disposition are restored right after, so later steps
        // and cases write without them.
        env.action("acliExportDB")->trigger();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
    }
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Fehler beim Exportieren des Kalenders.\n"
                                                        "Die Datei ist zu groß für den "
                                                        "Datenträger.")});
    // An empty listing: neither the chosen file nor any partial or temporary file beside it
    // remains.
    QCOMPARE(filesIn(env.path(QStringLiteral("dumps"))), QStringList());
    QVERIFY(env.opt().isDBOpen());
}

void TestDumpCommands::importCommand() {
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
    // The target holds one entry with memo "weg" on the day selected next, so a changed memo after
    // import shows the window reloaded the replaced calendar.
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
    // Five entries come from kMixedRows and "weg" is gone, so the import replaced the calendar
    // rather than merged into it.
    QCOMPARE(env.label("lab_CalName"), QStringLiteral("Kalender: ziel.db, 5 Einträge."));
    QCOMPARE(env.memo(), QStringLiteral("roh\nzwei"));
    QCOMPARE(env.label("lab_AktKalEintrag"), QStringLiteral("Eintrag 1 von 2, Index: 2"));
    QCOMPARE(env.opt().FTageSorted().size(), 2);
    Calendar direct(calFile);
    // Dumping the imported calendar again yields the very bytes that were read, so nothing was
    // lost or reordered on the way in.
    QCOMPARE(dumpOf(o, direct, TDumpKind::Kalender), readFile(dumpFile));
    // Both named schema objects exist in the target after the import.
    QCOMPARE(direct
                 .value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                       "('TAGDATUM', 'TAGKATEGORIE')"))
                 .toInt(),
             2);
}

// A cut or changed dump in the window: one error box saying what was found, the calendar
// unchanged and still open.
void TestDumpCommands::importCommandRefusesCutDump_data() {
    // cut chooses between a truncated dump and one with a single changed date; message is the one
    // box the window must show.
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("message");
    QTest::newRow("cut") << true
                         << QStringLiteral("Fehler beim Importieren des Kalenders.\nDer Dump ist "
                                           "unvollständig: Seine Schlusszeile fehlt, gelesen "
                                           "wurden 0 Einträge und 3 Kontakte. Der Kalender wurde "
                                           "nicht verändert.");
    QTest::newRow("a date changed")
        << false
        << QStringLiteral("Fehler beim Importieren des Kalenders.\nDer Dump ist beschädigt oder "
                          "verändert: Seine Prüfsumme (SHA-256) passt nicht zu seinem Inhalt. Der "
                          "Kalender wurde nicht verändert.");
}

void TestDumpCommands::importCommandRefusesCutDump() {
    QFETCH(bool, cut);
    QFETCH(QString, message);
    Env env;
    QVERIFY(env.ready());
    const QString calFile = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(calFile, kMixedRows));
    QStringList before;
    QList<QByteArray> lines;
    {
        Calendar direct(calFile);
        before = direct.snapshot();
        // Taken while the file is untouched, so the snapshot comparison at the end proves the
        // failed import changed nothing.
        lines = dumpOf(env.opt(), direct, TDumpKind::Kalender).split('\n');
    }
    // Drops the empty piece that split leaves after the final newline, so join plus '\n' rebuilds
    // the original text.
    lines.removeLast();
    const QString dumpFile = env.path(QStringLiteral("dumps/teil.sql"));
    if (!cut) // 2018 became 2048 once: a real day, only the checksum sees it
        lines[36].replace("'2022-07-21'", "'2052-07-21'");
    // The cut keeps the first 35 lines. Going by the expected message, these end after the 3
    // contacts and before any entry, and they lack the closing line.
    QVERIFY(writeFile(dumpFile, (cut ? lines.mid(0, 35) : lines).join('\n') + '\n'));

    env.answers->answerFile(dumpFile);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliImportDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts(), QStringList{message});
    QVERIFY(env.opt().isDBOpen());
    // The status still shows the 5 entries of k.db, so the window never reloaded or closed it.
    QCOMPARE(env.label("lab_CalName"), QStringLiteral("Kalender: k.db, 5 Einträge."));
    Calendar direct(calFile);
    QCOMPARE(direct.snapshot(), before);
}

// A FIFO chosen as the dump: refused at once with a German box, never read, no wait.
void TestDumpCommands::importCommandRefusesFifo() {
    Env env;
    QVERIFY(env.ready());
    const QString calFile = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(calFile, kMixedRows));
    QStringList before;
    {
        Calendar direct(calFile);
        before = direct.snapshot();
    }
    const QString fifo = env.path(QStringLiteral("dumps/rohr.sql"));
    // Opening a FIFO for reading blocks until a writer appears, so an import that opened it would
    // hang; FifoRescue's rescued() reports whether that happened.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const FifoRescue watchdog(fifo);
    env.answers->answerFile(fifo);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliImportDB")->trigger();
    QVERIFY(env.answers->waitDone());
    // rescued() being true would mean the watchdog had to free an import that was waiting on the
    // FIFO.
    QVERIFY2(!watchdog.rescued(), "the import waited on the FIFO");
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Fehler beim Importieren des Kalenders.\n„rohr.sql“ ist "
                                        "keine gewöhnliche Datei (etwa ein Ordner, eine Pipe oder "
                                        "ein Gerät) und wird nicht geöffnet.")});
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.label("lab_CalName"), QStringLiteral("Kalender: k.db, 5 Einträge."));
    Calendar direct(calFile);
    QCOMPARE(direct.snapshot(), before);
}

// A dump from before the closing line: one question with the counts; Nein leaves the calendar.
void TestDumpCommands::importCommandAsksForOldDump_data() {
    // The row picks the answer, Yes or No, to the one question about a dump without a closing
    // line.
    QTest::addColumn<bool>("yes");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

void TestDumpCommands::importCommandAsksForOldDump() {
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
        // After the trailing empty piece is removed, mid(1, size - 2) drops both the first and the
        // last line. The closing line is gone, so the file looks like a dump written before that
        // line existed.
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
    // With No, the command ends after the question. With Yes, the import runs and a success box
    // follows, which needs its own Ok.
    env.answers->answerBox(yes ? QMessageBox::Yes : QMessageBox::No);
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
    // No keeps the single "weg" entry; Yes replaces it with the 5 entries of the dump.
    QCOMPARE(env.label("lab_CalName"), yes ? QStringLiteral("Kalender: ziel.db, 5 Einträge.")
                                           : QStringLiteral("Kalender: ziel.db, 1 Einträge."));
    if (!yes) {
        Calendar direct(calFile);
        QCOMPARE(direct.snapshot(), before);
    }
    // Nothing beyond the answered dialogs reached the guard.
    QVERIFY(env.guard->unexpected.isEmpty());
}

void TestDumpCommands::importFailureKeepsCalendar() {
    Env env;
    QVERIFY(env.ready());
    const QString calFile = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(calFile, kMixedRows));
    // The memo, status and entry labels of a selected day are recorded so the test can show the
    // failure left the window as it was, not only the file.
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
void TestDumpCommands::cancelInWindow_data() {
    // Runs the cancel once for export and once for import of the same kind of large calendar.
    QTest::addColumn<bool>("import");
    QTest::newRow("export") << false;
    QTest::newRow("import") << true;
}

void TestDumpCommands::cancelInWindow() {
    QFETCH(bool, import);
    Env env;
    QVERIFY(env.ready());
    const QString calFile = env.path(QStringLiteral("gross.db"));
    // The large row count lets the progress dialog appear before the command finishes, so the
    // handler below can cancel it.
    QVERIFY(env.calendarWith(calFile, {bulkRows(200000, 400, !import)}));
    const QString dumpFile = env.path(QStringLiteral("dumps/gross.sql"));
    QStringList before;
    {
        Calendar direct(calFile);
        if (import) {
            // The dump is taken from the full calendar before the entries above index 100 are
            // deleted. before is taken after that deletion, so any rows a cancelled import brought
            // back would show in the comparison.
            QVERIFY(writeFile(dumpFile, dumpOf(env.opt(), direct, TDumpKind::Kalender)));
            // what a finished import would bring back
            QVERIFY(direct.exec({QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX > 100;")}));
        }
        before = direct.snapshot(false);
    }
    QString progressTitle;
    // The export targets a new name that must not exist afterwards; the import reads the dump
    // written above.
    env.answers->answerFile(import ? dumpFile : env.path(QStringLiteral("dumps/neu.sql")));
    // The handler cancels the progress dialog as soon as it is shown and keeps its label to prove
    // which command it belonged to; other widgets pass through untouched.
    env.answers->answerWith([&progressTitle](QWidget *w) {
        if (auto *p = qobject_cast<QProgressDialog *>(w)) {
            progressTitle = p->labelText();
            p->cancel();
        }
    });
    env.action(import ? "acliImportDB" : "acliExportDB")->trigger();
    // A longer wait is given here because the command works on a large calendar before the cancel
    // takes effect.
    QVERIFY(env.answers->waitDone(20000));
    QCOMPARE(progressTitle, import ? QStringLiteral("Der Kalender wird importiert …")
                                   : QStringLiteral("Der Kalender wird exportiert …"));
    // After the export nothing remains; after the import only the source dump remains.
    QCOMPARE(filesIn(env.path(QStringLiteral("dumps"))),
             import ? QStringList{QStringLiteral("gross.sql")} : QStringList());
    // Cancelling shows no box at all, neither an error nor a success.
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.opt().isDBOpen());
    Calendar direct(calFile);
    QCOMPARE(direct.snapshot(false), before);
}

QTEST_MAIN(TestDumpCommands)
#include "tst_dump_commands.moc"
