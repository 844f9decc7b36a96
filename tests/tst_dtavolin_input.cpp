// Tests of the month calendar component TDTavolin.

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <memory>
#include "dtavolin.h"
#include "modalanswerer.h"
#include "dtavolinfixture.h"

class TstDTavolinInput : public QObject {
    Q_OBJECT

private slots:
    // Each *_data slot fills the rows that QtTest runs through the slot of the same name, one run
    // per row.
    void dayMarks_data();
    void dayMarks();
    void clickCells();
    void arrowKeys();
    void pageKeys_data();
    void pageKeys();
    void clampingButtons_data();
    void clampingButtons();
    void onChangeOncePerChange();
    void todayButton();
    void yearRangeError_data();
    void yearRangeError();
    void markedDays();
    void markedDaysDrawnBold();
};

void TstDTavolinInput::clickCells() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(QDate(2026, 1, 15)); // MondayFirst, FFirstDayCol 3
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);

    // A day cell.
    const QPoint c20 = f.cellOfDay(20);
    // January 2026 starts on a Thursday, so day 20 sits 3 + 19 = 22 cells after the first day row:
    // row 1 + 22 / 7 = 4, column 22 % 7 = 1.
    QCOMPARE(c20, QPoint(1, 4));
    f.click(c20.x(), c20.y());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2026, 1, 20));
    QCOMPARE(f.dt->KalDatum(), QDate(2026, 1, 20));
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), c20);
    QCOMPARE(f.label("lab_AktDat")->text(), expectedDateLabel(QDate(2026, 1, 20)));
    // 19 to 25 January 2026 form ISO week 4, because the week of Thursday 1 January counts as week
    // 1.
    QCOMPARE(f.label("lab_KW")->text(), QStringLiteral("KW: 4"));
    // The label shows the day of the year, which equals the day of the month only in January; see
    // the 69 for 10 March further down.
    QCOMPARE(f.label("lab_TNum")->text(), QStringLiteral("Tag: 20"));
    // The user's move keeps the layout.
    QCOMPARE(f.dt->FirstDayCol(), 3);

    // Header, leading and trailing cells, and the selected cell itself: nothing happens.
    const QString labDate = f.label("lab_AktDat")->text();
    spy.clear();
    // (2,0) and (0,0) are header cells; (0,1) is 29 Dec and (2,1) is 31 Dec, both leading; (6,5)
    // is 1 Feb, (0,6) is 2 Feb and (6,6) is 8 Feb, all trailing; c20 is the cell already selected.
    for (const QPoint &p : {QPoint(2, 0), QPoint(0, 0), QPoint(0, 1), QPoint(2, 1), QPoint(6, 5),
                            QPoint(0, 6), QPoint(6, 6), c20}) {
        f.click(p.x(), p.y());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(f.dt->KalDatum(), QDate(2026, 1, 20));
        QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), c20);
        QCOMPARE(f.label("lab_AktDat")->text(), labDate);
        QCOMPARE(f.label("lab_KW")->text(), QStringLiteral("KW: 4"));
        QCOMPARE(f.label("lab_TNum")->text(), QStringLiteral("Tag: 20"));
    }

    // Last and first day of the month.
    f.click(f.cellOfDay(31).x(), f.cellOfDay(31).y());
    f.click(f.cellOfDay(1).x(), f.cellOfDay(1).y());
    // The spy was cleared before the loop and the loop left it empty, so these two clicks give the
    // only two signals.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2026, 1, 31));
    QCOMPARE(spy.at(1).at(0).toDate(), QDate(2026, 1, 1));
    // 1 January 2026 lies in ISO week 1, which also holds 29 to 31 December 2025.
    QCOMPARE(f.label("lab_KW")->text(), QStringLiteral("KW: 1"));
    QCOMPARE(f.label("lab_TNum")->text(), QStringLiteral("Tag: 1"));
}

