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

namespace {

// One component on a shown host window.
struct Fixture {
    // Owns the top-level window. The component is created as its child, so Qt deletes it together
    // with the host when the fixture goes out of scope.
    std::unique_ptr<QWidget> host;
    // Plain pointer into the host's child tree. It stays valid only while host lives.
    TDTavolin *dt = nullptr;
    // Found by object name, so it is null if the component names its grid differently. defaults()
    // checks it first.
    TKalenderGrid *grid = nullptr;

    // Builds a 260 x 240 host, places the component at (7, 22) with its own default size, and
    // shows the host. Tests that paint or send input still wait for the window to be exposed
    // before using it.
    Fixture() {
        host = std::make_unique<QWidget>();
        host->resize(260, 240);
        dt = new TDTavolin(host.get());
        dt->move(7, 22);
        grid = dt->findChild<TKalenderGrid *>(QStringLiteral("sgr_Kalender"));
        host->show();
    }
    QPushButton *button(const char *name) const {
        return dt->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    QLabel *label(const char *name) const {
        return dt->findChild<QLabel *>(QString::fromLatin1(name));
    }
    // Clicks the centre of a cell. CellRect is in grid coordinates, which is what
    // QTest::mouseClick expects for the grid widget.
    void click(int col, int row) const {
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->CellRect(col, row).center());
    }
    // Column and row of a day of the shown month.
    QPoint cellOfDay(int day) const {
        // Day 1 sits at FirstDayCol in row 1, and days run on left to right. For January 2026 with
        // Monday first, FirstDayCol is 3, so day 20 gives pos 22, which is column 1, row 22 / 7 +
        // 1 = 4. The +1 skips the header row 0.
        const int pos = dt->FirstDayCol() + day - 1;
        return QPoint(pos % 7, pos / 7 + 1);
    }
    // Reads the text of whatever cell the grid currently has selected, so it shows where the
    // component put its selection.
    QString selectedText() const { return dt->CellText(grid->Col(), grid->Row()); }
};

// Joins the seven cell texts of one grid row with single spaces. Row 0 gives the weekday header,
// and rows 1 to 6 give the day numbers.
QString rowText(const TDTavolin *dt, int row) {
    QStringList cells;
    for (int col = 0; col < 7; ++col)
        cells << dt->CellText(col, row);
    return cells.join(QLatin1Char(' '));
}

// Inclusive range: numbers(1, 7) is "1 2 3 4 5 6 7". An empty string results when from > to.
QString numbers(int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QString::number(i);
    return l.join(QLatin1Char(' '));
}

// Builds the label text the component is expected to show. The day is zero-padded to two digits
// and the year to four, with the default locale's short month name in between. For year 812 the
// year reads "0812".
QString expectedDateLabel(const QDate &d) {
    return QStringLiteral("%1. %2 %3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLocale().monthName(d.month(), QLocale::ShortFormat))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

// Background of the selected cell and text colour of leading and trailing cells. kWhite is the
// text colour of the selected cell.
const QColor kSilver(192, 192, 192);
const QColor kWhite(255, 255, 255);

} // namespace

// Qt Test runs each private slot as a test function. A slot named X_data supplies the rows that X
// is run once for.
class TstDTavolin : public QObject {
    Q_OBJECT

private slots:
    void dayMarks_data();
    void dayMarks();
    void defaults();
    void geometryAndAnchors();
    void tabOrderAndHints();
    void buttonImages();
    void monthLayout_data();
    void monthLayout();
    void headerTexts();
    void clickCells();
    void arrowKeys();
    void pageKeys_data();
    void pageKeys();
    void clampingButtons_data();
    void clampingButtons();
    void onChangeOncePerChange();
    void mondayFirstSwitch();
    void todayButton();
    void labels();
    void cellColours();
    void selectedWeekendCellPainted();
    void yearRangeError_data();
    void yearRangeError();
    void markedDays();
    void markedDaysDrawnBold();
};

void TstDTavolin::defaults() {
    Fixture f;
    // Every other test dereferences the grid pointer. A failure here means the grid's object name
    // no longer matches.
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
    // The default selection must land on a day of the current month, never on a leading or
    // trailing cell that happens to show the same number.
    QCOMPARE(f.dt->CellClassOf(f.grid->Col(), f.grid->Row()), TDTavolin::DayCell);
    // Properties reachable by name.
    QCOMPARE(f.dt->property("MondayFirst").toBool(), true);
    QCOMPARE(f.dt->property("KalDatum").toDate(), QDate::currentDate());
    QVERIFY(f.dt->setProperty("DateColor", QColor(1, 2, 3)));
    QCOMPARE(f.dt->DateColor(), QColor(1, 2, 3));
}

void TstDTavolin::geometryAndAnchors() {
    Fixture f;
    // 214 x 184 is the size hint, the minimum size and the size the component starts with, all at
    // once.
    QCOMPARE(f.dt->sizeHint(), QSize(214, 184));
    QCOMPARE(f.dt->minimumSize(), QSize(214, 184));
    QCOMPARE(f.dt->size(), QSize(214, 184));
    QCOMPARE(f.button("bbt_YearPrev")->geometry(), QRect(8, 8, 23, 22));
    QCOMPARE(f.button("bbt_MonthPrev")->geometry(), QRect(32, 8, 23, 22));
    QCOMPARE(f.label("lab_AktDat")->geometry(), QRect(56, 7, 102, 22));
    QCOMPARE(f.button("bbt_MonthNext")->geometry(), QRect(159, 8, 23, 22));
    QCOMPARE(f.button("bbt_YearNext")->geometry(), QRect(183, 8, 23, 22));
    // The grid's 198 x 120 holds 7 columns by 7 rows: one header row and six week rows.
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
    f.dt->resize(300, 250);
    // The left buttons keep their positions. The date label widens by the 86 extra pixels (102 to
    // 188). The right buttons shift right by 86. The two info labels move down by 66. The Heute
    // button moves both right and down.
    QCOMPARE(f.button("bbt_YearPrev")->geometry(), QRect(8, 8, 23, 22));
    QCOMPARE(f.button("bbt_MonthPrev")->geometry(), QRect(32, 8, 23, 22));
    QCOMPARE(f.label("lab_AktDat")->geometry(), QRect(56, 7, 188, 22));
    QCOMPARE(f.button("bbt_MonthNext")->geometry(), QRect(245, 8, 23, 22));
    QCOMPARE(f.button("bbt_YearNext")->geometry(), QRect(269, 8, 23, 22));
    QCOMPARE(f.grid->geometry(), QRect(8, 32, 284, 186));
    QCOMPARE(f.label("lab_KW")->geometry(), QRect(8, 224, 42, 15));
    QCOMPARE(f.label("lab_TNum")->geometry(), QRect(65, 224, 84, 15));
    QCOMPARE(f.button("btn_Today")->geometry(), QRect(227, 219, 65, 23));
    // Default cell sizes are the integer quotients of the grid size by 7: 284 / 7 = 40 and 186 / 7
    // = 26.
    QCOMPARE(f.grid->DefaultColWidth(), 284 / 7);
    QCOMPARE(f.grid->DefaultRowHeight(), 186 / 7);
    QCOMPARE(f.grid->CellRect(0, 1).height(), 186 / 7);
    // Columns stretch over the whole width.
    QCOMPARE(f.grid->CellRect(6, 0).right(), 283);
}

void TstDTavolin::tabOrderAndHints() {
    Fixture f;
    // Expected keyboard order. The date label is absent from it and from the chain below.
    const QStringList expected = {"bbt_YearPrev", "bbt_MonthPrev", "bbt_MonthNext",
                                  "bbt_YearNext", "sgr_Kalender",  "btn_Today"};
    QStringList chain;
    QWidget *w = f.button("bbt_YearPrev");
    // Walks the focus chain starting at the first button. It keeps only direct children of the
    // component that accept Tab focus, and stops once six are collected. The cap of 20 steps stops
    // the walk if the chain cycles without reaching all six.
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
    // The date label and the grid carry no widget tooltip. Per-cell tooltips of marked days are
    // tested in dayMarks.
    QVERIFY(f.label("lab_AktDat")->toolTip().isEmpty());
    QVERIFY(f.grid->toolTip().isEmpty());
    // The four arrow buttons show only an icon.
    for (const char *name : {"bbt_YearPrev", "bbt_MonthPrev", "bbt_MonthNext", "bbt_YearNext"}) {
        QVERIFY2(f.button(name)->text().isEmpty(), name);
        QVERIFY2(!f.button(name)->icon().isNull(), name);
    }
}

void TstDTavolin::buttonImages() {
    // Opaque colour of the circle drawn in every arrow image.
    const QColor ring(0, 170, 212);
    QList<QImage> images;
    for (const char *name : {"pf_links", "pf_links2", "pf_rechts", "pf_rechts2"}) {
        // ArrowImage is static, so the images are checked without any component instance.
        const QImage img = TDTavolin::ArrowImage(QString::fromLatin1(name)).toImage();
        QCOMPARE(img.size(), QSize(16, 16));
        QVERIFY2(img.hasAlphaChannel(), name);
        // The two opposite corners are transparent, which shows the symbol is drawn on a clear
        // background rather than filled.
        QCOMPARE(img.pixelColor(0, 0).alpha(), 0); // transparent background
        QCOMPARE(img.pixelColor(15, 15).alpha(), 0);
        // Four points near the middle of each edge lie on the ring. The ring is round and about
        // one pixel inside the 16 x 16 frame.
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
    // No two of the four images may be identical, even though all share the ring.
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
void TstDTavolin::monthLayout_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("mondayFirst");
    QTest::addColumn<int>("firstCol");
    QTest::addColumn<int>("monthDays");
    // Day number shown in the first leading cell. monthLayout checks it only when firstCol > 0,
    // since with no leading cells the value is not used.
    QTest::addColumn<int>("prevMonthStart");
    // Row and column of the first trailing cell, from pos = firstCol + monthDays. Example: 31 days
    // from column 3 give pos 34, so row 34 / 7 + 1 = 5 and column 34 % 7 = 6.
    QTest::addColumn<int>("trailRow");
    QTest::addColumn<int>("trailCol");
    QTest::addColumn<QStringList>("rows"); // texts of rows 1..6

    // Named tricky cases, with hand-written expectations.
    QTest::newRow("MondayFirst, 1st on a Monday: no leading cells (Jan 2024)")
        << 2024 << 1 << true << 0 << 31 << 31 << 5 << 3
        << QStringList{numbers(1, 7),   numbers(8, 14),     numbers(15, 21),
                       numbers(22, 28), "29 30 31 1 2 3 4", "5 6 7 8 9 10 11"};
    // The shortest month starting in column 0 fills exactly four rows. Rows 5 and 6 are all
    // trailing days of the next month.
    QTest::newRow("28-day February in column 0, MondayFirst (Feb 2021)")
        << 2021 << 2 << true << 0 << 28 << 31 << 5 << 0
        << QStringList{numbers(1, 7),   numbers(8, 14), numbers(15, 21),
                       numbers(22, 28), numbers(1, 7),  numbers(8, 14)};
    QTest::newRow("28-day February in column 0, SundayFirst (Feb 2015)")
        << 2015 << 2 << false << 0 << 28 << 31 << 5 << 0
        << QStringList{numbers(1, 7),   numbers(8, 14), numbers(15, 21),
                       numbers(22, 28), numbers(1, 7),  numbers(8, 14)};
    // The longest month starting in the last column spills into row 6 and needs all six week rows.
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
    QTest::newRow("January SundayFirst, FFirstDayCol 4 (Jan 2026)")
        << 2026 << 1 << false << 4 << 31 << 28 << 6 << 0
        << QStringList{"28 29 30 31 1 2 3", numbers(4, 10),  numbers(11, 17),
                       numbers(18, 24),     numbers(25, 31), numbers(1, 7)};

    // Every first column x month length x week start.
    for (bool mondayFirst : {true, false}) {
        for (int length = 28; length <= 31; ++length) {
            for (int col = 0; col < 7; ++col) {
                QDate first;
                // Searches months from 2001 to 2199 for one whose first day falls in column col
                // and which has length days. QDate::dayOfWeek gives 1 for Monday through 7 for
                // Sunday. With Monday first the column is that minus 1; with Sunday first, % 7
                // puts Sunday in column 0.
                for (QDate d(2001, 1, 1); d.year() < 2200; d = d.addMonths(1)) {
                    const int c = mondayFirst ? d.dayOfWeek() - 1 : d.dayOfWeek() % 7;
                    if (c == col && d.daysInMonth() == length) {
                        first = d;
                        break;
                    }
                }
                // Fails the data function if no month in the searched span has this combination,
                // rather than adding a row with an invalid date.
                QVERIFY(first.isValid());
                const int prevDays = first.addDays(-1).day();
                const int pos = col + length;
                QStringList rows;
                for (int r = 0; r < 6; ++r) {
                    QStringList cells;
                    for (int k = 0; k < 7; ++k)
                        cells << QString::number(first.addDays(r * 7 + k - col).day());
                    rows << cells.join(QLatin1Char(' '));
                }
                QTest::addRow("%s first col %d, %d days (%04d-%02d)",
                              mondayFirst ? "MondayFirst" : "SundayFirst", col, length,
                              first.year(), first.month())
                    << first.year() << first.month() << mondayFirst << col << length
                    << (col >= 1 ? prevDays - col + 1 : prevDays) << pos / 7 + 1 << pos % 7 << rows;
            }
        }
    }
}

void TstDTavolin::monthLayout() {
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
    // Three dates of the same month: the first, the 15th and the last. All must produce the same
    // layout while the selection moves.
    for (const QDate &date : {first, first.addDays(14), first.addDays(monthDays - 1)}) {
        f.dt->setKalDatum(date);
        QCOMPARE(f.dt->KalDatum(), date);
        QCOMPARE(f.dt->FirstDayCol(), firstCol);
        QCOMPARE(f.dt->MonthDays(), monthDays);
        QCOMPARE(f.dt->TrailRow(), trailRow);
        QCOMPARE(f.dt->TrailCol(), trailCol);
        // PrevMonthStart is compared only when leading cells exist.
        if (firstCol > 0) QCOMPARE(f.dt->PrevMonthStart(), prevMonthStart);
        for (int r = 1; r <= 6; ++r)
            QCOMPARE(rowText(f.dt, r), rows.at(r - 1));

        // Cell classes: the cells before day 1 are leading, after the last day trailing.
        for (int r = 1; r <= 6; ++r) {
            for (int c = 0; c < 7; ++c) {
                // Linear position of the cell among the 42 day cells. It decides the cell's class
                // against the range firstCol to firstCol + monthDays.
                const int pos = (r - 1) * 7 + c;
                const auto expected = pos < firstCol                ? TDTavolin::LeadingCell
                                      : pos >= firstCol + monthDays ? TDTavolin::TrailingCell
                                                                    : TDTavolin::DayCell;
                QCOMPARE(f.dt->CellClassOf(c, r), expected);
                // Leading and trailing cells always use silver text, whatever the column's weekday
                // or weekend colour.
                if (expected != TDTavolin::DayCell) QCOMPARE(f.dt->CellFontColor(c, r), kSilver);
            }
        }
        for (int c = 0; c < 7; ++c)
            QCOMPARE(f.dt->CellClassOf(c, 0), TDTavolin::HeaderCell);
        // The selection sits on the date.
        QCOMPARE(f.selectedText(), QString::number(date.day()));
        QCOMPARE(f.dt->CellClassOf(f.grid->Col(), f.grid->Row()), TDTavolin::DayCell);
        // Selection position agrees with the day's computed cell, not just with a cell showing the
        // same number.
        QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), f.cellOfDay(date.day()));
    }
}

void TstDTavolin::headerTexts() {
    Fixture f;
    const QLocale loc;
    QStringList monday, sunday;
    // QLocale numbers days 1 = Monday to 7 = Sunday. The Sunday-first header is that order rotated
    // by one.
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

void TstDTavolin::clickCells() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    // 1 January 2026 is a Thursday. With Monday first it sits in column 3, so row 1 starts with
    // 29, 30 and 31 December.
    f.dt->setKalDatum(QDate(2026, 1, 15)); // MondayFirst, FFirstDayCol 3
    // The spy is created after the date is set, so only changes made by clicks are counted.
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);

