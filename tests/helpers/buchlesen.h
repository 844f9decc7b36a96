#pragma once

// Reading an exported book back as a reader sees it.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include "buchexport.h"

inline QString pdfText(const QString &file) {
    QProcess p;
    // in drawing order: the layout mode joins a line of dashes with its neighbour
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What a reader sees of a rendered document: Qt's own Markdown and HTML readers render it,
// line separators and non-breaking blanks count as what they stand for.
inline QString rendered(const QString &text, TBuchFormat format) {
    QTextDocument doc;
    if (format == TBuchFormat::Markdown)
        doc.setMarkdown(text);
    else
        doc.setHtml(text);
    QString plain = doc.toPlainText();
    plain.replace(QChar(0x2028), QLatin1Char('\n'));
    plain.replace(QChar(0x00A0), QLatin1Char(' '));
    return plain;
}
