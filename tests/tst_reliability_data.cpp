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
#include "reliabilityenv.h"

// Each slot builds its own Env or temporary directory, so no case reads or writes a calendar file
// left by another.
class TestReliabilityData : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot; keeping the application alive when its last window closes
    // lets a test close the main window, as wideIndexes does, without ending the run.
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        InstallTranslator(QCoreApplication::arguments());
    }
    void sqliteErrorsInGerman_data();
    void sqliteErrorsInGerman();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void hugeEntries();
    void pasteLongLine_data();
    void pasteLongLine();
    void wideIndexes();
    void statusShowsWideIndex_data();
    void statusShowsWideIndex();
    void badDatesReported();
};

// SQLite's common English errors reach the user behind a German sentence, with SQLite's own
// words kept; the errors are real ones, made on a connection like the program's.
void TestReliabilityData::sqliteErrorsInGerman_data() {
    // Each row names a fault to provoke and the exact text ErrorText must return: a German
    // sentence, a newline, then SQLite's own message in parentheses.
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
    // The moved, replaced and read-only rows all carry the same SQLite message text, yet the moved
    // and replaced rows expect a different German sentence than the read-only row, so ErrorText
    // cannot tell them apart by the message text alone.
    QTest::newRow("moved away") << "moved"
                                << "Die Kalenderdatei wurde verschoben oder durch eine andere "
                                   "Datei ersetzt.\n(SQLite: attempt to write a readonly database)";
    QTest::newRow("replaced by a copy")
        << "replaced"
        << "Die Kalenderdatei wurde verschoben oder durch eine andere Datei ersetzt.\n"
           "(SQLite: attempt to write a readonly database)";
    // An error with no German sentence of its own passes through unchanged, without the "(SQLite:
    // …)" wrapper.
    QTest::newRow("other errors as they are") << "other"
                                              << "no such table: nirgends";
}

// Makes each fault happen on a real QSQLITE connection and compares what ErrorText makes of the
// resulting QSqlError.
void TestReliabilityData::sqliteErrorsInGerman() {
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    // The temporary directory is removed with everything in it when the slot returns, including
    // the weg.db left by a rename and the neu.db copy.
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("k.db"));
    QVERIFY(sqlExec(
        file, {QStringLiteral("CREATE TABLE t(x);"), QStringLiteral("INSERT INTO t VALUES(1);")}));
    // A new connection name for every row, so no row reuses a name that Qt may still have
    // registered.
    const QString name = QStringLiteral("errors_%1").arg(++g_connection);
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // The read-only row opens the file read-only so the insert is refused; every other row
        // sets a busy timeout of zero, so the locked row fails at once instead of waiting for the
        // lock.
        db.setConnectOptions(fault == QLatin1String("readonly")
                                 ? QStringLiteral("QSQLITE_OPEN_READONLY")
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(db.open());
        TSqlite::UseExtendedCodes(db);
        QSqlQuery q(db);
        // The read succeeds before any fault is made, so the failure checked later can only come
        // from the fault set up below.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t;")));
        // finish() resets the statement so it is not left active while the faults are made.
        q.finish();
        std::unique_ptr<Locker> lock;
        // A 100000-byte zeroblob needs far more than two pages, so under max_page_count = 2 it
        // cannot fit; the other rows fail on their own fault.
        QString sql = QStringLiteral("INSERT INTO t VALUES(zeroblob(100000));");
        if (fault == QLatin1String("locked")) {
            // The unique_ptr keeps the lock alive until the end of the block, past the failing
            // insert.
            lock = std::make_unique<Locker>(file);
            QVERIFY(lock->locked());
        } else if (fault == QLatin1String("full")) {
            QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = 2;")));
            q.finish();
        } else if (fault == QLatin1String("moved")) {
            // The connection stays open on a file that no longer sits under its name.
            QVERIFY(QFile::rename(file, tmp.filePath(QStringLiteral("weg.db"))));
        } else if (fault == QLatin1String("replaced")) {
            const QString copy = tmp.filePath(QStringLiteral("neu.db"));
            QVERIFY(QFile::copy(file, copy));
            // QFile::rename refuses to overwrite an existing target, so the POSIX call puts the
            // copy in place under the original name.
            QVERIFY(::rename(QFile::encodeName(copy).constData(),
                             QFile::encodeName(file).constData()) == 0);
        } else if (fault == QLatin1String("other")) {
            sql = QStringLiteral("INSERT INTO nirgends VALUES(1);");
        }
        // Every row must fail, and its error text is taken before finish() and close() reset the
        // query.
        QVERIFY(!q.exec(sql));
        message = TSqlite::ErrorText(q.lastError());
        q.finish();
        db.close();
    }
    // Called only after the block has destroyed db and q; while they still existed, the connection
    // would still be in use.
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(message, expected);
    // SQLite's "not an error" is never shown as a reason
    QVERIFY(!TSqlite::ErrorText(0, QStringLiteral("not an error"))
                 .contains(QLatin1String("not an error")));
}