    // A day cell.
    const QPoint c20 = f.cellOfDay(20);
    QCOMPARE(c20, QPoint(1, 4));
    f.click(c20.x(), c20.y());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2026, 1, 20));
    QCOMPARE(f.dt->KalDatum(), QDate(2026, 1, 20));
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), c20);
    QCOMPARE(f.label("lab_AktDat")->text(), expectedDateLabel(QDate(2026, 1, 20)));
    // 20 January 2026 lies in ISO week 4. Tag is the day of the year.
    QCOMPARE(f.label("lab_KW")->text(), QStringLiteral("KW: 4"));
    QCOMPARE(f.label("lab_TNum")->text(), QStringLiteral("Tag: 20"));
    // The user's move keeps the layout.
    QCOMPARE(f.dt->FirstDayCol(), 3);

    // Header, leading and trailing cells, and the selected cell itself: nothing happens.
    const QString labDate = f.label("lab_AktDat")->text();
    spy.clear();
    // Covers two header cells, the leading cells of 29 and 31 December, and the first trailing
    // cell (6, 5), which is 1 February at pos 34. It also covers two cells of the last row and the
    // already selected day. None of these may move the selection, emit or relabel.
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
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2026, 1, 31));
    QCOMPARE(spy.at(1).at(0).toDate(), QDate(2026, 1, 1));
    // 1 January 2026, a Thursday, falls in ISO week 1.
    QCOMPARE(f.label("lab_KW")->text(), QStringLiteral("KW: 1"));
    QCOMPARE(f.label("lab_TNum")->text(), QStringLiteral("Tag: 1"));
}

