#pragma once

#include <QDialog>

#include "buchexport.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;

// Asks what of the diary to print or export: first and last day, categories, holidays and
// special days, and the output. Hands the choice back through Auswahl(); the caller runs it.
class TDlgBuchExport : public QDialog {
    Q_OBJECT

public:
    explicit TDlgBuchExport(QWidget *parent = nullptr);

    // The shown month's first and last day, every category ticked.
    void Vorbelegen(const QDate &shown, const QStringList &kategorien);
    // Empty category list: all of them.
    TBuchAuswahl Auswahl() const;

public slots:
    void accept() override;

private:
    QDateEdit *dte_Von;
    QDateEdit *dte_Bis;
    QListWidget *lst_Kategorien;
    QCheckBox *cb_Feiertage;
    QComboBox *cob_Ausgabe;
};
