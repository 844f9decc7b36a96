#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

#include "kaldatmod.h"
#include "kalenderzustand.h"
#include "kontaktstore.h"
#include "tagebuchstore.h"
#include "verschluesselung.h"

struct sqlite3;

class TOptionClass;
class TSuchListe;

// The one open calendar: its file (folder and name, the file's identity as opened), the data
// module's three connections to it and the stores working on them. The main window, the
// dialogs, the backups, the dump, the book export and the whole-file check are handed this
// object (or what it hands out) and never join a path or open a connection of their own.
// Its state is what the options show under their usual names (DatenbankName, isDBOpen, ...).
// An encrypted calendar lives decrypted in SQLite's memory database while it is open: every
// connection reaches it through SqlName(), every write of the program ends with the whole
// image encrypted into the file (Speichern), and no plain byte of it reaches the disk.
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
    // What SQLite opens for the open calendar (connections of Qt and native ones alike, with
    // TSqlite::Oeffnen / Tkdmod::Connect): the path, or an encrypted calendar's memory name.
    QString SqlName() const;

    TKalenderZustand &Zustand() { return m_zustand; }
    const TKalenderZustand &Zustand() const { return m_zustand; }

    // --- the main window's connection (kal) and the diary ---
    // Opens the file at the path (read-only when NurLesen()) and checks that it is one of the
    // program's calendars; on a failure nothing stays connected. Throws TavolinError.
    void Oeffnen();
    // Makes a new calendar at the path; on a failure nothing stays connected.
    void Anlegen();
    // Closes the calendar. An encrypted one writes its pending changes first (on a failure it
    // throws and stays open), then lets go of every connection to its image, the image and
    // the key.
    void Schliessen();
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

    // --- encrypted calendars ---
    // The open calendar is an encrypted one.
    bool Verschluesselt() const { return m_verschluesselt; }
    // Opens the encrypted calendar at the path (read-only when NurLesen()). Throws
    // TavolinError (FalschesPasswort, Beschaedigt, NeuereVersion, ZuGross, ...); on a failure
    // nothing stays connected.
    void Oeffnen(const TPasswort &passwort);
    // Makes a new encrypted calendar at the path (a regular file there is replaced); on a
    // failure nothing stays connected and no file is left.
    void Anlegen(const TPasswort &passwort);
    // The open plain calendar, encrypted into the new file `ziel`; the open one stays as it is.
    void VerschluesseltSpeichern(const QString &ziel, const TPasswort &passwort);
    // A new password (and salt): the file is written beside, checked, and then renamed over
    // the old one, which stays as it was on any failure.
    void PasswortAendern(const TPasswort &neu);
    // The open encrypted calendar as a plain calendar in the new file `ziel`.
    void UnverschluesseltSpeichern(const QString &ziel);
    // Writes the changes of an encrypted calendar to its file now; nothing for a plain one.
    // Throws TavolinError; the changes stay in memory and the next save writes them.
    void Speichern();
    // An encrypted calendar has changes not written to its file yet.
    bool Ungespeichert() const;
    // Called after every committed change on a connection: saves when the connection serves
    // an encrypted calendar (the stores, the dump import). Throws like Speichern.
    static void NachAenderung(const QSqlDatabase &db);
    // The open encrypted calendar's key (for checking its backup copies); null when none.
    std::shared_ptr<const TSchluessel> Schluessel() const { return m_schluessel; }
    // Puts a backup copy of the open encrypted calendar (encrypted with its key) in its place:
    // every connection sees the copy's content at once, and the file holds it.
    void Einsetzen(const QString &kopie);
    // The cost of the key derivation for new files and passwords (the tests take the least).
    void setKdfKosten(TKdfKosten kosten) { m_kdfKosten = kosten; }

private:
    TKdfKosten Kosten() const;
    // Opens the holder connection of a new memory image (an empty one).
    void SpeicherAnlegen();
    // Copies a decrypted image into the memory database through SQLite's backup.
    void SpeicherLaden(QByteArrayView image);
    // Closes every connection to the memory image and forgets image and key.
    void SpeicherFreigeben();
    // A Qt connection now serves this encrypted calendar.
    void Zuordnen(const QSqlDatabase &db);
    qint64 DatenVersion() const;
    void Schreiben(bool immer);
    void RequireVerschluesselt() const;

    TOptionClass &m_options;
    TKalenderZustand m_zustand;
    QPointer<Tkdmod> m_kdmod;
    TTagebuchStore m_tagebuch;
    TKontaktStore m_kontakte;
    TDateiKennung m_kennung;
    bool m_verschluesselt = false;
    QString m_sqlName;            // the memory name while an encrypted calendar is open
    sqlite3 *m_halter = nullptr;  // keeps the memory image alive
    std::shared_ptr<TSchluessel> m_schluessel;
    qint64 m_gespeichert = -1;    // the image's data version the file holds
    std::optional<TKdfKosten> m_kdfKosten;
};