// PageUp / PageDown turn the month, with Ctrl the year, clamped like the buttons; from the
// grid and from the calendar's buttons alike.
void TstDTavolin::pageKeys_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QDate>("expected");

    // Month steps keep the day when the target month has it; otherwise they clamp to its last day,
    // here 29 February of the leap year 2024.
    QTest::newRow("PageDown, 31 Jan -> 29 Feb") << QDate(2024, 1, 31) << int(Qt::Key_PageDown)
                                                << false << "sgr_Kalender" << QDate(2024, 2, 29);
    QTest::newRow("PageUp, 31 Mar -> 29 Feb") << QDate(2024, 3, 31) << int(Qt::Key_PageUp) << false
                                              << "sgr_Kalender" << QDate(2024, 2, 29);
    QTest::newRow("PageUp over the new year") << QDate(2024, 1, 15) << int(Qt::Key_PageUp) << false
                                              << "sgr_Kalender" << QDate(2023, 12, 15);
    QTest::newRow("PageDown over the new year") << QDate(2023, 12, 31) << int(Qt::Key_PageDown)
                                                << false << "sgr_Kalender" << QDate(2024, 1, 31);
    // Ctrl turns a year: 29 February 2024 becomes 28 February 2025.
    QTest::newRow("Ctrl+PageDown, 29 Feb -> 28 Feb")
        << QDate(2024, 2, 29) << int(Qt::Key_PageDown) << true << "sgr_Kalender"
        << QDate(2025, 2, 28);
    QTest::newRow("Ctrl+PageUp") << QDate(2024, 7, 4) << int(Qt::Key_PageUp) << true
                                 << "sgr_Kalender" << QDate(2023, 7, 4);
    // The keys must work while focus is on one of the component's buttons, not only on the grid.
    QTest::newRow("PageDown with the Heute button focused")
        << QDate(2024, 5, 31) << int(Qt::Key_PageDown) << false << "btn_Today"
        << QDate(2024, 6, 30);
    QTest::newRow("Ctrl+PageUp with a month button focused")
        << QDate(2024, 5, 31) << int(Qt::Key_PageUp) << true << "bbt_MonthNext"
        << QDate(2023, 5, 31);
}

