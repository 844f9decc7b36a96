#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>

#include "kaldatmod.h"
#include "kalenderzustand.h"
#include "kontaktstore.h"
#include "tagebuchstore.h"
#include "verschluesselung.h"

class TOptionClass;
class TSuchListe;

// The one open calendar: its file (folder and name, the file's identity as opened), the data
// module's three connections to it and the stores working on them. The main window, the
// dialogs, the backups, the dump, the book export and the whole-file check are handed this
// object (or what it hands out) and never join a path or open a connection of their own.
// Its state is what the options show under their usual names (DatenbankName, isDBOpen, ...).
class TKalender {
    Q_DECLARE_TR_FUNCTIONS(TKalender)

public:
    // Binds the options to this calendar's state; the values they held carry over.
    explicit TKalender(TOptionClass &options);
    // The options take the state back.
    ~TKalender();
    TKalender(const TKalender &) = delete;
    TKalender &operator=(const TKalender &) = delete;

    // The data module is created after the windows; it is handed in once it exists.
    void setDataModule(Tkdmod *kdmod);
    Tkdmod *DataModule() const { return m_kdmod; }

    // --- the file ---
    // The calendar file's full path: its folder and name joined, here and nowhere else.
    QString Pfad() const;
    QString Name() const { return m_zustand.DatenbankName(); }
    QString Verz() const { return m_zustand.DatenbankVerz(); }
    // Folder (with a trailing separator) and name of this file; nothing is opened.
    void setPfad(const QString &datei);
    // Only looked at: every connection to the file is read-only.
    bool NurLesen() const { return m_zustand.KalNurLesen(); }
    // The file as it was opened or made; not valid while none is open.
    TDateiKennung Kennung() const { return m_kennung; }
    // The file at the path now; not valid when there is none.
    TDateiKennung KennungAmPfad() const { return Tkdmod::Kennung(Pfad()); }
    // Open, and the file at the path is no longer the one opened (moved away or replaced).
    bool Ersetzt() const;

    TKalenderZustand &Zustand() { return m_zustand; }
    const TKalenderZustand &Zustand() const { return m_zustand; }

    // --- the main window's connection (kal) and the diary ---
    // Opens the file at the path (read-only when NurLesen()) and checks that it is one of the
    // program's calendars; on a failure nothing stays connected. Throws TavolinError.
    void Oeffnen();
    // Makes a new calendar at the path; on a failure nothing stays connected.
    void Anlegen();
    void Schliessen();
    bool Verschluesselt() const;
    void Oeffnen(const TPasswort &passwort);
    void Anlegen(const TPasswort &passwort);
    void VerschluesseltSpeichern(const QString &ziel, const TPasswort &passwort);
    void PasswortAendern(const TPasswort &neu);
    void UnverschluesseltSpeichern(const QString &ziel);
    void Speichern();
    bool IsOpen() const { return m_tagebuch.IsOpen(); }
    QSqlDatabase Verbindung() const { return m_tagebuch.Connection(); }
    TTagebuchStore &Tagebuch() { return m_tagebuch; }
    const TTagebuchStore &Tagebuch() const { return m_tagebuch; }

    // --- the contacts dialog's connection (kon) ---
    // Connects the contacts store to the file (read-only when NurLesen()). Throws TavolinError.
    void KontakteOeffnen();
    TKontaktStore &Kontakte() { return m_kontakte; }

    // --- the search dialog's connection (such) and its hit list ---
    // Connects to the file (read-only when NurLesen()); on a failure nothing stays connected.
    // Throws TavolinError.
    QSqlDatabase SucheVerbinden();
    // The hit list is emptied and the connection let go.
    void SucheTrennen();
    QSqlDatabase SuchVerbindung() const;
    TSuchListe *SuchListe() const;

private:
    TOptionClass &m_options;
    TKalenderZustand m_zustand;
    QPointer<Tkdmod> m_kdmod;
    TTagebuchStore m_tagebuch;
    TKontaktStore m_kontakte;
    TDateiKennung m_kennung;
};
