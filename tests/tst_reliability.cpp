// What the user typed must reach the file or stay in front of him: failing saves, odd and
// damaged calendar files, texts SQLite or the memo could garble.

#include <QProgressDialog>
#include <QTextBlock>
#include <QtTest>
#include <limits>
#include <unistd.h>

#include "dtavolin.h"
#include "kalcheck.h"
#include "mainenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "sqlite.h"
#include "tavolinapp.h"
#include "tvmain.h"

namespace {

// Every fixture entry is placed on this day, and the tests select it; the DATUM checks compare
// against "2024-05-17", its ISO form.
const QDate kDay(2024, 5, 17);

// A second connection that holds the calendar locked, as another program would.
class Locker {
public:
    // Each Locker takes its own connection name from the shared counter g_connection, so it never
    // collides with another connection in Qt's registry. BEGIN EXCLUSIVE holds SQLite's exclusive
    // lock until release() rolls it back, so every write from the program's own connection fails
    // in the meantime. If the open fails, the exec fails too, and locked() reports false; that is
    // why every test checks it before relying on the lock.
    explicit Locker(const QString &file) : m_name(QStringLiteral("locker_%1").arg(++g_connection)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        m_locked = q.exec(QStringLiteral("BEGIN EXCLUSIVE;"));
    }
    // The destructor releases the lock, so a test that returns early through a failing QVERIFY
    // still frees the file.
    ~Locker() { release(); }
    bool locked() const { return m_locked; }
    void release() {
        // release() may be called twice, first by the test and then by the destructor. The name is
        // cleared at its end, so the second call returns here.
        if (m_name.isEmpty()) return;
        {
            // The handle and the query live in their own block so both are destroyed before
            // removeDatabase; otherwise Qt would still see the connection in use. Passing false
            // keeps database() from opening it again.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            QSqlQuery q(db);
            q.exec(QStringLiteral("ROLLBACK;"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
    }

private:
    QString m_name;
    bool m_locked = false;
};

// Reads the stored text directly from the file, not through the window, so a comparison shows what
// reached the disk. The index goes in through arg(), which writes all 64 bits.
QString storedText(const QString &file, qint64 index) {
    return sqlValue(file,
                    QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = %1").arg(index))
        .toString();
}

// The program's own calendar with one entry on kDay, opened on that day.
bool oneEntryCalendar(Env &env, const QString &file,
                      const QString &stored = QStringLiteral("alt")) {
    // Row 1 is placed on kDay with category 1. If selecting the day does not show exactly one
    // entry, the fixture reports failure through false instead of leaving a half-built state.
    if (!env.calendarWith(file, {insertRow(1, kDay, 1, stored)})) return false;
    env.selectDay(kDay);
    return env.win()->DayEntryCount() == 1;
}

// The cursor is moved to the end first, so the text is appended: "alt" followed by " neu" gives
// "alt neu".
void typeInMemo(Env &env, const QString &text) {
    QTextCursor c = env.memo()->textCursor();
    c.movePosition(QTextCursor::End);
    env.memo()->setTextCursor(c);
    typeText(env.memo(), text);
}

} // namespace

class TestReliability : public QObject {
    Q_OBJECT

private slots:
    // Several tests close the main window, and the application must not quit between them. The
    // translator is installed because the box and status texts compared below are German.
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        InstallTranslator(QCoreApplication::arguments());
    }

    // Each _data slot supplies the rows for the slot of the same name: its columns are declared
    // with addColumn and read back with QFETCH.
    void failedSaveKeepsText_data();
    void failedSaveKeepsText();
    void failedSaveKeepsDay();
    void replacedFile_data();
    void replacedFile();
    void closeWithUnsavableText();
    void saveOnceWhenClickingSave();
    void typingPauseSaves();

    void sqliteErrorsInGerman_data();
    void sqliteErrorsInGerman();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void hugeEntries();
    void pasteLongLine_data();
    void pasteLongLine();
    void categoryChangeIsAnEdit();
    void unknownCategoryKept_data();
    void unknownCategoryKept();
    void wideIndexes();
    void statusShowsWideIndex_data();
    void statusShowsWideIndex();
    void badDatesReported();

    void damagedCalendars_data();
    void damagedCalendars();
    void damageFoundLate();
    void unwritableFolderRefused();
    void backgroundCheck();
    void writesDuringCheck_data();
    void writesDuringCheck();
    void importDuringCheck();
    void viewedCalendarGetsIndexesOnlyWhenWritable();
    void emptyDayHintOnlyWithCalendar();
};

// A save that cannot reach the file keeps the text, still marked, with one box; the next
// save writes it.
void TestReliability::failedSaveKeepsText_data() {
    // The fault string picks how the file is made unwritable; failedSaveKeepsText branches on
    // exactly these three values.
    QTest::addColumn<QString>("fault");
    QTest::newRow("locked by another program") << "lock";
    QTest::newRow("file deleted while open") << "delete";
    QTest::newRow("folder made read-only") << "readonly";
}

namespace {
// Makes a folder read-only for this process; root writes anywhere, so it needs the
// immutable flag there.
bool setFolderReadOnly(const QString &folder, bool on) {
    // When running as root, permission bits do not stop writes, so the immutable flag is set or
    // cleared with chattr, and an exit code of 0 counts as success. Otherwise, taking away the
    // owner's write bit stops files from being created or removed in the folder. Restoring it
    // leaves only owner read, write and execute. A false result makes the caller skip the test.
    if (::geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"),
                                 {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) == 0;
    return QFile::setPermissions(folder, on ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
}
} // namespace

void TestReliability::failedSaveKeepsText() {
    QFETCH(QString, fault);
    Env env;
    QVERIFY(env.ready());
    const QString folder = env.path(QStringLiteral("kal"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/k.db");
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral(" neu"));
    // This is the snapshot every later comparison uses, for example "alt neu".
    const QString typed = env.memo()->toPlainText();

    // The Locker exists only for the "lock" fault. The scope guard makes the folder writable again
    // on every exit path, including a failed QVERIFY, so a later run is not left with an
    // unwritable folder.
    std::unique_ptr<Locker> lock;
    auto unlock = qScopeGuard([&] { setFolderReadOnly(folder, false); });
    if (fault == QLatin1String("lock")) {
        lock = std::make_unique<Locker>(file);
        QVERIFY(lock->locked());
    } else if (fault == QLatin1String("readonly")) {
        if (!setFolderReadOnly(folder, true)) QSKIP("cannot make a folder read-only here");
    } else {
        // The file's name disappears while the program still holds its connection to it.
        QVERIFY(QFile::remove(file));
    }
    // The answer is armed before the click, because the error box is modal and the click only
    // returns once that box has been answered.
    env.answers->answerBox(QMessageBox::Ok);
    env.click("bbt_SaveEntry");
    QVERIFY(env.answers->waitDone());
    // A failed save must produce exactly one box, titled as an error. The text, the modified flag
    // and the kModified colour all stay, so nothing the user typed is lost.
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY(env.answers->seen().constLast().title.endsWith(QStringLiteral("Fehler")));
    QCOMPARE(env.memo()->toPlainText(), typed);
    QVERIFY(env.win()->MemoModified());
    QCOMPARE(env.memoColour(), kModified);
    // With the file gone there is no way to lift the fault, so the test ends after checking that
    // no further box appeared.
    if (fault == QLatin1String("delete")) {
        QVERIFY(env.noStrayBoxes());
        return;
    }
    // Once the fault is lifted, the same save button must write the kept text into row 1. It then
    // clears the modified flag, and the memo's colour goes back to kCream.
    if (lock)
        lock->release();
    else
        QVERIFY(setFolderReadOnly(folder, false));
    env.click("bbt_SaveEntry");
    QCOMPARE(storedText(file, 1), typed);
    QVERIFY(!env.win()->MemoModified());
    QCOMPARE(env.memoColour(), kCream);
    QVERIFY(env.noStrayBoxes());
}

// Moving the calendar to the next day with unsaved text saves first. When that save fails on the
// locked file, the date falls back to kDay and the text stays.
void TestReliability::failedSaveKeepsDay() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral(" bleibt"));
    const QString typed = env.memo()->toPlainText();
    Locker lock(file);
    QVERIFY(lock.locked());
    env.answers->answerBox(QMessageBox::Ok);
    env.cal()->setKalDatum(kDay.addDays(1));
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.cal()->KalDatum(), kDay);
    QCOMPARE(env.memo()->toPlainText(), typed);
    QVERIFY(env.win()->MemoModified());
    // the close command does not throw the text away either
    env.answers->answerBox(QMessageBox::Ok);
    // Closing the calendar also tries to save first. It fails, so the calendar stays open, making
    // two error boxes in all. After the lock is released, the same close saves and then closes.
    env.closeCalendar();
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.memo()->toPlainText(), typed);
    QCOMPARE(env.boxTexts().size(), 2);
    lock.release();
    env.closeCalendar();
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(storedText(file, 1), typed);
    QVERIFY(env.noStrayBoxes());
}

// A sync or backup tool moves another file over the calendar's name: the program says so and
// saves the text in the file now there, in its entry or as a new one of the same day.
void TestReliability::replacedFile_data() {
    // copyChange is the SQL applied to the copy that replaces the file. answer is the reply to the
    // question. path picks saving ("speichern") or closing ("schließen"). savedIndex is the row
    // expected to hold the text. dayEntries is the number of entries kDay shows afterwards.
    QTest::addColumn<QStringList>("copyChange");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("savedIndex");
    QTest::addColumn<int>("dayEntries");
    // In "kept", entry 1 survives and row 2 joins it on kDay, so the day shows 2 entries after the
    // save. In "gone", entry 1 is deleted and row 7 is added two days later. The text then becomes
    // a new row 8, one above the highest index 7, and is the only entry of the day.
    const QStringList kept = {insertRow(2, kDay, 3, QStringLiteral("aus dem Abgleich"))};
    const QStringList gone = {QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX = 1;"),
                              insertRow(7, kDay.addDays(2), 1, QStringLiteral("anderswo"))};
    QTest::newRow("entry kept, Ja on saving")
        << kept << int(QMessageBox::Yes) << "speichern" << qint64(1) << 2;
    QTest::newRow("entry gone, Ja: a new entry of the day")
        << gone << int(QMessageBox::Yes) << "speichern" << qint64(8) << 1;
    // On the closing path, dayEntries is never read; the test only checks that the calendar ended
    // up closed.
    QTest::newRow("entry kept, Ja on closing")
        << kept << int(QMessageBox::Yes) << "schließen" << qint64(1) << 0;
    // After "No" the test returns before savedIndex is read, so its 0 is never used.
    QTest::newRow("Nein keeps the text")
        << kept << int(QMessageBox::No) << "speichern" << qint64(0) << 1;
}

void TestReliability::replacedFile() {
    QFETCH(QStringList, copyChange);
    QFETCH(int, answer);
    QFETCH(QString, path);
    QFETCH(qint64, savedIndex);
    QFETCH(int, dayEntries);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral(" neu"));
    const QString typed = env.memo()->toPlainText();

