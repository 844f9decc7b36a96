#pragma once

#include <QDialog>

#include "importabgleich.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The preview of an import before anything is written: per year what is new, what the
// calendar has already and what could not be read, with the first reasons. "Importieren"
// accepts, "Abbrechen" rejects; the caller does the import.
class TDlgImport : public QDialog {
    Q_OBJECT

public:
    TDlgImport(const QString &quelle, const TImportVorschau &vorschau, QWidget *parent = nullptr);

private:
    QLabel *lab_Quelle = nullptr;
    QTableWidget *tbl_Jahre = nullptr;
    QLabel *lab_Summe = nullptr;
    QPlainTextEdit *mem_Gruende = nullptr;
    QPushButton *btn_Importieren = nullptr;
    QPushButton *btn_Abbrechen = nullptr;
};
