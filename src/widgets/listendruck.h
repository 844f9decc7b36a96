#pragma once

#include <QCoreApplication>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

// Prints a list of text lines page by page on a printer: each line at a fixed pitch, no
// wrapping; optionally a red header line, two rules and the footer "Seite %d von %d".
// Lengths are printer device units, measured from the paper's edges.
class TListenDruck : public QObject {
    Q_OBJECT

public:
    explicit TListenDruck(QObject *owner = nullptr);

    // Header text, also the job's title.
    void setHeader(const QString &value);
    // With DrawHeader: one black line under the header on every page (empty: none).
    void setUnterzeile(const QString &value) { m_Unterzeile = value; }
    // The lines to print; kept by reference, neither copied nor owned.
    void setDruckListe(const QStringList *value);
    bool DrawHeader() const { return m_DrawHeader; }
    void setDrawHeader(bool value) { m_DrawHeader = value; }
    qint32 TopMargin() const { return m_TopMargin; }
    void setTopMargin(qint32 value) { m_TopMargin = value; }
    qint32 LeftMargin() const { return m_LeftMargin; }
    void setLeftMargin(qint32 value) { m_LeftMargin = value; }
    qint32 RightMargin() const { return m_RightMargin; }
    void setRightMargin(qint32 value) { m_RightMargin = value; }
    qint32 BottomMargin() const { return m_BottomMargin; }
    void setBottomMargin(qint32 value) { m_BottomMargin = value; }
    // Font of all printed text; kept by reference, not owned.
    void setDruckFont(const QFont *value);
    // The printer the jobs go to (the program's current printer); not owned.
    void setPrinter(QPrinter *value) { m_printer = value; }

    // Before the printer dialog: the job is named `name`, and a print to a file (the only
    // kind without printers) is proposed as `name`.pdf in `folder` (when it is gone or empty:
    // the documents folder, see TOptionClass::StartVerz).
    static void SuggestFile(QPrinter &printer, const QString &name, const QString &folder);
    // After the printer dialog: the folder a print to a file goes to, else empty.
    static QString FileFolder(const QPrinter &printer);

    // Runs one print job. Errors while printing pages are shown in an error box and the job
    // is aborted; errors before the job has started (no printer, no output file, the
    // printer cannot be opened) are thrown as TavolinError.
    void Print();

    // Values of the last job.
    qint32 PageWidth() const { return m_PageWidth; }
    qint32 PageHeight() const { return m_PageHeight; }
    qint32 PrintWidth() const { return m_PrintWidth; }
    qint32 PrintHeight() const { return m_PrintHeight; }
    qint32 LineCount() const { return m_LineCount; }
    qint32 LineHeight() const { return m_LineHeight; }
    qint32 LinesPerPage() const { return m_LinesPerPage; }
    qint32 PageCount() const { return m_PageCount; }

private:
    void ComputePage(const QFont &font);
    void PrintPage(QPainter &painter, qint32 page);
    void TextOut(QPainter &painter, qint32 x, qint32 y, const QString &text);
    void HLine(QPainter &painter, qint32 y);

    QString m_Header;
    QString m_Unterzeile;
    const QStringList *m_DruckListe = nullptr;
    bool m_DrawHeader = false;
    qint32 m_TopMargin = 0;
    qint32 m_LeftMargin = 0;
    qint32 m_RightMargin = 0;
    qint32 m_BottomMargin = 0;
    const QFont *m_DruckFont = nullptr;
    QPrinter *m_printer = nullptr;

    qint32 m_PageWidth = 0;
    qint32 m_PageHeight = 0;
    qint32 m_PrintWidth = 0;
    qint32 m_PrintHeight = 0;
    qint32 m_LineCount = 0;
    qint32 m_LineHeight = 0;
    qint32 m_LinesPerPage = 0;
    qint32 m_PageCount = 0;
    qint32 m_Ascent = 0;
};