    const QString copy = env.path(QStringLiteral("abgleich.db"));
    QVERIFY(QFile::copy(file, copy));
    QVERIFY(sqlExec(copy, copyChange));
    // POSIX rename swaps the directory entry in one step. A handle opened before the swap still
    // refers to the old, now unlinked file, while the name leads to the changed copy.
    QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()) ==
            0);
    // These bytes prove that answering "No" leaves the file that now holds the name untouched.
    const QByteArray before = fileBytes(file);

    env.answers->answerBox(answer);
    if (path == QLatin1String("speichern"))
        env.click("bbt_SaveEntry");
    else
        env.closeCalendar();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY2(env.boxTexts().first().contains(QStringLiteral("durch eine andere Datei ersetzt")),
             qPrintable(env.boxTexts().first()));
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin"));
    if (answer == QMessageBox::No) {
        QCOMPARE(fileBytes(file), before);
        QVERIFY(env.opt().isDBOpen());
        QCOMPARE(env.memo()->toPlainText(), typed);
        QVERIFY(env.win()->MemoModified());
        QVERIFY(env.noStrayBoxes());
        return;
    }
    // The text must land in the expected row of the new file, dated kDay, and the modified flag
    // must be cleared.
    QCOMPARE(storedText(file, savedIndex), typed);
    QCOMPARE(
        sqlValue(file,
                 QStringLiteral("SELECT DATUM FROM TAGEBUCH WHERE TAGINDEX = %1").arg(savedIndex))
            .toString(),
        QStringLiteral("2024-05-17"));
    QVERIFY(!env.win()->MemoModified());
    // what the tool brought stays
    if (savedIndex == 1)
        QCOMPARE(storedText(file, 2), QStringLiteral("aus dem Abgleich"));
    else
        QCOMPARE(storedText(file, 7), QStringLiteral("anderswo"));
    // When saving, the window stays on the new file's row. A second edit then has to reach that
    // same row, which shows that later saves also go to the file now behind the name.
    if (path == QLatin1String("speichern")) {
        QVERIFY(env.opt().isDBOpen());
        QCOMPARE(env.opt().TagAktIndex(), savedIndex);
        QCOMPARE(env.memo()->toPlainText(), typed);
        QCOMPARE(env.win()->DayEntryCount(), dayEntries);
        // and the next save goes on in the new file
        QVERIFY(env.focusMemo());
        typeInMemo(env, QStringLiteral("!"));
        env.click("bbt_SaveEntry");
        QCOMPARE(storedText(file, savedIndex), typed + QStringLiteral("!"));
    } else {
        QVERIFY(!env.opt().isDBOpen());
    }
    QVERIFY(env.noStrayBoxes());
}