// PageUp / PageDown turn the month, with Ctrl the year, clamped like the buttons; from the
// grid and from the calendar's buttons alike.
void TstDTavolinInput::pageKeys_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QDate>("expected");

    // The month step keeps the day number unless the target month is shorter, and then it takes
    // that month's last day: 31 Jan becomes 29 Feb in the leap year 2024.
    QTest::newRow("PageDown, 31 Jan -> 29 Feb") << QDate(2024, 1, 31) << int(Qt::Key_PageDown)
                                                << false << "sgr_Kalender" << QDate(2024, 2, 29);
    QTest::newRow("PageUp, 31 Mar -> 29 Feb") << QDate(2024, 3, 31) << int(Qt::Key_PageUp) << false
                                              << "sgr_Kalender" << QDate(2024, 2, 29);
    QTest::newRow("PageUp over the new year") << QDate(2024, 1, 15) << int(Qt::Key_PageUp) << false
                                              << "sgr_Kalender" << QDate(2023, 12, 15);
    QTest::newRow("PageDown over the new year") << QDate(2023, 12, 31) << int(Qt::Key_PageDown)
                                                << false << "sgr_Kalender" << QDate(2024, 1, 31);
    // Ctrl steps a whole year; 2025 has no 29 February, so the day clamps to 28.
    QTest::newRow("Ctrl+PageDown, 29 Feb -> 28 Feb")
        << QDate(2024, 2, 29) << int(Qt::Key_PageDown) << true << "sgr_Kalender"
        << QDate(2025, 2, 28);
    QTest::newRow("Ctrl+PageUp") << QDate(2024, 7, 4) << int(Qt::Key_PageUp) << true
                                 << "sgr_Kalender" << QDate(2023, 7, 4);
    // The last two rows put the focus on a button of the calendar, so the key has to be handled
    // there as well and not only on the grid.
    QTest::newRow("PageDown with the Heute button focused")
        << QDate(2024, 5, 31) << int(Qt::Key_PageDown) << false << "btn_Today"
        << QDate(2024, 6, 30);
    QTest::newRow("Ctrl+PageUp with a month button focused")
        << QDate(2024, 5, 31) << int(Qt::Key_PageUp) << true << "bbt_MonthNext"
        << QDate(2023, 5, 31);
}

void TstDTavolinInput::pageKeys() {
    QFETCH(QDate, start);
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(QString, focus);
    QFETCH(QDate, expected);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(start);
    // focus is an object name looked up among the calendar's children; the QVERIFY stops the row
    // if no child has that name.
    QWidget *target = f.dt->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    // The spy is created after the start date is written, so that write is not counted.
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);
    // The key is stored as an int in the data table and cast back to Qt::Key here.
    QTest::keyClick(target, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(f.dt->KalDatum(), expected);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), expected);
    // the selection sits on the new day, and the focus stayed where it was
    QCOMPARE(f.dt->CellText(f.grid->Col(), f.grid->Row()), QString::number(expected.day()));
    QVERIFY(target->hasFocus());
}

// What the owner names for a day: a holiday's number red, a dot under a special day, the
// names as the cell's tooltip; the selected day keeps silver and white.
void TstDTavolinInput::dayMarks_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("holiday");
    QTest::addColumn<bool>("special");

    // 6 Jan 2026 is a Tuesday and 4 Jan a Sunday, where the red competes with the weekend colour;
    // 1 Feb shows in January's grid as the trailing cell (6,5).
    QTest::newRow("holiday on a weekday") << QDate(2026, 1, 6) << true << false;
    QTest::newRow("holiday on a Sunday") << QDate(2026, 1, 4) << true << false;
    QTest::newRow("special day") << QDate(2026, 1, 14) << false << true;
    QTest::newRow("holiday and special day") << QDate(2026, 1, 27) << true << true;
    QTest::newRow("special day of the next month") << QDate(2026, 2, 1) << false << true;
}

