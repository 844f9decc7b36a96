/*
 * A calendar panel: a TKalenderGrid with a row of weekday names over up to six week rows, buttons
 * that step a month or a year, a today button and labels for the week and day number. m_KalDatum
 * is the shown date. setKalDatum and GoToDate run UpdateMonth, which computes the layout fields
 * FFirstDayCol, FPrevMonthStart, FTrailCol and FTrailRow, asks the mark sources once per shown
 * month and moves the grid's selection quietly. A click on a day changes only the day, through
 * sgr_KalenderSelection. The grid paints through handler lambdas that call the colour and drawing
 * rules here, and the children are placed by anchors against the 214x184 design size.
 */
#include "dtavolin.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPushButton>
#include <QToolTip>

#include "fixedcolours.h"
#include "meldung.h"
#include "optionclass.h"

namespace {

// A toolkit colour value written $BBGGRR (blue in the high byte) as QColor.
QColor fromBGR(quint32 bgr) {
    // The low byte is red and the high byte is blue: 0x0000FF gives pure red.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

const QColor kSilver = fromBGR(0xC0C0C0);
const QColor kWhite = fromBGR(0xFFFFFF);

} // namespace

// ========================================================================= TDTavolin

TDTavolin::TDTavolin(QWidget *owner)
    : QFrame(owner), m_HeaderColor(fromBGR(0xF0C89F)), m_HeaderFontColor(fromBGR(0x000000)),
      m_DateColor(fromBGR(0xFFFFFF)), m_DateFontColor(fromBGR(0x800000)),
      m_WeekEndColor(fromBGR(0xFCFEDA)), m_WeekEndFontColor(fromBGR(0x0000FF)) {
    // The panel: white background, single sunken border, default and minimum size.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    // 214x184 is the design size: placeChildren measures every child's shift from it.
    setMinimumSize(214, 184);
    resize(214, 184);

    // Buttons are made with autoDefault off, so a focused arrow button does not take the Enter key
    // as a default button would.
    auto makeImageButton = [this](const char *name, const char *image, const QString &hint) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon(ArrowImage(QString::fromLatin1(image))));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        return b;
    };

    // Children in creation order.
    bbt_YearPrev =
        makeImageButton("bbt_YearPrev", "pf_links", tr("ein Jahr zurück", "rsoneyearback"));
    // The flags are left, top, right and bottom anchors: this button stays at the top left corner.
    addAnchored(bbt_YearPrev, QRect(8, 8, 23, 22), true, true, false, false);

    bbt_MonthPrev =
        makeImageButton("bbt_MonthPrev", "pf_links2", tr("einen Monat zurück", "rsonemonthback"));
    addAnchored(bbt_MonthPrev, QRect(32, 8, 23, 22), true, true, false, false);

    lab_AktDat = new QLabel(QStringLiteral("01. Sep 2016"), this);
    lab_AktDat->setObjectName(QStringLiteral("lab_AktDat"));
    lab_AktDat->setAlignment(Qt::AlignCenter);
    // Anchored left and right, the date label stretches with the panel's width.
    addAnchored(lab_AktDat, QRect(56, 7, 102, 22), true, true, true, false);

    bbt_MonthNext =
        makeImageButton("bbt_MonthNext", "pf_rechts", tr("einen Monat weiter", "rsonemonthahead"));
    // Anchored right only, the button moves with the right edge.
    addAnchored(bbt_MonthNext, QRect(159, 8, 23, 22), false, true, true, false);

    bbt_YearNext =
        makeImageButton("bbt_YearNext", "pf_rechts2", tr("ein Jahr weiter", "rsoneyearahead"));
    addAnchored(bbt_YearNext, QRect(183, 8, 23, 22), false, true, true, false);

    sgr_Kalender = new TKalenderGrid(this);
    sgr_Kalender->setObjectName(QStringLiteral("sgr_Kalender"));
    // Anchored on all four sides, the grid grows in both directions.
    addAnchored(sgr_Kalender, QRect(8, 32, 198, 120), true, true, true, true);

    lab_KW = new QLabel(QStringLiteral("KW: "), this);
    lab_KW->setObjectName(QStringLiteral("lab_KW"));
    lab_KW->setToolTip(tr("Kalenderwoche", "rscalendarweek"));
    addAnchored(lab_KW, QRect(8, 158, 42, 15), true, false, false, true);

    lab_TNum = new QLabel(QStringLiteral("Tag: "), this);
    lab_TNum->setObjectName(QStringLiteral("lab_TNum"));
    lab_TNum->setToolTip(tr("Tag im Jahr", "rsdaynumber"));
    addAnchored(lab_TNum, QRect(65, 158, 84, 15), true, false, false, true);

    btn_Today = new QPushButton(tr("Heute", "rsheute"), this);
    btn_Today->setObjectName(QStringLiteral("btn_Today"));
    btn_Today->setToolTip(tr("den heutigen Tag einstellen", "rsgototoday"));
    btn_Today->setAutoDefault(false);
    // The today button follows the bottom right corner.
    addAnchored(btn_Today, QRect(141, 153, 65, 23), false, false, true, true);

    // Tab order 0..5.
    setTabOrder(bbt_YearPrev, bbt_MonthPrev);
    setTabOrder(bbt_MonthPrev, bbt_MonthNext);
    setTabOrder(bbt_MonthNext, bbt_YearNext);
    setTabOrder(bbt_YearNext, sgr_Kalender);
    setTabOrder(sgr_Kalender, btn_Today);

    // Grid handlers and button reactions.
    sgr_Kalender->OnPrepareCanvas = [this](int col, int row, QColor &brush, QColor &font) {
        sgr_KalenderPrepareCanvas(col, row, brush, font);
    };
    sgr_Kalender->OnDrawCell = [this](QPainter &p, int col, int row, const QRect &r,
                                      const QColor &font) {
        sgr_KalenderDrawCell(p, col, row, r, font);
    };
    sgr_Kalender->OnSelectCell = [this](int col, int row) {
        return sgr_KalenderSelectCell(col, row);
    };
    sgr_Kalender->OnToolTip = [this](int col, int row) { return CellToolTip(col, row); };
    // Selection reports the user's move to another cell; Resized recomputes the default column and
    // row sizes.
    connect(sgr_Kalender, &TKalenderGrid::Selection, this, &TDTavolin::sgr_KalenderSelection);
    connect(sgr_Kalender, &TKalenderGrid::Resized, this, &TDTavolin::sgr_KalenderResize);
    connect(bbt_YearPrev, &QPushButton::clicked, this, &TDTavolin::bbt_YearPrevClick);
    connect(bbt_MonthPrev, &QPushButton::clicked, this, &TDTavolin::bbt_MonthPrevClick);
    connect(bbt_MonthNext, &QPushButton::clicked, this, &TDTavolin::bbt_MonthNextClick);
    connect(bbt_YearNext, &QPushButton::clicked, this, &TDTavolin::bbt_YearNextClick);
    connect(btn_Today, &QPushButton::clicked, this, &TDTavolin::btn_TodayClick);

    ApplyColours();
    placeChildren();
    sgr_KalenderResize();

    // Nothing is connected yet, so creation never notifies anybody.
    setKalDatum(QDate::currentDate());
}

