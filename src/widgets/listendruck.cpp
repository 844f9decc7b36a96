#include "listendruck.h"

#include "meldung.h"
#include "optionclass.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

TListenDruck::TListenDruck(QObject *owner) : QObject(owner) {}

void TListenDruck::SuggestFile(QPrinter &printer, const QString &name, const QString &folder) {
    printer.setDocName(name);
    // a chosen printer stays chosen; Qt's dialog then offers the job's name for a file
    if (printer.outputFormat() != QPrinter::PdfFormat &&
        !QPrinterInfo::availablePrinterNames().isEmpty())
        return;
    const QString dir = TOptionClass::StartVerz(folder);
    printer.setOutputFileName(QDir(dir).filePath(name + QStringLiteral(".pdf")));
}

QString TListenDruck::FileFolder(const QPrinter &printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return QString();
    return QFileInfo(printer.outputFileName()).absolutePath();
}

void TListenDruck::setHeader(const QString &value) {
    if (m_Header != value) m_Header = value;
}

void TListenDruck::setDruckListe(const QStringList *value) {
    if (m_DruckListe != value) m_DruckListe = value;
}

void TListenDruck::setDruckFont(const QFont *value) {
    if (m_DruckFont != value) m_DruckFont = value;
}

void TListenDruck::ComputePage(const QFont &font) {
    const QRectF paper = m_printer->paperRect(QPrinter::DevicePixel);
    m_PageWidth = qRound(paper.right() - paper.left());
    m_PrintWidth = m_PageWidth - (m_LeftMargin + m_RightMargin);
    m_PageHeight = qRound(paper.bottom() - paper.top());
    m_PrintHeight = m_PageHeight - (m_TopMargin + m_BottomMargin);
    m_LineCount = m_DruckListe ? static_cast<qint32>(m_DruckListe->size()) : 0;
    // measured against the printer, so the font is taken at the printer's resolution
    const QFontMetrics fm(font, m_printer);
    m_Ascent = fm.ascent();
    // rounds halves to even
    m_LineHeight = static_cast<qint32>(std::lrint(std::abs(fm.height()) * 1.2));
    m_LinesPerPage = m_LineHeight > 0 ? m_PrintHeight / m_LineHeight : 0;
    if (m_DrawHeader) m_LinesPerPage -= m_Unterzeile.isEmpty() ? 4 : 5;
    m_PageCount = 0;
    if (m_LinesPerPage > 0)
        m_PageCount = m_LineCount / m_LinesPerPage + (m_LineCount % m_LinesPerPage != 0 ? 1 : 0);
}

void TListenDruck::Print() {
    if (!m_printer) throw TavolinError(tr("Es ist kein Drucker gewählt.", "err_kein_drucker"));
    const QFont font = m_DruckFont ? *m_DruckFont : QFont();

    m_printer->setDocName(m_Header);
    // the margins count from the paper's edges, not from the printable area
    m_printer->setFullPage(true);
    ComputePage(font);
    // Decided before the job starts: a page without room for a line gets no job at all.
    if (m_LinesPerPage <= 0) {
        TMeldung::ShowError(tr("Fehler beim Drucken:", "rsfehlerbeimdr") + QLatin1Char('\n') +
                                tr("Die Liste passt mit dieser Schrift und diesen Rändern nicht "
                                   "auf die Seite.",
                                   "err_passt_nicht"));
        return;
    }
    // A PDF job without a file would leave the printer stuck in an active state.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && m_printer->outputFileName().isEmpty())
        throw TavolinError(
            tr("Für den Druck in eine PDF-Datei ist keine Datei angegeben.", "err_keine_pdfdatei"));

    QPainter painter;
    if (!painter.begin(m_printer)) {
        QString msg = tr("Der Druckauftrag konnte nicht begonnen werden.", "err_begindoc");
        if (!m_printer->outputFileName().isEmpty())
            msg += QLatin1Char('\n') + m_printer->outputFileName();
        throw TavolinError(msg);
    }
    painter.setFont(font);

    try {
        for (qint32 page = 1; page <= m_PageCount; ++page) {
            PrintPage(painter, page);
            if (page < m_PageCount && !m_printer->newPage())
                throw TavolinError(
                    tr("Eine neue Seite konnte nicht begonnen werden.", "err_newpage"));
        }
        if (!painter.end() || m_printer->printerState() == QPrinter::Error)
            throw TavolinError(
                tr("Der Druckauftrag konnte nicht abgeschlossen werden.", "err_enddoc"));
    } catch (const std::exception &e) {
        m_printer->abort();
        if (painter.isActive()) painter.end();
        const auto *te = dynamic_cast<const TavolinError *>(&e);
        TMeldung::ShowError(tr("Fehler beim Drucken:", "rsfehlerbeimdr") + QLatin1Char('\n') +
                                (te ? te->message() : QString::fromLocal8Bit(e.what())));
    }
}

void TListenDruck::PrintPage(QPainter &painter, qint32 page) {
    qint32 y = m_TopMargin;
    if (m_DrawHeader) {
        painter.setPen(QColor(255, 0, 0));
        TextOut(painter, m_LeftMargin, y, m_Header);
        y += m_LineHeight;
        if (!m_Unterzeile.isEmpty()) {
            painter.setPen(QColor(0, 0, 0));
            TextOut(painter, m_LeftMargin, y, m_Unterzeile);
            y += m_LineHeight;
        }
        HLine(painter, y + m_LineHeight / 2);
        y += m_LineHeight;
    }
    // body and footer are black whatever the chosen font looked like
    painter.setPen(QColor(0, 0, 0));
    const qint32 first = (page - 1) * m_LinesPerPage + 1;
    const qint32 last = std::min(page * m_LinesPerPage, m_LineCount);
    for (qint32 i = first; i <= last; ++i) {
        TextOut(painter, m_LeftMargin, y, m_DruckListe->at(i - 1));
        y += m_LineHeight;
    }
    if (m_DrawHeader) {
        y = m_TopMargin + m_PrintHeight - 2 * m_LineHeight;
        HLine(painter, y + m_LineHeight / 2);
        y += m_LineHeight;
        TextOut(painter, m_LeftMargin, y,
                TOptionClass::Format(tr("Seite %d von %d", "rsprtfooter"), {page, m_PageCount}));
    }
}

// y is the top of the text cell, as with the line pitch.
void TListenDruck::TextOut(QPainter &painter, qint32 x, qint32 y, const QString &text) {
    painter.drawText(QPoint(x, y + m_Ascent), text);
}

// Rules are drawn with the canvas pen, which stays black; only the text takes the colour.
void TListenDruck::HLine(QPainter &painter, qint32 y) {
    const QPen textPen = painter.pen();
    painter.setPen(QPen(Qt::black));
    painter.drawLine(QPoint(m_LeftMargin, y), QPoint(m_LeftMargin + m_PrintWidth, y));
    painter.setPen(textPen);
}
