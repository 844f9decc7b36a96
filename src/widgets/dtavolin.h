#pragma once

// TDTavolin: the program's own month calendar component.

#include <QColor>
#include <QDate>
#include <QFrame>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// What the owner tells the calendar about a day besides its entries.
struct TDayMark {
    bool Holiday = false; // a public holiday: its number is drawn red
    bool Special = false; // a private special day or a birthday: a dot under the number
    QString Tip;          // the tooltip naming them
    bool operator==(const TDayMark &o) const {
        return Holiday == o.Holiday && Special == o.Special && Tip == o.Tip;
    }
};

// The day grid `sgr_Kalender`: 7 columns x 7 rows, row 0 the fixed header row, rows 1..6
// the weeks. A custom-painted widget that behaves like a string grid: one selected cell
// (Col, Row); every move of the selection, by mouse, by
// arrow key or by the program, asks SelectCell first; moves made by the user are reported
// through Selection. All cell positions are (column, row).
class TKalenderGrid : public QWidget {
    Q_OBJECT

public:
    explicit TKalenderGrid(QWidget *parent = nullptr);

    int ColCount() const { return 7; }
    int RowCount() const { return 7; }
    int FixedRows() const { return 1; }
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    int DefaultColWidth() const { return m_defColWidth; }
    int DefaultRowHeight() const { return m_defRowHeight; }
    void setDefaultColWidth(int w);
    void setDefaultRowHeight(int h);

    // Rectangle of a cell in grid coordinates. Columns stretch to fill the width, rows
    // have the default row height.
    QRect CellRect(int col, int row) const;
    // Cell under a point, false when there is none.
    bool MouseToCell(const QPoint &pos, int &col, int &row) const;

    // Moves the selection as the user would (asks SelectCell, reports through Selection).
    // Returns true when the selection moved.
    bool MoveSelection(int col, int row);
    // Moves the selection for the program: asks SelectCell, reports nothing.
    bool SetSelectionQuiet(int col, int row);

    // Hooks the owner sets (the grid handlers of TDTavolin).
    std::function<bool(int col, int row)> OnSelectCell;
    std::function<void(int col, int row, QColor &brush, QColor &font)> OnPrepareCanvas;
    std::function<void(QPainter &painter, int col, int row, const QRect &rect, const QColor &font)>
        OnDrawCell;
    std::function<QString(int col, int row)> OnToolTip;

signals:
    // The user moved the selection to (col, row).
    void Selection(int col, int row);
    // The grid's size changed.
    void Resized();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool canSelect(int col, int row) const;

    int m_col = 0;
    int m_row = 1;
    int m_defColWidth = 28;
    int m_defRowHeight = 17;
};

class TDTavolin : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool MondayFirst READ MondayFirst WRITE setMondayFirst)
    Q_PROPERTY(QColor HeaderColor READ HeaderColor WRITE setHeaderColor)
    Q_PROPERTY(QColor HeaderFontColor READ HeaderFontColor WRITE setHeaderFontColor)
    Q_PROPERTY(QColor DateColor READ DateColor WRITE setDateColor)
    Q_PROPERTY(QColor DateFontColor READ DateFontColor WRITE setDateFontColor)
    Q_PROPERTY(QColor WeekEndColor READ WeekEndColor WRITE setWeekEndColor)
    Q_PROPERTY(QColor WeekEndFontColor READ WeekEndFontColor WRITE setWeekEndFontColor)
    Q_PROPERTY(QDate KalDatum READ KalDatum WRITE setKalDatum)

