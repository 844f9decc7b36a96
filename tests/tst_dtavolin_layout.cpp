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
#include "fixedcolours.h"
#include "modalanswerer.h"
#include "dtavolinfixture.h"

// Qt Test suite for the month calendar TDTavolin: every slot except buttonImages builds a fresh
// Fixture, so no setting made in one slot reaches the next. The checks go from the outside in:
// first the default properties, the children's geometry and anchors, the tab chain and tool tips,
// then the day grid itself. monthLayout is data-driven: monthLayout_data pairs hand-written tricky
// months with 56 generated rows whose expected cells come from QDate, and each row is checked on
// three dates of its month. The remaining slots switch the week start and the colours, then read
// back cell classes, labels, brush and font colours and finally grabbed pixels.
class TstDTavolinLayout : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void geometryAndAnchors();
    void tabOrderAndHints();
    void buttonImages();
    void monthLayout_data();
    void monthLayout();
    void headerTexts();
    void mondayFirstSwitch();
    void labels();
    void cellColours();
    void selectedWeekendCellPainted();
};

// Checks what a Fixture gives before any setter is called; the date checks use
// QDate::currentDate() rather than a fixed day.
void TstDTavolinLayout::defaults() {
    Fixture f;
    QVERIFY(f.grid);
    QCOMPARE(f.dt->KalDatum(), QDate::currentDate());
    QCOMPARE(f.dt->MondayFirst(), true);
    // $BBGGRR values converted: blue in the high byte.
    QCOMPARE(f.dt->HeaderColor(), QColor(0x9F, 0xC8, 0xF0));
    QCOMPARE(f.dt->HeaderFontColor(), QColor(0, 0, 0));
    QCOMPARE(f.dt->DateColor(), QColor(255, 255, 255));
    QCOMPARE(f.dt->DateFontColor(), QColor(0, 0, 0x80));
    QCOMPARE(f.dt->WeekEndColor(), QColor(0xDA, 0xFE, 0xFC));
    QCOMPARE(f.dt->WeekEndFontColor(), QColor(255, 0, 0));
    // The selection sits on today.
    QCOMPARE(f.selectedText(), QString::number(QDate::currentDate().day()));
    // A day number can appear twice in the grid, once in the month and once as a leading or
    // trailing cell, so the selection is checked by its cell class as well as by its text.
    QCOMPARE(f.dt->CellClassOf(f.grid->Col(), f.grid->Row()), TDTavolin::DayCell);
    // Properties reachable by name.
    QCOMPARE(f.dt->property("MondayFirst").toBool(), true);
    QCOMPARE(f.dt->property("KalDatum").toDate(), QDate::currentDate());
    QVERIFY(f.dt->setProperty("DateColor", QColor(1, 2, 3)));
    QCOMPARE(f.dt->DateColor(), QColor(1, 2, 3));
}

