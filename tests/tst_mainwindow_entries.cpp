// Workflow tests of the main window, driven through its real widgets, actions and dialogs.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <unistd.h>

#include "dtavolin.h"
#include "mainenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"

// Drives the diary's main window through its buttons, day selection, category box and confirmation
// boxes, and checks each visible result against the TAGEBUCH table read back with plain SQL. Each
// test builds its own Env, which must report ready, fills a calendar file with rows given as
// index, date, category and text, selects a day and then clicks buttons by object name. The checks
// compare the memo text, the category box, the entry line (position, count that day, index), the
// status line with the file's entry count, and the table itself. Modal questions are answered in
// advance through env.answers, and every test ends by requiring that no message box is left open.
class TestMainWindowEntries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void threeEntriesBrowse();
    void saveQuotesAndLines();
    void categoryChangeMovesEntry();
    void emptyDayKeepsIndex();
    void addEntry();
    void addEntryThenType_data();
    void addEntryThenType();
    void deleteEntry_data();
    void deleteEntry();
    void indicesAfterDelete();
    void countAfterAddsAndDeletes();
};

void TestMainWindowEntries::initTestCase() {
    // Several windows close during the run; the test program itself must keep going.
    QApplication::setQuitOnLastWindowClosed(false);
    // languages as at the program's start, so Qt's own dialogs speak German too
    InstallTranslator(QCoreApplication::arguments());
}

// --- the entries of a day ---