TDTavolin::~TDTavolin() = default;

// ------------------------------------------------------------------------ properties

void TDTavolin::setMondayFirst(bool value) {
    if (m_MondayFirst == value) return;
    m_MondayFirst = value;
    // A different first weekday shifts every column, so the month is laid out anew and OnChange is
    // sent even though the date is the same.
    UpdateMonth();
    emit OnChange(m_KalDatum);
}

void TDTavolin::setSystemColours(bool value) {
    if (m_SystemColours == value) return;
    m_SystemColours = value;
    ApplyColours();
    update();
    sgr_Kalender->update();
}

void TDTavolin::ApplyColours() {
    if (m_SystemColours) {
        // the desktop's palette, inherited by every child
        SetSystemColours(this);
        setAutoFillBackground(true);
        SetSystemColours(lab_AktDat);
        SetSystemColours(sgr_Kalender);
        return;
    }
    // white with dark labels and buttons under any desktop palette
    SetFixedColours(this, kWhite);
    // A default QPalette starts from the application palette; only the label's text colour is
    // changed.
    QPalette lp;
    lp.setColor(QPalette::WindowText, fromBGR(0x800000));
    lab_AktDat->setPalette(lp);
    QPalette gp;
    gp.setColor(QPalette::Base, kWhite);
    sgr_Kalender->setPalette(gp);
}