void TstDTavolinInput::dayMarks() {
    QFETCH(QDate, day);
    QFETCH(bool, holiday);
    QFETCH(bool, special);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(QDate(2026, 1, 20));
    // Rows 1 to 6 hold the days, because row 0 is the header; a date not shown leaves col at -1
    // and the QVERIFY fails.
    int col = -1, row = -1;
    for (int r = 1; r <= 6; ++r)
        for (int c = 0; c < 7; ++c)
            if (f.dt->CellDate(c, r) == day) col = c, row = r;
    QVERIFY(col >= 0);
    // Leading and trailing cells keep their plain colour even for a holiday; the check on the font
    // colour below depends on this flag.
    const bool outside = f.dt->CellClassOf(col, row) != TDTavolin::DayCell;
    // Colour before any source is set, used as the baseline for the days that do not turn red.
    const QColor plainFont = f.dt->CellFontColor(col, row);
    QCOMPARE(f.dt->CellToolTip(col, row), QString());

    int asked = 0;
    // The source receives the first and last shown day and returns marks only for dates inside
    // that range; asked counts how often the calendar calls it.
    f.dt->setDayMarkSource([&](const QDate &first, const QDate &last) {
        ++asked;
        QHash<QDate, TDayMark> marks;
        if (day >= first && day <= last)
            marks.insert(day, TDayMark{holiday, special, QStringLiteral("Gründe")});
        return marks;
    });
    // Setting the source makes the calendar ask at once, without a change of month.
    QCOMPARE(asked, 1);
    QCOMPARE(f.dt->CellToolTip(col, row), QStringLiteral("Gründe"));
    QCOMPARE(f.dt->CellFontColor(col, row),
             holiday && !outside ? TDTavolin::HolidayFontColor() : plainFont);
    // the dot: the same mark with and without it differs under the number only
    const auto grabWith = [&](bool dot) {
        f.dt->setDayMarkSource([&, dot](const QDate &, const QDate &) {
            return QHash<QDate, TDayMark>{{day, TDayMark{holiday, dot, QStringLiteral("Gründe")}}};
        });
        return f.grid->grab(f.grid->CellRect(col, row)).toImage();
    };
    const QImage noDot = grabWith(false);
    const QImage dot = grabWith(true);
    const int h = noDot.height();
    // The top half must match and the last quarter must differ; with h = 20 that compares rows 0
    // to 9, and rows 15 to 19 (20 - 15 = 5 rows high).
    const QRect top(0, 0, noDot.width(), h / 2);
    const QRect low(0, h * 3 / 4, noDot.width(), h - h * 3 / 4);
    QCOMPARE(noDot.copy(top), dot.copy(top));
    QVERIFY(noDot.copy(low) != dot.copy(low));
    // The counting source is put back for the rest of the test.
    f.dt->setDayMarkSource([&](const QDate &first, const QDate &last) {
        ++asked;
        QHash<QDate, TDayMark> marks;
        if (day >= first && day <= last)
            marks.insert(day, TDayMark{holiday, special, QStringLiteral("Gründe")});
        return marks;
    });
    // Installing the source again asked once more, so the count is reset to 1 and the check after
    // the month turn counts only that turn.
    asked = 1;
    QCOMPARE(f.dt->DayMarkOf(day).Special, special);

    // the tooltip the user sees on the cell, and none on a plain one
    QHelpEvent help(QEvent::ToolTip, f.grid->CellRect(col, row).center(),
                    f.grid->mapToGlobal(f.grid->CellRect(col, row).center()));
    QApplication::sendEvent(f.grid, &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Gründe"));
    // Cell (0,3) holds 12 January, which no data row marks.
    const QDate other = f.dt->CellDate(0, 3);
    QVERIFY(other != day);
    QCOMPARE(f.dt->CellToolTip(0, 3), QString());

    // the month turns: asked again, and the day of another month is no longer marked
    f.dt->setKalDatum(QDate(2026, 6, 15));
    QCOMPARE(asked, 2);
    QCOMPARE(f.dt->DayMarkOf(day).Tip, QString());

    // selected: silver and white win over the red
    f.dt->setKalDatum(day);
    if (!outside || day.month() == 2) {
        // The selected cell is drawn in white on silver even when the day is a holiday.
        QCOMPARE(f.dt->CellFontColor(f.grid->Col(), f.grid->Row()), QColor(Qt::white));
        QCOMPARE(f.dt->DayMarkOf(day).Holiday, holiday);
    }
}

void TstDTavolinInput::arrowKeys() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(QDate(2026, 1, 20)); // MondayFirst, FFirstDayCol 3; 20 at (1, 4)
    f.grid->setFocus();
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);

    // One key press and the day expected after it, all in January 2026.
    struct Step {
        Qt::Key key;
        int expectedDay; // 0: refused, nothing happens
    };
    // For a refused key, the signal, the date and the selected cell must all stay as they were;
    // otherwise exactly one signal must carry the new date and the selection must follow it.
    auto run = [&](std::initializer_list<Step> steps) {
        for (const Step &s : steps) {
            const QDate before = f.dt->KalDatum();
            const QPoint cellBefore(f.grid->Col(), f.grid->Row());
            spy.clear();
            QTest::keyClick(f.grid, s.key);
            if (s.expectedDay == 0) {
                QCOMPARE(spy.count(), 0);
                QCOMPARE(f.dt->KalDatum(), before);
                QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), cellBefore);
            } else {
                const QDate d(2026, 1, s.expectedDay);
                QCOMPARE(spy.count(), 1);
                QCOMPARE(spy.at(0).at(0).toDate(), d);
                QCOMPARE(f.dt->KalDatum(), d);
                QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), f.cellOfDay(s.expectedDay));
                QCOMPARE(f.label("lab_TNum")->text(), QStringLiteral("Tag: %1").arg(s.expectedDay));
            }
        }
    };

    // The sequence starts from 20 at (1,4): Right, Left, Down and Up move by 1 or 7 days until Up
    // from 6 at (1,2) reaches the leading cell of 30 December.
    run({{Qt::Key_Right, 21},
         {Qt::Key_Left, 20},
         {Qt::Key_Down, 27},
         {Qt::Key_Up, 20},
         {Qt::Key_Up, 13},
         {Qt::Key_Up, 6},
         {Qt::Key_Up, 0},    // row 1, column 1: 30 December (leading cell)
         {Qt::Key_Right, 7}, // row 2, column 2
         {Qt::Key_Up, 0}});  // row 1, column 2: 31 December (leading cell)
    // Day 1 in row 1, column 3: left is a leading cell, up is the header.
    f.click(f.cellOfDay(1).x(), f.cellOfDay(1).y());
    // Left and Right stay within the row: Right from 4 in column 6 does not wrap to 5, and Left
    // from 5 in column 0 does not wrap to 4.
    run({{Qt::Key_Left, 0},
         {Qt::Key_Up, 0},
         {Qt::Key_Right, 2},
         {Qt::Key_Right, 3},
         {Qt::Key_Right, 4},
         {Qt::Key_Right, 0}, // column 6 is the last: nothing
         {Qt::Key_Up, 0},    // header row
         {Qt::Key_Down, 11},
         {Qt::Key_Left, 10},
         {Qt::Key_Left, 9},
         {Qt::Key_Left, 8},
         {Qt::Key_Left, 7},
         {Qt::Key_Left, 6},
         {Qt::Key_Left, 5},
         {Qt::Key_Left, 0}}); // column 0: nothing
    // Day 31 in row 5, column 5: right and down are trailing cells (February).
    f.click(f.cellOfDay(31).x(), f.cellOfDay(31).y());
    // From 31 at (5,5): Left gives 30 at (4,5), Down from there would be 6 February and is
    // refused, and Up gives 23.
    run({{Qt::Key_Right, 0},
         {Qt::Key_Down, 0},
         {Qt::Key_Left, 30},
         {Qt::Key_Down, 0},
         {Qt::Key_Up, 23}});
}