// Compares exact rectangles of each named child and of the grid, first at the preferred size and
// again after the component grows.
void TstDTavolinLayout::geometryAndAnchors() {
    Fixture f;
    // Preferred, minimum and actual size coincide, so the component cannot be made smaller than
    // this layout.
    QCOMPARE(f.dt->sizeHint(), QSize(214, 184));
    QCOMPARE(f.dt->minimumSize(), QSize(214, 184));
    QCOMPARE(f.dt->size(), QSize(214, 184));
    QCOMPARE(f.button("bbt_YearPrev")->geometry(), QRect(8, 8, 23, 22));
    QCOMPARE(f.button("bbt_MonthPrev")->geometry(), QRect(32, 8, 23, 22));
    QCOMPARE(f.label("lab_AktDat")->geometry(), QRect(56, 7, 102, 22));
    QCOMPARE(f.button("bbt_MonthNext")->geometry(), QRect(159, 8, 23, 22));
    QCOMPARE(f.button("bbt_YearNext")->geometry(), QRect(183, 8, 23, 22));
    // The grid keeps an 8 pixel margin on the left and on the right: 214 - 8 - 8 = 198.
    QCOMPARE(f.grid->geometry(), QRect(8, 32, 198, 120));
    QCOMPARE(f.label("lab_KW")->geometry(), QRect(8, 158, 42, 15));
    QCOMPARE(f.label("lab_TNum")->geometry(), QRect(65, 158, 84, 15));
    QCOMPARE(f.button("btn_Today")->geometry(), QRect(141, 153, 65, 23));
    QCOMPARE(f.label("lab_AktDat")->alignment(), Qt::AlignCenter);
    // Grid resize rule: 198 x 120 gives 28 x 17.
    QCOMPARE(f.grid->DefaultColWidth(), 28);
    QCOMPARE(f.grid->DefaultRowHeight(), 17);
    QCOMPARE(f.grid->ColCount(), 7);
    QCOMPARE(f.grid->RowCount(), 7);

    // Growing by 86 x 66 keeps every child in place by its anchors.
    f.host->resize(400, 400);
    // The growth is 300 - 214 = 86 in width and 250 - 184 = 66 in height; each rectangle below is
    // the first one shifted or stretched by these amounts.
    f.dt->resize(300, 250);
    QCOMPARE(f.button("bbt_YearPrev")->geometry(), QRect(8, 8, 23, 22));
    QCOMPARE(f.button("bbt_MonthPrev")->geometry(), QRect(32, 8, 23, 22));
    // Anchored left and right, the date label keeps x = 56 and widens by 86: 102 + 86 = 188.
    QCOMPARE(f.label("lab_AktDat")->geometry(), QRect(56, 7, 188, 22));
    // The two right-hand buttons are anchored right only and move by 86: 159 to 245, 183 to 269.
    QCOMPARE(f.button("bbt_MonthNext")->geometry(), QRect(245, 8, 23, 22));
    QCOMPARE(f.button("bbt_YearNext")->geometry(), QRect(269, 8, 23, 22));
    // Anchored on all four sides, the grid stretches to 198 + 86 = 284 by 120 + 66 = 186.
    QCOMPARE(f.grid->geometry(), QRect(8, 32, 284, 186));
    // Bottom-anchored labels move down by 66 (158 to 224); btn_Today is anchored right and bottom,
    // so both its x and y shift (141 to 227, 153 to 219).
    QCOMPARE(f.label("lab_KW")->geometry(), QRect(8, 224, 42, 15));
    QCOMPARE(f.label("lab_TNum")->geometry(), QRect(65, 224, 84, 15));
    QCOMPARE(f.button("btn_Today")->geometry(), QRect(227, 219, 65, 23));
    // The default sizes are the integer quotients, 284 / 7 = 40 and 186 / 7 = 26, which leaves 284
    // - 7 * 40 = 4 pixels across; the last check shows these are absorbed, so the last column
    // still ends on the grid's last pixel, x = 283.
    QCOMPARE(f.grid->DefaultColWidth(), 284 / 7);
    QCOMPARE(f.grid->DefaultRowHeight(), 186 / 7);
    QCOMPARE(f.grid->CellRect(0, 1).height(), 186 / 7);
    // Columns stretch over the whole width.
    QCOMPARE(f.grid->CellRect(6, 0).right(), 283);
}