// Closing the window with text that cannot be saved brings up two boxes: the failed save, answered
// Ok, and the "Trotzdem beenden?" question. Answering No makes close() return false and keeps the
// window and the unsaved text. The second round answers Yes, and close() succeeds even though the
// lock is still held.
void TestReliability::closeWithUnsavableText() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral(" x"));
    Locker lock(file);
    QVERIFY(lock.locked());
    // the failed save, then the question; No keeps the window
    env.answers->answerBox(QMessageBox::Ok);
    env.answers->answerBox(QMessageBox::No);
    QVERIFY(!env.win()->close());
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.win()->isVisible());
    QVERIFY(env.win()->MemoModified());
    QCOMPARE(env.boxTexts().size(), 2);
    QVERIFY(env.boxTexts().at(1).contains(QStringLiteral("Trotzdem beenden?")));
    env.answers->answerBox(QMessageBox::Ok);
    env.answers->answerBox(QMessageBox::Yes);
    QVERIFY(env.win()->close());
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.noStrayBoxes());
}

// Leaving the memo for the button saves; the click itself writes nothing more.
void TestReliability::saveOnceWhenClickingSave() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    // The calendar is closed before the trigger is added, so the program holds no connection while
    // the schema changes. It then reopens the file with the trigger in place.
    env.closeCalendar();
    // The trigger adds one row to writes for each UPDATE on TAGEBUCH, so the count at the end is
    // the number of times the entry was written.
    QVERIFY(sqlExec(file, {insertRow(1, kDay, 1, QStringLiteral("a")),
                           QStringLiteral("CREATE TABLE writes(n);"),
                           QStringLiteral("CREATE TRIGGER counted AFTER UPDATE ON TAGEBUCH "
                                          "BEGIN INSERT INTO writes VALUES(1); END;")}));
    QVERIFY(env.openCalendar(file));
    env.selectDay(kDay);
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral("b"));
    env.click("bbt_SaveEntry");
    QCOMPARE(storedText(file, 1), QStringLiteral("ab"));
    // Exactly 1: the save made when focus leaves the memo for the button, and none from the click
    // itself.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM writes")).toInt(), 1);
    QVERIFY(env.noStrayBoxes());
}

void TestReliability::typingPauseSaves() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral(" getippt "));
    const int cursor = env.memo()->textCursor().position();
    // This waits for the auto-save with 3 seconds of slack over its delay. The stored text is "alt
    // getippt", without the trailing blank, while the memo keeps "alt getippt " (blank included)
    // so the cursor is not disturbed.
    QTRY_COMPARE_WITH_TIMEOUT(storedText(file, 1), QStringLiteral("alt getippt"),
                              TtvMainForm::AutoSaveDelayMs + 3000);
    // the user goes on typing where he was: nothing reloaded under the cursor
    QVERIFY(env.memo()->hasFocus());
    QCOMPARE(env.memo()->textCursor().position(), cursor);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("alt getippt "));
    QVERIFY(!env.win()->MemoModified());
    QCOMPARE(env.memoColour(), kCream);
    // The kept blank lets "weiter" follow on as the user sees it, and closing the calendar saves
    // the result as "alt getippt weiter".
    typeText(env.memo(), QStringLiteral("weiter"));
    env.closeCalendar();
    QCOMPARE(storedText(file, 1), QStringLiteral("alt getippt weiter"));
    QVERIFY(env.noStrayBoxes());
}

// SQLite's common English errors reach the user behind a German sentence, with SQLite's own
// words kept; the errors are real ones, made on a connection like the program's.
void TestReliability::sqliteErrorsInGerman_data() {
    // fault names the way the write is made to fail; expected is the complete text ErrorText must
    // return for it. Only the "other" row expects SQLite's own message unchanged.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("locked") << "locked"
                            << "Der Kalender wird von einem anderen Programm benutzt.\n"
                               "(SQLite: database is locked)";
    QTest::newRow("disk full") << "full"
                               << "Der Datenträger ist voll.\n"
                                  "(SQLite: database or disk is full)";
    QTest::newRow("read-only") << "readonly"
                               << "Die Kalenderdatei ist schreibgeschützt.\n"
                                  "(SQLite: attempt to write a readonly database)";
    QTest::newRow("moved away") << "moved"
                                << "Die Kalenderdatei wurde verschoben oder durch eine andere "
                                   "Datei ersetzt.\n(SQLite: attempt to write a readonly database)";
    QTest::newRow("replaced by a copy")
        << "replaced"
        << "Die Kalenderdatei wurde verschoben oder durch eine andere Datei ersetzt.\n"
           "(SQLite: attempt to write a readonly database)";
    QTest::newRow("other errors as they are") << "other"
                                              << "no such table: nirgends";
}

