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
#include "fixedcolours.h"
#include "mainenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"

// Each private slot is a test that QtTest runs in declaration order, and every slot named with
// _data fills the rows for the slot of the same name. Each test builds its own Env, so only the
// application settings made in initTestCase carry from one test to the next.
class TestMainWindowDays : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void holidayNote_data();
    void holidayNote();
    void specialDays_data();
    void specialDays();
    void specialDayEnteredInWindow();
    void specialDayShownAtOnce_data();
    void specialDayShownAtOnce();
    void markedDays();
    void daysThatMatter_data();
    void daysThatMatter();
    void birthdaysReadAfterContacts();
};

// QtTest calls this once, before the first test.
void TestMainWindowDays::initTestCase() {
    // Several windows close during the run; the test program itself must keep going.
    QApplication::setQuitOnLastWindowClosed(false);
    // languages as at the program's start, so Qt's own dialogs speak German too
    InstallTranslator(QCoreApplication::arguments());
}

// --- holiday note and special days ---

void TestMainWindowDays::holidayNote_data() {
    // The note is the full expected text of the holiday note for the date, with its lines joined
    // by a newline; an empty string means the note must be empty.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("note");

    // 24 December 2023 was a Sunday, the last before Christmas, so two lines appear: the holiday
    // line with its prefix first, then the memorial day.
    QTest::newRow("24.12.2023") << QDate(2023, 12, 24) << "Feiertag: Vierter Advent\nHeiligabend";
    // Easter Sunday 2024 fell on the last Sunday of March, so the summer time line follows the
    // holiday line on the same day.
    QTest::newRow("31.03.2024")
        << QDate(2024, 3, 31) << "Feiertag: Ostersonntag\nBeginn der Sommerzeit (Uhren vorstellen)";
    QTest::newRow("01.01.2025") << QDate(2025, 1, 1) << "Feiertag: Neujahr";
    // 17 May 2024 has no computed entry; it is the day the special-day rows below use for their
    // anniversary.
    QTest::newRow("plain day") << QDate(2024, 5, 17) << "";
}

