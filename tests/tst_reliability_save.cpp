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

// Each slot builds its own Env, so no test sees another's calendar file or answer queue; only the
// two application settings in initTestCase are shared.
class TestReliabilitySave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // closeWithUnsavableText really closes the main window; without this Qt would quit the
        // application as soon as that last window closed and end the run.
        QApplication::setQuitOnLastWindowClosed(false);
        InstallTranslator(QCoreApplication::arguments());
    }
    void failedSaveKeepsText_data();
    void failedSaveKeepsText();
    void failedSaveKeepsDay();
    void replacedFile_data();
    void replacedFile();
    void closeWithUnsavableText();
    void saveOnceWhenClickingSave();
    void typingPauseSaves();
    void categoryChangeIsAnEdit();
    void unknownCategoryKept_data();
    void unknownCategoryKept();
    void emptyDayHintOnlyWithCalendar();
};

// A save that cannot reach the file keeps the text, still marked, with one box; the next
// save writes it.
void TestReliabilitySave::failedSaveKeepsText_data() {
    // The one column picks how the file is made unreachable before the save: "lock" holds a lock
    // on it, "delete" removes it, and "readonly" takes write access away from its folder.
    QTest::addColumn<QString>("fault");
    QTest::newRow("locked by another program") << "lock";
    QTest::newRow("file deleted while open") << "delete";
    QTest::newRow("folder made read-only") << "readonly";
}