// Walks Qt's focus chain from the first arrow button and collects the tab-focusable direct
// children of f.dt in the order they are reached; since the chain is circular, the loop stops
// after 20 steps or once six names are collected.
void TstDTavolinLayout::tabOrderAndHints() {
    Fixture f;
    const QStringList expected = {"bbt_YearPrev", "bbt_MonthPrev", "bbt_MonthNext",
                                  "bbt_YearNext", "sgr_Kalender",  "btn_Today"};
    QStringList chain;
    QWidget *w = f.button("bbt_YearPrev");
    for (int i = 0; i < 20 && chain.size() < expected.size(); ++i) {
        if (w->parentWidget() == f.dt && (w->focusPolicy() & Qt::TabFocus))
            chain << w->objectName();
        w = w->nextInFocusChain();
    }
    QCOMPARE(chain, expected);
    QVERIFY(!(f.label("lab_AktDat")->focusPolicy() & Qt::TabFocus));

    QCOMPARE(f.button("bbt_YearPrev")->toolTip(), QStringLiteral("ein Jahr zurück"));
    QCOMPARE(f.button("bbt_MonthPrev")->toolTip(), QStringLiteral("einen Monat zurück"));
    QCOMPARE(f.button("bbt_MonthNext")->toolTip(), QStringLiteral("einen Monat weiter"));
    QCOMPARE(f.button("bbt_YearNext")->toolTip(), QStringLiteral("ein Jahr weiter"));
    QCOMPARE(f.label("lab_KW")->toolTip(), QStringLiteral("Kalenderwoche"));
    QCOMPARE(f.label("lab_TNum")->toolTip(), QStringLiteral("Tag im Jahr"));
    QCOMPARE(f.button("btn_Today")->toolTip(), QStringLiteral("den heutigen Tag einstellen"));
    QCOMPARE(f.button("btn_Today")->text(), QStringLiteral("Heute"));
    // The date label and the grid carry no tool tip, unlike the arrow buttons, the two counters
    // and btn_Today.
    QVERIFY(f.label("lab_AktDat")->toolTip().isEmpty());
    QVERIFY(f.grid->toolTip().isEmpty());
    // The four arrow buttons show an icon and no text; QVERIFY2 names the failing button.
    for (const char *name : {"bbt_YearPrev", "bbt_MonthPrev", "bbt_MonthNext", "bbt_YearNext"}) {
        QVERIFY2(f.button(name)->text().isEmpty(), name);
        QVERIFY2(!f.button(name)->icon().isNull(), name);
    }
}

// Uses the static ArrowImage directly, without a Fixture, and checks each of the four named
// images: 16 x 16 with alpha, transparent corners, and the ring colour at its left, right, top and
// bottom.
void TstDTavolinLayout::buttonImages() {
    const QColor ring(0, 170, 212);
    QList<QImage> images;
    for (const char *name : {"pf_links", "pf_links2", "pf_rechts", "pf_rechts2"}) {
        const QImage img = TDTavolin::ArrowImage(QString::fromLatin1(name)).toImage();
        QCOMPARE(img.size(), QSize(16, 16));
        QVERIFY2(img.hasAlphaChannel(), name);
        QCOMPARE(img.pixelColor(0, 0).alpha(), 0); // transparent background
        QCOMPARE(img.pixelColor(15, 15).alpha(), 0);
        QCOMPARE(img.pixelColor(1, 8), ring);  // the ring, left
        QCOMPARE(img.pixelColor(14, 7), ring); // the ring, right
        QCOMPARE(img.pixelColor(7, 1), ring);  // the ring, top
        QCOMPARE(img.pixelColor(8, 14), ring); // the ring, bottom
        images << img;
    }
    // A symbol inside the ring, different for each image.
    QCOMPARE(images[0].pixelColor(6, 8), ring); // two left triangles
    QCOMPARE(images[1].pixelColor(5, 5), ring); // bar, then a left triangle
    QCOMPARE(images[1].pixelColor(5, 10), ring);
    QCOMPARE(images[2].pixelColor(10, 5), ring); // right triangle, then a bar
    QCOMPARE(images[2].pixelColor(10, 10), ring);
    QCOMPARE(images[3].pixelColor(9, 8), ring); // two right triangles
    // Six pairwise comparisons (i < j) show that no two images are equal; the mirror check after
    // them pairs x = 4 with x = 11, and 4 + 11 = 15 is the reflection across the vertical middle
    // of a 16 pixel wide image.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            QVERIFY(images[i] != images[j]);
    // pf_links and pf_rechts2 are mirror images of each other in the symbol's direction.
    QCOMPARE(images[0].pixelColor(4, 8).alpha() > 0, images[3].pixelColor(11, 8).alpha() > 0);
}

