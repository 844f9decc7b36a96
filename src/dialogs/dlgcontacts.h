#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "kontaktstore.h"
#include "xmlpropstorage.h"

class QCalendarWidget;
class TKalender;
class TOptionClass;

namespace Ui {
class TdlgKontakte;
}

// The contacts of the open calendar file: names on the left, the fields of one contact on
// the right, status line and commands at the bottom. Created once, shown modally; while it
// is shown it works on the file through the calendar's contacts store and connection.
class TdlgKontakte : public QDialog {
    Q_OBJECT

public:
    // kalender: the calendar whose contacts are shown. configFile: the settings file the
    // layout is kept in; empty keeps nothing.
    TdlgKontakte(TOptionClass &options, TKalender &kalender, const QString &configFile,
                 QWidget *parent = nullptr);
    ~TdlgKontakte() override;

    TXMLPropStorage xmlKontakte{QStringLiteral("Kontakte")};

    // Read access to the dialog state.
    bool KontakteOpen() const { return m_KontakteOpen; }
    qint64 AktKonIndex() const { return m_AktKonIndex; }
    int AktKonPos() const { return m_AktKonPos; }
    int NeuNameCount() const { return m_NeuNameCount; }

    void done(int result) override;

public slots:
    void FormShow();
    void FormClose();
    void libNamenSelectionChange();
    void btnHinzufClick();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnBackClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    bool OpenKontakte();
    void CloseKontakte();
    qint64 LoadKonMaxIndex();
    int CountKontakte();
    bool LoadNamenListe();
    qint64 LocateKontakt(qint64 konIndex);
    void LoadKontaktFelder();
    void ClearKontaktFelder();
    qint64 InsertKontakt();
    qint64 UpdateKontakt();
    bool DeleteKontakt();
    void ShowKontaktStatus();

    // Counter, list and fields read again after a change; `select` is shown afterwards when
    // it is still there, else the first contact.
    void ReloadKontakte(qint64 select = 0);
    // Marks the list entry of this contact without acting on the change.
    void SelectListEntry(qint64 konIndex);
    // Before the shown contact is left (closing, another contact, "neu"): changed fields are
    // saved or dropped as the user answers. False: stay on the contact (Abbrechen, or the
    // save failed and the fields still hold what was typed).
    bool KontaktVerlassen();
    bool KontaktGeaendert() const;
    // What the fields show, for telling a change from the loaded contact.
    QStringList FeldStand() const;
    // The note as typed: blocks joined by line feeds, no-break spaces and U+2028 kept.
    QString NoteText() const;
    // The record the fields describe; throws TavolinError on a malformed birthday.
    TKontakt KontaktAusFeldern(qint64 konIndex) const;
    // The category item the combo box stands on, -1 when its text is no item.
    int SelectedCategoryItem() const;
    void ShowBirthdayCalendar();

    std::unique_ptr<Ui::TdlgKontakte> ui;
    TOptionClass &m_options;
    TKalender &m_kalender;
    TKontaktStore &m_store; // the calendar's
    QCalendarWidget *m_calendar = nullptr;
    int m_storedListWidth = 0; // restored width of the name list, applied when shown
    QStringList m_loadedFields; // FeldStand() right after the shown contact was loaded

    bool m_KontakteOpen = false;
    qint64 m_AktKonIndex = 0;
    int m_AktKonPos = 0;
    int m_NeuNameCount = 0;
};