namespace {
// Makes a folder read-only for this process; root writes anywhere, so it needs the
// immutable flag there.
bool setFolderReadOnly(const QString &folder, bool on) {
    // As root, permission bits do not stop writes, so chattr sets or clears the immutable flag;
    // success means the process exited with 0.
    if (::geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"),
                                 {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) == 0;
    // Without write permission the folder can still be listed and entered but no file in it can be
    // created, renamed or removed. Only owner bits are set in both cases.
    return QFile::setPermissions(folder, on ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
}
} // namespace

void TestReliabilitySave::failedSaveKeepsText() {
    QFETCH(QString, fault);
    Env env;
    QVERIFY(env.ready());
    const QString folder = env.path(QStringLiteral("kal"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/k.db");
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral(" neu"));
    const QString typed = env.memo()->toPlainText();

    // Stays empty except in the "lock" case; the undo step below uses that to choose between
    // releasing the lock and lifting the read-only state.
    std::unique_ptr<Locker> lock;
    // Runs on every way out of the test, including a failed QVERIFY and the QSKIP, so the
    // temporary folder can be removed afterwards.
    auto unlock = qScopeGuard([&] { setFolderReadOnly(folder, false); });
    if (fault == QLatin1String("lock")) {
        lock = std::make_unique<Locker>(file);
        QVERIFY(lock->locked());
    } else if (fault == QLatin1String("readonly")) {
        if (!setFolderReadOnly(folder, true)) QSKIP("cannot make a folder read-only here");
    } else {
        QVERIFY(QFile::remove(file));
    }
    // Set before the click because the error box appears while the click is handled; Ok dismisses
    // it so that waitDone can return.
    env.answers->answerBox(QMessageBox::Ok);
    env.click("bbt_SaveEntry");
    QVERIFY(env.answers->waitDone());
    // Exactly one box, with a title ending in "Fehler", while the memo keeps the typed text, the
    // modified flag and the kModified colour.
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY(env.answers->seen().constLast().title.endsWith(QStringLiteral("Fehler")));
    QCOMPARE(env.memo()->toPlainText(), typed);
    QVERIFY(env.win()->MemoModified());
    QCOMPARE(env.memoColour(), kModified);
    // A deleted file cannot be brought back here, so this case ends after the failed save and does
    // not try a second one.
    if (fault == QLatin1String("delete")) {
        QVERIFY(env.noStrayBoxes());
        return;
    }
    if (lock)
        lock->release();
    else
        QVERIFY(setFolderReadOnly(folder, false));
    // With the fault undone the same button now writes: the stored text equals what was typed, and
    // both the modified flag and the colour are reset.
    env.click("bbt_SaveEntry");
    QCOMPARE(storedText(file, 1), typed);
    QVERIFY(!env.win()->MemoModified());
    QCOMPARE(env.memoColour(), kCream);
    QVERIFY(env.noStrayBoxes());
}

void TestReliabilitySave::failedSaveKeepsDay() {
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
    // Moving to the next day has to save the memo first. That save fails on the lock, and the
    // calendar must go back to kDay so the unsaved text is not shown under the wrong day.
    env.cal()->setKalDatum(kDay.addDays(1));
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.cal()->KalDatum(), kDay);
    QCOMPARE(env.memo()->toPlainText(), typed);
    QVERIFY(env.win()->MemoModified());
    // the close command does not throw the text away either
    env.answers->answerBox(QMessageBox::Ok);
    // Closing tries the save again and fails again, so the calendar stays open. The two boxes
    // counted below are the error from the day change and the one from closing.
    env.closeCalendar();
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.memo()->toPlainText(), typed);
    QCOMPARE(env.boxTexts().size(), 2);
    lock.release();
    // Once the lock is gone the same close succeeds and writes the kept text.
    env.closeCalendar();
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(storedText(file, 1), typed);
    QVERIFY(env.noStrayBoxes());
}

// A sync or backup tool moves another file over the calendar's name: the program says so and
// saves the text in the file now there, in its entry or as a new one of the same day.
void TestReliabilitySave::replacedFile_data() {
    // copyChange is SQL applied to the replacing file, answer is the reply to the first box, path
    // is "speichern" for the save button and anything else for closing, savedIndex is the TAGINDEX
    // the text must land in, and dayEntries is how many entries the day shows afterwards.
    QTest::addColumn<QStringList>("copyChange");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("savedIndex");
    QTest::addColumn<int>("dayEntries");
    // Row 1 survives and row 2 joins it on the same day, so the text goes back into row 1 and the
    // day shows 2 entries.
    const QStringList kept = {insertRow(2, kDay, 3, QStringLiteral("aus dem Abgleich"))};
    // Row 1 disappears and row 7 is added on another day, so the text has to become a new row. The
    // expected index is 8, one above the highest index 7, and the day shows just that row.
    const QStringList gone = {QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX = 1;"),
                              insertRow(7, kDay.addDays(2), 1, QStringLiteral("anderswo"))};
    QTest::newRow("entry kept, Ja on saving")
        << kept << int(QMessageBox::Yes) << "speichern" << qint64(1) << 2;
    QTest::newRow("entry gone, Ja: a new entry of the day")
        << gone << int(QMessageBox::Yes) << "speichern" << qint64(8) << 1;
    // dayEntries is only checked on the save path, so 0 here is never compared.
    QTest::newRow("entry kept, Ja on closing")
        << kept << int(QMessageBox::Yes) << "schließen" << qint64(1) << 0;
    // With No the test returns before savedIndex or dayEntries are read.
    QTest::newRow("Nein keeps the text")
        << kept << int(QMessageBox::No) << "speichern" << qint64(0) << 1;
}

void TestReliabilitySave::replacedFile() {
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
    // The copy is changed and then renamed over the calendar's name. rename replaces the name in
    // one step, so the name now refers to another file than the one the program opened.
    QVERIFY(QFile::copy(file, copy));
    QVERIFY(sqlExec(copy, copyChange));
    QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()) ==
            0);
    // Kept so the No case can prove that nothing at all was written to the new file.
    const QByteArray before = fileBytes(file);

    env.answers->answerBox(answer);
    // not merged here: what the former file holds beyond the text is not taken over
    if (answer == QMessageBox::Yes) env.answers->answerBox(QMessageBox::No);
    if (path == QLatin1String("speichern"))
        env.click("bbt_SaveEntry");
    else
        env.closeCalendar();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().size(), answer == QMessageBox::Yes ? 2 : 1);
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
    QCOMPARE(storedText(file, savedIndex), typed);
    // The row that received the text must carry the same date as the entry the memo showed,
    // 2024-05-17.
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
    // After saving, the program works on the new file: the current entry is savedIndex, and the
    // day count is 2 for the kept case and 1 for the gone case.
    if (path == QLatin1String("speichern")) {
        QVERIFY(env.opt().isDBOpen());
        QCOMPARE(env.opt().TagAktIndex(), savedIndex);
        QCOMPARE(env.memo()->toPlainText(), typed);
        QCOMPARE(env.win()->DayEntryCount(), dayEntries);
        // and the next save goes on in the new file
        QVERIFY(env.focusMemo());
        typeInMemo(env, QStringLiteral("!"));
        env.click("bbt_SaveEntry");
        // Appending "!" and saving again must update the same row, which shows that the program
        // now follows the file under the name.
        QCOMPARE(storedText(file, savedIndex), typed + QStringLiteral("!"));
    } else {
        QVERIFY(!env.opt().isDBOpen());
    }
    QVERIFY(env.noStrayBoxes());
}