// One table of months: every first weekday column x every month length x both week
// starts, plus the tricky named cases. Expectations of
// the generated rows come from QDate (day of week, addDays), independent of the
// component's own weekday rule.
void TstDTavolinLayout::monthLayout_data() {
    // firstCol is the column of day 1 in row 1, prevMonthStart the previous month's day shown in
    // column 0 when there are leading cells, and trailRow and trailCol the cell holding the first
    // day after the month.
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("mondayFirst");
    QTest::addColumn<int>("firstCol");
    QTest::addColumn<int>("monthDays");
    QTest::addColumn<int>("prevMonthStart");
    QTest::addColumn<int>("trailRow");
    QTest::addColumn<int>("trailCol");
    QTest::addColumn<QStringList>("rows"); // texts of rows 1..6

    // Named tricky cases, with hand-written expectations.
    QTest::newRow("MondayFirst, 1st on a Monday: no leading cells (Jan 2024)")
        << 2024 << 1 << true << 0 << 31 << 31 << 5 << 3
        << QStringList{numbers(1, 7),   numbers(8, 14),     numbers(15, 21),
                       numbers(22, 28), "29 30 31 1 2 3 4", "5 6 7 8 9 10 11"};
    // With 28 days in column 0 the month fills rows 1 to 4 exactly, so the trailing cells start at
    // (0, 5) and rows 5 and 6 repeat 1 to 14; prevMonthStart is listed but unused, as monthLayout
    // only compares it when firstCol > 0.
    QTest::newRow("28-day February in column 0, MondayFirst (Feb 2021)")
        << 2021 << 2 << true << 0 << 28 << 31 << 5 << 0
        << QStringList{numbers(1, 7),   numbers(8, 14), numbers(15, 21),
                       numbers(22, 28), numbers(1, 7),  numbers(8, 14)};
    QTest::newRow("28-day February in column 0, SundayFirst (Feb 2015)")
        << 2015 << 2 << false << 0 << 28 << 31 << 5 << 0
        << QStringList{numbers(1, 7),   numbers(8, 14), numbers(15, 21),
                       numbers(22, 28), numbers(1, 7),  numbers(8, 14)};
    // Column 6 with 31 days needs all six rows: 6 + 31 = 37, so the trailing cells begin at row 37
    // / 7 + 1 = 6, column 37 % 7 = 2, and row 1 opens with 31 - 6 + 1 = 26.
    QTest::newRow("31-day month starting in column 6, MondayFirst (Jan 2023)")
        << 2023 << 1 << true << 6 << 31 << 26 << 6 << 2
        << QStringList{"26 27 28 29 30 31 1", numbers(2, 8),   numbers(9, 15),
                       numbers(16, 22),       numbers(23, 29), "30 31 1 2 3 4 5"};
    QTest::newRow("31-day month starting in column 6, SundayFirst (Aug 2020)")
        << 2020 << 8 << false << 6 << 31 << 26 << 6 << 2
        << QStringList{"26 27 28 29 30 31 1", numbers(2, 8),   numbers(9, 15),
                       numbers(16, 22),       numbers(23, 29), "30 31 1 2 3 4 5"};
    QTest::newRow("January with FFirstDayCol 3 shows 29, 30, 31 of December (Jan 2026)")
        << 2026 << 1 << true << 3 << 31 << 29 << 5 << 6
        << QStringList{"29 30 31 1 2 3 4", numbers(5, 11),        numbers(12, 18),
                       numbers(19, 25),    "26 27 28 29 30 31 1", numbers(2, 8)};
    // The same month as the row before, but with Sunday first: day 1 moves from column 3 to 4, row
    // 1 starts at 31 - 4 + 1 = 28, and 4 + 31 = 35 puts the first trailing cell at row 6, column
    // 0, so row 6 belongs wholly to the next month.
    QTest::newRow("January SundayFirst, FFirstDayCol 4 (Jan 2026)")
        << 2026 << 1 << false << 4 << 31 << 28 << 6 << 0
        << QStringList{"28 29 30 31 1 2 3", numbers(4, 10),  numbers(11, 17),
                       numbers(18, 24),     numbers(25, 31), numbers(1, 7)};

    // Every first column x month length x week start.
    for (bool mondayFirst : {true, false}) {
        // 2 week starts x 4 month lengths x 7 columns give 56 generated rows.
        for (int length = 28; length <= 31; ++length) {
            for (int col = 0; col < 7; ++col) {
                QDate first;
                // Searches the first days of months from 2001 upward and takes the first month
                // that matches; if none before the year 2200 does, the QVERIFY below fails the
                // data function.
                for (QDate d(2001, 1, 1); d.year() < 2200; d = d.addMonths(1)) {
                    // QDate::dayOfWeek counts 1 (Monday) to 7 (Sunday): Monday first maps it to
                    // 0..6 by subtracting 1, Sunday first uses % 7, which turns Sunday's 7 into 0
                    // and keeps Monday to Saturday at 1..6.
                    const int c = mondayFirst ? d.dayOfWeek() - 1 : d.dayOfWeek() % 7;
                    if (c == col && d.daysInMonth() == length) {
                        first = d;
                        break;
                    }
                }
                QVERIFY(first.isValid());
                // Last day of the previous month, found by stepping one day back from day 1.
                const int prevDays = first.addDays(-1).day();
                const int pos = col + length;
                QStringList rows;
                for (int r = 0; r < 6; ++r) {
                    QStringList cells;
                    // Cell (k, r + 1) lies r * 7 + k - col days after day 1; negative offsets land
                    // in the previous month and offsets past the month's end in the next, so QDate
                    // alone yields every leading and trailing number.
                    for (int k = 0; k < 7; ++k)
                        cells << QString::number(first.addDays(r * 7 + k - col).day());
                    rows << cells.join(QLatin1Char(' '));
                }
                // Derived expectations, e.g. col 3 with 31 days after a 31-day month:
                // prevMonthStart = 31 - 3 + 1 = 29, pos = 34, trailRow = 34 / 7 + 1 = 5, trailCol
                // = 34 % 7 = 6.
                QTest::addRow("%s first col %d, %d days (%04d-%02d)",
                              mondayFirst ? "MondayFirst" : "SundayFirst", col, length,
                              first.year(), first.month())
                    << first.year() << first.month() << mondayFirst << col << length
                    << (col >= 1 ? prevDays - col + 1 : prevDays) << pos / 7 + 1 << pos % 7 << rows;
            }
        }
    }
}