void TestReliability::sqliteErrorsInGerman() {
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("k.db"));
    QVERIFY(sqlExec(
        file, {QStringLiteral("CREATE TABLE t(x);"), QStringLiteral("INSERT INTO t VALUES(1);")}));
    const QString name = QStringLiteral("errors_%1").arg(++g_connection);
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // A read-only open gives the "readonly" error. For every other fault, a busy timeout of 0
        // makes a locked file fail at once instead of waiting.
        db.setConnectOptions(fault == QLatin1String("readonly")
                                 ? QStringLiteral("QSQLITE_OPEN_READONLY")
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(db.open());
        TSqlite::UseExtendedCodes(db);
        QSqlQuery q(db);
        // A first read makes the connection load the schema from the original file before any
        // fault is set up.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t;")));
        q.finish();
        std::unique_ptr<Locker> lock;
        // The default write adds a 100000-byte zeroblob. At SQLite's default page size of 4096
        // bytes, that is far more than the two pages the "full" fault allows.
        QString sql = QStringLiteral("INSERT INTO t VALUES(zeroblob(100000));");
        if (fault == QLatin1String("locked")) {
            lock = std::make_unique<Locker>(file);
            QVERIFY(lock->locked());
        } else if (fault == QLatin1String("full")) {
            QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = 2;")));
            q.finish();
        } else if (fault == QLatin1String("moved")) {
            // The file is renamed while the connection is open. The expected text shows SQLite
            // reporting this as a read-only database, which ErrorText must tell apart from a truly
            // read-only file.
            QVERIFY(QFile::rename(file, tmp.filePath(QStringLiteral("weg.db"))));
        } else if (fault == QLatin1String("replaced")) {
            const QString copy = tmp.filePath(QStringLiteral("neu.db"));
            QVERIFY(QFile::copy(file, copy));
            QVERIFY(::rename(QFile::encodeName(copy).constData(),
                             QFile::encodeName(file).constData()) == 0);
        } else if (fault == QLatin1String("other")) {
            sql = QStringLiteral("INSERT INTO nirgends VALUES(1);");
        }
        // Every fault must make this write fail; the message is built from the error it leaves.
        QVERIFY(!q.exec(sql));
        message = TSqlite::ErrorText(q.lastError());
        q.finish();
        db.close();
    }
    // removeDatabase comes only after the block has destroyed the connection's handles.
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(message, expected);
    // SQLite's "not an error" is never shown as a reason
    QVERIFY(!TSqlite::ErrorText(0, QStringLiteral("not an error"))
                 .contains(QLatin1String("not an error")));
}

// Saved through the window and read back: as typed (trailing blanks cut, line ends as LF).
void TestReliability::textsRoundTrip_data() {
    // typed is pasted over the whole entry; expected is what the memo shows after the calendar is
    // closed and reopened. The backslash rows check that a literal "\n" and a backslash before a
    // real line end come back unchanged, even though line breaks are stored escaped.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("windows path") << "C:\\neu\\datei"
                                  << "C:\\neu\\datei";
    QTest::newRow("network path") << "\\\\nas\\neu"
                                  << "\\\\nas\\neu";
    QTest::newRow("literal separators") << "\\n\\n"
                                        << "\\n\\n";
    QTest::newRow("backslash at line end") << "a\\\nb"
                                           << "a\\\nb";
    // "\r\n" and a lone "\r" both become "\n".
    QTest::newRow("CRLF and lone CR") << "a\r\nb\rc"
                                      << "a\nb\nc";
    QTest::newRow("tabs") << "a\tb\t\tc"
                          << "a\tb\t\tc";
    QTest::newRow("NUL removed, rest kept") << QStringLiteral("vor") + QChar(0) + "nach"
                                            << "vornach";
    QTest::newRow("emoji and right-to-left")
        << QString::fromUtf8("\xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D")
        << QString::fromUtf8("\xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
    // Trailing blanks and line breaks are cut: "Ende  \n\n" comes back as "Ende".
    QTest::newRow("trailing blanks cut") << "Ende  \n\n"
                                         << "Ende";
    // Each unpaired surrogate becomes U+FFFD. A pair in the wrong order counts as two lone halves,
    // so it yields two replacement characters.
    QTest::newRow("lone high surrogate")
        << QString("a" + QString(QChar(0xD83D)) + "b")
        << QString("a" + QString(QChar(QChar::ReplacementCharacter)) + "b");
    QTest::newRow("lone low surrogate at the end")
        << QString("z" + QString(QChar(0xDE00)))
        << QString("z" + QString(QChar(QChar::ReplacementCharacter)));
    QTest::newRow("pair reversed") << QString(QString(QChar(0xDE00)) + QChar(0xD83D) + "x")
                                   << QString(QString(QChar(QChar::ReplacementCharacter)) +
                                              QChar(QChar::ReplacementCharacter) + "x");
}

void TestReliability::textsRoundTrip() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    // a paste: the whole text replaces the entry
    env.memo()->selectAll();
    // selectAll followed by insertPlainText replaces the whole entry, as a paste would.
    env.memo()->insertPlainText(typed);
    QVERIFY(env.win()->MemoModified());
    env.click("bbt_SaveEntry");
    QVERIFY(!env.win()->MemoModified());
    env.closeCalendar();
    // Closing and reopening makes the comparison go through the file and the program's loading
    // path, not just through the memo's own text.
    QVERIFY(env.openCalendar(file));
    env.selectDay(kDay);
    QCOMPARE(env.memo()->toPlainText(), expected);
    QVERIFY(env.noStrayBoxes());
}

// Entries of megabytes without a blank show and take typing; the text stays whole.
void TestReliability::hugeEntries() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    // 5 MiB of 'x' without a blank: 5242880 characters in a single line.
    QString big = QString(5 * 1024 * 1024, QLatin1Char('x'));
    big[3000] = QLatin1Char('\\');
    big[3001] = QLatin1Char('n'); // a typed backslash-n inside, stored doubled
    const QString stored = TOptionClass::EscapeLineBreaks(big + QStringLiteral("\nzweite Zeile"));
    QVERIFY(oneEntryCalendar(env, file, stored));
    // MemoText must give back the logical text, without the breaks the display adds.
    QCOMPARE(env.win()->MemoText(), big + QStringLiteral("\nzweite Zeile"));
    QVERIFY(env.focusMemo());
    QTextCursor c = env.memo()->textCursor();
    c.setPosition(5000); // inside the long line, shown in pieces
    env.memo()->setTextCursor(c);
    // each piece before the cursor stands for no character of the text
    const int logical = 5000 - env.memo()->textCursor().blockNumber();
    QVERIFY(logical < 5000);
    typeText(env.memo(), QStringLiteral("ü"));
    env.click("bbt_SaveEntry");
    big.insert(logical, QStringLiteral("ü"));
    const QString want = TOptionClass::EscapeLineBreaks(big + QStringLiteral("\nzweite Zeile"));
    const QString got = storedText(file, 1);
    // This finds the first differing position, so a failure prints 20 characters around it instead
    // of megabytes; the sizes are compared after that.
    qsizetype diff = 0;
    while (diff < want.size() && diff < got.size() && want.at(diff) == got.at(diff))
        ++diff;
    QCOMPARE(got.mid(diff, 20), want.mid(diff, 20));
    QCOMPARE(got.size(), want.size());
    QVERIFY(env.noStrayBoxes());
}

// A pasted line of hundreds of kilobytes without a blank is shown in pieces, as loading shows
// it, so the window goes on taking keys; the text is stored whole.
void TestReliability::pasteLongLine_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("at"); // cursor position in the entry "alt", -1: all selected
    QTest::newRow("Ctrl+V at the end") << "keys" << 3;
    QTest::newRow("Ctrl+V in the middle") << "keys" << 1;
    QTest::newRow("context menu over everything") << "menu" << -1;
    QTest::newRow("Ctrl+V at the start") << "keys" << 0;
}