// Each colour setter ignores an unchanged value and repaints the panel and the grid. With system
// colours on, only the weekend font colour of these is used.
void TDTavolin::setHeaderColor(const QColor &value) {
    if (m_HeaderColor == value) return;
    m_HeaderColor = value;
    update();
    sgr_Kalender->update();
}

void TDTavolin::setHeaderFontColor(const QColor &value) {
    if (m_HeaderFontColor == value) return;
    m_HeaderFontColor = value;
    update();
    sgr_Kalender->update();
}

void TDTavolin::setDateColor(const QColor &value) {
    if (m_DateColor == value) return;
    m_DateColor = value;
    update();
    sgr_Kalender->update();
}

void TDTavolin::setDateFontColor(const QColor &value) {
    if (m_DateFontColor == value) return;
    m_DateFontColor = value;
    update();
    sgr_Kalender->update();
}

void TDTavolin::setWeekEndColor(const QColor &value) {
    if (m_WeekEndColor == value) return;
    m_WeekEndColor = value;
    update();
    sgr_Kalender->update();
}

void TDTavolin::setWeekEndFontColor(const QColor &value) {
    if (m_WeekEndFontColor == value) return;
    m_WeekEndFontColor = value;
    update();
    sgr_Kalender->update();
}

void TDTavolin::setKalDatum(const QDate &value) {
    // Invalid dates and years outside 1..9999 are dropped silently, without a notification.
    if (!value.isValid() || value.year() < 1 || value.year() > 9999) return;
    if (m_KalDatum == value) return;
    m_KalDatum = value;
    UpdateMonth();
    // One notification per effective change, also when the target cell was already
    // the selected one.
    emit OnChange(m_KalDatum);
}

// --------------------------------------------------------------------- date helpers

int TDTavolin::WeekdayOfDay(int y, int d) {
    // d is the day's number in year y, counted from 1; the result is 0 for Sunday up to 6 for
    // Saturday. For 1 January 2024: c = 20, r = 23, and (5 + 5 + 1 + 23 + 100 + 28) % 7 = 1, a
    // Monday.
    const int c = (y - 1) / 100;
    const int r = (y - 1) % 100;
    return (r / 4 + c / 4 + d + r + 5 * c + 28) % 7;
}

int TDTavolin::DaysOfMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1..12 has 0 days.
    if (m < 1 || m > 12) return 0;
    // Gregorian leap years: 2024 and 2000 are leap, 1900 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return days[m - 1] + ((m == 2 && leap) ? 1 : 0);
}

int TDTavolin::ColumnOfWeekday(int weekday) const {
    // With Monday first, Monday (1) goes to column 0 and Sunday (0) wraps to column 6.
    if (m_MondayFirst) {
        const int col = weekday - 1;
        return col < 0 ? 6 : col;
    }
    return weekday;
}

// -------------------------------------------------------------------- month layout