// Saved through the window and read back: as typed (trailing blanks cut, line ends as LF).
void TestReliabilityData::textsRoundTrip_data() {
    // typed goes into the memo as one paste; expected is what the memo must show after the
    // calendar is reopened.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("windows path") << "C:\\neu\\datei"
                                  << "C:\\neu\\datei";
    QTest::newRow("network path") << "\\\\nas\\neu"
                                  << "\\\\nas\\neu";
    QTest::newRow("literal separators") << "\\n\\n"
                                        << "\\n\\n";
    // A backslash right before a real line end must come back as a backslash plus a line end, not
    // be taken for part of an escape.
    QTest::newRow("backslash at line end") << "a\\\nb"
                                           << "a\\\nb";
    // "a\r\nb\rc" comes back as the three lines a, b and c, each ended by LF.
    QTest::newRow("CRLF and lone CR") << "a\r\nb\rc"
                                      << "a\nb\nc";
    QTest::newRow("tabs") << "a\tb\t\tc"
                          << "a\tb\t\tc";
    // The NUL really sits inside the typed string; only it is dropped, and the text around it is
    // joined.
    QTest::newRow("NUL removed, rest kept") << QStringLiteral("vor") + QChar(0) + "nach"
                                            << "vornach";
    QTest::newRow("emoji and right-to-left")
        << QString::fromUtf8("\xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D")
        << QString::fromUtf8("\xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
    // Trailing spaces and empty lines are cut, so "Ende  \n\n" comes back as "Ende".
    QTest::newRow("trailing blanks cut") << "Ende  \n\n"
                                         << "Ende";
    // An unpaired UTF-16 half becomes one U+FFFD, and the characters around it are kept.
    QTest::newRow("lone high surrogate")
        << QString("a" + QString(QChar(0xD83D)) + "b")
        << QString("a" + QString(QChar(QChar::ReplacementCharacter)) + "b");
    QTest::newRow("lone low surrogate at the end")
        << QString("z" + QString(QChar(0xDE00)))
        << QString("z" + QString(QChar(QChar::ReplacementCharacter)));
    // A low half followed by a high half is not a pair: each becomes its own replacement
    // character.
    QTest::newRow("pair reversed") << QString(QString(QChar(0xDE00)) + QChar(0xD83D) + "x")
                                   << QString(QString(QChar(QChar::ReplacementCharacter)) +
                                              QChar(QChar::ReplacementCharacter) + "x");
}

// Writes through the window, closes and reopens the calendar, then compares the memo, so both the
// save path and the load path are exercised.
void TestReliabilityData::textsRoundTrip() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    // a paste: the whole text replaces the entry
    env.memo()->selectAll();
    env.memo()->insertPlainText(typed);
    // Modified after the paste and no longer modified after the save: the save was taken as
    // complete.
    QVERIFY(env.win()->MemoModified());
    env.click("bbt_SaveEntry");
    QVERIFY(!env.win()->MemoModified());
    env.closeCalendar();
    QVERIFY(env.openCalendar(file));
    env.selectDay(kDay);
    QCOMPARE(env.memo()->toPlainText(), expected);
    QVERIFY(env.noStrayBoxes());
}