void TstDTavolinInput::clampingButtons_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("expected");
    // 2024 is a leap year and 2023 is not, so the same step from 31 January clamps to 29 and to
    // 28.
    QTest::newRow("31 Jan 2024 + 1 month")
        << QDate(2024, 1, 31) << "bbt_MonthNext" << QDate(2024, 2, 29);
    QTest::newRow("31 Jan 2023 + 1 month")
        << QDate(2023, 1, 31) << "bbt_MonthNext" << QDate(2023, 2, 28);
    QTest::newRow("29 Feb 2024 + 1 year")
        << QDate(2024, 2, 29) << "bbt_YearNext" << QDate(2025, 2, 28);
    QTest::newRow("29 Feb 2024 - 1 year")
        << QDate(2024, 2, 29) << "bbt_YearPrev" << QDate(2023, 2, 28);
    QTest::newRow("28 Feb 2023 + 1 year")
        << QDate(2023, 2, 28) << "bbt_YearNext" << QDate(2024, 2, 28);
    QTest::newRow("31 Mar 2023 + 1 month")
        << QDate(2023, 3, 31) << "bbt_MonthNext" << QDate(2023, 4, 30);
    QTest::newRow("31 May 2023 - 1 month")
        << QDate(2023, 5, 31) << "bbt_MonthPrev" << QDate(2023, 4, 30);
    QTest::newRow("31 Mar 2024 - 1 month")
        << QDate(2024, 3, 31) << "bbt_MonthPrev" << QDate(2024, 2, 29);
    // The month step backwards crosses into the previous year.
    QTest::newRow("31 Jan 2023 - 1 month")
        << QDate(2023, 1, 31) << "bbt_MonthPrev" << QDate(2022, 12, 31);
    QTest::newRow("15 Dec 2023 + 1 month")
        << QDate(2023, 12, 15) << "bbt_MonthNext" << QDate(2024, 1, 15);
    QTest::newRow("10 Jun 2023 + 1 year")
        << QDate(2023, 6, 10) << "bbt_YearNext" << QDate(2024, 6, 10);
    QTest::newRow("10 Jun 2023 - 1 year")
        << QDate(2023, 6, 10) << "bbt_YearPrev" << QDate(2022, 6, 10);
    // Years 1 and 9999 are still accepted as long as the result stays within them; one step
    // further fails in yearRangeError.
    QTest::newRow("year 1 + 1 month") << QDate(1, 12, 31) << "bbt_MonthNext" << QDate(2, 1, 31);
    QTest::newRow("year 9999 - 1 month")
        << QDate(9999, 1, 31) << "bbt_MonthPrev" << QDate(9998, 12, 31);
}