void TestMainWindowDays::holidayNote() {
    QFETCH(QDate, date);
    QFETCH(QString, note);

    // Every row gets a fresh environment, which must report ready() before any widget is used.
    Env env;
    QVERIFY(env.ready());
    env.selectDay(date);
    QCOMPARE(env.note(), note);
    // the same with a calendar open that has no special days
    QVERIFY(env.newCalendar(env.path(QStringLiteral("k.db"))));
    env.selectDay(date);
    QCOMPARE(env.note(), note);
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowDays::specialDays_data() {
    // The inserts are SQL statements built by insertRow and handed to calendarWith; shown is the
    // day then selected, and note is the text the holiday note must then hold.
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QString>("note");

    // As used here, insertRow takes an index, a date, a category and a text. Only category 22
    // yields a note line (compare "other category ignored" with 21). The line is the text, a
    // blank, the year of the entry in parentheses and a full stop.
    const QString hochzeit = insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("Hochzeit"));
    QTest::newRow("text kept whole")
        << QStringList{hochzeit} << QDate(2024, 5, 17) << "Hochzeit (1990).";
    // The entry is matched by month and day only, so any later year shows it with its own year,
    // 1990.
    QTest::newRow("other year, same day")
        << QStringList{hochzeit} << QDate(2031, 5, 17) << "Hochzeit (1990).";
    QTest::newRow("other day") << QStringList{hochzeit} << QDate(2024, 5, 18) << "";
    // The literal holds a backslash followed by n at the end of the text; the note drops it.
    QTest::newRow("old line end cut")
        << QStringList{insertRow(1, QDate(2001, 6, 9), 22, QStringLiteral("Jahrestag\\n"))}
        << QDate(2024, 6, 9) << "Jahrestag (2001).";
    QTest::newRow("other category ignored")
        << QStringList{insertRow(1, QDate(1990, 5, 17), 21, QStringLiteral("Hochzeit"))}
        << QDate(2024, 5, 17) << "";

    // A 29 February entry shows only in leap years; in 2025 it is not moved to 28 February or 1
    // March.
    const QString leap =
        insertRow(1, QDate(1992, 2, 29), 22, QStringLiteral("Schalttag-Geburtstag"));
    QTest::newRow("29.02. in a leap year")
        << QStringList{leap} << QDate(2024, 2, 29) << "Schalttag-Geburtstag (1992).";
    QTest::newRow("28.02. without leap day") << QStringList{leap} << QDate(2025, 2, 28) << "";
    QTest::newRow("01.03. without leap day") << QStringList{leap} << QDate(2025, 3, 1) << "";

    // Computed holiday lines come first, then the special days, each on its own line.
    QTest::newRow("after the holidays")
        << QStringList{insertRow(1, QDate(1950, 12, 24), 22, QStringLiteral("Geburtstag Oma"))}
        << QDate(2023, 12, 24) << "Feiertag: Vierter Advent\nHeiligabend\nGeburtstag Oma (1950).";
    // The two category 22 rows on 3 July are listed by their text, Anton before Zoe, although Zoe
    // was inserted first; the category 1 row "Arbeit" does not appear.
    QTest::newRow("same day twice, text order")
        << QStringList{insertRow(1, QDate(1980, 7, 3), 22, QStringLiteral("Zoe")),
                       insertRow(2, QDate(1975, 7, 3), 22, QStringLiteral("Anton")),
                       insertRow(3, QDate(1980, 7, 3), 1, QStringLiteral("Arbeit"))}
        << QDate(2024, 7, 3) << "Anton (1975).\nZoe (1980).";
    // Two identical rows on the same date give one line, not two.
    QTest::newRow("duplicate listed once")
        << QStringList{insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("Hochzeit")),
                       insertRow(2, QDate(1990, 5, 17), 22, QStringLiteral("Hochzeit"))}
        << QDate(2024, 5, 17) << "Hochzeit (1990).";
    // The apostrophe in the text reaches the note unchanged.
    QTest::newRow("quote") << QStringList{insertRow(1, QDate(1985, 9, 1), 22,
                                                    QStringLiteral("Peter's Tag"))}
                           << QDate(2024, 9, 1) << "Peter's Tag (1985).";
    // shown as typed: stored backslash pairs read back, a line break inside becomes a blank
    QTest::newRow("typed backslash before n")
        << QStringList{insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("C:\\\\neu"))}
        << QDate(2024, 5, 17) << "C:\\neu (1990).";
    // The C++ literal "Pfad \\\\n" stores the text with two backslashes before n; it is read back
    // as one backslash and n, which is not taken as a line end and so is kept. The row above works
    // the same way inside the text.
    QTest::newRow("typed backslash-n at the end")
        << QStringList{insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("Pfad \\\\n"))}
        << QDate(2024, 5, 17) << "Pfad \\n (1990).";
    // Here a single stored backslash-n in the middle stands for a line break, and the note shows a
    // blank in its place.
    QTest::newRow("line break inside")
        << QStringList{insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("Oma\\nund Opa"))}
        << QDate(2024, 5, 17) << "Oma und Opa (1990).";
}

