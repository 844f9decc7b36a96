#pragma once

// Texts and dates as every import source and the comparison treat them.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include "sqlite.h"

namespace ImportText {

// The days the calendar's holiday arithmetic knows.
inline bool JahrOk(const QDate &d) {
    return d.isValid() && d.year() >= 1583 && d.year() <= 9999;
}

// A text as it goes into the calendar: CRLF and CR as LF, NUL removed (as the program does
// with any text it stores).
inline QString Rein(QString text) {
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return TSqlite::CleanText(text);
}

// Nothing but blanks and line breaks: the program would store an empty text.
inline bool Leer(const QString &text) {
    for (const QChar c : text)
        if (c.unicode() >= 33) return false;
    return true;
}

// The comparable form of a stored text (UTF-8), appended to `out`: the stored backslash pairs
// resolved, CRLF and CR as LF, NUL dropped, the characters below 33 at the end cut.
void Norm(QByteArrayView stored, QByteArray &out);

} // namespace ImportText
