#pragma once

#include "buchexport.h"

#include <QString>
#include <optional>

class QPrinter;
class QWidget;

// The printer dialog in front of every print job.
struct TDruckWahl {
    QString name;   // the job's name, and the file's when printed to a file
    QString ordner; // where a print to a file is proposed (see TListenDruck::SuggestFile)
    QString titel;  // the job's title when it is not its name
    // A list that is always printed whole: the dialog offers no page range.
    bool ganz = true;

    // Shows the dialog "dlg_Printer" for `printer`. No value when the user cancelled; else
    // the folder a print to a file goes to, or empty when it goes to a printer.
    std::optional<QString> Zeige(QWidget *parent, QPrinter &printer) const;
};

// A printer as the book's paper: a book that is not finished drops the job.
class TDruckerPapier : public TBuchPapier {
public:
    explicit TDruckerPapier(QPrinter &printer) : m_printer(printer) {}
    QPagedPaintDevice &Geraet() override;
    void Verwerfen() override;

private:
    QPrinter &m_printer;
};