void TstDTavolinInput::clampingButtons() {
    QFETCH(QDate, start);
    QFETCH(QString, button);
    QFETCH(QDate, expected);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(start);
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);
    // The buttons are found by object name; the QVERIFY stops the row if none has that name.
    QPushButton *b = f.dt->findChild<QPushButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(f.dt->KalDatum(), expected);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), expected);
    // Layout and selection follow the new date.
    QCOMPARE(f.dt->MonthDays(), expected.daysInMonth());
    QCOMPARE(f.selectedText(), QString::number(expected.day()));
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), f.cellOfDay(expected.day()));
    QCOMPARE(f.label("lab_AktDat")->text(), expectedDateLabel(expected));
}

void TstDTavolinInput::onChangeOncePerChange() {
    Fixture f;
    // With Monday first, 1 Feb 2021 sits in column 0 and day 10 is 9 cells later, at (2,2).
    f.dt->setKalDatum(QDate(2021, 2, 10)); // February 2021 starts on a Monday
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);

    // Writing the value it already holds notifies nothing.
    f.dt->setKalDatum(QDate(2021, 2, 10));
    QCOMPARE(spy.count(), 0);
    // Invalid dates are ignored.
    f.dt->setKalDatum(QDate());
    f.dt->setKalDatum(QDate(10000, 1, 1));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.dt->KalDatum(), QDate(2021, 2, 10));

    // March 2021 starts on a Monday too: day 10 sits in the cell already selected.
    const QPoint cell(f.grid->Col(), f.grid->Row());
    QCOMPARE(cell, QPoint(2, 2));
    // 10 March lands on the same cell (2,2), so the selection does not move, yet the date change
    // still signals once.
    f.dt->setKalDatum(QDate(2021, 3, 10));
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), cell);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2021, 3, 10));
    // The day of the year: 31 + 28 + 10 = 69.
    QCOMPARE(f.label("lab_TNum")->text(), QStringLiteral("Tag: 69"));

    // A move across rows and columns still gives one call with the final date only.
    spy.clear();
    f.dt->setKalDatum(QDate(2023, 12, 31));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2023, 12, 31));
    spy.clear();
    f.dt->setKalDatum(QDate(1900, 1, 1));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(1900, 1, 1));

    // The final date is already in place when the receiver runs.
    QDate seen;
    // With f.dt as context in the same thread, the lambda runs directly inside the signal and
    // reads the date at that moment; it stays connected for the rest of the test.
    connect(f.dt, &TDTavolin::OnChange, f.dt, [&] { seen = f.dt->KalDatum(); });
    f.dt->setKalDatum(QDate(1999, 12, 31));
    QCOMPARE(seen, QDate(1999, 12, 31));

    // Colour writes never notify.
    spy.clear();
    // Changing the header and weekend colours leaves the date unchanged, so no signal may follow.
    f.dt->setHeaderColor(QColor(1, 1, 1));
    f.dt->setWeekEndColor(QColor(2, 2, 2));
    QCOMPARE(spy.count(), 0);
}