// Runs once per row of monthLayout_data: sets the week start, then on three dates of the month
// checks the computed layout values, the texts of the six week rows and the class of each cell.
void TstDTavolinLayout::monthLayout() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(bool, mondayFirst);
    QFETCH(int, firstCol);
    QFETCH(int, monthDays);
    QFETCH(int, prevMonthStart);
    QFETCH(int, trailRow);
    QFETCH(int, trailCol);
    QFETCH(QStringList, rows);

    Fixture f;
    f.dt->setMondayFirst(mondayFirst);
    // The layout depends on the month only; try the first, a middle and the last day.
    const QDate first(year, month, 1);
    // Day 1, day 15 and the last day, first.addDays(monthDays - 1); all three must give the same
    // layout values.
    for (const QDate &date : {first, first.addDays(14), first.addDays(monthDays - 1)}) {
        f.dt->setKalDatum(date);
        QCOMPARE(f.dt->KalDatum(), date);
        QCOMPARE(f.dt->FirstDayCol(), firstCol);
        QCOMPARE(f.dt->MonthDays(), monthDays);
        QCOMPARE(f.dt->TrailRow(), trailRow);
        QCOMPARE(f.dt->TrailCol(), trailCol);
        // Without leading cells no previous-month day is shown, so PrevMonthStart is only compared
        // when firstCol > 0.
        if (firstCol > 0) QCOMPARE(f.dt->PrevMonthStart(), prevMonthStart);
        for (int r = 1; r <= 6; ++r)
            QCOMPARE(rowText(f.dt, r), rows.at(r - 1));

        // Cell classes: the cells before day 1 are leading, after the last day trailing.
        for (int r = 1; r <= 6; ++r) {
            for (int c = 0; c < 7; ++c) {
                // Linear position counted from the top-left day cell; e.g. firstCol 3 with 31 days
                // gives leading cells at 0..2, month days at 3..33 and trailing cells at 34..41.
                const int pos = (r - 1) * 7 + c;
                const auto expected = pos < firstCol                ? TDTavolin::LeadingCell
                                      : pos >= firstCol + monthDays ? TDTavolin::TrailingCell
                                                                    : TDTavolin::DayCell;
                QCOMPARE(f.dt->CellClassOf(c, r), expected);
                // Leading and trailing cells must both use kSilver as font colour, whatever their
                // column.
                if (expected != TDTavolin::DayCell) QCOMPARE(f.dt->CellFontColor(c, r), kSilver);
            }
        }
        // Row 0 holds the weekday names in every column.
        for (int c = 0; c < 7; ++c)
            QCOMPARE(f.dt->CellClassOf(c, 0), TDTavolin::HeaderCell);
        // The selection sits on the date.
        QCOMPARE(f.selectedText(), QString::number(date.day()));
        QCOMPARE(f.dt->CellClassOf(f.grid->Col(), f.grid->Row()), TDTavolin::DayCell);
        // Compares the grid's current cell with the position f.cellOfDay reports for the day, so
        // the selection is checked by place as well as by text.
        QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), f.cellOfDay(date.day()));
    }
}