void TestReliabilitySave::closeWithUnsavableText() {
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
    // Answering No makes close() return false and leaves the window visible with the text still
    // modified.
    QVERIFY(!env.win()->close());
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.win()->isVisible());
    QVERIFY(env.win()->MemoModified());
    QCOMPARE(env.boxTexts().size(), 2);
    QVERIFY(env.boxTexts().at(1).contains(QStringLiteral("Trotzdem beenden?")));
    // The second attempt answers Yes to the same question, so close() returns true even though the
    // text could not be saved.
    env.answers->answerBox(QMessageBox::Ok);
    env.answers->answerBox(QMessageBox::Yes);
    QVERIFY(env.win()->close());
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.noStrayBoxes());
}

// Leaving the memo for the button saves; the click itself writes nothing more.
void TestReliabilitySave::saveOnceWhenClickingSave() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    // Closed so that sqlExec can change the file while the program does not hold it. The trigger
    // adds one row to writes for every UPDATE on TAGEBUCH.
    env.closeCalendar();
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
    // One counted row means one UPDATE in total. A second write by the click after the focus-out
    // save would make the count 2.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM writes")).toInt(), 1);
    QVERIFY(env.noStrayBoxes());
}

void TestReliabilitySave::typingPauseSaves() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    QVERIFY(env.focusMemo());
    typeInMemo(env, QStringLiteral(" getippt "));
    // Remembered so the test can show that the automatic save does not move the cursor.
    const int cursor = env.memo()->textCursor().position();
    // Polls the file until the pause save has happened, allowing 3000 ms beyond the auto-save
    // delay. The stored text lacks the memo's trailing space: "alt getippt " is stored as "alt
    // getippt".
    QTRY_COMPARE_WITH_TIMEOUT(storedText(file, 1), QStringLiteral("alt getippt"),
                              TtvMainForm::AutoSaveDelayMs + 3000);
    // the user goes on typing where he was: nothing reloaded under the cursor
    QVERIFY(env.memo()->hasFocus());
    QCOMPARE(env.memo()->textCursor().position(), cursor);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("alt getippt "));
    QVERIFY(!env.win()->MemoModified());
    QCOMPARE(env.memoColour(), kCream);
    typeText(env.memo(), QStringLiteral("weiter"));
    // Closing saves what was typed after the pause; the space kept in the memo now joins "getippt"
    // and "weiter".
    env.closeCalendar();
    QCOMPARE(storedText(file, 1), QStringLiteral("alt getippt weiter"));
    QVERIFY(env.noStrayBoxes());
}

void TestReliabilitySave::categoryChangeIsAnEdit() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    env.combo()->setFocus();
    // Down moves the combo from index 0 to 1, and the stored KATEGORIE becomes 2, so in this
    // calendar the stored number is the combo index plus one.
    QTest::keyClick(env.combo(), Qt::Key_Down); // Arbeit -> Arzt, as a user picks it
    QCOMPARE(env.combo()->currentIndex(), 1);
    QVERIFY(env.win()->MemoModified());
    // The change is written when another day is selected, just as a text edit would be.
    env.selectDay(kDay.addDays(3));
    QCOMPARE(
        sqlValue(file, QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH WHERE TAGINDEX = 1")).toInt(),
        2);
    QVERIFY(env.noStrayBoxes());
}

// A category the window does not offer stays stored when only the text is edited.
void TestReliabilitySave::unknownCategoryKept_data() {
    // The strings are put into the SQL unquoted, so "NULL" stores the SQL NULL and not a text.
    // Each one matches what quote() returns for that stored value.
    QTest::addColumn<QString>("category");
    QTest::newRow("99") << "99";
    QTest::newRow("-1") << "-1";
    QTest::newRow("NULL") << "NULL";
}

void TestReliabilitySave::unknownCategoryKept() {
    QFETCH(QString, category);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    // The calendar is closed so its table can be rebuilt with a nullable KATEGORIE column. That
    // rebuild is what lets the NULL row exist.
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
    // quote() tells NULL apart from the text 'NULL' and from numbers, so each stored category must
    // come back exactly as inserted after the text save.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT quote(KATEGORIE) FROM TAGEBUCH")).toString(),
             category);
    QVERIFY(env.noStrayBoxes());
}

void TestReliabilitySave::emptyDayHintOnlyWithCalendar() {
    Env env;
    QVERIFY(env.ready());
    // The hint text is empty while no calendar is open, contains „neu“ for an empty new calendar,
    // and is empty again once an entry exists or the calendar is closed.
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

QTEST_MAIN(TestReliabilitySave)
#include "tst_reliability_save.moc"