void TestMainWindowEntries::threeEntriesBrowse() {
    Env env;
    QVERIFY(env.ready());
    const QDate day(2024, 5, 17);
    // The day's entries are shown ordered by category, not by index: Arbeit (category 1, index 2)
    // comes first, then Auto (category 3, index 3), then Bank (category 5, index 1); the fourth
    // row lies on the following day.
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                             {insertRow(1, day, 5, QStringLiteral("Bank")),
                              insertRow(2, day, 1, QStringLiteral("Arbeit")),
                              insertRow(3, day, 3, QStringLiteral("Auto")),
                              insertRow(4, day.addDays(1), 2, QStringLiteral("anderer Tag"))}));
    env.selectDay(day);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Arbeit"));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arbeit"));
    // The entry line reads as position, number of entries that day and index: here the first of 3,
    // with index 2; the row on the next day is not counted.
    QCOMPARE(env.entryLine(), entryLine(1, 3, 2));
    // The status line counts every row in the file, so all 4, including the one on the following
    // day.
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 4));

    // "voriger" on the first entry changes nothing
    env.click("bbt_PrevEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Arbeit"));
    QCOMPARE(env.entryLine(), entryLine(1, 3, 2));

    struct Step {
        const char *text;
        const char *category;
        int no;
        int index;
    };
    // Each step is one press of the next button, with the memo text, category and entry line
    // expected after it.
    const Step steps[] = {
        {"Auto", "Auto", 2, 3},
        {"Bank", "Bank", 3, 1},
        {"Bank", "Bank", 3, 1}, // no wrap-around past the last entry
    };
    for (const Step &s : steps) {
        env.click("bbt_NextEntry");
        QCOMPARE(env.memo()->toPlainText(), QString::fromUtf8(s.text));
        QCOMPARE(env.combo()->currentText(), QString::fromUtf8(s.category));
        QCOMPARE(env.entryLine(), entryLine(s.no, 3, s.index));
    }
    // One step back from the last entry lands on Auto, second of three, index 3.
    env.click("bbt_PrevEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Auto"));
    QCOMPARE(env.entryLine(), entryLine(2, 3, 3));
    // browsing is not editing
    QVERIFY(!env.win()->MemoModified());
    QCOMPARE(env.memoColour(), kCream);
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowEntries::saveQuotesAndLines() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    // One row with the text alt, replaced below by select-all and typing.
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("alt"))}));
    env.selectDay(day);
    QVERIFY(env.focusMemo());
    QTest::keyClick(env.memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(env.memo(), QStringLiteral("Peter's Geburtstag"));
    QTest::keyClick(env.memo(), Qt::Key_Return);
    // Apostrophes and an umlaut check that quote characters and non-ASCII text survive saving.
    typeText(env.memo(), QStringLiteral("Grüße an 'alle'"));
    QTest::keyClick(env.memo(), Qt::Key_Return);
    QTest::keyClicks(env.memo(), QStringLiteral("Ende"));
    const QString typed = QStringLiteral("Peter's Geburtstag\nGrüße an 'alle'\nEnde");
    QCOMPARE(env.memo()->toPlainText(), typed);

    env.click("bbt_SaveEntry");
    // Line breaks are stored as a backslash followed by n rather than as real newlines, while the
    // memo keeps showing real line breaks.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                 .toString(),
             QStringLiteral("Peter's Geburtstag\\nGrüße an 'alle'\\nEnde"));
    // Saving rewrote the existing row; no second row was inserted.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 1);
    QCOMPARE(env.memo()->toPlainText(), typed);
    QCOMPARE(env.entryLine(), entryLine(1, 1, 1));
    QCOMPARE(env.memoColour(), kCream);

    // read back after reopening the file
    env.closeCalendar();
    // Reading back after close and reopen shows that the stored line breaks are turned back on
    // load, not only kept in the open window.
    QVERIFY(env.openCalendar(file));
    env.selectDay(day);
    QCOMPARE(env.memo()->toPlainText(), typed);
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowEntries::categoryChangeMovesEntry() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("wandert")),
                                    insertRow(2, day, 3, QStringLiteral("bleibt"))}));
    env.selectDay(day);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("wandert"));
    QCOMPARE(env.entryLine(), entryLine(1, 2, 1));

    env.combo()->setCurrentIndex(4); // Bank, category 5
    env.click("bbt_SaveEntry");
    // Saving rewrites the category of the same row and keeps its index and text.
    QCOMPARE(
        sqlValue(file, QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH WHERE TAGINDEX = 1")).toInt(),
        5);
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                 .toString(),
             QStringLiteral("wandert"));
    // shown again, now behind the category-3 entry
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("wandert"));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Bank"));
    // With categories 3 and 5 the order flips: bleibt (index 2) is now first, wandert (index 1)
    // second of two.
    QCOMPARE(env.entryLine(), entryLine(2, 2, 1));
    env.click("bbt_PrevEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("bleibt"));
    // Going back reaches bleibt, first of two, confirming the new order.
    QCOMPARE(env.entryLine(), entryLine(1, 2, 2));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowEntries::emptyDayKeepsIndex() {
    Env env;
    QVERIFY(env.ready());
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                             {insertRow(1, day, 1, QStringLiteral("eins")),
                              insertRow(7, day, 6, QStringLiteral("Tante Erna"))}));
    env.selectDay(day);
    env.click("bbt_NextEntry");
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Bekannte/Verwandte"));
    // Second of two, index 7; this index stays in the entry line after moving to an empty day.
    QCOMPARE(env.entryLine(), entryLine(2, 2, 7));

    env.selectDay(QDate(2024, 6, 3));
    QCOMPARE(env.memo()->toPlainText(), QString());
    QCOMPARE(env.combo()->currentIndex(), 0);
    // No entries on this day: position and count are 0, the category box falls back to its first
    // row, and the last index, 7, is kept.
    QCOMPARE(env.entryLine(), entryLine(0, 0, 7));
    QCOMPARE(env.win()->DayEntryCount(), 0);
    QCOMPARE(env.win()->DayEntryNo(), 0);
    // The file still holds both rows; an empty day changes nothing in it.
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 2));
    // typing here would have nowhere to go, so the memo takes no text until "neu"
    QVERIFY(env.memo()->isReadOnly());
    // nothing to move to
    env.click("bbt_NextEntry");
    env.click("bbt_PrevEntry");
    QCOMPARE(env.entryLine(), entryLine(0, 0, 7));
    env.selectDay(day);
    // Going back to a day with entries makes the memo editable again.
    QVERIFY(!env.memo()->isReadOnly());
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowEntries::addEntry() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    // A new, empty calendar, so the first added entry gets index 1.
    QVERIFY(env.newCalendar(file));
    const QDate day(2024, 5, 17);
    env.selectDay(day);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 0));

    env.click("bbt_AddEntry");
    // A new entry gets the fixed text Kalendereintrag and category 1, Arbeit, and is written to
    // the table at once, before any save.
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Kalendereintrag"));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arbeit"));
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 1));
    QCOMPARE(env.entryLine(), entryLine(1, 1, 1));
    const QList<QVariantList> rows =
        sqlRows(file, QStringLiteral("SELECT TAGINDEX, DATUM, KATEGORIE, EREIGNIS FROM TAGEBUCH"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).toInt(), 1);
    // Dates are stored as year-month-day text.
    QCOMPARE(rows.first().at(1).toString(), QStringLiteral("2024-05-17"));
    QCOMPARE(rows.first().at(2).toInt(), 1);
    QCOMPARE(rows.first().at(3).toString(), QStringLiteral("Kalendereintrag"));

    // the next one, on another day, gets the next index; the memo's text is not used
    env.selectDay(QDate(2023, 1, 2));
    QVERIFY(env.focusMemo());
    QTest::keyClicks(env.memo(), QStringLiteral("getippt"));
    env.click("bbt_AddEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Kalendereintrag"));
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 2));
    // Index 2 although this day is earlier than the first entry's: indices follow the order of
    // adding, not the date.
    QCOMPARE(env.entryLine(), entryLine(1, 1, 2));
    QCOMPARE(
        sqlValue(file, QStringLiteral("SELECT DATUM FROM TAGEBUCH WHERE TAGINDEX = 2")).toString(),
        QStringLiteral("2023-01-02"));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 2);

    // a second entry on the same day joins it
    env.click("bbt_AddEntry");
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 3));
    // Two entries now share 2023-01-02; the new one has index 3, one above the highest in the
    // file.
    QCOMPARE(env.win()->DayEntryCount(), 2);
    QCOMPARE(env.opt().TagAktIndex(), 3);
    QVERIFY(env.noStrayBoxes());
}