void TstDTavolinInput::todayButton() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(QDate(2000, 1, 1));
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);
    // Starting from 1 January 2000 makes the click a real change.
    QTest::mouseClick(f.button("btn_Today"), Qt::LeftButton);
    QCOMPARE(f.dt->KalDatum(), QDate::currentDate());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate::currentDate());
    // Already today: nothing.
    QTest::mouseClick(f.button("btn_Today"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

void TstDTavolinInput::yearRangeError_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // The expected text gives the date the step would produce, with no leading zeros, one year
    // after 9999 or one month after December 9999.
    QTest::newRow("9999 + 1 year") << QDate(9999, 6, 15) << "bbt_YearNext"
                                   << "10000-6-15 is not a valid date specification";
    QTest::newRow("Dec 9999 + 1 month") << QDate(9999, 12, 31) << "bbt_MonthNext"
                                        << "10000-1-31 is not a valid date specification";
    QTest::newRow("year 1 - 1 year") << QDate(1, 3, 31) << "bbt_YearPrev"
                                     << "0-3-31 is not a valid date specification";
    // One month before January of year 1 would give month 12 of year 0.
    QTest::newRow("Jan 1 - 1 month") << QDate(1, 1, 31) << "bbt_MonthPrev"
                                     << "0-12-31 is not a valid date specification";
}

void TstDTavolinInput::yearRangeError() {
    QFETCH(QDate, start);
    QFETCH(QString, button);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(start);
    const QString labDate = f.label("lab_AktDat")->text();
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);

    ModalAnswerer answer;
    answer.answerBox(QMessageBox::Ok); // queued before the click that opens the box
    QTest::mouseClick(f.dt->findChild<QPushButton *>(button), Qt::LeftButton);
    // Waits until the message box has appeared and been answered.
    QVERIFY(answer.waitDone());
    // Exactly one box must have been shown, and its text must contain the expected message; on
    // failure the actual text is printed.
    QCOMPARE(answer.seen().size(), 1);
    const QString text = answer.seen().at(0).text;
    QVERIFY2(text.contains(message), qPrintable(text));
    // The box was closed and no modal dialog is left open.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The refused step changes nothing: no date, no signal, no label, no selection.
    QCOMPARE(f.dt->KalDatum(), start);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.label("lab_AktDat")->text(), labDate);
    QCOMPARE(f.selectedText(), QString::number(start.day()));
}

// The owner is asked once per shown month for the days to mark, with the whole shown range.
void TstDTavolinInput::markedDays() {
    Fixture f;
    // without a source nothing is marked
    f.dt->setKalDatum(QDate(2026, 1, 15));
    QVERIFY(!f.dt->IsMarked(QDate(2026, 1, 15)));

    // Each call of the source appends the range it was asked for.
    QList<QPair<QDate, QDate>> asked;
    // The stored days hit both ends of January's shown range, one day inside it, and 9 February
    // just beyond its end.
    QSet<QDate> stored = {QDate(2025, 12, 29), QDate(2026, 1, 10), QDate(2026, 2, 8),
                          QDate(2026, 2, 9)};
    f.dt->setMarkSource([&](const QDate &first, const QDate &last) {
        asked.append({first, last});
        QSet<QDate> in;
        for (const QDate &d : std::as_const(stored))
            if (d >= first && d <= last) in.insert(d);
        return in;
    });
    // January 2026 starts on a Thursday: Monday 29 December to Sunday 8 February are shown
    QCOMPARE(asked.size(), 1);
    // Six rows of seven days give 42 days: 29 Dec plus 41 days is 8 Feb.
    QCOMPARE(asked.at(0), qMakePair(QDate(2025, 12, 29), QDate(2026, 2, 8)));
    QCOMPARE(f.dt->FirstShownDay(), QDate(2025, 12, 29));
    QCOMPARE(f.dt->CellDate(0, 1), QDate(2025, 12, 29));
    QCOMPARE(f.dt->CellDate(3, 1), QDate(2026, 1, 1));
    QCOMPARE(f.dt->CellDate(6, 6), QDate(2026, 2, 8));
    QVERIFY(f.dt->IsMarked(QDate(2025, 12, 29)));
    QVERIFY(f.dt->IsMarked(QDate(2026, 1, 10)));
    QVERIFY(f.dt->IsMarked(QDate(2026, 2, 8)));
    // 9 February is outside the range asked for, so the source never returned it.
    QVERIFY(!f.dt->IsMarked(QDate(2026, 2, 9)));

    // days of the same month: no new question
    f.dt->setKalDatum(QDate(2026, 1, 20));
    const QPoint c = f.cellOfDay(22);
    f.click(c.x(), c.y());
    QCOMPARE(f.dt->KalDatum(), QDate(2026, 1, 22));
    // Moving to another day of the same month reuses the answer already given.
    QCOMPARE(asked.size(), 1);

    // a new month, another week start, or the owner's request: one question each
    f.button("bbt_MonthNext")->click();
    QCOMPARE(asked.size(), 2);
    // February 2026 starts on a Sunday, in column 6, so the first shown Monday is 26 January and
    // 26 Jan plus 41 days is 8 March.
    QCOMPARE(asked.at(1), qMakePair(QDate(2026, 1, 26), QDate(2026, 3, 8)));
    QVERIFY(f.dt->IsMarked(QDate(2026, 2, 9)));
    QVERIFY(!f.dt->IsMarked(QDate(2026, 1, 10)));
    // With Sunday first, 1 February moves to column 0 and becomes the first shown day, so the
    // calendar asks again.
    f.dt->setMondayFirst(false);
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(2).first, QDate(2026, 2, 1));
    // The new stored day is not seen until the calendar asks again; the last answer is kept.
    stored.insert(QDate(2026, 2, 14));
    QVERIFY(!f.dt->IsMarked(QDate(2026, 2, 14)));
    f.dt->RefreshMarks();
    QCOMPARE(asked.size(), 4);
    QVERIFY(f.dt->IsMarked(QDate(2026, 2, 14)));

    // the source gone: nothing marked
    f.dt->setMarkSource({});
    QVERIFY(!f.dt->IsMarked(QDate(2026, 2, 14)));
}