void TstDTavolin::pageKeys() {
    QFETCH(QDate, start);
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(QString, focus);
    QFETCH(QDate, expected);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(start);
    // Resolves the focus target by object name within the component's children.
    QWidget *target = f.dt->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);
    QTest::keyClick(target, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(f.dt->KalDatum(), expected);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), expected);
    // the selection sits on the new day, and the focus stayed where it was
    QCOMPARE(f.dt->CellText(f.grid->Col(), f.grid->Row()), QString::number(expected.day()));
    // The key moves the date but must not pull focus to the grid.
    QVERIFY(target->hasFocus());
}

// What the owner names for a day: a holiday's number red, a dot under a special day, the
// names as the cell's tooltip; the selected day keeps silver and white.
void TstDTavolin::dayMarks_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("holiday");
    QTest::addColumn<bool>("special");

    // 6 January 2026 is a Tuesday and 4 January a Sunday, which covers a weekday holiday and a
    // weekend holiday.
    QTest::newRow("holiday on a weekday") << QDate(2026, 1, 6) << true << false;
    QTest::newRow("holiday on a Sunday") << QDate(2026, 1, 4) << true << false;
    QTest::newRow("special day") << QDate(2026, 1, 14) << false << true;
    QTest::newRow("holiday and special day") << QDate(2026, 1, 27) << true << true;
    // 1 February 2026 is shown as a trailing cell of the January view, at column 6 of row 5.
    QTest::newRow("special day of the next month") << QDate(2026, 2, 1) << false << true;
}