// line holds the digits 0 to 9 repeated up to 300000 characters. With "\nzweite Zeile" added,
// pasted is 300013 characters long. For at = 1, expected is "a", then pasted, then "lt".
void TestReliability::pasteLongLine() {
    QFETCH(QString, how);
    QFETCH(int, at);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    QString line;
    line.reserve(300000);
    for (int i = 0; line.size() < 300000; ++i)
        line += QString::number(i % 10);
    const QString pasted = line + QStringLiteral("\nzweite Zeile");
    QString expected = QStringLiteral("alt");
    if (at < 0)
        expected = pasted;
    else
        expected.insert(at, pasted);

    QTextCursor c = env.memo()->textCursor();
    if (at < 0)
        c.select(QTextCursor::Document);
    else
        c.setPosition(at);
    env.memo()->setTextCursor(c);
    // The same clipboard text is pasted either with Ctrl+V or through the context menu's
    // pum_Einfuegen action, depending on the row.
    QGuiApplication::clipboard()->setText(pasted);
    if (how == QLatin1String("keys"))
        QTest::keyClick(env.memo(), Qt::Key_V, Qt::ControlModifier);
    else
        env.action("pum_Einfuegen")->trigger();
    QCOMPARE(env.win()->MemoText(), expected);
    QVERIFY(env.win()->MemoModified());
    // no paragraph longer than the ones loading makes
    int longest = 0;
    // A block's length counts its trailing separator, hence the -1. No piece may exceed 2048
    // characters, the same limit the loading path keeps.
    for (QTextBlock b = env.memo()->document()->begin(); b.isValid(); b = b.next())
        longest = std::max(longest, b.length() - 1);
    QVERIFY2(longest <= 2048, qPrintable(QString::number(longest)));
    // the cursor stands after the pasted text, and typing goes on there
    typeText(env.memo(), QStringLiteral("ü"));
    // The cursor must sit right after the paste. For at = 1 that is 1 + 300013 = 300014; when
    // everything was selected it is 300013.
    const qsizetype after = at < 0 ? pasted.size() : at + pasted.size();
    expected.insert(after, QStringLiteral("ü"));
    QCOMPARE(env.win()->MemoText(), expected);
    env.click("bbt_SaveEntry");
    // The stored text is the escaped form of the whole text, not of the pieces shown on screen.
    QCOMPARE(storedText(file, 1), TOptionClass::EscapeLineBreaks(expected));
    QVERIFY(env.noStrayBoxes());
}

void TestReliability::categoryChangeIsAnEdit() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    env.combo()->setFocus();
    // The combo box starts on index 0. Key_Down moves it to 1, and that alone must mark the entry
    // modified.
    QTest::keyClick(env.combo(), Qt::Key_Down); // Arbeit -> Arzt, as a user picks it
    QCOMPARE(env.combo()->currentIndex(), 1);
    QVERIFY(env.win()->MemoModified());
    // Changing the day saves the entry; index 1 ends up stored as category 2.
    env.selectDay(kDay.addDays(3));
    QCOMPARE(
        sqlValue(file, QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH WHERE TAGINDEX = 1")).toInt(),
        2);
    QVERIFY(env.noStrayBoxes());
}

// A category the window does not offer stays stored when only the text is edited.
void TestReliability::unknownCategoryKept_data() {
    // 99 and -1 are categories the window does not offer. "NULL" is spliced into the INSERT as the
    // SQL keyword. quote() returns each of the three exactly as written here, so the final
    // comparison can use the row value itself.
    QTest::addColumn<QString>("category");
    QTest::newRow("99") << "99";
    QTest::newRow("-1") << "-1";
    QTest::newRow("NULL") << "NULL";
}

void TestReliability::unknownCategoryKept() {
    QFETCH(QString, category);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    // a table without NOT NULL, as other tools may have left it
    QVERIFY(sqlExec(
        file,
        {QStringLiteral("DROP TABLE TAGEBUCH;"),
         QStringLiteral("CREATE TABLE TAGEBUCH (TAGINDEX INTEGER NOT NULL "
                        "PRIMARY KEY, DATUM DATE, KATEGORIE INT, EREIGNIS "
                        "VARCHAR(10000));"),
         QStringLiteral("INSERT INTO TAGEBUCH VALUES(1, '2024-05-17', %1, 'x');").arg(category)}));
    QVERIFY(env.openCalendar(file));
    env.selectDay(kDay);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("x"));
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral("y"));
    env.click("bbt_SaveEntry");
    QCOMPARE(storedText(file, 1), QStringLiteral("xy"));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT quote(KATEGORIE) FROM TAGEBUCH")).toString(),
             category);
    QVERIFY(env.noStrayBoxes());
}

// Indexes beyond 32 bits are written where they belong; a lost row is an error, not a success.
void TestReliability::wideIndexes() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    // 5000000000 - 4294967296 = 705032704. A write truncated to 32 bits would therefore hit the
    // "fremd" row placed on the next day.
    const qint64 wide = 5000000000LL; // its low 32 bits are 705032704
    QVERIFY(
        env.calendarWith(file, {insertRow(705032704, kDay.addDays(1), 1, QStringLiteral("fremd")),
                                QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1, '2024-05-17', "
                                               "1, 'weit');")
                                    .arg(wide)}));
    env.selectDay(kDay);
    QCOMPARE(env.opt().TagAktIndex(), wide);
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral("er"));
    env.click("bbt_SaveEntry");
    // "weit" followed by "er" must land in the wide row, and the 32-bit row must keep "fremd".
    QCOMPARE(storedText(file, wide), QStringLiteral("weiter"));
    QCOMPARE(storedText(file, 705032704), QStringLiteral("fremd"));
    // "neu" follows the highest index
    env.click("bbt_AddEntry");
    // A new entry gets the highest index plus one, 5000000001, and that row must exist in the
    // file.
    QCOMPARE(env.opt().TagMaxIndex(), wide + 1);
    QCOMPARE(
        sqlValue(file,
                 QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH WHERE TAGINDEX = %1").arg(wide + 1))
            .toInt(),
        1);

    // the shown entry vanished behind the window's back: the save says so and keeps the text
    env.selectDay(kDay.addDays(1));
    // The shown row is deleted from outside while the window still displays "fremd". The next save
    // finds no row to update, so it must report an error naming the index instead of succeeding
    // silently.
    QVERIFY(sqlExec(file, {QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX = 705032704;")}));
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral("!"));
    env.answers->answerBox(QMessageBox::Ok);
    env.click("bbt_SaveEntry");
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.boxTexts().constLast().contains(QStringLiteral("705032704")));
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("fremd!"));
    QVERIFY(env.win()->MemoModified());
    // Closing brings the same two boxes as in closeWithUnsavableText: Ok for the failed save, then
    // Yes to quit anyway.
    env.answers->answerBox(QMessageBox::Ok);
    env.answers->answerBox(QMessageBox::Yes);
    env.win()->close();
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.noStrayBoxes());
}