// Entries of megabytes without a blank show and take typing; the text stays whole.
void TestReliabilityData::hugeEntries() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    // One line of five million characters with no blank and no line break.
    QString big = QString(5 * 1024 * 1024, QLatin1Char('x'));
    big[3000] = QLatin1Char('\\');
    big[3001] = QLatin1Char('n'); // a typed backslash-n inside, stored doubled
    const QString stored = TOptionClass::EscapeLineBreaks(big + QStringLiteral("\nzweite Zeile"));
    QVERIFY(oneEntryCalendar(env, file, stored));
    // MemoText must turn the stored form back into a literal backslash and n, distinct from the
    // real line break before "zweite Zeile".
    QCOMPARE(env.win()->MemoText(), big + QStringLiteral("\nzweite Zeile"));
    QVERIFY(env.focusMemo());
    QTextCursor c = env.memo()->textCursor();
    c.setPosition(5000); // inside the long line, shown in pieces
    env.memo()->setTextCursor(c);
    // each piece before the cursor stands for no character of the text
    const int logical = 5000 - env.memo()->textCursor().blockNumber();
    // At least one piece boundary must lie before position 5000, or the pieced display would not
    // be tested.
    QVERIFY(logical < 5000);
    typeText(env.memo(), QStringLiteral("ü"));
    env.click("bbt_SaveEntry");
    // The ü goes into the expected text at the logical offset, where it must land in the stored
    // entry.
    big.insert(logical, QStringLiteral("ü"));
    const QString want = TOptionClass::EscapeLineBreaks(big + QStringLiteral("\nzweite Zeile"));
    const QString got = storedText(file, 1);
    // Finds the first differing position, so a failure prints 20 characters from there instead of
    // two strings of megabytes; the size comparison then catches a difference in length.
    qsizetype diff = 0;
    while (diff < want.size() && diff < got.size() && want.at(diff) == got.at(diff))
        ++diff;
    QCOMPARE(got.mid(diff, 20), want.mid(diff, 20));
    QCOMPARE(got.size(), want.size());
    QVERIFY(env.noStrayBoxes());
}

// A pasted line of hundreds of kilobytes without a blank is shown in pieces, as loading shows
// it, so the window goes on taking keys; the text is stored whole.
void TestReliabilityData::pasteLongLine_data() {
    QTest::addColumn<QString>("how");
    // how chooses between Ctrl+V and the context menu's paste action.
    QTest::addColumn<int>("at"); // cursor position in the entry "alt", -1: all selected
    QTest::newRow("Ctrl+V at the end") << "keys" << 3;
    QTest::newRow("Ctrl+V in the middle") << "keys" << 1;
    QTest::newRow("context menu over everything") << "menu" << -1;
    QTest::newRow("Ctrl+V at the start") << "keys" << 0;
}

void TestReliabilityData::pasteLongLine() {
    QFETCH(QString, how);
    QFETCH(int, at);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    QString line;
    line.reserve(300000);
    // A 300000-character line of the digits 0 to 9 repeated, with no blank, followed by a second
    // line.
    for (int i = 0; line.size() < 300000; ++i)
        line += QString::number(i % 10);
    const QString pasted = line + QStringLiteral("\nzweite Zeile");
    QString expected = QStringLiteral("alt");
    // For example, at = 1 gives "a" + pasted + "lt", and at = -1 replaces the whole of "alt".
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
    // Both ways paste whatever the clipboard holds.
    QGuiApplication::clipboard()->setText(pasted);
    if (how == QLatin1String("keys"))
        QTest::keyClick(env.memo(), Qt::Key_V, Qt::ControlModifier);
    else
        env.action("pum_Einfuegen")->trigger();
    QCOMPARE(env.win()->MemoText(), expected);
    QVERIFY(env.win()->MemoModified());
    // no paragraph longer than the ones loading makes
    int longest = 0;
    // length() counts the block's separator, hence the minus one; no block may exceed 2048
    // characters.
    for (QTextBlock b = env.memo()->document()->begin(); b.isValid(); b = b.next())
        longest = std::max(longest, b.length() - 1);
    QVERIFY2(longest <= 2048, qPrintable(QString::number(longest)));
    // the cursor stands after the pasted text, and typing goes on there
    typeText(env.memo(), QStringLiteral("ü"));
    // For at = 1 the cursor must end at 1 + pasted.size(); for a paste over everything it ends at
    // pasted.size().
    const qsizetype after = at < 0 ? pasted.size() : at + pasted.size();
    expected.insert(after, QStringLiteral("ü"));
    QCOMPARE(env.win()->MemoText(), expected);
    env.click("bbt_SaveEntry");
    // The stored text is the escaped logical text, so the display pieces leave no trace in the
    // file.
    QCOMPARE(storedText(file, 1), TOptionClass::EscapeLineBreaks(expected));
    QVERIFY(env.noStrayBoxes());
}