// Builds the expected header row from the default QLocale's short day names, so the test holds in
// whatever locale the run uses.
void TstDTavolinLayout::headerTexts() {
    Fixture f;
    const QLocale loc;
    QStringList monday, sunday;
    // QLocale::dayName counts 1 as Monday and 7 as Sunday, so the Sunday-first list starts with 7.
    for (int d : {1, 2, 3, 4, 5, 6, 7})
        monday << loc.dayName(d, QLocale::ShortFormat);
    for (int d : {7, 1, 2, 3, 4, 5, 6})
        sunday << loc.dayName(d, QLocale::ShortFormat);
    QCOMPARE(rowText(f.dt, 0), monday.join(QLatin1Char(' ')));
    f.dt->setMondayFirst(false);
    QCOMPARE(rowText(f.dt, 0), sunday.join(QLatin1Char(' ')));
    // Weekend columns follow the week start.
    QVERIFY(f.dt->IsWeekEndColumn(0) && f.dt->IsWeekEndColumn(6) && !f.dt->IsWeekEndColumn(5));
    f.dt->setMondayFirst(true);
    QVERIFY(f.dt->IsWeekEndColumn(5) && f.dt->IsWeekEndColumn(6) && !f.dt->IsWeekEndColumn(0));
}

// Checks that setMondayFirst emits OnChange only on a real change, that the signal carries the
// unchanged date, and that the selection moves with the date.
void TstDTavolinLayout::mondayFirstSwitch() {
    Fixture f;
    f.dt->setKalDatum(QDate(2026, 1, 10)); // a Saturday
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);
    f.dt->setMondayFirst(true); // already
    // Setting the value already in force emits nothing.
    QCOMPARE(spy.count(), 0);
    // Monday first with day 1 in column 3: day 10 sits at position 3 + 9 = 12, which is row 12 / 7
    // + 1 = 2, column 12 % 7 = 5.
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), QPoint(5, 2));

    f.dt->setMondayFirst(false);
    QCOMPARE(spy.count(), 1);
    // The signal's first argument is the date that stays selected.
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2026, 1, 10));
    QCOMPARE(f.dt->KalDatum(), QDate(2026, 1, 10));
    // Sunday first moves day 1 to column 4, so day 10 is at 4 + 9 = 13: row 2, column 6.
    QCOMPARE(f.dt->FirstDayCol(), 4);
    // Saturday is now column 6; the selection follows the date.
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), QPoint(6, 2));
    QCOMPARE(f.selectedText(), QStringLiteral("10"));
    // Row 1 now opens with four leading cells, 28 to 31 of the previous month.
    QCOMPARE(rowText(f.dt, 1), QStringLiteral("28 29 30 31 1 2 3"));

    // A repeated identical call emits nothing; switching back emits again.
    f.dt->setMondayFirst(false);
    QCOMPARE(spy.count(), 1);
    f.dt->setMondayFirst(true);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), QPoint(5, 2));
}