// The status line shows the whole 64-bit index, not its low 32 bits.
void TestReliability::statusShowsWideIndex_data() {
    // 2^32 + 5 has the low 32 bits 5. 2^31 is one past the signed 32-bit range. 9007199254740993
    // is 2^53 + 1, which a double would round to 2^53. The last row is the largest qint64.
    QTest::addColumn<qint64>("index");
    QTest::newRow("2^32 + 5") << qint64(4294967301LL);
    QTest::newRow("2^31") << qint64(2147483648LL);
    QTest::newRow("beyond a double's precision") << qint64(9007199254740993LL);
    QTest::newRow("highest") << std::numeric_limits<qint64>::max();
}

void TestReliability::statusShowsWideIndex() {
    QFETCH(qint64, index);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(
        file,
        {QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1, '2024-05-17', 1, 'weit');").arg(index)}));
    env.selectDay(kDay);
    // The status line must print the full value through arg(qint64), in German: "Eintrag 1 von 1,
    // Index: N".
    QCOMPARE(env.entryLine(), QStringLiteral("Eintrag 1 von 1, Index: %1").arg(index));
    QCOMPARE(env.opt().TagAktIndex(), index);
    QVERIFY(env.noStrayBoxes());
}

void TestReliability::badDatesReported() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    // DATUM is redeclared without NOT NULL so row 9 can hold NULL. Rows 7 to 9 hold an impossible
    // day, a German-format date and NULL, beside the one good row 1.
    QVERIFY(sqlExec(file, {QStringLiteral("DROP TABLE TAGEBUCH;"),
                           QStringLiteral("CREATE TABLE TAGEBUCH (TAGINDEX INTEGER NOT NULL "
                                          "PRIMARY KEY, DATUM DATE, KATEGORIE INT NOT NULL, "
                                          "EREIGNIS VARCHAR(10000) NOT NULL);"),
                           insertRow(1, kDay, 1, QStringLiteral("gut")),
                           QStringLiteral("INSERT INTO TAGEBUCH VALUES(7, '2023-02-30', 1, 'a');"),
                           QStringLiteral("INSERT INTO TAGEBUCH VALUES(8, '17.05.2024', 1, 'b');"),
                           QStringLiteral("INSERT INTO TAGEBUCH VALUES(9, NULL, 1, 'c');")}));
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.opt().isDBOpen());
    const QString box = env.boxTexts().value(0);
    // The report counts all three bad rows and names index 7, the first of them.
    QVERIFY2(box.contains(QStringLiteral("ohne gültiges Datum: 3.")) &&
                 box.contains(QStringLiteral("Index 7")),
             qPrintable(box));
    // once a session, not at every reopen
    env.closeCalendar();
    QVERIFY(env.openCalendar(file));
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY(env.noStrayBoxes());
}

// Damaged or incomplete calendars are refused with one box and left byte for byte.
void TestReliability::damagedCalendars_data() {
    // damage is either a keyword handled in damagedCalendars ("truncate", "flip", "view …") or SQL
    // run as it stands; boxPart is text the single refusal box must contain.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("boxPart");
    QTest::newRow("truncated") << "truncate"
                               << "beschädigt";
    QTest::newRow("page flipped") << "flip"
                                  << "beschädigt";
    QTest::newRow("no CATEGORY table") << "DROP TABLE CATEGORY;"
                                       << "„CATEGORY“";
    QTest::newRow("TAGEBUCH is a view") << "view"
                                        << "„TAGEBUCH“";
    QTest::newRow("KONTAKTE is a view") << "view KONTAKTE"
                                        << "„KONTAKTE“";
    QTest::newRow("no EREIGNIS column") << "ALTER TABLE TAGEBUCH DROP COLUMN EREIGNIS;"
                                        << "„TAGEBUCH.EREIGNIS“";
}

void TestReliability::damagedCalendars() {
    QFETCH(QString, damage);
    QFETCH(QString, boxPart);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    QStringList fill;
    const QString text(3000, QLatin1Char('t'));
    // 300 rows of 3000 characters, so the file spans many pages. Dates cycle over 40 days and
    // categories run from 1 to 22.
    for (int i = 1; i <= 300; ++i)
        fill << insertRow(i, kDay.addDays(i % 40), 1 + i % 22, text);
    QVERIFY(sqlExec(file, fill));
    if (damage == QLatin1String("truncate")) {
        QFile f(file);
        // Cutting the file to half its size.
        QVERIFY(f.resize(f.size() / 2));
    } else if (damage == QLatin1String("flip")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // scramble the middle of a b-tree page of the diary
        const qint64 page = 4096;
        // Taking 4096-byte pages, p = 3, 10, 17 and so on gives file offsets 12296, 40968 and
        // onward, and 64 bytes are overwritten at each of them.
        for (qint64 p = 3; p * page < f.size(); p += 7) {
            f.seek(p * page + 8);
            f.write(QByteArray(64, '\xA5'));
        }
        f.close();
    } else if (damage.startsWith(QLatin1String("view"))) {
        // the columns are all there, but nothing can be written through them
        const QString table = damage.size() > 5 ? damage.mid(5) : QStringLiteral("TAGEBUCH");
        QVERIFY(sqlExec(file, {QStringLiteral("ALTER TABLE %1 RENAME TO ALT;").arg(table),
                               QStringLiteral("CREATE VIEW %1 AS SELECT * FROM ALT;").arg(table)}));
    } else {
        QVERIFY(sqlExec(file, {damage}));
    }
    // After the refusal the file must be identical byte for byte and no -journal file may remain,
    // so the open attempt leaves nothing behind.
    const QByteArray before = fileBytes(file);
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY2(env.boxTexts().first().contains(boxPart), qPrintable(env.boxTexts().first()));
    QVERIFY(fileBytes(file) == before);
    QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    QVERIFY(env.noStrayBoxes());
}

