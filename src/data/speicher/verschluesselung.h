#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

// Encrypted calendars: the whole SQLite image of a calendar, encrypted with a key derived from
// the user's password (libsodium: Argon2id, XChaCha20-Poly1305 secret stream). The file format
// is described byte by byte in the README ("Verschlüsselte Kalender"). Password and key live in
// memory that libsodium guards and wipes; neither is ever written anywhere.

// A password as typed, UTF-8, in guarded memory; wiped when destroyed. Move only.
class TPasswort {
public:
    TPasswort() = default;
    explicit TPasswort(const QString &text);
    ~TPasswort();
    TPasswort(TPasswort &&other) noexcept;
    TPasswort &operator=(TPasswort &&other) noexcept;
    TPasswort(const TPasswort &) = delete;
    TPasswort &operator=(const TPasswort &) = delete;

    bool leer() const { return m_laenge == 0; }
    const char *daten() const { return m_daten; }
    std::size_t laenge() const { return m_laenge; }

private:
    char *m_daten = nullptr;
    std::size_t m_laenge = 0;
};

// Cost of the key derivation, stored in every file.
struct TKdfKosten {
    std::uint64_t ops = 0; // crypto_pwhash opslimit
    std::uint64_t mem = 0; // crypto_pwhash memlimit in bytes
    // What new files get (libsodium's "moderate" level).
    static TKdfKosten Standard();
    // The cheapest libsodium allows: for the tests only.
    static TKdfKosten Minimal();
};

// A key derived from a password, with the salt and cost it was derived with, in guarded
// memory; wiped when destroyed. Move only.
class TSchluessel {
public:
    TSchluessel() = default;
    ~TSchluessel();
    TSchluessel(TSchluessel &&other) noexcept;
    TSchluessel &operator=(TSchluessel &&other) noexcept;
    TSchluessel(const TSchluessel &) = delete;
    TSchluessel &operator=(const TSchluessel &) = delete;

    bool gueltig() const { return m_key != nullptr; }
    // A new key for a new file or a new password: a fresh random salt. Throws TavolinError.
    static TSchluessel Neu(const TPasswort &passwort, TKdfKosten kosten = TKdfKosten::Standard());

private:
    friend class TVerschluesselung;
    // The key for a file's salt and cost. Throws TavolinError.
    static TSchluessel Ableiten(const TPasswort &passwort, const QByteArray &salt,
                                TKdfKosten kosten);
    unsigned char *m_key = nullptr; // crypto_secretstream_xchacha20poly1305_KEYBYTES
    QByteArray m_salt;
    TKdfKosten m_kosten;
};

class TVerschluesselung {
    Q_DECLARE_TR_FUNCTIONS(TVerschluesselung)

public:
    // The file at the path starts with an encrypted calendar's magic (nothing else is checked).
    static bool IstVerschluesselt(const QString &pfad);
    static bool IstVerschluesselt(QByteArrayView anfang);

    // Reads and decrypts the file: its SQLite image. `schluessel` receives the key derived
    // from the password with the file's salt and cost (for later saves and for checking
    // copies). Throws TavolinError with art FalschesPasswort (marker does not decrypt while
    // the header is sound), Beschaedigt (header checksum, a later block, missing final tag,
    // cut file, 0 bytes), NichtVerschluesselt, NeuereVersion, ZuGross, Unlesbar/Fehlt.
    static QByteArray Lesen(const QString &pfad, const TPasswort &passwort,
                            TSchluessel *schluessel = nullptr);
    // The same with a key at hand; a file with another salt or cost throws FalschesPasswort.
    static QByteArray Lesen(const QString &pfad, const TSchluessel &schluessel);
    // The same on bytes already read (a file's whole content).
    static QByteArray Entschluesseln(QByteArrayView datei, const TSchluessel &schluessel);

    // Encrypts the image with the key (a new stream header each time).
    static QByteArray Verschluesseln(QByteArrayView image, const TSchluessel &schluessel);
    // Writes the encrypted image so that the file on disk is always the old or the new one
    // (QSaveFile: write, flush to disk, rename, folder synced). On a failure the old file
    // stays; throws TavolinError in German (KeinPlatz for a full disk).
    static void Schreiben(const QString &pfad, QByteArrayView image,
                          const TSchluessel &schluessel);

    // For the tests: the memory taken as available instead of the system's figure (0: the
    // system's again), so that "too big" can be shown without filling the machine.
    static void SpeicherFuerTests(std::uint64_t bytes);

private:
    class Quelle; // what is decrypted
    static QByteArray EntschluesselnAus(Quelle &quelle, const TPasswort *passwort,
                                        const TSchluessel *schluessel, TSchluessel *abgeleitet);
    static void VerschluesselnNach(QByteArrayView image, const TSchluessel &schluessel,
                                   const std::function<void(const char *, qsizetype)> &ausgabe);
};