void TstDTavolin::dayMarks() {
    QFETCH(QDate, day);
    QFETCH(bool, holiday);
    QFETCH(bool, special);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(QDate(2026, 1, 20));
    // Locates the cell showing the date by comparing CellDate over rows 1 to 6. Header row 0
    // carries no date.
    int col = -1, row = -1;
    for (int r = 1; r <= 6; ++r)
        for (int c = 0; c < 7; ++c)
            if (f.dt->CellDate(c, r) == day) col = c, row = r;
    QVERIFY(col >= 0);
    const bool outside = f.dt->CellClassOf(col, row) != TDTavolin::DayCell;
    const QColor plainFont = f.dt->CellFontColor(col, row);
    // Without a source no cell has a tooltip.
    QCOMPARE(f.dt->CellToolTip(col, row), QString());

    int asked = 0;
    // The source gets the first and last shown date and returns marks only for days in that range.
    // asked counts calls. Setting a source asks it at once, exactly once.
    f.dt->setDayMarkSource([&](const QDate &first, const QDate &last) {
        ++asked;
        QHash<QDate, TDayMark> marks;
        if (day >= first && day <= last)
            marks.insert(day, TDayMark{holiday, special, QStringLiteral("Gründe")});
        return marks;
    });
    QCOMPARE(asked, 1);
    QCOMPARE(f.dt->CellToolTip(col, row), QStringLiteral("Gründe"));
    // Red applies only to days of the shown month. An outside cell keeps the font colour it had
    // before marking, which is silver.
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
    // The upper half of the cell, where the number is drawn, must be identical. The lowest quarter
    // must differ, so the dot is drawn below the number only.
    const QRect top(0, 0, noDot.width(), h / 2);
    const QRect low(0, h * 3 / 4, noDot.width(), h - h * 3 / 4);
    QCOMPARE(noDot.copy(top), dot.copy(top));
    QVERIFY(noDot.copy(low) != dot.copy(low));
    // Restores the counting source. Setting it asks once more, so asked is set back to 1 before
    // the month turn is counted.
    f.dt->setDayMarkSource([&](const QDate &first, const QDate &last) {
        ++asked;
        QHash<QDate, TDayMark> marks;
        if (day >= first && day <= last)
            marks.insert(day, TDayMark{holiday, special, QStringLiteral("Gründe")});
        return marks;
    });
    asked = 1;
    QCOMPARE(f.dt->DayMarkOf(day).Special, special);

    // the tooltip the user sees on the cell, and none on a plain one
    QHelpEvent help(QEvent::ToolTip, f.grid->CellRect(col, row).center(),
                    f.grid->mapToGlobal(f.grid->CellRect(col, row).center()));
    QApplication::sendEvent(f.grid, &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Gründe"));
    // Cell (0, 3) is 12 January, not one of the marked days, so it has no tooltip.
    const QDate other = f.dt->CellDate(0, 3);
    QVERIFY(other != day);
    QCOMPARE(f.dt->CellToolTip(0, 3), QString());

    // the month turns: asked again, and the day of another month is no longer marked
    f.dt->setKalDatum(QDate(2026, 6, 15));
    QCOMPARE(asked, 2);
    QCOMPARE(f.dt->DayMarkOf(day).Tip, QString());

    // selected: silver and white win over the red
    f.dt->setKalDatum(day);
    // All rows pass this condition. For 1 February the view moves to February, where it becomes an
    // in-month, selected day.
    if (!outside || day.month() == 2) {
        QCOMPARE(f.dt->CellFontColor(f.grid->Col(), f.grid->Row()), QColor(Qt::white));
        QCOMPARE(f.dt->DayMarkOf(day).Holiday, holiday);
    }
}

void TstDTavolin::arrowKeys() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(QDate(2026, 1, 20)); // MondayFirst, FFirstDayCol 3; 20 at (1, 4)
    f.grid->setFocus();
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);

    struct Step {
        Qt::Key key;
        // An expected day of 0 means the key must leave date, selection and spy untouched.
        int expectedDay; // 0: refused, nothing happens
    };
    auto run = [&](std::initializer_list<Step> steps) {
        // Each step records the state before the key and clears the spy, so every key is judged on
        // its own.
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

    // Moves are one cell in the grid, with Up and Down jumping 7 days. Starting at 20 in (1, 4),
    // the path goes 21, 20, 27, back up to 6 in row 2, and is then refused at row 1.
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
    // From day 1 in (3, 1): Right reaches 4 in column 6 and stops there, with no wrap to the next
    // row. Down gives 11, and Left walks back to 5 in column 0, where it stops again.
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
    // From 31 in (5, 5): Right and Down land on February cells and are refused. From 30 in (4, 5),
    // Down is also trailing, and Up reaches 23.
    run({{Qt::Key_Right, 0},
         {Qt::Key_Down, 0},
         {Qt::Key_Left, 30},
         {Qt::Key_Down, 0},
         {Qt::Key_Up, 23}});
}

