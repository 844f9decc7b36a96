/*
 * A QDateEdit that collects the digits and separators typed in a row in m_getippt and lets the
 * base class edit its sections as usual. After each such key it sets the whole date once the
 * collected text parses as one. Any other key, a mouse press or the field gaining focus clears the
 * collection.
 */
#include "datumedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
bool isSeparator(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') ||
           c == QLatin1Char(',');
}
} // namespace

TDatumEdit::TDatumEdit(QWidget *parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // A date parsed from typing that falls outside this range is ignored in keyPressEvent.
    setMinimumDate(QDate(1583, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
}

QDate TDatumEdit::Getippt(const QString &typed) {
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,2})[.\\-/,](\\d{1,2})[.\\-/,](\\d{4})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    QRegularExpressionMatch m = separated.match(typed);
    if (!m.hasMatch()) m = digits.match(typed);
    if (!m.hasMatch()) return {};
    // Captures are day, month, year in that order: "01032024" gives 1 March 2024, while
    // "31.04.2024" gives an invalid QDate, so nothing is set.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

void TDatumEdit::focusInEvent(QFocusEvent *event) {
    m_getippt.clear();
    QDateEdit::focusInEvent(event);
}

void TDatumEdit::mousePressEvent(QMouseEvent *event) {
    m_getippt.clear();
    QDateEdit::mousePressEvent(event);
}

void TDatumEdit::keyPressEvent(QKeyEvent *event) {
    const QString t = event->text();
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        t.size() == 1;
    // Only ASCII digits count; digits of other scripts go to the base class like any other key.
    const bool digit = plain && t.at(0).isDigit() && t.at(0).unicode() < 128;
    const bool separator = plain && isSeparator(t.at(0));
    if (!digit && !separator) {
        m_getippt.clear();
        QDateEdit::keyPressEvent(event);
        return;
    }
    m_getippt += t;
    const QLineEdit *line = lineEdit();
    const QString text = line->text();
    const int pos = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    // The cursor starts a section when it is at the text's start, past its end or right behind a
    // non-digit such as a dot.
    const bool sectionStart = pos <= 0 || pos > text.size() || !text.at(pos - 1).isDigit();
    if (separator && sectionStart && pos > 0) {
        // the section before was complete and the cursor moved on by itself
        event->accept();
    } else {
        // Selecting the current section makes the digit replace it instead of being inserted in
        // front of its text.
        if (digit && sectionStart && !line->hasSelectedText()) setSelectedSection(currentSection());
        QDateEdit::keyPressEvent(event);
    }
    const QDate whole = Getippt(m_getippt);
    // Comparing with date() avoids calling setDate again for the date already shown.
    if (whole.isValid() && whole >= minimumDate() && whole <= maximumDate() && whole != date())
        setDate(whole);
}
