// The day grid of the month calendar: painting, selection, keys and tooltips of its cells.
#include "dtavolin.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

// Strong focus lets a click or Tab give the grid the arrow keys. The opaque-paint attribute fits
// because paintEvent fills the whole widget itself.
TKalenderGrid::TKalenderGrid(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TKalenderGrid::setDefaultColWidth(int w) {
    if (m_defColWidth == w) return;
    m_defColWidth = w;
    update();
}

void TKalenderGrid::setDefaultRowHeight(int h) {
    if (m_defRowHeight == h) return;
    m_defRowHeight = h;
    update();
}

// Example at width 214: w = max(214, 7 * 28 = 196) = 214, and column 3 spans 642/7 = 91 up to
// 856/7 = 122. Integer division spreads the remainder, so the seven columns tile with no gap.
// Below seven default widths, the columns keep the default width and the right part is clipped.
QRect TKalenderGrid::CellRect(int col, int row) const {
    // Columns stretch over the whole width: column c spans [c*W/7, (c+1)*W/7).
    const int w = qMax(width(), m_defColWidth * ColCount());
    const int x0 = col * w / ColCount();
    const int x1 = (col + 1) * w / ColCount();
    return QRect(x0, row * m_defRowHeight, x1 - x0, m_defRowHeight);
}

// Searches all 49 cells. A point below row 6, where the fixed-height rows end, finds none.
bool TKalenderGrid::MouseToCell(const QPoint &pos, int &col, int &row) const {
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < ColCount(); ++c) {
            if (CellRect(c, r).contains(pos)) {
                col = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

// Row 0 and anything outside 7 x 7 are always refused. Without an OnSelectCell hook, every week
// cell is allowed.
bool TKalenderGrid::canSelect(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < FixedRows() || row >= RowCount()) return false;
    return !OnSelectCell || OnSelectCell(col, row);
}

// Staying on the current cell returns false and emits nothing, so Selection only reports real
// moves.
bool TKalenderGrid::MoveSelection(int col, int row) {
    if (col == m_col && row == m_row) return false;
    if (!canSelect(col, row)) return false;
    m_col = col;
    m_row = row;
    update();
    emit Selection(col, row);
    return true;
}

bool TKalenderGrid::SetSelectionQuiet(int col, int row) {
    if (col == m_col && row == m_row) return false;
    if (!canSelect(col, row)) return false;
    m_col = col;
    m_row = row;
    update();
    return true;
}

// With no cell or an empty text, any tip shown is hidden. Returning true either way keeps QWidget
// from showing a toolTip property of its own. Passing the cell rectangle hides the tip once the
// mouse leaves that cell.
bool TKalenderGrid::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        int col = 0;
        int row = 0;
        const QString tip =
            MouseToCell(help->pos(), col, row) && OnToolTip ? OnToolTip(col, row) : QString();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this, CellRect(col, row));
        }
        return true;
    }
    return QWidget::event(event);
}

// Each cell starts from the palette's Base and Text, which OnPrepareCanvas may change.
// save/restore keeps a hook's pen or font changes out of the next cell, and the clip keeps its
// drawing inside the cell.
void TKalenderGrid::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // This first fill also covers the strip below row 6, which no cell reaches.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < ColCount(); ++c) {
            const QRect cell = CellRect(c, r);
            QColor brush = palette().color(QPalette::Base);
            QColor font = palette().color(QPalette::Text);
            if (OnPrepareCanvas) OnPrepareCanvas(c, r, brush, font);
            painter.fillRect(cell, brush);
            if (OnDrawCell) {
                painter.save();
                painter.setClipRect(cell);
                OnDrawCell(painter, c, r, cell, font);
                painter.restore();
            }
        }
    }
}

// Other buttons go to QWidget. A left click outside every cell changes nothing but is still
// accepted.
void TKalenderGrid::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    int col = 0;
    int row = 0;
    if (MouseToCell(event->position().toPoint(), col, row)) MoveSelection(col, row);
    event->accept();
}

// One arrow press moves one cell and never wraps. Up from row 1 is refused because row 0 cannot be
// selected.
void TKalenderGrid::keyPressEvent(QKeyEvent *event) {
    int col = m_col;
    int row = m_row;
    switch (event->key()) {
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // A step that would leave the grid or reach a refused cell does nothing.
    MoveSelection(col, row);
    event->accept();
}

// Resized is emitted after the base handling, so listeners already see the new size.
void TKalenderGrid::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    emit Resized();
}