// A large calendar is not checked whole while opening; when reading it then finds the damage,
// that is one box, and the calendar is closed.
void TestReliability::damageFoundLate() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    QStringList fill;
    const QString text(3000, QLatin1Char('t'));
    for (int i = 1; i <= 300; ++i)
        fill << insertRow(i, kDay.addDays(i % 40), 1 + i % 22, text);
    QVERIFY(sqlExec(file, fill));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    for (qint64 p = 3; p * 4096 < f.size(); p += 7) {
        f.seek(p * 4096 + 8);
        f.write(QByteArray(64, '\xA5'));
    }
    f.close();
    // A 1024-byte limit makes this file count as large, so opening skips the whole-file check and
    // the damage only turns up while reading.
    env.win()->setWholeCheckLimit(1024);
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    // the background check's own finding of the same damage adds nothing
    QTest::qWait(1000);
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY2(env.boxTexts().first().contains(QStringLiteral("beschädigt und wurde geschlossen")),
             qPrintable(env.boxTexts().first()));
    QVERIFY(!env.opt().isDBOpen());
    // Once the calendar has been closed over the damage, the memo is disabled and takes no more
    // typing.
    QVERIFY(!env.memo()->isEnabled());
    QVERIFY(env.noStrayBoxes());
}

// The open check writes for real: a writable file in a folder without room for its journal
// is refused.
void TestReliability::unwritableFolderRefused() {
    Env env;
    QVERIFY(env.ready());
    const QString folder = env.path(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/k.db");
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    const QByteArray before = fileBytes(file);
    // root writes anywhere; only an immutable folder stops it
    const bool root = ::geteuid() == 0;
    // Same logic as setFolderReadOnly: chattr for root, owner permission bits otherwise.
    const auto lock = [&](bool on) {
        if (root)
            return QProcess::execute(QStringLiteral("chattr"),
                                     {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) ==
                   0;
        return QFile::setPermissions(folder, on ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
    };
    if (!lock(true)) QSKIP("cannot make a folder read-only here");
    // The guard is created only after locking succeeded, so the folder is unlocked on every exit,
    // including a failed check.
    auto unlock = qScopeGuard([&] { lock(false); });
    // The file itself stays writable; only the folder stops SQLite from creating its journal
    // beside it.
    QVERIFY(QFileInfo(file).isWritable());
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(!env.opt().isDBOpen());
    QVERIFY2(env.boxTexts().value(0).contains(QStringLiteral("Die Datei ist schreibgeschützt.")),
             qPrintable(env.boxTexts().value(0)));
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY(fileBytes(file) == before);
    QVERIFY(env.noStrayBoxes());
}

// An older calendar gets the lookup indexes on opening, a refused one is not touched.
void TestReliability::viewedCalendarGetsIndexesOnlyWhenWritable() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    // Dropping both lookup indexes imitates an older calendar. Dropping KWEB makes the calendar
    // one that opening refuses.
    QVERIFY(sqlExec(file, {QStringLiteral("DROP INDEX TAGDATUM;"),
                           QStringLiteral("DROP INDEX TAGKATEGORIE;"),
                           QStringLiteral("ALTER TABLE KONTAKTE DROP COLUMN KWEB;")}));
    const QByteArray before = fileBytes(file);
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    // The refused calendar is left unchanged, without the indexes.
    QVERIFY(fileBytes(file) == before);

    // With the column back, the open succeeds and must recreate both indexes.
    QVERIFY(sqlExec(file, {QStringLiteral("ALTER TABLE KONTAKTE ADD COLUMN KWEB VARCHAR(100);")}));
    QVERIFY(env.openCalendar(file));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                           "('TAGDATUM', 'TAGKATEGORIE')"))
                 .toInt(),
             2);
    QVERIFY(env.noStrayBoxes());
}

void TestReliability::emptyDayHintOnlyWithCalendar() {
    Env env;
    QVERIFY(env.ready());
    // Without a calendar the memo shows no hint. With a new, empty one on the selected day, the
    // hint points to „neu“. After an entry is added, or the calendar is closed, the hint is gone
    // again.
    QVERIFY(env.memo()->placeholderText().isEmpty());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    QVERIFY(env.memo()->placeholderText().contains(QStringLiteral("„neu“")));
    env.click("bbt_AddEntry");
    QVERIFY(env.memo()->placeholderText().isEmpty());
    env.closeCalendar();
    QVERIFY(env.memo()->placeholderText().isEmpty());
    // calendars without an extension are listed under "alle Dateien"
    QCOMPARE(TOptionClass::FileDialogFilters(env.opt().DatenbankFilter()),
             QStringList({QStringLiteral("Tavolin (*.db)"), QStringLiteral("alle Dateien (*)")}));
    QVERIFY(env.noStrayBoxes());
}

// The whole-file check of large calendars runs beside the window and can be called off.
void TestReliability::backgroundCheck() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    QStringList fill;
    // 200 rows of 2000 characters, plus row 900 with month 13 as the only bad date.
    for (int i = 1; i <= 200; ++i)
        fill << insertRow(i, kDay.addDays(i), 1, QString(2000, QLatin1Char('z')));
    fill << QStringLiteral("INSERT INTO TAGEBUCH VALUES(900, '2024-13-01', 1, 'x');");
    QVERIFY(sqlExec(file, fill));

    TKalenderPruefung check;
    QSignalSpy done(&check, &TKalenderPruefung::Finished);
    check.Start(file);
    QVERIFY(done.wait(10000));
    // The second argument of Finished carries the Result. The first finding is taken off the spy,
    // so later waits see only new signals.
    auto result = done.takeFirst().at(1).value<TKalenderCheck::Result>();
    QVERIFY(result.finished);
    QVERIFY(result.damage.isEmpty());
    QCOMPARE(result.badDates.count, 1);
    QCOMPARE(result.badDates.firstIndex, 900);

    // a cancelled check reports nothing
    check.Start(file);
    // Cancel must stop the check before it returns, and no Finished may follow within half a
    // second.
    check.Cancel();
    QVERIFY(!check.isRunning());
    QVERIFY(!done.wait(500));

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // This overwrites 64 bytes at offset 8 of every fifth 4096-byte page, starting at page 3, so
    // the next run must report damage.
    for (qint64 p = 4096 * 3; p < f.size(); p += 4096 * 5) {
        f.seek(p + 8);
        f.write(QByteArray(64, '\x5A'));
    }
    f.close();
    check.Start(file);
    QVERIFY(done.wait(10000));
    result = done.takeFirst().at(1).value<TKalenderCheck::Result>();
    QVERIFY(!result.damage.isEmpty());
}