void TstDTavolin::clampingButtons_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("expected");
    // Month and year buttons clamp the day the same way the page keys do, at both leap and common
    // years.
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
    QTest::newRow("31 Jan 2023 - 1 month")
        << QDate(2023, 1, 31) << "bbt_MonthPrev" << QDate(2022, 12, 31);
    QTest::newRow("15 Dec 2023 + 1 month")
        << QDate(2023, 12, 15) << "bbt_MonthNext" << QDate(2024, 1, 15);
    QTest::newRow("10 Jun 2023 + 1 year")
        << QDate(2023, 6, 10) << "bbt_YearNext" << QDate(2024, 6, 10);
    QTest::newRow("10 Jun 2023 - 1 year")
        << QDate(2023, 6, 10) << "bbt_YearPrev" << QDate(2022, 6, 10);
    // The lowest and highest years stay reachable when the step stays inside years 1 to 9999.
    QTest::newRow("year 1 + 1 month") << QDate(1, 12, 31) << "bbt_MonthNext" << QDate(2, 1, 31);
    QTest::newRow("year 9999 - 1 month")
        << QDate(9999, 1, 31) << "bbt_MonthPrev" << QDate(9998, 12, 31);
}

void TstDTavolin::clampingButtons() {
    QFETCH(QDate, start);
    QFETCH(QString, button);
    QFETCH(QDate, expected);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(start);
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);
    QPushButton *b = f.dt->findChild<QPushButton *>(button);
    QVERIFY(b);
    // One click yields exactly one OnChange, carrying the final date.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(f.dt->KalDatum(), expected);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), expected);
    // Layout and selection follow the new date.
    QCOMPARE(f.dt->MonthDays(), expected.daysInMonth());
    QCOMPARE(f.selectedText(), QString::number(expected.day()));
    // The selection follows to the new day's cell in the new month's layout.
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), f.cellOfDay(expected.day()));
    QCOMPARE(f.label("lab_AktDat")->text(), expectedDateLabel(expected));
}

void TstDTavolin::onChangeOncePerChange() {
    Fixture f;
    // February 2021 starts on a Monday, so FirstDayCol is 0 and day 10 sits at pos 9, which is
    // column 2, row 2.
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
    // A change of month that keeps the selected cell must still emit once, although the grid's
    // selection does not move.
    f.dt->setKalDatum(QDate(2021, 3, 10));
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), cell);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2021, 3, 10));
    // 31 + 28 + 10 = 69, the day of the year of 10 March 2021.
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
    // The receiver reads KalDatum during emission. It sees the new date, so the value is stored
    // before OnChange fires.
    connect(f.dt, &TDTavolin::OnChange, f.dt, [&] { seen = f.dt->KalDatum(); });
    f.dt->setKalDatum(QDate(1999, 12, 31));
    QCOMPARE(seen, QDate(1999, 12, 31));

    // Colour writes never notify.
    spy.clear();
    // Colour setters change appearance only and must not emit the date signal.
    f.dt->setHeaderColor(QColor(1, 1, 1));
    f.dt->setWeekEndColor(QColor(2, 2, 2));
    QCOMPARE(spy.count(), 0);
}

void TstDTavolin::mondayFirstSwitch() {
    Fixture f;
    // With Monday first, 10 January 2026 is at pos 3 + 9 = 12, which is column 5, row 2.
    f.dt->setKalDatum(QDate(2026, 1, 10)); // a Saturday
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);
    // Setting the value already held emits nothing.
    f.dt->setMondayFirst(true); // already
    QCOMPARE(spy.count(), 0);
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), QPoint(5, 2));

    // Switching the week start emits once with the unchanged date. The layout shifts: 1 January, a
    // Thursday, moves to column 4, and Saturday the 10th to column 6.
    f.dt->setMondayFirst(false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2026, 1, 10));
    QCOMPARE(f.dt->KalDatum(), QDate(2026, 1, 10));
    QCOMPARE(f.dt->FirstDayCol(), 4);
    // Saturday is now column 6; the selection follows the date.
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), QPoint(6, 2));
    QCOMPARE(f.selectedText(), QStringLiteral("10"));
    QCOMPARE(rowText(f.dt, 1), QStringLiteral("28 29 30 31 1 2 3"));

    // Repeating the same setting does not emit. Switching back does, and restores the Monday-first
    // cell.
    f.dt->setMondayFirst(false);
    QCOMPARE(spy.count(), 1);
    f.dt->setMondayFirst(true);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(QPoint(f.grid->Col(), f.grid->Row()), QPoint(5, 2));
}