void TDTavolin::UpdateMonth() {
    const int y = m_KalDatum.year();
    const int m = m_KalDatum.month();
    const int d = m_KalDatum.day();

    FMonthDays = DaysOfMonth(y, m);
    // The month before January is December, which always has 31 days.
    const int prevDays = (m == 1) ? 31 : DaysOfMonth(y, m - 1);

    // Day number of the month's 1st in its year: for March 2024, 1 + 31 + 29 = 61.
    int dayNumberOfFirst = 1;
    for (int i = 1; i < m; ++i)
        dayNumberOfFirst += DaysOfMonth(y, i);
    // For March 2024, WeekdayOfDay gives 5 (Friday), so column 5, or column 4 with Monday first.
    FFirstDayCol = ColumnOfWeekday(WeekdayOfDay(y, dayNumberOfFirst));

    // Number in the first leading cell: with column 4 and February 2024's 29 days, 29 - 4 + 1 =
    // 26, so the leading cells read 26 to 29.
    FPrevMonthStart = (FFirstDayCol >= 1) ? prevDays - FFirstDayCol + 1 : prevDays;
    // The first cell after the month's last day: for column 4 and 31 days, 35 gives column 0 of
    // row 6, so the whole sixth row belongs to the next month.
    FTrailCol = (FFirstDayCol + FMonthDays) % 7;
    FTrailRow = (FFirstDayCol + FMonthDays) / 7 + 1;

    // Row and column of the current day: the 15th with column 4 gives 19, so row 3 and column 4.
    // The 3rd gives 7, so column -1, which wraps to column 6 of row 1.
    int targetRow = (FFirstDayCol + d) / 7 + 1;
    int targetCol = (FFirstDayCol + d) % 7 - 1;
    if (targetCol < 0) {
        targetCol += 7;
        targetRow -= 1;
    }

    // The date in row 1, column 0; CellDate counts every cell from it.
    m_firstShown = QDate(y, m, 1).addDays(-FFirstDayCol);
    // one question to the owner per shown month, not per day
    if (m_firstShown != m_marksFirst) RefreshMarks();

    update();
    sgr_Kalender->update();
    // The program moves the selection straight to the target cell; the single
    // notification is sent by the caller.
    sgr_Kalender->SetSelectionQuiet(targetCol, targetRow);
    // UpdateLabels also places the children again, as the label texts change.
    UpdateLabels();
}

void TDTavolin::UpdateLabels() {
    const QLocale locale;
    lab_AktDat->setText(locale.toString(m_KalDatum, tr("dd. MMM yyyy", "rsfmtourdate")));
    lab_KW->setText(tr("KW: %1", "rsfmtweeknumber").arg(m_KalDatum.weekNumber()));
    lab_TNum->setText(tr("Tag: %1", "rsfmtdaynumber").arg(m_KalDatum.dayOfYear()));
    // Placing again lets the week and day labels grow to their new texts.
    placeChildren();
}

// ----------------------------------------------------------------------- cell rules

TDTavolin::CellClass TDTavolin::CellClassOf(int col, int row) const {
    // Row 0 is the header; cells before the 1st in row 1 are leading; cells from FTrailCol on in
    // FTrailRow, and every later row, are trailing.
    if (row == 0) return HeaderCell;
    if (row == 1 && col < FFirstDayCol) return LeadingCell;
    if ((row == FTrailRow && col >= FTrailCol) || row > FTrailRow) return TrailingCell;
    return DayCell;
}

bool TDTavolin::IsWeekEndColumn(int col) const {
    // Saturday and Sunday: columns 5 and 6 with Monday first, else 0 and 6.
    return m_MondayFirst ? (col == 5 || col == 6) : (col == 0 || col == 6);
}

QString TDTavolin::CellText(int col, int row) const {
    switch (CellClassOf(col, row)) {
    case HeaderCell: {
        // Index into the Sunday-based list of weekday names.
        int index = m_MondayFirst ? col + 1 : col;
        if (index == 7) index = 0;
        const int qtDay = index == 0 ? 7 : index; // Qt: 1 = Monday .. 7 = Sunday
        return QLocale().dayName(qtDay, QLocale::ShortFormat);
    }
    case LeadingCell:
        return QString::number(FPrevMonthStart + col);
    case TrailingCell:
        // In the row that holds the last day, the trailing cells count from 1; in later rows the
        // count goes on from 8 - FTrailCol.
        if (row == FTrailRow) return QString::number(col + 1 - FTrailCol);
        return QString::number(8 - FTrailCol + col);
    case DayCell:
        // In March 2024 with column 4, row 3 and column 4 give 14 + 4 + 1 - 4 = 15.
        return QString::number((row - 1) * 7 + col + 1 - FFirstDayCol);
    }
    return QString();
}

QDate TDTavolin::CellDate(int col, int row) const {
    // The header row and anything outside the six week rows and seven columns have no date.
    if (row < 1 || row > 6 || col < 0 || col > 6) return QDate();
    // Leading and trailing cells get the neighbouring months' real dates this way.
    return m_firstShown.addDays((row - 1) * 7 + col);
}

// Setting a source asks it at once for the month shown.
void TDTavolin::setMarkSource(MarkSource source) {
    m_markSource = std::move(source);
    RefreshMarks();
}

