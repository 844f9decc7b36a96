/*
 * Paints list rows that hold a fixed number of plain-text lines, and gives every row one height.
 * Masse measures the font, the style and the row size into the mutable m_masse cache, and measures
 * again only when the style pointer, the font or the row's size changes. sizeHint and Hoehe read
 * only the height from it. paint draws the style's panel and focus frame itself and places each
 * line at a fixed pitch. Right-to-left rows and rows not aligned left go back to
 * QStyledItemDelegate::paint.
 */
#include "zeilendelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStringView>

#include <cmath>

TZeilenDelegate::TZeilenDelegate(int zeilen, QObject *parent)
    : QStyledItemDelegate(parent), m_zeilen(std::max(1, zeilen)) {}

const TZeilenDelegate::TMasse &TZeilenDelegate::Masse(const QStyleOptionViewItem &option,
                                                      const QStyle *style) const {
    TMasse &m = m_masse;
    const QWidget *w = option.widget;
    // a row of as many lines as displayText() gives them: line breaks as line separators
    QStyleOptionViewItem opt = option;
    // Builds a sample of m_zeilen zeros joined by line separators (for 2: "0", separator, "0"), so
    // the style measures exactly that many lines; both blocks below call it, because either may
    // run alone.
    const auto probe = [&] {
        opt.features |= QStyleOptionViewItem::HasDisplay;
        opt.text = QStringLiteral("0");
        for (int i = 1; i < m_zeilen; ++i)
            opt.text += QChar(QChar::LineSeparator) + QStringLiteral("0");
    };
    // The QPointer reads null once the cached style is destroyed, so a destroyed style also leads
    // to a new measurement.
    if (!m_gemessen || m.style != style || m.font != option.font) {
        probe();
        m.font = option.font;
        m.style = style;
        m.hoehe = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), w).height();
        const QFontMetricsF fm(option.font);
        m.ascent = fm.ascent();
        // as a QTextLine gives it: rounded up to whole pixels
        m.zeilenHoehe = std::ceil(fm.ascent() + fm.descent());
        // Clearing the row size makes the next block find the text rectangle again for the new
        // font and style.
        m.zeile = QSize();
        m_gemessen = true;
    }
    // An invalid rectangle, as sizeHint and Hoehe pass, skips this block and keeps the cached text
    // rectangle.
    if (option.rect.isValid() && option.rect.size() != m.zeile) {
        probe();
        m.zeile = option.rect.size();
        opt.rect = QRect(QPoint(0, 0), m.zeile);
        // The focus frame's horizontal margin plus one pixel comes off each side: with a margin of
        // 2, a 100-pixel-wide text rectangle keeps 94 pixels.
        const int rand = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        m.text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w)
                     .adjusted(rand, 0, -rand, 0);
    }
    return m;
}

QSize TZeilenDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // the text alone decides: the row's own data is not asked for
    const QWidget *w = option.widget;
    const QStyle *style = w ? w->style() : QApplication::style();
    QStyleOptionViewItem opt = option;
    opt.rect = QRect();
    return {1, Masse(opt, style).hoehe};
}

int TZeilenDelegate::Hoehe(const QWidget *view) const {
    // what a view hands its delegate, as far as a row's height depends on it
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.widget = view;
    opt.font = view->font();
    opt.rect = QRect();
    return Masse(opt, view->style()).hoehe;
}

void TZeilenDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    // right to left, or not at the left edge: the style's layout places and cuts the lines
    if (option.direction != Qt::LeftToRight ||
        (option.displayAlignment & Qt::AlignHorizontal_Mask) != Qt::AlignLeft) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *w = option.widget;
    const QStyle *style = w ? w->style() : QApplication::style();
    const TMasse &m = Masse(option, style);
    QStyleOptionViewItem opt = option;
    opt.index = index;
    opt.features |= QStyleOptionViewItem::HasDisplay;
    const QString text = index.data(Qt::DisplayRole).toString();
    // the style's text rectangle for a selection needs the text; it lays it out only then
    opt.text = text;

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);

    QPalette::ColorGroup cg = opt.state & QStyle::State_Enabled ? QPalette::Normal
                                                                 : QPalette::Disabled;
    // An enabled row in an inactive window takes the Inactive colour group.
    if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active)) cg = QPalette::Inactive;
    painter->setPen(opt.palette.color(cg, opt.state & QStyle::State_Selected
                                              ? QPalette::HighlightedText
                                              : QPalette::Text));
    painter->setFont(opt.font);
    const QRect r = m.text.translated(opt.rect.topLeft());
    // Lines are counted by '\n' alone, the same separator the loop below splits on, so the block
    // height matches the lines drawn.
    int zeilen = 1;
    for (QChar c : text)
        if (c == QLatin1Char('\n')) ++zeilen;
    const qreal block = m.zeilenHoehe * zeilen;
    qreal y = r.top();
    // Top alignment needs no branch, since y already starts at the top. For example, a 40-pixel
    // rectangle with two 15-pixel lines starts the block at top + 5.
    if (opt.displayAlignment & Qt::AlignVCenter)
        y = r.top() + (r.height() - block) / 2;
    else if (opt.displayAlignment & Qt::AlignBottom)
        y = r.top() + r.height() - block;
    const QFontMetrics fm(opt.font);
    for (const QStringView teil : QStringView(text).tokenize(QLatin1Char('\n'))) {
        const QString line = opt.textElideMode == Qt::ElideNone
                                 ? teil.toString()
                                 : fm.elidedText(teil.toString(), opt.textElideMode, r.width());
        // The baseline lies one ascent below the line's top, and each further line moves down by
        // the rounded line height.
        painter->drawText(QPointF(r.left(), y + m.ascent), line);
        y += m.zeilenHoehe;
    }

    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect o;
        // Only the QStyleOption part is copied, since the focus frame takes a different option
        // type.
        o.QStyleOption::operator=(opt);
        o.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, w);
        o.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        o.backgroundColor = opt.palette.color(
            cg, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &o, painter, w);
    }
    painter->restore();
}