void TstDTavolin::todayButton() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    // A fixed past date makes sure the Heute click is a real change.
    f.dt->setKalDatum(QDate(2000, 1, 1));
    QSignalSpy spy(f.dt, &TDTavolin::OnChange);
    QTest::mouseClick(f.button("btn_Today"), Qt::LeftButton);
    QCOMPARE(f.dt->KalDatum(), QDate::currentDate());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate::currentDate());
    // Already today: nothing.
    QTest::mouseClick(f.button("btn_Today"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

void TstDTavolin::labels() {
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
    // 2024 is a leap year, so 31 December is day 366.
    QCOMPARE(f.label("lab_TNum")->text(), QStringLiteral("Tag: 366"));
    // The date label's text colour is the default DateFontColor (0, 0, 0x80).
    QCOMPARE(f.label("lab_AktDat")->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
}

void TstDTavolin::cellColours() {
    Fixture f;
    // The main window's colours.
    f.dt->setDateColor(QColor(250, 248, 163));
    f.dt->setDateFontColor(QColor(0, 0, 255));
    f.dt->setWeekEndColor(QColor(254, 230, 218));
    f.dt->setWeekEndFontColor(QColor(255, 0, 0));
    f.dt->setHeaderColor(QColor(180, 226, 146));
    f.dt->setHeaderFontColor(QColor(0, 0, 0));
    // 14 January 2026 is at pos 3 + 13 = 16, which is column 2, row 3. Column 1 of that row is
    // Tuesday the 13th, and column 5 is Saturday the 17th.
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
    QCOMPARE(f.dt->CellFontColor(5, 3), QColor(255, 0, 0));
    // Outside cells: silver text, background by column.
    QCOMPARE(f.dt->CellBrushColor(0, 1), QColor(250, 248, 163)); // 29 Dec
    QCOMPARE(f.dt->CellFontColor(0, 1), kSilver);
    QCOMPARE(f.dt->CellBrushColor(6, 5), QColor(254, 230, 218)); // 1 Feb, Sunday
    QCOMPARE(f.dt->CellFontColor(6, 5), kSilver);

    // Sunday first: columns 0 and 6 are the weekend.
    f.dt->setMondayFirst(false);
    // With Sunday first, January 2026 starts at column 4. 11 January is at pos 14, which is column
    // 0, row 3, and the Friday in column 5 gets the working-day colour.
    QCOMPARE(f.dt->CellBrushColor(0, 3), QColor(254, 230, 218)); // Sunday 11 Jan
    QCOMPARE(f.dt->CellFontColor(0, 3), QColor(255, 0, 0));
    QCOMPARE(f.dt->CellBrushColor(5, 3), QColor(250, 248, 163)); // Friday 16 Jan
}

void TstDTavolin::selectedWeekendCellPainted() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    // Both week starts are covered because Saturday and Sunday land in different columns in each
    // (5 and 6, or 6 and 0).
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

            // Checks the pixels actually painted, not only the colour getters, taken from a grab
            // of the whole grid.
            const QImage img = f.grid->grab().toImage();
            const QRect cell = f.grid->CellRect(col, row);
            // Samples one pixel inside two opposite corners of the cell, away from the cell's
            // outline.
            QCOMPARE(img.pixelColor(cell.topLeft() + QPoint(1, 1)), kSilver);
            QCOMPARE(img.pixelColor(cell.bottomRight() - QPoint(1, 1)), kSilver);
            // Some pixels of the white text inside the selected cell.
            bool white = false;
            // Scans the cell for any pure white pixel as evidence that the number is drawn in
            // white on silver.
            for (int y = cell.top(); y <= cell.bottom() && !white; ++y)
                for (int x = cell.left(); x <= cell.right() && !white; ++x)
                    white = img.pixelColor(x, y) == kWhite;
            QVERIFY(white);
            // The other weekend day is painted in the weekend colour.
            const int other = day == 10 ? 11 : 10;
            const QPoint oc = f.cellOfDay(other);
            // The unselected weekend day next to it keeps the weekend background.
            QCOMPARE(img.pixelColor(f.grid->CellRect(oc.x(), oc.y()).topLeft() + QPoint(1, 1)),
                     f.dt->WeekEndColor());
        }
    }
}

void TstDTavolin::yearRangeError_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // Stepping past year 9999 or below year 1 must be refused with a message naming the date that
    // was not allowed. In that date the year is unpadded, so it reads 10000 or 0.
    QTest::newRow("9999 + 1 year") << QDate(9999, 6, 15) << "bbt_YearNext"
                                   << "10000-6-15 is not a valid date specification";
    QTest::newRow("Dec 9999 + 1 month") << QDate(9999, 12, 31) << "bbt_MonthNext"
                                        << "10000-1-31 is not a valid date specification";
    QTest::newRow("year 1 - 1 year") << QDate(1, 3, 31) << "bbt_YearPrev"
                                     << "0-3-31 is not a valid date specification";
    QTest::newRow("Jan 1 - 1 month") << QDate(1, 1, 31) << "bbt_MonthPrev"
                                     << "0-12-31 is not a valid date specification";
}

void TstDTavolin::yearRangeError() {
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
    QVERIFY(answer.waitDone());
    // Exactly one box is shown. Afterwards no modal widget remains, the date, label and selection
    // are unchanged, and no signal was emitted.
    QCOMPARE(answer.seen().size(), 1);
    const QString text = answer.seen().at(0).text;
    QVERIFY2(text.contains(message), qPrintable(text));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(f.dt->KalDatum(), start);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.label("lab_AktDat")->text(), labDate);
    QCOMPARE(f.selectedText(), QString::number(start.day()));
}