void TDTavolin::setDayMarkSource(DayMarkSource source) {
    m_dayMarkSource = std::move(source);
    RefreshMarks();
}

void TDTavolin::RefreshMarks() {
    // Storing the start first keeps UpdateMonth from asking again for the same month.
    m_marksFirst = m_firstShown;
    QSet<QDate> marked;
    // Without a source or a valid first shown day the marks become empty.
    if (m_markSource && m_firstShown.isValid()) marked = m_markSource(m_firstShown, LastShownDay());
    QHash<QDate, TDayMark> dayMarks;
    if (m_dayMarkSource && m_firstShown.isValid())
        dayMarks = m_dayMarkSource(m_firstShown, LastShownDay());
    // Unchanged results save a repaint of the grid.
    if (marked == m_marked && dayMarks == m_dayMarks) return;
    m_marked = std::move(marked);
    m_dayMarks = std::move(dayMarks);
    sgr_Kalender->update();
}

QString TDTavolin::CellToolTip(int col, int row) const {
    // The header row has no tooltip; every other cell, the neighbouring months' too, shows its
    // date's tip.
    if (row < 1) return QString();
    return DayMarkOf(CellDate(col, row)).Tip;
}

// Runs the same colour rules as painting and keeps only the brush; CellFontColor keeps only the
// font.
QColor TDTavolin::CellBrushColor(int col, int row) const {
    QColor brush, font;
    sgr_KalenderPrepareCanvas(col, row, brush, font);
    return brush;
}

QColor TDTavolin::CellFontColor(int col, int row) const {
    QColor brush, font;
    sgr_KalenderPrepareCanvas(col, row, brush, font);
    return font;
}

// --------------------------------------------------------------------- grid handlers

void TDTavolin::sgr_KalenderPrepareCanvas(int col, int row, QColor &brush, QColor &font) const {
    const bool weekEnd = IsWeekEndColumn(col);
    if (m_SystemColours) {
        const QPalette &pal = palette();
        // In system colours, weekend columns take AlternateBase as their field.
        const QColor field = pal.color(weekEnd ? QPalette::AlternateBase : QPalette::Base);
        switch (CellClassOf(col, row)) {
        case HeaderCell:
            brush = pal.color(QPalette::Window);
            font = LesbareFarbe(pal.color(QPalette::WindowText), brush);
            break;
        case LeadingCell:
        case TrailingCell:
            // the neighbouring months stay dim, as disabled text is
            brush = field;
            font = pal.color(QPalette::Disabled, QPalette::Text);
            break;
        case DayCell:
            brush = field;
            // The weekend font colour is used in system colours as well.
            font = weekEnd ? m_WeekEndFontColor : pal.color(QPalette::Text);
            // A holiday's colour wins over the weekend colour, and the selection wins over both.
            if (DayMarkOf(CellDate(col, row)).Holiday) font = HolidayFontColor();
            if (col == sgr_Kalender->Col() && row == sgr_Kalender->Row()) {
                brush = pal.color(QPalette::Highlight);
                font = pal.color(QPalette::HighlightedText);
            }
            // Here the readable colour is worked out after the selection's colours are set; in
            // fixed colours the silver and white of the selection are set afterwards and left as
            // they are.
            font = LesbareFarbe(font, brush);
            break;
        }
        return;
    }
    switch (CellClassOf(col, row)) {
    case HeaderCell:
        font = m_HeaderFontColor;
        brush = m_HeaderColor;
        break;
    case LeadingCell:
    case TrailingCell:
        font = kSilver;
        brush = weekEnd ? m_WeekEndColor : m_DateColor;
        break;
    case DayCell:
        if (weekEnd) {
            brush = m_WeekEndColor;
            font = m_WeekEndFontColor;
        } else {
            brush = m_DateColor;
            font = m_DateFontColor;
        }
        if (DayMarkOf(CellDate(col, row)).Holiday) font = HolidayFontColor();
        // marks and holidays are read in this colour: it keeps its hue, darkened as needed
        font = LesbareFarbe(font, brush);
        if (col == sgr_Kalender->Col() && row == sgr_Kalender->Row()) {
            brush = kSilver;
            font = kWhite;
        }
        break;
    }
}

