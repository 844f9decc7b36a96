#pragma once

#include <QDate>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QPrinter>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "suchabfrage.h"
#include "suchliste.h"
#include "xmlpropstorage.h"

class TKalender;
class TOptionClass;
class Tkdmod;
class TListenDruck;

namespace Ui {
class TDlgSuchen;
}

// The search dialog: criteria, the hit grid, bulk delete and category change, and the hand-back
// of the chosen hit to the main window. Works on the calendar's own search connection.
class TDlgSuchen : public QDialog {
    Q_OBJECT

public:
    // kalender: the calendar searched, with its data module set. settingsFile: the program's
    // settings file, empty when there is none.
    TDlgSuchen(TOptionClass &options, TKalender &kalender, const QString &settingsFile,
               QWidget *parent = nullptr);
    ~TDlgSuchen() override;

    // The main window's search command: its calendar is closed while the dialog is shown and
    // opened again afterwards on the day and entry of the hit that was current at closing.
    // Shows the dialog (the calendar must be closed meanwhile); the hit the user chose, if any.
    std::optional<TSuchTreffer> Execute(QWidget *over);

    TXMLPropStorage xmlSuchen{QStringLiteral("Suchen")};

    // Read access to the dialog's state.
    bool Connected() const { return m_connected; }
    qint64 HitCount() const;
    // The condition the controls describe now, and the one of the last search.
    QString BuildWhere() const;
    QString Condition() const { return m_bedingung.Where; }
    // The printer the hit list goes to (the last one chosen in the printer dialog).
    QPrinter &Printer() { return m_printer; }
    // The lines of the last printed hit list.
    const QStringList &DruckListe() const { return m_druckListe; }
    // The criteria line under the printed list's header.
    QString DruckKriterien() const { return KriterienText(m_kriterien); }

public slots:
    void FormShow();
    void FormActivate();
    void chbSuDatumChange();
    void chbSuKategoChange();
    void chbSuEreignisChange();
    void rabKleinerChange();
    void rabGleichChange();
    void rabGroesserChange();
    void rabVonBisChange();
    void btnSuchenClick();
    void btnDeleteClick();
    void btnChgKatClick();
    void btnDruckenClick();
    void btnHilfeClick();
    void btnBackClick();
    void OnShowCurRec(QObject *sender);
    // Double-click or Enter on a hit: that hit is handed back as by "Beenden".
    void dbgSuchenDblClick(const QModelIndex &index);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void UpdateStatus(bool connected);
    bool tfEreignisKeyDown(int key);
    TSuchKriterien Kriterien() const;
    // Runs the search beside the GUI thread; the hits replace the grid's unless cancelled.
    void Search(const TSuchBedingung &b, const TSuchKriterien &k);
    // Runs work on a connection of its own beside the GUI thread while the window stays
    // painted, with a progress window after a moment. False when the user cancelled it;
    // the work's errors are thrown on.
    bool Nebenher(const QString &text, bool abbrechbar,
                  const std::function<void(TSuchSteuerung &)> &work);
    // The copy before a bulk change; false when none could be made and the user stops.
    bool SicherungVor(const QString &trotzdem);
    // "Es sind 37 Einträge.": the size of a bulk change, on the line under its question.
    static QString AnzahlZeile(qint64 count);
    // One line saying what the hits of the last search were searched by.
    QString KriterienText(const TSuchKriterien &k) const;
    void FocusFirst();
    void Drucken();
    // One printed line per hit, elided to the width between the margins.
    QStringList TrefferZeilen(int width) const;

    std::unique_ptr<Ui::TDlgSuchen> ui;
    TOptionClass &m_options;
    TKalender &m_kalender;
    QPointer<Tkdmod> m_kdmod; // the calendar's
    bool m_connected = false;
    bool m_categoriesLoaded = false;
    TSuchBedingung m_bedingung;
    TSuchKriterien m_kriterien;
    // work beside the GUI thread is running; the dialog takes no new command then
    bool m_busy = false;
    bool m_closeAfter = false;
    TSuchSteuerung *m_laufend = nullptr;
    bool m_laufendAbbrechbar = false;
    QPrinter m_printer{QPrinter::HighResolution};
    TListenDruck *m_druck = nullptr;
    QStringList m_druckListe;
    QFont m_druckFont;
};
