#pragma once

#include <QDialog>
#include <QFont>
#include <QPrinter>
#include <QStringList>
#include <memory>

#include "xmlpropstorage.h"

class TDatumClass;
class TListenDruck;
class TOptionClass;

namespace Ui {
class TDlgFTage;
}

// Lists the fixed and movable holidays, memorial days and private special days of a year,
// counts them and prints the list.
class TDlgFTage : public QDialog {
    Q_OBJECT

public:
    TDlgFTage(TOptionClass &options, TDatumClass &datum, QWidget *parent = nullptr);
    ~TDlgFTage() override;

    TXMLPropStorage xmlFeiertage{QStringLiteral("Feiertage")};

    // Year of the last successful calculation, or the one set on showing.
    int Year() const { return m_year; }
    // The program's current printer, chosen in the printer combo and the printer dialog.
    QPrinter &Printer() { return m_printer; }

public slots:
    void btnCalcClick();
    void cb_SelectPrtChange(int index);
    void btnDruckenClick();
    void btnBackClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    bool teJahrKeyDown(int key);
    int CheckYear(const QString &text) const;
    bool BuildList(int year, QStringList &list) const;
    void Calculate();
    void Drucken();

    std::unique_ptr<Ui::TDlgFTage> ui;
    TOptionClass &m_options;
    TDatumClass &m_datum;
    TListenDruck *m_druck = nullptr;
    QPrinter m_printer{QPrinter::HighResolution};
    QFont m_druckFont;
    QStringList m_druckListe;
    int m_year = 0;
};