// After "neu" the new entry's text is selected in the memo, which has the focus: what the
// user types replaces it, and a blank does not press "neu" again.
void TestMainWindowEntries::addEntryThenType_data() {
    QTest::addColumn<bool>("byKey"); // Space on the focused button, else a mouse click
    QTest::newRow("click") << false;
    QTest::newRow("space") << true;
}

void TestMainWindowEntries::addEntryThenType() {
    QFETCH(bool, byKey);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 3, QStringLiteral("schon da"))}));
    env.selectDay(day);
    // The window must be active so keyboard focus can be given and checked below.
    QVERIFY(env.activate());
    QToolButton *add = env.button("bbt_AddEntry");
    if (byKey) {
        add->setFocus(Qt::TabFocusReason);
        // Focus may arrive through the event loop, so this waits for it instead of checking once.
        QTRY_VERIFY(add->hasFocus());
        QTest::keyClick(add, Qt::Key_Space);
    } else {
        env.click("bbt_AddEntry");
    }
    // After neu the memo takes the focus and holds the new text selected, so typing replaces it.
    QTRY_VERIFY(env.memo()->hasFocus());
    QCOMPARE(env.memo()->textCursor().selectedText(), QStringLiteral("Kalendereintrag"));
    QCOMPARE(env.entryLine(), entryLine(1, 2, 2)); // category 1 comes before category 3
    // Adding does not count as an edit; the memo stays clean until a key is typed.
    QVERIFY(!env.win()->MemoModified());

    // typed where the keyboard focus is, as a user types
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus, static_cast<QWidget *>(env.memo()));
    QTest::keyClicks(focus, QStringLiteral("Arzt um 10 Uhr"));
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Arzt um 10 Uhr"));
    QVERIFY(env.win()->MemoModified());
    // Typing alone writes nothing: the table holds the old row plus the added one.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 2);

    env.click("bbt_SaveEntry");
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 2"))
                 .toString(),
             QStringLiteral("Arzt um 10 Uhr"));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH WHERE TAGINDEX = 2"))
                 .toInt(),
             1);
    // Save updated the added row in place, keeping category 1; the count stays 2.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 2);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 2));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowEntries::deleteEntry_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("rowsLeft");

    // Answering No keeps all three rows, and the second entry, Zweiter, stays on screen.
    QTest::newRow("No") << int(QMessageBox::No) << "Zweiter" << entryLine(2, 3, 2) << 3;
    // Answering Yes removes Zweiter, index 2, and the view falls back to Erster, now first of two.
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "Erster" << entryLine(1, 2, 1) << 2;
}

void TestMainWindowEntries::deleteEntry() {
    QFETCH(int, answer);
    QFETCH(QString, shownText);
    QFETCH(QString, line);
    QFETCH(int, rowsLeft);

    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("Erster")),
                                    insertRow(2, day, 2, QStringLiteral("Zweiter")),
                                    insertRow(3, day, 3, QStringLiteral("Dritter"))}));
    env.selectDay(day);
    env.click("bbt_NextEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Zweiter"));

    // The answer is queued before the click, because the confirmation box is modal and opens while
    // the click is being handled.
    env.answers->answerBox(answer);
    env.click("bbt_DelEntry");
    // Waits until the queued answer has been given, so the checks below see the state after the
    // box closed.
    QVERIFY(env.answers->waitDone());
    // Exactly one box was shown, with this question and the program name as its title.
    QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Diesen Eintrag wirklich löschen?")});
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin"));

    QCOMPARE(env.memo()->toPlainText(), shownText);
    QCOMPARE(env.entryLine(), line);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), rowsLeft));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), rowsLeft);
    // Index 2 was the entry shown, so only it goes on Yes.
    QCOMPARE(
        sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH WHERE TAGINDEX = 2")).toInt(),
        rowsLeft == 3 ? 1 : 0);
    QVERIFY(env.noStrayBoxes());
}