// Indexes beyond 32 bits are written where they belong; a lost row is an error, not a success.
void TestReliabilityData::wideIndexes() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const qint64 wide = 5000000000LL; // its low 32 bits are 705032704
    // The row on kDay has index 5000000000, whose low 32 bits equal the index of the row on the
    // next day, so a save that cut the index to 32 bits would change the wrong row.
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
    // The wide row took the typing, and the row with the colliding low bits kept its text.
    QCOMPARE(storedText(file, wide), QStringLiteral("weiter"));
    QCOMPARE(storedText(file, 705032704), QStringLiteral("fremd"));
    // "neu" follows the highest index
    env.click("bbt_AddEntry");
    // "neu" gives wide + 1, and exactly one row with that index exists.
    QCOMPARE(env.opt().TagMaxIndex(), wide + 1);
    QCOMPARE(
        sqlValue(file,
                 QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH WHERE TAGINDEX = %1").arg(wide + 1))
            .toInt(),
        1);

    // the shown entry vanished behind the window's back: the save says so and keeps the text
    env.selectDay(kDay.addDays(1));
    // The row shown in the window is deleted straight in the file, out of the window's sight.
    QVERIFY(sqlExec(file, {QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX = 705032704;")}));
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral("!"));
    env.answers->answerBox(QMessageBox::Ok);
    env.click("bbt_SaveEntry");
    QVERIFY(env.answers->waitDone());
    // The failure box must name the missing index.
    QVERIFY(env.boxTexts().constLast().contains(QStringLiteral("705032704")));
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("fremd!"));
    // The typed text stays in the memo and is still marked as not saved.
    QVERIFY(env.win()->MemoModified());
    // Two answers are queued for the boxes that closing the window with unsaved text brings up.
    env.answers->answerBox(QMessageBox::Ok);
    env.answers->answerBox(QMessageBox::Yes);
    env.win()->close();
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.noStrayBoxes());
}

// The status line shows the whole 64-bit index, not its low 32 bits.
void TestReliabilityData::statusShowsWideIndex_data() {
    // The column is qint64 so values beyond 2^31 reach the test exactly.
    QTest::addColumn<qint64>("index");
    QTest::newRow("2^32 + 5") << qint64(4294967301LL);
    QTest::newRow("2^31") << qint64(2147483648LL);
    // 2^53 + 1: a detour through double would round it to 9007199254740992.
    QTest::newRow("beyond a double's precision") << qint64(9007199254740993LL);
    QTest::newRow("highest") << std::numeric_limits<qint64>::max();
}

void TestReliabilityData::statusShowsWideIndex() {
    QFETCH(qint64, index);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(
        file,
        {QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1, '2024-05-17', 1, 'weit');").arg(index)}));
    env.selectDay(kDay);
    // The status line must show the full decimal value, not its low 32 bits.
    QCOMPARE(env.entryLine(), QStringLiteral("Eintrag 1 von 1, Index: %1").arg(index));
    QCOMPARE(env.opt().TagAktIndex(), index);
    QVERIFY(env.noStrayBoxes());
}

void TestReliabilityData::badDatesReported() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    // TAGEBUCH is rebuilt with a nullable DATUM, so a NULL date can be stored beside an impossible
    // day and a German-formatted date.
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
    // Bad dates are reported, but the calendar is not refused.
    QVERIFY(env.opt().isDBOpen());
    // value(0) yields an empty string if no box came, so the check below fails with a message
    // instead of reading past the end of the list.
    const QString box = env.boxTexts().value(0);
    // Three bad rows are counted, and the first one named is index 7, the lowest of them.
    QVERIFY2(box.contains(QStringLiteral("ohne gültiges Datum: 3.")) &&
                 box.contains(QStringLiteral("Index 7")),
             qPrintable(box));
    // once a session, not at every reopen
    env.closeCalendar();
    QVERIFY(env.openCalendar(file));
    // The reopen adds no second box.
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY(env.noStrayBoxes());
}

// Builds the application object the widgets need and runs the private slots in turn.
QTEST_MAIN(TestReliabilityData)
#include "tst_reliability_data.moc"
