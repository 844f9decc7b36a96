#include "notizlabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

TNotizLabel::TNotizLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

TNotizLabel::~TNotizLabel() = default;

bool TNotizLabel::Handled() const {
    // An indent or a frame moves QLabel's text, and QLabel expands tabs to tab stops: rules
    // this label does not repeat. An empty label is cheap for QLabel, which sizes it its own way.
    if (!wordWrap() || textFormat() != Qt::PlainText || indent() > 0 || frameWidth() != 0) {
        return false;
    }
    Prepare();
    return !m_text.isEmpty() && !m_hasTab;
}

void TNotizLabel::Prepare() const {
    const QString shown = text();
    if (m_layout && shown == m_text && font() == m_font) return;
    m_text = shown;
    m_hasTab = shown.contains(QLatin1Char('\t'));
    m_font = font();
    m_sizes.clear();
    m_wrappedAt = -1;
    // what QPainter::drawText does to a text before laying it out: a line feed ends a line,
    // a carriage return is a blank
    QString laid = shown;
    for (QChar &c : laid) {
        if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    m_layout = std::make_unique<QTextLayout>(laid, m_font);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::LeftToRight);
    m_layout->setTextOption(option);
    // keeps the shaped glyphs after a layout pass: every later width reuses them
    m_layout->setCacheEnabled(true);
}

QSizeF TNotizLabel::Wrap(int width) const {
    if (const auto it = m_sizes.constFind(width); it != m_sizes.cend()) return *it;
    // The first pass shapes the text; later passes only drop the lines and break the
    // shaped text again (beginLayout would throw the shaping away). A Qt that refuses lines
    // outside beginLayout gets a full pass.
    QTextLine line;
    if (m_wrappedAt >= 0) {
        m_layout->clearLayout();
        line = m_layout->createLine();
    }
    if (!line.isValid()) {
        m_layout->beginLayout();
        line = m_layout->createLine();
    }
    const qreal lineWidth = std::max(0, width);
    const qreal leading = QFontMetricsF(m_font).leading();
    qreal height = -leading;
    qreal widest = 0;
    for (; line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height); // lines start on whole pixels, as QPainter::drawText puts them
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        widest = std::max(widest, line.naturalTextWidth());
    }
    m_layout->endLayout();
    m_wrappedAt = width;
    const QSizeF size(widest, height);
    m_sizes.insert(width, size);
    return size;
}

QSize TNotizLabel::TextSize(int width) const {
    return QRectF(QPointF(0, 0), Wrap(width)).toAlignedRect().size();
}

QSize TNotizLabel::SizeForWidth(int width) const {
    if (minimumWidth() > 0) width = std::max(width, minimumWidth());
    const QMargins cm = contentsMargins();
    const QSize margins(cm.left() + cm.right(), cm.top() + cm.bottom());
    const int extra = 2 * margin();
    const QFontMetrics fm = fontMetrics();
    // without a width QLabel tries 80 average letters, then half and a quarter of that when
    // the text stays short
    const bool tryWidth = width < 0;
    if (tryWidth) width = std::min(fm.averageCharWidth() * 80, maximumSize().width());
    width -= extra + margins.width();
    QSize br = TextSize(width);
    if (tryWidth && br.height() < 4 * fm.lineSpacing() && br.width() > width / 2)
        br = TextSize(width / 2);
    if (tryWidth && br.height() < 2 * fm.lineSpacing() && br.width() > width / 4)
        br = TextSize(width / 4);
    return (QSize(br.width() + extra, br.height() + extra) + margins).expandedTo(minimumSize());
}

QSize TNotizLabel::sizeHint() const {
    if (!Handled()) return QLabel::sizeHint();
    ensurePolished();
    return SizeForWidth(-1);
}

QSize TNotizLabel::minimumSizeHint() const {
    if (!Handled()) return QLabel::minimumSizeHint();
    ensurePolished();
    // the widest word, and the height of the text unwrapped (at most that of the size hint)
    QSize hint(SizeForWidth(0).width(), SizeForWidth(QWIDGETSIZE_MAX).height());
    hint.setHeight(std::min(hint.height(), SizeForWidth(-1).height()));
    return hint;
}

int TNotizLabel::heightForWidth(int width) const {
    if (!Handled()) return QLabel::heightForWidth(width);
    return SizeForWidth(width).height();
}

void TNotizLabel::paintEvent(QPaintEvent *event) {
    // a disabled label's text may be etched by the style: QLabel knows how
    if (!Handled() || !isEnabled()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const int m = margin();
    const QRect area = contentsRect().adjusted(m, m, -m, -m);
    if (m_wrappedAt != area.width()) {
        m_sizes.remove(area.width()); // lay the lines out at this width
        Wrap(area.width());
    }
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    if (Wrap(area.width()).height() > area.height()) painter.setClipRect(area, Qt::IntersectClip);
    const QRect exposed = event->rect();
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const qreal top = area.top() + line.y();
        if (top >= area.bottom() + 1 || top > exposed.bottom() + 1) break;
        if (top + line.ascent() + line.descent() < exposed.top()) continue;
        line.draw(&painter, area.topLeft());
    }
}

void TNotizLabel::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        m_layout.reset();
    QLabel::changeEvent(event);
}
