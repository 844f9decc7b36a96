#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "suchabfrage.h"
#include "xmlpropstorage.h"

class TOptionClass;
class TtvMainForm;
class Tkdmod;

namespace Ui {
class TDlgSuchen;
}

// The search dialog: criteria, the hit grid, bulk delete and category change, and the hand-back
// of the chosen hit to the main window. Works on the data module's own search connection.
class TDlgSuchen : public QDialog {
    Q_OBJECT

public:
    // settingsFile: the program's settings file, empty when there is none.
    TDlgSuchen(TOptionClass &options, const QString &settingsFile, QWidget *parent = nullptr);
    ~TDlgSuchen() override;

    // The data module is created after the dialogs; it is handed in once it exists.
    void setDataModule(Tkdmod *kdmod);

    // The main window's search command: its calendar is closed while the dialog is shown and
    // opened again afterwards on the day and entry of the hit that was current at closing.
    void Execute(TtvMainForm &main);

    TXMLPropStorage xmlSuchen{QStringLiteral("Suchen")};

    // Read access to the dialog's state.
    bool Connected() const { return m_connected; }
    qint64 HitCount() const;
    // The condition the controls describe now, and the one of the last search.
    QString BuildWhere() const;
    QString Condition() const { return m_bedingung.Where; }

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
    void Search();
    void FocusFirst();
    // Runs a handler body; errors end in an error box instead of crossing the event loop.
    void Guard(const std::function<void()> &body);

    std::unique_ptr<Ui::TDlgSuchen> ui;
    TOptionClass &m_options;
    QPointer<Tkdmod> m_kdmod;
    bool m_connected = false;
    bool m_categoriesLoaded = false;
    TSuchBedingung m_bedingung;
};