// For each date the three labels must show the date text, the ISO week number and the day of the
// year; the cases include a week 53 at the start of a year, a week 1 at the end of one, and a year
// below 1000 whose week is taken from QDate itself.
void TstDTavolinLayout::labels() {
    Fixture f;
    struct Case {
        QDate date;
        int week;
    };
    for (const Case &c :
         {Case{QDate(2016, 9, 1), 35}, Case{QDate(2021, 1, 3), 53}, Case{QDate(2024, 12, 30), 1},
          Case{QDate(2026, 12, 31), 53}, Case{QDate(812, 5, 7), QDate(812, 5, 7).weekNumber()}}) {
        f.dt->setKalDatum(c.date);
        QCOMPARE(f.label("lab_AktDat")->text(), expectedDateLabel(c.date));
        QCOMPARE(f.label("lab_KW")->text(), QStringLiteral("KW: %1").arg(c.week));
        QCOMPARE(f.label("lab_TNum")->text(), QStringLiteral("Tag: %1").arg(c.date.dayOfYear()));
    }
    f.dt->setKalDatum(QDate(2024, 12, 31));
    // The last day of a leap year is day 366.
    QCOMPARE(f.label("lab_TNum")->text(), QStringLiteral("Tag: 366"));
    // The date label's text colour equals the default DateFontColor checked in defaults.
    QCOMPARE(f.label("lab_AktDat")->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
}

// Sets a full colour scheme, then reads brush and font colour for each kind of cell (header,
// selected day, working day, weekend day, outside cells) and repeats a part of it with Sunday
// first.
void TstDTavolinLayout::cellColours() {
    Fixture f;
    // The main window's colours.
    f.dt->setDateColor(QColor(250, 248, 163));
    f.dt->setDateFontColor(QColor(0, 0, 255));
    f.dt->setWeekEndColor(QColor(254, 230, 218));
    f.dt->setWeekEndFontColor(QColor(255, 0, 0));
    f.dt->setHeaderColor(QColor(180, 226, 146));
    f.dt->setHeaderFontColor(QColor(0, 0, 0));
    f.dt->setKalDatum(QDate(2026, 1, 14)); // Wednesday, (2, 3); MondayFirst, first col 3

    // Header.
    QCOMPARE(f.dt->CellBrushColor(5, 0), QColor(180, 226, 146));
    QCOMPARE(f.dt->CellFontColor(5, 0), QColor(0, 0, 0));
    // Selected working day.
    QCOMPARE(f.dt->CellBrushColor(2, 3), kSilver);
    QCOMPARE(f.dt->CellFontColor(2, 3), kWhite);
    // Working day, weekend day.
    QCOMPARE(f.dt->CellBrushColor(1, 3), QColor(250, 248, 163));
    QCOMPARE(f.dt->CellFontColor(1, 3), QColor(0, 0, 255));
    QCOMPARE(f.dt->CellBrushColor(5, 3), QColor(254, 230, 218));
    // the weekend red on its pink reaches a contrast of 4.5 only a little darker
    const QColor weekendRed = LesbareFarbe(QColor(255, 0, 0), QColor(254, 230, 218));
    QVERIFY(weekendRed != QColor(255, 0, 0));
    QVERIFY(Kontrast(weekendRed, QColor(254, 230, 218)) >= 4.5);
    QVERIFY(weekendRed.red() > 200 && weekendRed.green() == 0 && weekendRed.blue() == 0);
    // Weekend day cells get the adjusted colour from LesbareFarbe, not the raw WeekEndFontColor.
    QCOMPARE(f.dt->CellFontColor(5, 3), weekendRed);
    // Outside cells: silver text, background by column.
    QCOMPARE(f.dt->CellBrushColor(0, 1), QColor(250, 248, 163)); // 29 Dec
    QCOMPARE(f.dt->CellFontColor(0, 1), kSilver);
    // Day 1 in column 3 and 31 days leave trailing cells from position 34, so the last cell (6, 5)
    // is an outside cell in a weekend column.
    QCOMPARE(f.dt->CellBrushColor(6, 5), QColor(254, 230, 218)); // 1 Feb, Sunday
    QCOMPARE(f.dt->CellFontColor(6, 5), kSilver);

    // Sunday first: columns 0 and 6 are the weekend.
    f.dt->setMondayFirst(false);
    // Sunday first puts day 1 in column 4, so day 11 lands at 4 + 10 = 14, column 0 of row 3, and
    // day 16 at 19, column 5 of row 3.
    QCOMPARE(f.dt->CellBrushColor(0, 3), QColor(254, 230, 218)); // Sunday 11 Jan
    QCOMPARE(f.dt->CellFontColor(0, 3), weekendRed);
    QCOMPARE(f.dt->CellBrushColor(5, 3), QColor(250, 248, 163)); // Friday 16 Jan
}

// Checks painted pixels, not only computed colours: for both week starts and both weekend days, a
// grab of the grid must show the selected cell in silver with white text and the other weekend day
// in WeekEndColor.
void TstDTavolinLayout::selectedWeekendCellPainted() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    for (bool mondayFirst : {true, false}) {
        f.dt->setMondayFirst(mondayFirst);
        // Saturday 10 and Sunday 11 January 2026.
        for (int day : {10, 11}) {
            f.dt->setKalDatum(QDate(2026, 1, day));
            const int col = f.grid->Col();
            const int row = f.grid->Row();
            QVERIFY(f.dt->IsWeekEndColumn(col));
            QCOMPARE(f.dt->CellBrushColor(col, row), kSilver);
            QCOMPARE(f.dt->CellFontColor(col, row), kWhite);

            const QImage img = f.grid->grab().toImage();
            const QRect cell = f.grid->CellRect(col, row);
            // Samples one pixel inside two opposite corners, keeping the check off the cell's
            // edge.
            QCOMPARE(img.pixelColor(cell.topLeft() + QPoint(1, 1)), kSilver);
            QCOMPARE(img.pixelColor(cell.bottomRight() - QPoint(1, 1)), kSilver);
            // Some pixels of the white text inside the selected cell.
            bool white = false;
            // Scans the cell row by row and stops at the first pixel that is exactly kWhite.
            for (int y = cell.top(); y <= cell.bottom() && !white; ++y)
                for (int x = cell.left(); x <= cell.right() && !white; ++x)
                    white = img.pixelColor(x, y) == kWhite;
            QVERIFY(white);
            // The other weekend day is painted in the weekend colour.
            const int other = day == 10 ? 11 : 10;
            // The other weekend day is not selected, so its cell must show the plain weekend
            // background.
            const QPoint oc = f.cellOfDay(other);
            QCOMPARE(img.pixelColor(f.grid->CellRect(oc.x(), oc.y()).topLeft() + QPoint(1, 1)),
                     f.dt->WeekEndColor());
        }
    }
}

QTEST_MAIN(TstDTavolinLayout)
#include "tst_dtavolin_layout.moc"