public:
    // Cell classes of the month layout.
    enum CellClass { HeaderCell, LeadingCell, DayCell, TrailingCell };
    Q_ENUM(CellClass)

    // The owner becomes the parent.
    explicit TDTavolin(QWidget *owner);
    ~TDTavolin() override;

    QSize sizeHint() const override { return QSize(214, 184); }
    QSize minimumSizeHint() const override { return QSize(214, 184); }

    // --- properties (setters compare first and do nothing for the stored value) ---
    bool MondayFirst() const { return m_MondayFirst; }
    void setMondayFirst(bool value);
    QColor HeaderColor() const { return m_HeaderColor; }
    void setHeaderColor(const QColor &value);
    QColor HeaderFontColor() const { return m_HeaderFontColor; }
    void setHeaderFontColor(const QColor &value);
    QColor DateColor() const { return m_DateColor; }
    void setDateColor(const QColor &value);
    QColor DateFontColor() const { return m_DateFontColor; }
    void setDateFontColor(const QColor &value);
    QColor WeekEndColor() const { return m_WeekEndColor; }
    void setWeekEndColor(const QColor &value);
    QColor WeekEndFontColor() const { return m_WeekEndFontColor; }
    void setWeekEndFontColor(const QColor &value);
    // The desktop palette's colours instead of the colour properties: fields in Base, the
    // weekend in AlternateBase, the header in Window, the selection in Highlight. Day numbers,
    // holidays and marks stay readable on their background either way.
    bool SystemColours() const { return m_SystemColours; }
    void setSystemColours(bool value);
    // The selected date. An invalid date or one outside the years 1..9999 is ignored.
    QDate KalDatum() const { return m_KalDatum; }
    void setKalDatum(const QDate &value);

    // --- month layout values (read access for tests and owners) ---
    int MonthDays() const { return FMonthDays; }
    int FirstDayCol() const { return FFirstDayCol; }
    int PrevMonthStart() const { return FPrevMonthStart; }
    int TrailRow() const { return FTrailRow; }
    int TrailCol() const { return FTrailCol; }

    // --- cell rules ---
    CellClass CellClassOf(int col, int row) const;
    bool IsWeekEndColumn(int col) const;
    // Text drawn in a cell (weekday abbreviation or day number).
    QString CellText(int col, int row) const;
    // Colours chosen by sgr_KalenderPrepareCanvas for a cell.
    QColor CellBrushColor(int col, int row) const;
    QColor CellFontColor(int col, int row) const;

    // --- days with entries, drawn bold ---
    // Returns the marked days between the first and the last shown day, both included.
    using MarkSource = std::function<QSet<QDate>(const QDate &first, const QDate &last)>;
    // Asked once for every shown month and on RefreshMarks; without one nothing is marked.
    void setMarkSource(MarkSource source);
    // Asks the source again for the shown days (after the owner changed what it marks).
    void RefreshMarks();
    bool IsMarked(const QDate &date) const { return m_marked.contains(date); }
    // --- holidays, special days and birthdays ---
    using DayMarkSource =
        std::function<QHash<QDate, TDayMark>(const QDate &first, const QDate &last)>;
    // Asked with the marks above; days it does not name carry no mark.
    void setDayMarkSource(DayMarkSource source);
    TDayMark DayMarkOf(const QDate &date) const { return m_dayMarks.value(date); }
    // The tooltip of a cell: what the owner named for its day.
    QString CellToolTip(int col, int row) const;
    // Font colour of a public holiday of the shown month.
    static QColor HolidayFontColor() { return QColor(220, 0, 0); }

    // First and last day of the 6 x 7 grid, the neighbouring months' days included.
    QDate FirstShownDay() const { return m_firstShown; }
    QDate LastShownDay() const { return m_firstShown.addDays(41); }
    // Date of a week cell (rows 1..6), the neighbouring months' cells included.
    QDate CellDate(int col, int row) const;

    // Weekday of day number d (1 = 1 January) of year y, 0 = Sunday .. 6 = Saturday.
    static int WeekdayOfDay(int y, int d);
    // Days of month m of year y (Gregorian rule, any year).
    static int DaysOfMonth(int y, int m);
    // The four 16 x 16 button images, drawn in code: "pf_links", "pf_links2",
    // "pf_rechts", "pf_rechts2".
    static QPixmap ArrowImage(const QString &name);

signals:
    // Once for every effective change of the selection: a user move in the grid, a
    // button, or an effective write of KalDatum or MondayFirst. Carries the final date.
    void OnChange(const QDate &date);

public slots:
    void bbt_YearPrevClick();
    void bbt_MonthPrevClick();
    void bbt_MonthNextClick();
    void bbt_YearNextClick();
    void btn_TodayClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A new font or style: the labels are sized to their text again.
    void changeEvent(QEvent *event) override;
    // PageUp / PageDown: a month back or ahead, with Ctrl a year, like the four buttons.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Grid handlers.
    void sgr_KalenderPrepareCanvas(int col, int row, QColor &brush, QColor &font) const;
    void sgr_KalenderDrawCell(QPainter &painter, int col, int row, const QRect &rect,
                              const QColor &font) const;
    bool sgr_KalenderSelectCell(int col, int row) const;
    void sgr_KalenderSelection(int col, int row);
    void sgr_KalenderResize();

    // The panel's, the labels' and the grid's palettes for the colour mode.
    void ApplyColours();
    void UpdateMonth();
    void UpdateLabels();
    int ColumnOfWeekday(int weekday) const;
    // Clamps the day, checks the year range and writes KalDatum (the four buttons).
    void GoToDate(int y, int m, int d);

    struct Anchored {
        QWidget *widget;
        QRect bounds; // at the default size 214 x 184
        bool left, top, right, bottom;
    };
    void addAnchored(QWidget *w, const QRect &bounds, bool left, bool top, bool right, bool bottom);
    void placeChildren();

    QPushButton *bbt_YearPrev = nullptr;
    QPushButton *bbt_MonthPrev = nullptr;
    QLabel *lab_AktDat = nullptr;
    QPushButton *bbt_MonthNext = nullptr;
    QPushButton *bbt_YearNext = nullptr;
    TKalenderGrid *sgr_Kalender = nullptr;
    QLabel *lab_KW = nullptr;
    QLabel *lab_TNum = nullptr;
    QPushButton *btn_Today = nullptr;
    QList<Anchored> m_anchored;

    bool m_MondayFirst = true;
    bool m_SystemColours = false;
    QColor m_HeaderColor;
    QColor m_HeaderFontColor;
    QColor m_DateColor;
    QColor m_DateFontColor;
    QColor m_WeekEndColor;
    QColor m_WeekEndFontColor;
    QDate m_KalDatum;

    int FMonthDays = 0;
    int FFirstDayCol = 0;
    int FPrevMonthStart = 0;
    int FTrailRow = 0;
    int FTrailCol = 0;

    MarkSource m_markSource;
    QSet<QDate> m_marked;
    DayMarkSource m_dayMarkSource;
    QHash<QDate, TDayMark> m_dayMarks;
    QDate m_firstShown; // first cell of row 1
    QDate m_marksFirst; // m_firstShown when the marks were last asked for
};