// The entry count of the status line is kept across adds and deletes, not counted again:
// it must still be what the file holds.
void TestMainWindowEntries::countAfterAddsAndDeletes() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    // Three rows on two days with indices 1, 7 and 9; the highest, 9, is above the count of 3, so
    // a count taken from indices would differ.
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("Erster")),
                                    insertRow(7, QDate(2020, 1, 1), 3, QStringLiteral("Alt")),
                                    insertRow(9, day, 2, QStringLiteral("Zweiter"))}));
    const auto fileCount = [&file] {
        return sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt();
    };
    env.selectDay(day);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 3));
    const QList<QDate> days = {day, QDate(2024, 5, 18), QDate(2020, 1, 1)};
    // Each round adds two entries, deletes one and adds one more, so the file grows by two per
    // round; the third day already holds the row Alt.
    for (int round = 0; round < 3; ++round) {
        env.selectDay(days.at(round));
        env.click("bbt_AddEntry");
        env.click("bbt_AddEntry");
        // The status line is compared with a fresh COUNT(*) of the file after every add and
        // delete.
        QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), fileCount()));
        env.answers->answerBox(QMessageBox::Yes);
        env.click("bbt_DelEntry");
        QVERIFY(env.answers->waitDone());
        QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), fileCount()));
        // the index after a delete comes from the file: the next entry takes the next free one
        env.click("bbt_AddEntry");
        // After the add, the current index equals the file's highest index, so the added row took
        // the top index.
        QCOMPARE(env.opt().TagAktIndex(),
                 sqlValue(file, QStringLiteral("SELECT MAX(TAGINDEX) FROM TAGEBUCH")).toInt());
    }
    // Three starting rows plus two per round for three rounds gives 9.
    QCOMPARE(fileCount(), 3 + 3 * 2);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), fileCount()));
    // closed and opened again, the count read from the file is the same
    env.closeCalendar();
    QVERIFY(env.openCalendar(file));
    // The count read from the reopened file matches the one kept while editing.
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 9));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowEntries::indicesAfterDelete() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    // A new, empty calendar, so indices start at 1.
    QVERIFY(env.newCalendar(file));
    const QDate dayA(2024, 5, 17);
    const QDate dayB(2024, 8, 1);

    env.selectDay(dayA);
    env.click("bbt_AddEntry");
    QCOMPARE(env.opt().TagAktIndex(), 1);
    env.selectDay(dayB);
    env.click("bbt_AddEntry");
    // The second entry, on another day, gets index 2 and is the only entry of that day.
    QCOMPARE(env.entryLine(), entryLine(1, 1, 2));

    // the highest index goes, and comes back with the next new entry
    env.answers->answerBox(QMessageBox::Yes);
    // Deletes the entry shown on dayB, index 2, the highest in the file.
    env.click("bbt_DelEntry");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 1));
    env.click("bbt_AddEntry");
    // The deleted index 2 is handed out again, one above the highest left in the file, which is 1.
    QCOMPARE(env.entryLine(), entryLine(1, 1, 2));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT MAX(TAGINDEX) FROM TAGEBUCH")).toInt(), 2);

    // emptying the diary counts 0 entries, and the next entry starts at 1 again
    for (const QDate &d : {dayB, dayA}) {
        env.selectDay(d);
        env.answers->answerBox(QMessageBox::Yes);
        env.click("bbt_DelEntry");
        QVERIFY(env.answers->waitDone());
    }
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 0);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 0));
    // With the table empty the entry line shows index 0, not the last index used.
    QCOMPARE(env.entryLine(), entryLine(0, 0, 0));
    env.click("bbt_AddEntry");
    // The only row again has index 1.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT TAGINDEX FROM TAGEBUCH")).toInt(), 1);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 1));
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestMainWindowEntries)
#include "tst_mainwindow_entries.moc"