// The owner is asked once per shown month for the days to mark, with the whole shown range.
void TstDTavolin::markedDays() {
    Fixture f;
    // without a source nothing is marked
    f.dt->setKalDatum(QDate(2026, 1, 15));
    // Without a mark source, IsMarked is false for every date.
    QVERIFY(!f.dt->IsMarked(QDate(2026, 1, 15)));

    QList<QPair<QDate, QDate>> asked;
    // The stored days include the first and last shown day and 9 February, one day after the last
    // shown day of January.
    QSet<QDate> stored = {QDate(2025, 12, 29), QDate(2026, 1, 10), QDate(2026, 2, 8),
                          QDate(2026, 2, 9)};
    f.dt->setMarkSource([&](const QDate &first, const QDate &last) {
        // Records each range the component asks for and returns only the stored days inside it.
        asked.append({first, last});
        QSet<QDate> in;
        for (const QDate &d : std::as_const(stored))
            if (d >= first && d <= last) in.insert(d);
        return in;
    });
    // January 2026 starts on a Thursday: Monday 29 December to Sunday 8 February are shown
    QCOMPARE(asked.size(), 1);
    // Six rows of seven cells cover 42 days, so the range ends 41 days after 29 December, on 8
    // February.
    QCOMPARE(asked.at(0), qMakePair(QDate(2025, 12, 29), QDate(2026, 2, 8)));
    QCOMPARE(f.dt->FirstShownDay(), QDate(2025, 12, 29));
    QCOMPARE(f.dt->CellDate(0, 1), QDate(2025, 12, 29));
    QCOMPARE(f.dt->CellDate(3, 1), QDate(2026, 1, 1));
    QCOMPARE(f.dt->CellDate(6, 6), QDate(2026, 2, 8));
    QVERIFY(f.dt->IsMarked(QDate(2025, 12, 29)));
    QVERIFY(f.dt->IsMarked(QDate(2026, 1, 10)));
    QVERIFY(f.dt->IsMarked(QDate(2026, 2, 8)));
    // 9 February lies just past the shown range, so the source left it out.
    QVERIFY(!f.dt->IsMarked(QDate(2026, 2, 9)));

    // days of the same month: no new question
    f.dt->setKalDatum(QDate(2026, 1, 20));
    const QPoint c = f.cellOfDay(22);
    f.click(c.x(), c.y());
    QCOMPARE(f.dt->KalDatum(), QDate(2026, 1, 22));
    QCOMPARE(asked.size(), 1);

    // a new month, another week start, or the owner's request: one question each
    f.button("bbt_MonthNext")->click();
    QCOMPARE(asked.size(), 2);
    // February 2026 starts on a Sunday, column 6 with Monday first. The view therefore shows 26
    // January to 26 January + 41 days, which is 8 March. Only days of the new range are marked.
    QCOMPARE(asked.at(1), qMakePair(QDate(2026, 1, 26), QDate(2026, 3, 8)));
    QVERIFY(f.dt->IsMarked(QDate(2026, 2, 9)));
    QVERIFY(!f.dt->IsMarked(QDate(2026, 1, 10)));
    // With Sunday first, 1 February sits in column 0 and begins the shown range.
    f.dt->setMondayFirst(false);
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(2).first, QDate(2026, 2, 1));
    stored.insert(QDate(2026, 2, 14));
    // Marks are kept from the last question. A day added to the owner's data shows only after
    // RefreshMarks asks again.
    QVERIFY(!f.dt->IsMarked(QDate(2026, 2, 14)));
    f.dt->RefreshMarks();
    QCOMPARE(asked.size(), 4);
    QVERIFY(f.dt->IsMarked(QDate(2026, 2, 14)));

    // the source gone: nothing marked
    f.dt->setMarkSource({});
    QVERIFY(!f.dt->IsMarked(QDate(2026, 2, 14)));
}

// A marked day's number is drawn bold; backgrounds and colours stay as they were.
void TstDTavolin::markedDaysDrawnBold() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
    f.dt->setKalDatum(QDate(2026, 1, 15));
    QSet<QDate> marks;
    // The source returns the current set by reference. It starts empty, so the first grab shows no
    // marks.
    f.dt->setMarkSource([&marks](const QDate &, const QDate &) { return marks; });
    const QImage plain = f.grid->grab().toImage();
    const QColor brushSelected = f.dt->CellBrushColor(f.grid->Col(), f.grid->Row());
    const QColor fontSelected = f.dt->CellFontColor(f.grid->Col(), f.grid->Row());

    // a working day (12), a Saturday (10), the selected day (15), a leading day (30 Dec)
    marks = {QDate(2026, 1, 12), QDate(2026, 1, 10), QDate(2026, 1, 15), QDate(2025, 12, 30)};
    f.dt->RefreshMarks();
    const QImage bold = f.grid->grab().toImage();
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            const QRect cell = f.grid->CellRect(col, row);
            // Header row 0 never changes. A day cell's pixels change exactly when its date is
            // marked.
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
    QVERIFY(inked(bold, satCell, f.dt->WeekEndFontColor()) >
            inked(plain, satCell, f.dt->WeekEndFontColor()));
}

// QTEST_MAIN creates the QApplication the widgets need and runs every test slot of TstDTavolin.
QTEST_MAIN(TstDTavolin)
#include "tst_dtavolin.moc"