// A marked day's number is drawn bold; backgrounds and colours stay as they were.
void TstDTavolinInput::markedDaysDrawnBold() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(QDate(2026, 1, 15));
    QSet<QDate> marks;
    // marks is captured by reference; setting the source asks at once while marks is still empty,
    // so the first grab shows no bold days.
    f.dt->setMarkSource([&marks](const QDate &, const QDate &) { return marks; });
    const QImage plain = f.grid->grab().toImage();
    const QColor brushSelected = f.dt->CellBrushColor(f.grid->Col(), f.grid->Row());
    const QColor fontSelected = f.dt->CellFontColor(f.grid->Col(), f.grid->Row());

    // a working day (12), a Saturday (10), the selected day (15), a leading day (30 Dec)
    marks = {QDate(2026, 1, 12), QDate(2026, 1, 10), QDate(2026, 1, 15), QDate(2025, 12, 30)};
    // RefreshMarks asks again with the filled set, so the second grab differs only where a day is
    // now marked.
    f.dt->RefreshMarks();
    const QImage bold = f.grid->grab().toImage();
    // All 7 × 7 cells are compared, including row 0, whose header cells are never marked.
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            const QRect cell = f.grid->CellRect(col, row);
            const bool marked = row > 0 && marks.contains(f.dt->CellDate(col, row));
            QCOMPARE(bold.copy(cell) != plain.copy(cell), marked);
            // the background stays
            QCOMPARE(bold.pixelColor(cell.topLeft() + QPoint(1, 1)),
                     plain.pixelColor(cell.topLeft() + QPoint(1, 1)));
        }
    }
    QCOMPARE(f.dt->CellBrushColor(f.grid->Col(), f.grid->Row()), brushSelected);
    QCOMPARE(f.dt->CellFontColor(f.grid->Col(), f.grid->Row()), fontSelected);
    // bold strokes are wider: more pixels of the font colour in the cell
    auto inked = [](const QImage &img, const QRect &cell, const QColor &colour) {
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += img.pixelColor(x, y) == colour ? 1 : 0;
        return n;
    };
    const QPoint sat = f.cellOfDay(10);
    const QRect satCell = f.grid->CellRect(sat.x(), sat.y());
    // the colour the cell is drawn in (the weekend red, kept readable on its background)
    const QColor satInk = f.dt->CellFontColor(sat.x(), sat.y());
    // Bold strokes are wider, so the marked Saturday shows more pixels of its font colour than in
    // the plain grab.
    QVERIFY(inked(bold, satCell, satInk) > inked(plain, satCell, satInk));
}

QTEST_MAIN(TstDTavolinInput)
#include "tst_dtavolin_input.moc"