void TDTavolin::sgr_KalenderDrawCell(QPainter &painter, int col, int row, const QRect &rect,
                                     const QColor &font) const {
    QFont cellFont = QApplication::font();
    // Marked dates are bold; the header row never is.
    if (row > 0 && IsMarked(CellDate(col, row))) cellFont.setBold(true);
    painter.setFont(cellFont);
    painter.setPen(font);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, CellText(col, row));
    if (row > 0 && DayMarkOf(CellDate(col, row)).Special) {
        // a dot under the number, in the number's colour
        const qreal r = qMax(1.5, rect.height() / 12.0);
        const QFontMetrics fm(cellFont);
        // Placed half an ascent plus the radius below the centre, but never lower than one radius
        // above the cell's bottom.
        const qreal y = qMin(rect.center().y() + fm.ascent() / 2.0 + r + 1.0, rect.bottom() - r);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(font);
        painter.drawEllipse(QPointF(rect.center().x() + 0.5, y), r, r);
    }
}

bool TDTavolin::sgr_KalenderSelectCell(int col, int row) const {
    // Only days of the shown month can be selected; the neighbouring months' cells refuse.
    return CellClassOf(col, row) == DayCell;
}

void TDTavolin::sgr_KalenderSelection(int col, int row) {
    // The same day formula as CellText's day cells.
    const int day = (row - 1) * 7 + col + 1 - FFirstDayCol;
    const QDate date(m_KalDatum.year(), m_KalDatum.month(), day);
    // An invalid day or the day already shown changes nothing and sends no notification.
    if (!date.isValid() || date == m_KalDatum) return;
    // The month stays the same, so only the labels need to change.
    m_KalDatum = date; // directly: no new layout
    UpdateLabels();
    emit OnChange(m_KalDatum);
}

void TDTavolin::sgr_KalenderResize() {
    // Integer division leaves the rest unused: a width of 198 over 7 columns gives 28, with 2
    // pixels left over.
    if (sgr_Kalender->ColCount() > 0)
        sgr_Kalender->setDefaultColWidth(sgr_Kalender->width() / sgr_Kalender->ColCount());
    if (sgr_Kalender->RowCount() > 0)
        sgr_Kalender->setDefaultRowHeight(sgr_Kalender->height() / sgr_Kalender->RowCount());
}

// ---------------------------------------------------------------------------- buttons

void TDTavolin::GoToDate(int y, int m, int d) {
    // The day is cut to the target month's length: 31 March one month back gives 29 February 2024
    // or 28 February 2023.
    d = qMin(d, DaysOfMonth(y, m));
    // Years outside 1..9999, such as 0 when stepping back from year 1, show an error with the
    // clamped day and leave the date as it is.
    if (y < 1 || y > 9999) {
        TMeldung::ShowError(
            tr("%1-%2-%3 is not a valid date specification", "rsinvaliddate").arg(y).arg(m).arg(d));
        return;
    }
    setKalDatum(QDate(y, m, d));
}

void TDTavolin::bbt_YearPrevClick() {
    GoToDate(m_KalDatum.year() - 1, m_KalDatum.month(), m_KalDatum.day());
}

void TDTavolin::bbt_MonthPrevClick() {
    int y = m_KalDatum.year();
    int m = m_KalDatum.month() - 1;
    if (m == 0) {
        m = 12;
        --y;
    }
    GoToDate(y, m, m_KalDatum.day());
}

void TDTavolin::bbt_MonthNextClick() {
    int y = m_KalDatum.year();
    int m = m_KalDatum.month() + 1;
    if (m == 13) {
        m = 1;
        ++y;
    }
    GoToDate(y, m, m_KalDatum.day());
}

void TDTavolin::bbt_YearNextClick() {
    GoToDate(m_KalDatum.year() + 1, m_KalDatum.month(), m_KalDatum.day());
}

void TDTavolin::btn_TodayClick() {
    setKalDatum(QDate::currentDate());
}

// ---------------------------------------------------------------------------- layout

void TDTavolin::addAnchored(QWidget *w, const QRect &bounds, bool left, bool top, bool right,
                            bool bottom) {
    // The design-size rectangle is kept, and placeChildren always starts from it, so repeated
    // resizes never add up.
    m_anchored.append(Anchored{w, bounds, left, top, right, bottom});
    w->setGeometry(bounds);
}