namespace {
// Some 50 MB, so the whole-file check takes a while; the row without a day makes it report.
bool largeCalendar(Env &env, const QString &file) {
    // 12000 rows are spread over 4000 days from 2000-01-01, with categories 1 to 21. hex() of 1500
    // zero bytes gives 3000 '0' characters, turned into 'x', so the text alone comes to 36 million
    // characters. Row 20000 is the entry for kDay, and row 20001 has the impossible date
    // 2024-02-30.
    if (!env.newCalendar(file)) return false;
    env.closeCalendar();
    return sqlExec(
        file, {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 12000) INSERT INTO TAGEBUCH SELECT i, date('2000-01-01', "
                              "'+' || (i % 4000) || ' days'), 1 + i % 21, "
                              "replace(hex(zeroblob(1500)), '0', 'x') FROM n;"),
               insertRow(20000, kDay, 1, QStringLiteral("heute")),
               QStringLiteral("INSERT INTO TAGEBUCH VALUES(20001, '2024-02-30', 1, 'ohne Tag');")});
}
} // namespace

// A save, "neu" or "löschen" never waits on the program's own whole-file check of a large
// calendar: the check gives way at once, starts again after a pause, and still reports, at
// the latest when the calendar is closed.
void TestReliability::writesDuringCheck_data() {
    // write picks the action taken while the check runs; closeAtOnce closes the calendar right
    // after it instead of waiting for the check's restart.
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("closeAtOnce");
    QTest::newRow("neu, then a pause") << "neu" << false;
    QTest::newRow("speichern, then a pause") << "speichern" << false;
    QTest::newRow("löschen, then closing") << "löschen" << true;
    QTest::newRow("neu, then closing") << "neu" << true;
}

void TestReliability::writesDuringCheck() {
    QFETCH(QString, write);
    QFETCH(bool, closeAtOnce);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("gross.db"));
    QVERIFY(largeCalendar(env, file));
    // a small limit stands in for the 64 MB of a real diary
    env.win()->setWholeCheckLimit(1024 * 1024);
    // the check's progress window is no question; on a slow run it shows before the report
    env.answers->skip = [](QWidget *w) { return qobject_cast<QProgressDialog *>(w) != nullptr; };
    QVERIFY(env.openCalendar(file));
    env.selectDay(kDay);
    // The check must already be running, or the write below would not test giving way.
    QVERIFY(env.win()->CheckRunning());

    const auto onDay = [&] {
        return sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH WHERE DATUM = "
                                             "'2024-05-17'"))
            .toInt();
    };
    // onDay counts kDay's rows in the file: "neu" raises it from 1 to 2, and "löschen" brings it
    // to 0 after Yes on the confirmation.
    if (write == QLatin1String("neu")) {
        env.click("bbt_AddEntry");
        QCOMPARE(onDay(), 2);
    } else if (write == QLatin1String("speichern")) {
        QVERIFY(env.focusMemo());
        typeInMemo(env, QStringLiteral("!"));
        env.click("bbt_SaveEntry");
        QCOMPARE(storedText(file, 20000), QStringLiteral("heute!"));
    } else {
        env.answers->answerBox(QMessageBox::Yes);
        env.click("bbt_DelEntry");
        QVERIFY(env.answers->waitDone());
        QCOMPARE(onDay(), 0);
    }
    // written at once, without an error box: the check gave way
    QVERIFY(!env.win()->CheckRunning());
    // Only "löschen" produced a box so far, its confirmation; the check's report must come after
    // it.
    const int boxes = write == QStringLiteral("löschen") ? 1 : 0;
    QCOMPARE(env.boxTexts().size(), boxes);

    // The Ok is meant for the check's report. Closing at once must still bring that report, within
    // the restart delay plus 30 seconds.
    env.answers->answerBox(QMessageBox::Ok);
    if (closeAtOnce) env.closeCalendar();
    QVERIFY(env.answers->waitDone(TtvMainForm::CheckRestartDelayMs + 30000));
    QCOMPARE(env.boxTexts().size(), boxes + 1);
    QVERIFY2(env.boxTexts().last().contains(QStringLiteral("ohne gültiges Datum: 1.")) &&
                 env.boxTexts().last().contains(QStringLiteral("Index 20001")),
             qPrintable(env.boxTexts().last()));
    // The report alone does not close the calendar; only the explicit close does.
    QCOMPARE(env.opt().isDBOpen(), !closeAtOnce);
    // told once: a later close owes nothing
    if (!closeAtOnce) {
        QTRY_VERIFY(!env.win()->CheckRunning());
        env.closeCalendar();
        QCOMPARE(env.boxTexts().size(), boxes + 1);
    }
    QVERIFY(env.noStrayBoxes());
}

// An import owns the connection until it ends: the background check neither holds it up nor
// reports (and closes the calendar) while the import turns the event loop.
void TestReliability::importDuringCheck() {
    Env env;
    QVERIFY(env.ready());
    const QString small = env.path(QStringLiteral("klein.db"));
    // The dump comes from a one-row calendar, exported before the large calendar is opened.
    QVERIFY(env.calendarWith(small, {insertRow(1, kDay, 1, QStringLiteral("aus dem Dump"))}));
    const QString dump = env.path(QStringLiteral("k.sql"));
    QVERIFY(env.win()->ExportKalender(dump));
    env.closeCalendar();
    const QString file = env.path(QStringLiteral("gross.db"));
    QVERIFY(largeCalendar(env, file));
    env.win()->setWholeCheckLimit(1024 * 1024);
    env.answers->skip = [](QWidget *w) { return qobject_cast<QProgressDialog *>(w) != nullptr; };
    QVERIFY(env.openCalendar(file));
    QVERIFY(env.win()->CheckRunning());

    bool openAtEnd = false;
    bool checkAtEnd = true;
    env.answers->answerFile(dump);
    // The callback records the state when the box appears, then presses Ok: the calendar is still
    // open and the check has stopped.
    env.answers->answerWith([&](QWidget *w) {
        openAtEnd = env.opt().isDBOpen();
        checkAtEnd = env.win()->CheckRunning();
        if (auto *box = qobject_cast<QMessageBox *>(w)) box->button(QMessageBox::Ok)->click();
    });
    env.action("acliImportDB")->trigger();
    QVERIFY(env.answers->waitDone(30000));
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Der Kalender wurde erfolgreich importiert.")});
    QVERIFY(openAtEnd);
    QVERIFY(!checkAtEnd);
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(storedText(file, 1), QStringLiteral("aus dem Dump"));
    // Exactly one row is left: the import has replaced the large calendar's entries with the
    // dump's single entry.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 1);
    QVERIFY(env.noStrayBoxes());
}

// QTEST_MAIN supplies main and runs the private slots in declaration order. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReliability)
#include "tst_reliability.moc"