void TestMainWindowDays::specialDays() {
    QFETCH(QStringList, inserts);
    QFETCH(QDate, shown);
    QFETCH(QString, note);

    Env env;
    QVERIFY(env.ready());
    // The calendar is opened with the rows before the day is selected, so the note is computed
    // with the special-day list in place.
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), inserts));
    env.selectDay(shown);
    QCOMPARE(env.note(), note);
    // closed again, only the computed holidays stay
    env.closeCalendar();
    env.selectDay(shown);
    // Every year in the rows lies between 1900 and 2099, so no "(19" or "(20" may be left once the
    // calendar is closed; the holiday lines contain neither.
    QVERIFY(!env.note().contains(QStringLiteral("(19")));
    QVERIFY(!env.note().contains(QStringLiteral("(20")));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowDays::specialDayEnteredInWindow() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    // 29 February 1992 is chosen so that the entry made in the window falls on a leap day.
    const QDate day(1992, 2, 29);
    env.selectDay(day);
    // The add button starts a new entry on the selected day; combo index 21 is the category that
    // the query below finds stored as 22.
    env.click("bbt_AddEntry");
    env.combo()->setCurrentIndex(21); // Besondere Tage
    QVERIFY(env.focusMemo());
    // Ctrl+A selects whatever the memo already holds, so the typed text replaces it.
    QTest::keyClick(env.memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(env.memo(), QStringLiteral("Hochzeit"));
    // The trailing Return puts a line end after the text; the note checked later shows the text
    // without it.
    QTest::keyClick(env.memo(), Qt::Key_Return);
    env.click("bbt_SaveEntry");
    // The query reads the file directly; TAGINDEX 1 is the only entry in this new calendar.
    QCOMPARE(
        sqlValue(file, QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH WHERE TAGINDEX = 1")).toInt(),
        22);

    // the list is read when the calendar opens
    env.closeCalendar();
    // Reopening reads the special-day list again: 29 February 2024 shows the entry, and the
    // non-leap 2025 shows it on neither neighbouring day.
    QVERIFY(env.openCalendar(file));
    env.selectDay(QDate(2024, 2, 29));
    QCOMPARE(env.note(), QStringLiteral("Hochzeit (1992)."));
    env.selectDay(QDate(2025, 2, 28));
    QCOMPARE(env.note(), QString());
    env.selectDay(QDate(2025, 3, 1));
    QCOMPARE(env.note(), QString());
    QVERIFY(env.noStrayBoxes());
}
// A special day written, changed or deleted in the window shows at once: in the holiday note,
// in the holidays-of-a-year list and in the calendar, without reopening anything.
void TestMainWindowDays::specialDayShownAtOnce_data() {
    // inserts is either empty or holds one special-day row, and action names the step below that
    // is taken. listed says whether the day must end up marked as special and appear in the yearly
    // holiday list; note is the expected holiday note and tooltip.
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("listed");

    const QDate day(1990, 5, 17);
    const QStringList none;
    const QStringList special = {insertRow(1, day, 22, QStringLiteral("Hochzeit"))};
    // Both "new" rows start without rows and differ only in how the entry is saved: by the save
    // button or by focus leaving the memo.
    QTest::newRow("new, saved by the button") << none << "new+button"
                                              << "Hochzeit (1990)." << true;
    QTest::newRow("new, saved on leaving the memo") << none << "new+leave"
                                                    << "Hochzeit (1990)." << true;
    QTest::newRow("text changed") << special << "retext"
                                  << "Silberhochzeit (1990)." << true;
    // Moving the entry to another category or deleting it must clear the note and remove the mark
    // at once.
    QTest::newRow("moved to another category") << special << "recategorise"
                                               << "" << false;
    QTest::newRow("deleted") << special << "delete"
                             << "" << false;
}

void TestMainWindowDays::specialDayShownAtOnce() {
    QFETCH(QStringList, inserts);
    QFETCH(QString, action);
    QFETCH(QString, note);
    QFETCH(bool, listed);

    Env env;
    QVERIFY(env.ready());
    const QDate day(1990, 5, 17);
    env.selectDay(day);
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), inserts));
    // The day is selected again after the calendar is open, so the entry rows of this day are in
    // the window for the actions below.
    env.selectDay(day);
    // Focuses the memo, selects its text and types over it; it returns false if the memo cannot
    // get the focus, which makes the QVERIFY at the call fail.
    const auto type = [&env](const QString &text) {
        if (!env.focusMemo()) return false;
        QTest::keyClick(env.memo(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(env.memo(), text);
        return true;
    };
    if (action.startsWith(QLatin1String("new"))) {
        env.click("bbt_AddEntry");
        env.combo()->setCurrentIndex(21); // Besondere Tage
        QVERIFY(type(QStringLiteral("Hochzeit")));
        // In the "leave" case nothing is clicked: the focus moves to the calendar grid with a
        // mouse reason, which must save the entry.
        if (action.endsWith(QLatin1String("button")))
            env.click("bbt_SaveEntry");
        else
            env.w<QWidget>("sgr_Kalender")->setFocus(Qt::MouseFocusReason);
    } else if (action == QLatin1String("retext")) {
        // Each change of an existing row first checks that the row shows as loaded, so the later
        // result is a change and not the starting state.
        QCOMPARE(env.note(), QStringLiteral("Hochzeit (1990)."));
        QVERIFY(type(QStringLiteral("Silberhochzeit")));
        env.click("bbt_SaveEntry");
    } else if (action == QLatin1String("recategorise")) {
        QCOMPARE(env.note(), QStringLiteral("Hochzeit (1990)."));
        // Index 0 moves the entry to another category.
        env.combo()->setCurrentIndex(0);
        env.click("bbt_SaveEntry");
    } else if (action == QLatin1String("delete")) {
        QCOMPARE(env.note(), QStringLiteral("Hochzeit (1990)."));
        // The Yes answer is set up before the click, because deleting asks for confirmation in a
        // modal box; waitDone then checks that the box was answered.
        env.answers->answerBox(QMessageBox::Yes);
        env.click("bbt_DelEntry");
        QVERIFY(env.answers->waitDone());
    }
    // QTRY_COMPARE polls until the memo no longer counts as modified, so the save has finished
    // before the displayed day and the note are checked.
    QTRY_COMPARE(env.win()->MemoModified(), false);
    QCOMPARE(env.cal()->KalDatum(), day);
    QCOMPARE(env.note(), note);
    // the calendar marks it, naming it in the tooltip
    QCOMPARE(env.cal()->DayMarkOf(day).Special, listed);
    // The tooltip equals the note, so it is empty for the two rows that are not listed.
    QCOMPARE(env.cal()->DayMarkOf(day).Tip, note);
    // the same day in another year, after a day change
    env.selectDay(QDate(2031, 5, 17));
    QCOMPARE(env.note(), note);

    // the holidays of 2031 with the private days
    QString list;
    // The callback gets the holidays dialog, ticks the private days box, computes and copies the
    // result before rejecting the dialog. If any of the three children is missing, the list stays
    // empty and the check below fails, printing the list.
    env.answers->answerWith([&list](QWidget *w) {
        auto *privat = w->findChild<QCheckBox *>(QStringLiteral("cbPrivateFTage"));
        auto *calc = w->findChild<QPushButton *>(QStringLiteral("btnCalc"));
        auto *result = w->findChild<QPlainTextEdit *>(QStringLiteral("memErgebnis"));
        if (privat && calc && result) {
            privat->setChecked(true);
            calc->click();
            list = result->toPlainText();
        }
        static_cast<QDialog *>(w)->reject();
    });
    // Triggering the action opens the dialog that the callback above handles; waitDone confirms
    // that the callback ran.
    env.action("acliFeiertage")->trigger();
    QVERIFY(env.answers->waitDone());
    // Easter Sunday 2031 falls on 13 April; its line proves that the list was computed for 2031
    // and uses the format "YYYY-MM-DD: text".
    QVERIFY2(list.contains(QStringLiteral("2031-04-13: Feiertag: Ostersonntag")), qPrintable(list));
    // For the rows that are not listed the note is empty, so no line for 17 May 2031 may appear at
    // all.
    QCOMPARE(list.contains(QStringLiteral("2031-05-17: ") + note), listed);
    QVERIFY(env.noStrayBoxes());
}

// The month calendar marks the shown days that have entries, and follows every change.
void TestMainWindowDays::markedDays() {
    Env env;
    QVERIFY(env.ready());
    // Collects, in date order, every day from the first to the last shown cell that the calendar
    // marks.
    auto marked = [&env] {
        QList<QDate> l;
        for (QDate d = env.cal()->FirstShownDay(); d <= env.cal()->LastShownDay(); d = d.addDays(1))
            if (env.cal()->IsMarked(d)) l << d;
        return l;
    };
    using Days = QList<QDate>;

    // a second calendar, exported for the import at the end
    const QString other = env.path(QStringLiteral("anderer.db"));
    // The second calendar has one entry on 12 March 2024; its export is imported into the other
    // calendar at the end of the test.
    QVERIFY(env.calendarWith(other, {insertRow(1, QDate(2024, 3, 12), 2, QStringLiteral("x"))}));
    const QString dump = env.path(QStringLiteral("anderer.sql"));
    QVERIFY(env.win()->ExportKalender(dump));
    env.closeCalendar();

    const QString file = env.path(QStringLiteral("marken.db"));
    // 10 March is selected first, so opening the file shows March 2024.
    env.selectDay(QDate(2024, 3, 10));
    // Of the five entries, the two on 5 March give a single mark, and 10 May lies outside the
    // shown range, leaving three marks.
    QVERIFY(env.calendarWith(file, {insertRow(1, QDate(2024, 3, 5), 1, QStringLiteral("a")),
                                    insertRow(2, QDate(2024, 3, 5), 2, QStringLiteral("b")),
                                    insertRow(3, QDate(2024, 3, 20), 1, QStringLiteral("c")),
                                    insertRow(4, QDate(2024, 4, 2), 1, QStringLiteral("d")),
                                    insertRow(5, QDate(2024, 5, 10), 1, QStringLiteral("e"))}));
    // opening: March 2024 is shown from 26 February to 7 April
    QCOMPARE(env.cal()->KalDatum(), QDate(2024, 3, 10));
    QCOMPARE(marked(), Days({QDate(2024, 3, 5), QDate(2024, 3, 20), QDate(2024, 4, 2)}));

    // "neu" on an empty day marks it, "löschen" of its only entry unmarks it
    env.click("bbt_AddEntry");
    // The new entry marks 10 March at once, before anything is saved.
    QCOMPARE(marked(),
             Days({QDate(2024, 3, 5), QDate(2024, 3, 10), QDate(2024, 3, 20), QDate(2024, 4, 2)}));
    env.answers->answerBox(QMessageBox::Yes);
    env.click("bbt_DelEntry");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(marked(), Days({QDate(2024, 3, 5), QDate(2024, 3, 20), QDate(2024, 4, 2)}));
    // deleting one of two entries of a day keeps the mark
    env.selectDay(QDate(2024, 3, 5));
    env.answers->answerBox(QMessageBox::Yes);
    env.click("bbt_DelEntry");
    QVERIFY(env.answers->waitDone());
    // One of the two entries on 5 March is left, so the day stays marked.
    QCOMPARE(env.win()->DayEntryCount(), 1);
    QVERIFY(env.cal()->IsMarked(QDate(2024, 3, 5)));

    // another month
    env.cal()->bbt_MonthNextClick();
    // Moving a month ahead keeps the day number, 5, of the selected day. The shown range now
    // reaches 10 May but no longer 20 March.
    QCOMPARE(env.cal()->KalDatum(), QDate(2024, 4, 5));
    QCOMPARE(marked(), Days({QDate(2024, 4, 2), QDate(2024, 5, 10)}));

    // closing leaves nothing marked, opening brings the marks back
    env.closeCalendar();
    // With no calendar open there is no marked day in the whole shown range.
    QCOMPARE(marked(), Days());
    QVERIFY(env.openCalendar(file));
    // Reopening the file keeps April on show and marks its days again from the file.
    QCOMPARE(marked(), Days({QDate(2024, 4, 2), QDate(2024, 5, 10)}));

    // an import replaces the diary, and the marks with it
    env.cal()->bbt_MonthPrevClick();
    // After going back to March, the import replaces every entry: only 12 March from the other
    // calendar is marked, and the earlier marks on 5 and 20 March and 2 April are gone.
    QVERIFY(env.win()->ImportDump(dump));
    QCOMPARE(marked(), Days({QDate(2024, 3, 12)}));
    QVERIFY(env.noStrayBoxes());
}

// Holidays red, special days and birthdays with a dot, each named in the tooltip and, for the
// selected day, in the holiday note.
namespace {
// Builds one KONTAKTE insert with category 1. A null first name becomes an unquoted SQL NULL,
// while any other first name, the surname and the birth date are put between single quotes exactly
// as given.
QString contactRow(int index, const QString &name, const QString &first, const QString &born) {
    return QStringLiteral("INSERT INTO KONTAKTE (KONINDEX, KNAME, KVORN, KKATEG, KGEB) "
                          "VALUES(%1, '%2', %3, 1, '%4');")
        .arg(index)
        .arg(name,
             first.isNull() ? QStringLiteral("NULL")
                            : QLatin1Char('\'') + first + QLatin1Char('\''),
             born);
}
} // namespace

void TestMainWindowDays::daysThatMatter_data() {
    // holiday is the flag that colours the day red; special is the flag for a special day or a
    // birthday. tip is both the holiday note and the tooltip.
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("holiday");
    QTest::addColumn<bool>("special");
    QTest::addColumn<QString>("tip");

    QTest::newRow("Christmas Day")
        << QDate(2024, 12, 25) << true << false << "Feiertag: Erster Weihnachtstag";
    // Across the rows, the "Feiertag: " prefix appears exactly where holiday is true; memorial and
    // regional days show their text without it.
    QTest::newRow("Christmas Eve: memorial, not public")
        << QDate(2024, 12, 24) << false << false << "Heiligabend";
    QTest::newRow("German Unity Day")
        << QDate(2024, 10, 3) << true << false << "Feiertag: Tag der Deutschen Einheit";
    QTest::newRow("Easter Sunday and summer time")
        << QDate(2024, 3, 31) << true << false
        << "Feiertag: Ostersonntag\nBeginn der Sommerzeit (Uhren vorstellen)";
    QTest::newRow("regional only")
        << QDate(2024, 11, 1) << false << false << "Allerheiligen (nicht Berlin)";
    // The age is the year of the day minus the birth year, 2024 − 1970 = 54. At an age of 1 the
    // word is singular, "Jahr".
    QTest::newRow("birthday") << QDate(2024, 12, 14) << false << true
                              << "Geburtstag: Anna Beispiel (1970, 54 Jahre)";
    QTest::newRow("first birthday")
        << QDate(1971, 12, 14) << false << true << "Geburtstag: Anna Beispiel (1970, 1 Jahr)";
    // On the day of birth itself, age 0, and in any earlier year there is no birthday line.
    QTest::newRow("day of birth") << QDate(1970, 12, 14) << false << false << "";
    QTest::newRow("before birth") << QDate(1960, 12, 14) << false << false << "";
    // The special day comes before the birthday. A contact without a first name is shown by
    // surname only, and in 2030 the age is 2030 − 1980 = 50.
    QTest::newRow("special day and birthday on one day")
        << QDate(2024, 5, 17) << false << true
        << "Hochzeit (1990).\nGeburtstag: Muster (1980, 44 Jahre)";
    QTest::newRow("birthday without first name, years later")
        << QDate(2030, 5, 17) << false << true
        << "Hochzeit (1990).\nGeburtstag: Muster (1980, 50 Jahre)";
    QTest::newRow("29 February in a leap year")
        << QDate(2024, 2, 29) << false << true << "Geburtstag: Bert Schaltjahr (2000, 24 Jahre)";
    // Born on 29 February 2000, the contact shows in leap years only; 2023 gives nothing on 28
    // February.
    QTest::newRow("no 29 February: nothing on the 28th")
        << QDate(2023, 2, 28) << false << false << "";
    QTest::newRow("plain day") << QDate(2024, 12, 10) << false << false << "";
    // A holiday and a birthday set both flags, and the holiday line comes first.
    QTest::newRow("holiday and birthday")
        << QDate(2025, 1, 1) << true << true
        << "Feiertag: Neujahr\nGeburtstag: Carla Neujahr (2001, 24 Jahre)";
}

void TestMainWindowDays::daysThatMatter() {
    QFETCH(QDate, day);
    QFETCH(bool, holiday);
    QFETCH(bool, special);
    QFETCH(QString, tip);

    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(
        env.path(QStringLiteral("k.db")),
        {insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("Hochzeit")),
         contactRow(1, QStringLiteral("Beispiel"), QStringLiteral("Anna"),
                    QStringLiteral("1970-12-14")),
         contactRow(2, QStringLiteral("Muster"), QString(), QStringLiteral("1980-05-17")),
         contactRow(3, QStringLiteral("Schaltjahr"), QStringLiteral("Bert"),
                    QStringLiteral("2000-02-29")),
         contactRow(4, QStringLiteral("Neujahr"), QStringLiteral("Carla"),
                    QStringLiteral("2001-01-01")),
         contactRow(5, QStringLiteral("Ohne"), QStringLiteral("Geburtstag"),
                    QStringLiteral("1899-12-30"))}));
    env.selectDay(day);
    QCOMPARE(env.note(), tip);
    // The day mark carries both flags and the tooltip, which must match the holiday note.
    const TDayMark mark = env.cal()->DayMarkOf(day);
    QCOMPARE(mark.Holiday, holiday);
    QCOMPARE(mark.Special, special);
    QCOMPARE(mark.Tip, tip);
    // the cell of the day, seen from the grid
    for (int row = 1; row <= 6; ++row) {
        for (int col = 0; col < 7; ++col) {
            if (env.cal()->CellDate(col, row) != day) continue;
            QCOMPARE(env.cal()->CellToolTip(col, row), tip);
            // the selected day keeps its silver and white; another day shows the red
            QCOMPARE(env.cal()->CellFontColor(col, row), QColor(Qt::white));
            // A neighbouring day in the same month is selected: the next day when the day is the
            // 1st. This keeps the grid showing the cells just searched.
            env.selectDay(day.day() == 1 ? day.addDays(1) : day.addDays(-1));
            // the holiday red, darkened where its background needs it to stay readable
            const QColor red = LesbareFarbe(TDTavolin::HolidayFontColor(),
                                            env.cal()->CellBrushColor(col, row));
            if (holiday)
                QCOMPARE(env.cal()->CellFontColor(col, row), red);
            else
                QVERIFY(env.cal()->CellFontColor(col, row) != red);
        }
    }
    // without a calendar the holidays stay, the private days go
    env.closeCalendar();
    // Once the calendar is closed, the computed holiday flag is unchanged and no day is special,
    // because birthdays and special days come from the calendar file.
    QCOMPARE(env.cal()->DayMarkOf(day).Holiday, holiday);
    QVERIFY(!env.cal()->DayMarkOf(day).Special);
    QVERIFY(env.noStrayBoxes());
}