void TDTavolin::placeChildren() {
    const int dw = width() - 214;
    const int dh = height() - 184;
    for (const Anchored &a : m_anchored) {
        QRect r = a.bounds;
        // Anchored on both sides stretches; anchored on the far side only shifts by the whole
        // difference; anchored on neither shifts by half, staying centred; anchored on the near
        // side only stays put.
        if (a.left && a.right)
            r.setWidth(r.width() + dw);
        else if (a.right)
            r.moveLeft(r.left() + dw);
        else if (!a.left)
            r.moveLeft(r.left() + dw / 2);
        if (a.top && a.bottom)
            r.setHeight(r.height() + dh);
        else if (a.bottom)
            r.moveTop(r.top() + dh);
        else if (!a.top)
            r.moveTop(r.top() + dh / 2);
        // a label never cuts its text ("KW: 51" in a larger font): it grows to the right and
        // evenly up and down
        if (auto *label = qobject_cast<QLabel *>(a.widget); label && label != lab_AktDat) {
            const int width = label->sizeHint().width();
            const int height = label->fontMetrics().height();
            if (r.width() < width) r.setWidth(width);
            if (r.height() < height) {
                const int grow = height - r.height();
                // An odd growth puts the extra pixel below: growing by 5 moves the top up 2 and
                // the bottom down 3.
                r.adjust(0, -grow / 2, 0, grow - grow / 2);
            }
        }
        a.widget->setGeometry(r);
    }
    // the day number keeps its distance from a grown week label
    const int after = lab_KW->geometry().right() + 7;
    // Only a label that now overlaps is moved; otherwise it keeps its anchored place.
    if (lab_TNum->x() < after) lab_TNum->move(after, lab_TNum->y());
}

void TDTavolin::changeEvent(QEvent *event) {
    QFrame::changeEvent(event);
    // A new font or style changes the labels' size hints, so they are placed again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        placeChildren();
}

void TDTavolin::keyPressEvent(QKeyEvent *event) {
    // keys the grid and the buttons leave alone arrive here
    const bool year = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_PageUp) {
        year ? bbt_YearPrevClick() : bbt_MonthPrevClick();
    } else if (event->key() == Qt::Key_PageDown) {
        year ? bbt_YearNextClick() : bbt_MonthNextClick();
    } else {
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TDTavolin::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    placeChildren();
}

// ------------------------------------------------------------------------ the images

QPixmap TDTavolin::ArrowImage(const QString &name) {
    // Drawn on a transparent 16x16 pixmap at run time, not read from a file.
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    const QColor ring(0, 170, 212);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Ring: outer radius 7.5, inner radius 5.5 around the centre (8, 8).
    p.setPen(QPen(ring, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 13.0, 13.0));

    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    // The triangles' tips lie on the centre line y = 8 and their bases run from 4.5 to 11.5.
    auto leftTriangle = [&p](qreal tipX, qreal baseX) {
        p.drawPolygon(QPolygonF({QPointF(tipX, 8.0), QPointF(baseX, 4.5), QPointF(baseX, 11.5)}));
    };
    auto rightTriangle = [&p](qreal baseX, qreal tipX) {
        p.drawPolygon(QPolygonF({QPointF(baseX, 4.5), QPointF(tipX, 8.0), QPointF(baseX, 11.5)}));
    };
    auto bar = [&p](qreal x) { p.drawRect(QRectF(x, 4.5, 1.5, 7.0)); };

    // pf_links and pf_rechts2 draw two triangles, pf_links2 and pf_rechts a bar with one triangle;
    // any other name gives the bare ring.
    if (name == QLatin1String("pf_links")) {
        leftTriangle(3.5, 7.5);
        leftTriangle(7.5, 11.5);
    } else if (name == QLatin1String("pf_links2")) {
        bar(4.5);
        leftTriangle(6.5, 11.0);
    } else if (name == QLatin1String("pf_rechts")) {
        rightTriangle(5.0, 9.5);
        bar(10.0);
    } else if (name == QLatin1String("pf_rechts2")) {
        rightTriangle(4.5, 8.5);
        rightTriangle(8.5, 12.5);
    }
    p.end();
    return pix;
}
