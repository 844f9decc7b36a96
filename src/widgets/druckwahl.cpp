/*
 * Shows the print dialog after proposing a file name and folder for printing to a file, and wraps
 * a QPrinter as book paper whose discard aborts the job.
 */
#include "druckwahl.h"

#include "listendruck.h"

#include <QPrintDialog>
#include <QPrinter>

std::optional<QString> TDruckWahl::Zeige(QWidget *parent, QPrinter &printer) const {
    TListenDruck::SuggestFile(printer, name, ordner);
    if (!titel.isEmpty()) printer.setDocName(titel);
    QPrintDialog printDialog(&printer, parent);
    printDialog.setObjectName(QStringLiteral("dlg_Printer"));
    // Only when ganz is set are the options replaced by these three, which leave out the
    // page-range choice.
    if (ganz)
        printDialog.setOptions(QAbstractPrintDialog::PrintToFile |
                               QAbstractPrintDialog::PrintShowPageSize |
                               QAbstractPrintDialog::PrintCollateCopies);
    if (printDialog.exec() != QDialog::Accepted) return std::nullopt;
    return TListenDruck::FileFolder(printer);
}

QPagedPaintDevice &TDruckerPapier::Geraet() {
    return m_printer;
}

void TDruckerPapier::Verwerfen() {
    m_printer.abort();
}
