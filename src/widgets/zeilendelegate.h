#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>

class QStyle;

// The rows of a list that all show the same number of lines of plain text (two in the panel
// "An diesem Tag"). Background, selection and focus frame are the style's own; the lines are
// drawn with QPainter::drawText, each cut with "…" at the row's edge as the style cuts it. The
// style's general text layout (a QTextLayout per row, built twice, for lines that never wrap)
// was most of the cost of painting such a list. Every row has the height of one measured row,
// measured again only for another font or style; its pixels are the style's.
class TZeilenDelegate : public QStyledItemDelegate {
public:
    explicit TZeilenDelegate(int zeilen, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // The height of `zeilen` lines as the style gives it; the width 1: the view's width decides.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A row's height in `view`.
    int Hoehe(const QWidget *view) const;

private:
    // What depends on the font, the style and the row's size alone, found once.
    struct TMasse {
        QFont font;
        QPointer<const QStyle> style;
        int hoehe = 0;          // of a row
        qreal ascent = 0;       // of a line
        qreal zeilenHoehe = 0;  // of a line
        QSize zeile;            // the row size the text's rectangle was found for
        QRect text;             // the text's rectangle in a row at (0, 0), margins taken off
    };
    const TMasse &Masse(const QStyleOptionViewItem &option, const QStyle *style) const;

    int m_zeilen;
    mutable TMasse m_masse;
    mutable bool m_gemessen = false;
};