// Birthdays come from the contacts: after the contacts dialog they are read again.
void TestMainWindowDays::birthdaysReadAfterContacts() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2026, 7, 9);
    env.selectDay(day);
    // The calendar starts with no rows, so 9 July 2026 has an empty note.
    QVERIFY(env.calendarWith(file, {}));
    QCOMPARE(env.note(), QString());
    // The contact is written straight into the file, so the open window does not know about it
    // yet.
    QVERIFY(sqlExec(file, {contactRow(1, QStringLiteral("Beispiel"), QStringLiteral("Anna"),
                                      QStringLiteral("1986-07-09"))}));
    // The cancel answer is set up before triggering, so the contacts dialog closes as soon as it
    // opens.
    env.answers->cancel(); // the contacts dialog, closed again
    env.action("acliKontakte")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.cal()->KalDatum(), day);
    // Without selecting the day again, the birthday now shows, with age 2026 − 1986 = 40, so
    // closing the contacts dialog reads the birthdays anew.
    QCOMPARE(env.note(), QStringLiteral("Geburtstag: Anna Beispiel (1986, 40 Jahre)"));
    QVERIFY(env.cal()->DayMarkOf(day).Special);
    QVERIFY(env.noStrayBoxes());
}

// Creates the application object and runs every test slot of the class.
QTEST_MAIN(TestMainWindowDays)
#include "tst_mainwindow_days.moc"
