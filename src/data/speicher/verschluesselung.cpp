/*
 * Saves a calendar's memory image to an encrypted file and reads it back with libsodium: Argon2id
 * turns a password into a key, and the image is cut into blocks, each sealed as one
 * XChaCha20-Poly1305 secretstream message. A file holds a 144-byte header, then an encrypted
 * marker message carrying the image length, then the blocks, the last of them tagged FINAL; every
 * message is authenticated with the whole header as additional data. EntschluesselnAus reads
 * through a Quelle over a file or over memory and checks in an order that tells an empty, cut,
 * newer, damaged or wrong-password file apart. VerschluesselnNach produces the same layout for a
 * callback, which Verschluesseln collects in memory and Schreiben writes atomically through
 * QSaveFile. TPasswort and TSchluessel keep their secrets in sodium_malloc memory that is made
 * read-only.
 */
#include "verschluesselung.h"

#include "dateizugriff.h"
#include "tavolinerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include <utility>

namespace {

// The header, all integers little-endian (the README lists it byte by byte).
constexpr std::array<char, 8> kMagie = {'\x89', 'T', 'A', 'V', 'K', 'A', 'L', '\x1a'};
constexpr quint16 kVersion = 1;
// Header layout: version, 2 bytes at 8; KDF id, 2 at 10; operations limit, 8 at 12; memory limit,
// 8 at 20; salt from 28 to 44; block size, 4 at 44; image length, 8 at 48; stream header from 56
// to 80; check value, 32 at 80; checksum, 32 at 112; 144 bytes in all.
constexpr qsizetype oVersion = 8;
constexpr qsizetype oKdf = 10;
constexpr qsizetype oOps = 12;
constexpr qsizetype oMem = 20;
constexpr qsizetype oSalz = 28;
constexpr qsizetype oBlock = 44;
constexpr qsizetype oLaenge = 48;
constexpr qsizetype oStrom = 56;
constexpr qsizetype oPruefwert = 80;
constexpr qsizetype oPruefsumme = 112;
constexpr qsizetype kKopf = 144;

constexpr qsizetype kSalz = crypto_pwhash_SALTBYTES;
constexpr qsizetype kStromKopf = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr qsizetype kKey = crypto_secretstream_xchacha20poly1305_KEYBYTES;
constexpr qsizetype kA = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr qsizetype kHash = 32;
// Ties the fixed offsets to libsodium's sizes, so the build fails rather than letting fields
// overlap.
static_assert(oSalz + kSalz == oBlock && oStrom + kStromKopf == oPruefwert &&
              oPruefwert + kHash == oPruefsumme && oPruefsumme + kHash == kKopf);
// The stream key is also the key of the keyed BLAKE2b in pruefwert, so both sizes must agree.
static_assert(kKey == crypto_generichash_KEYBYTES);

// The first message of the stream: this text and the image's length.
constexpr std::array<char, 16> kMarke = {'T', 'A', 'V', 'O', 'L', 'I', 'N', '-',
                                         'K', 'A', 'L', 'E', 'N', 'D', 'E', 'R'};
// Marker plaintext: the 16-byte text followed by the 8-byte little-endian image length.
constexpr qsizetype kMarkeKlar = 16 + 8;
// Keyed BLAKE2b of this text: tells a wrong password from a damaged first message.
constexpr char kPruefText[] = "TAVOLIN-SCHLUESSELPRUEFUNG";

// Writers always use 1 MiB blocks; readers accept any block size from the header up to kBlockMax.
constexpr quint32 kBlock = 1u << 20;
// What a reader takes as sound; anything outside is a damaged header, not a costly request.
constexpr quint32 kBlockMax = 64u << 20;
constexpr quint64 kOpsMax = 64;
constexpr quint64 kMemMax = quint64(4) << 30;
constexpr quint64 kLaengeMax = quint64(1) << 56;

// A nonzero value replaces the measured free memory; set through SpeicherFuerTests.
std::atomic<quint64> gSpeicherFuerTests{0};

void sodiumBereit() {
    // Being a function-local static, sodium_init runs once; a failure is remembered, so every
    // later call throws again.
    static const int rc = sodium_init();
    if (rc < 0)
        throw TavolinError(TVerschluesselung::tr("Die Verschlüsselung kann nicht gestartet werden.",
                                                 "err_krypt_start"));
}

// Returns the error instead of throwing it, so callers write throw zuGross() and bad_alloc
// handlers can convert.
TavolinError zuGross() {
    return TavolinError(
        TVerschluesselung::tr("Der Kalender ist zu groß für den Arbeitsspeicher dieses Rechners.",
                              "err_krypt_zugross"),
        TFehlerArt::ZuGross);
}

[[noreturn]] void beschaedigt(const QString &warum) {
    throw TavolinError(
        TVerschluesselung::tr("Die Datei ist beschädigt: %1", "err_krypt_beschaedigt").arg(warum),
        TFehlerArt::Beschaedigt);
}

QString abgeschnitten() {
    return TVerschluesselung::tr("Sie ist unvollständig (abgeschnitten).", "err_krypt_kurz");
}

[[noreturn]] void falschesPasswort() {
    throw TavolinError(TVerschluesselung::tr("Das Passwort ist falsch.", "err_krypt_passwort"),
                       TFehlerArt::FalschesPasswort);
}

// MemAvailable of the kernel; without /proc what sysinfo calls free.
quint64 verfuegbarerSpeicher() {
    // The test override wins over any measurement.
    if (const quint64 t = gSpeicherFuerTests.load()) return t;
    QFile info(QStringLiteral("/proc/meminfo"));
    if (info.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray &zeile : info.readAll().split('\n')) {
            if (!zeile.startsWith("MemAvailable:")) continue;
            bool ok = false;
            // From a line such as "MemAvailable: 123456 kB", the text after the 13-character label
            // is trimmed and its first word is parsed, giving 123456 × 1024 = 126418944 bytes.
            const quint64 kb = zeile.mid(13).trimmed().split(' ').value(0).toULongLong(&ok);
            if (ok) return kb * 1024;
        }
    }
    struct sysinfo si {};
    // sysinfo counts in units of mem_unit, so the sum is scaled by it.
    if (::sysinfo(&si) == 0) return (quint64(si.freeram) + quint64(si.bufferram)) * si.mem_unit;
    // Nothing could be measured, so the largest value is returned and no size check refuses.
    return ~quint64(0);
}

// Bytes of the whole file for an image of `laenge` bytes in blocks of `block`.
quint64 dateiGroesse(quint64 laenge, quint64 block) {
    // Ceiling division with at least one block, because even an empty image gets one FINAL
    // message. An empty image needs 144 + 24 + 17 + 0 + 17 = 202 bytes, given libsodium's 17-byte
    // ABYTES.
    const quint64 bloecke = std::max<quint64>(1, (laenge + block - 1) / block);
    return quint64(kKopf) + quint64(kMarkeKlar + kA) + laenge + bloecke * quint64(kA);
}

const unsigned char *uc(const char *p) { return reinterpret_cast<const unsigned char *>(p); }
unsigned char *uc(char *p) { return reinterpret_cast<unsigned char *>(p); }

void pruefwert(unsigned char *aus, const unsigned char *key) {
    // The terminating NUL of the text is not hashed (sizeof − 1).
    crypto_generichash(aus, kHash, uc(kPruefText), sizeof kPruefText - 1, key, kKey);
}

// Wipes the stream state when it goes out of scope, including when an exception unwinds past it.
struct StromZustand {
    crypto_secretstream_xchacha20poly1305_state s{};
    ~StromZustand() { sodium_memzero(&s, sizeof s); }
};

QByteArray enc(const QString &pfad) { return QFile::encodeName(pfad); }

// Syncs the folder so that the rename done by QSaveFile::commit is durable; a folder that cannot
// be opened is skipped silently.
void ordnerSync(const QString &ordner) {
    const int fd = ::open(enc(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// ---- password, cost, key ----

TPasswort::TPasswort(const QString &text) {
    sodiumBereit();
    QByteArray utf8 = text.toUtf8();
    // The temporary UTF-8 copy is wiped on every path, including the allocation failure.
    const auto wischen = [&utf8] { sodium_memzero(utf8.data(), size_t(utf8.size())); };
    // An empty password allocates nothing and leaves the data pointer null, which Ableiten
    // replaces by an empty text.
    if (!utf8.isEmpty()) {
        m_daten = static_cast<char *>(sodium_malloc(size_t(utf8.size())));
        if (!m_daten) {
            wischen();
            throw zuGross();
        }
        std::memcpy(m_daten, utf8.constData(), size_t(utf8.size()));
        m_laenge = size_t(utf8.size());
        sodium_mprotect_readonly(m_daten);
    }
    wischen();
}

TPasswort::~TPasswort() { sodium_free(m_daten); }

// The source is left with a null pointer, so its destructor frees nothing.
TPasswort::TPasswort(TPasswort &&other) noexcept
    : m_daten(std::exchange(other.m_daten, nullptr)), m_laenge(std::exchange(other.m_laenge, 0)) {}

TPasswort &TPasswort::operator=(TPasswort &&other) noexcept {
    // Swapping hands the old buffer to other, whose destructor frees it.
    std::swap(m_daten, other.m_daten);
    std::swap(m_laenge, other.m_laenge);
    return *this;
}

TKdfKosten TKdfKosten::Standard() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MODERATE, crypto_pwhash_argon2id_MEMLIMIT_MODERATE};
}

TKdfKosten TKdfKosten::Minimal() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

TSchluessel::~TSchluessel() { sodium_free(m_key); }

TSchluessel::TSchluessel(TSchluessel &&other) noexcept
    : m_key(std::exchange(other.m_key, nullptr)), m_salt(std::move(other.m_salt)),
      m_kosten(other.m_kosten) {}

TSchluessel &TSchluessel::operator=(TSchluessel &&other) noexcept {
    std::swap(m_key, other.m_key);
    std::swap(m_salt, other.m_salt);
    std::swap(m_kosten, other.m_kosten);
    return *this;
}

TSchluessel TSchluessel::Neu(const TPasswort &passwort, TKdfKosten kosten) {
    sodiumBereit();
    QByteArray salz(kSalz, Qt::Uninitialized);
    // A fresh random salt for every new key, so the same password gives a different key for each
    // file written with Neu.
    randombytes_buf(salz.data(), size_t(salz.size()));
    return Ableiten(passwort, salz, kosten);
}

TSchluessel TSchluessel::Ableiten(const TPasswort &passwort, const QByteArray &salt,
                                  TKdfKosten kosten) {
    sodiumBereit();
    // These are the same cost bounds the reader applies to a header, so any key accepted here
    // describes a file that can be read again.
    if (salt.size() != kSalz || kosten.ops < crypto_pwhash_argon2id_OPSLIMIT_MIN ||
        kosten.ops > kOpsMax || kosten.mem < crypto_pwhash_argon2id_MEMLIMIT_MIN ||
        kosten.mem > kMemMax)
        throw TavolinError(TVerschluesselung::tr("Die Kosten der Schlüsselableitung sind ungültig.",
                                                 "err_krypt_kosten"));
    // Refused before Argon2id tries to allocate the requested memory.
    if (kosten.mem > verfuegbarerSpeicher()) throw zuGross();
    TSchluessel s;
    s.m_key = static_cast<unsigned char *>(sodium_malloc(kKey));
    if (!s.m_key) throw zuGross();
    // never a null password pointer, also for an empty password
    const char *pw = passwort.daten() ? passwort.daten() : "";
    if (crypto_pwhash(s.m_key, kKey, pw, passwort.laenge(), uc(salt.constData()), kosten.ops,
                      size_t(kosten.mem), crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw zuGross(); // the only failure left with checked arguments: no memory
    // The key is read-only from here; the move operations only move the pointer.
    sodium_mprotect_readonly(s.m_key);
    s.m_salt = salt;
    s.m_kosten = kosten;
    return s;
}

// ---- sources ----

// A file, read piece by piece, or bytes in memory.
class TVerschluesselung::Quelle {
public:
    explicit Quelle(QByteArrayView daten) : m_daten(daten) {}
    Quelle(QFile &datei, const QString &pfad) : m_datei(&datei), m_pfad(pfad) {}

    quint64 groesse() const {
        // A negative size from QFile (an error) counts as 0, which the reader reports as an empty
        // file.
        return m_datei ? quint64(std::max<qint64>(0, m_datei->size())) : quint64(m_daten.size());
    }

    // Exactly n bytes from where the last read ended; throws when that fails.
    void lesen(char *ziel, qsizetype n) {
        if (!m_datei) {
            // A memory source asked for more than remains counts as a cut file.
            if (n > m_daten.size() - m_pos) beschaedigt(abgeschnitten());
            std::memcpy(ziel, m_daten.data() + m_pos, size_t(n));
            m_pos += n;
            return;
        }
        // QFile::read may return fewer bytes than asked, so reading repeats until n bytes have
        // arrived.
        while (n > 0) {
            errno = 0;
            const qint64 r = m_datei->read(ziel, n);
            if (r < 0) {
                // errno is saved at once, because building the message could change it.
                const int err = errno;
                throw TavolinError(tr("„%1“ kann nicht gelesen werden: %2", "err_krypt_lesen")
                                       .arg(m_pfad, TDateiZugriff::ErrorText(*m_datei, err)),
                                   TFehlerArt::Unlesbar);
            }
            // shorter than its size said: it shrank while being read
            if (r == 0) beschaedigt(abgeschnitten());
            ziel += r;
            n -= qsizetype(r);
        }
    }

private:
    QByteArrayView m_daten;
    qsizetype m_pos = 0;
    QFile *m_datei = nullptr;
    QString m_pfad;
};

namespace {

// Opens a calendar file for reading; throws Fehlt or Unlesbar with the German reason.
void oeffnen(QFile &datei, const QString &pfad) {
    if (!QFileInfo::exists(pfad))
        throw TavolinError(
            TVerschluesselung::tr("Die Datei „%1“ gibt es nicht.", "err_krypt_fehlt").arg(pfad),
            TFehlerArt::Fehlt);
    // A FIFO or device could block or change while read, so only regular files are opened.
    if (TDateiZugriff::IsOther(pfad))
        throw TavolinError(TDateiZugriff::NotRegularText(pfad), TFehlerArt::Unlesbar);
    QString warum;
    if (!TDateiZugriff::OpenRegular(datei, QIODevice::ReadOnly, &warum))
        throw TavolinError(
            TVerschluesselung::tr("„%1“ kann nicht gelesen werden: %2", "err_krypt_lesen")
                .arg(pfad, warum),
            TFehlerArt::Unlesbar);
}

} // namespace

// ---- reading ----

bool TVerschluesselung::IstVerschluesselt(QByteArrayView anfang) {
    // Fewer than 8 bytes can never match.
    return anfang.size() >= qsizetype(kMagie.size()) &&
           std::memcmp(anfang.data(), kMagie.data(), kMagie.size()) == 0;
}

bool TVerschluesselung::IstVerschluesselt(const QString &pfad) {
    QFile datei(pfad);
    if (!TDateiZugriff::OpenRegular(datei, QIODevice::ReadOnly, nullptr)) return false;
    // Only the 8 magic bytes are read; a file that cannot be opened as regular counts as not
    // encrypted.
    return IstVerschluesselt(QByteArrayView(datei.read(qint64(kMagie.size()))));
}

QByteArray TVerschluesselung::EntschluesselnAus(Quelle &quelle, const TPasswort *passwort,
                                                const TSchluessel *schluessel,
                                                TSchluessel *abgeleitet) {
    sodiumBereit();
    const quint64 groesse = quelle.groesse();
    if (groesse == 0)
        throw TavolinError(TVerschluesselung::tr("Die Datei ist leer.", "err_krypt_leer"),
                           TFehlerArt::Beschaedigt);
    std::array<char, kKopf> kopf{};
    // A file shorter than the header is read whole, so the magic and version can still be judged
    // before it is called cut.
    const qsizetype da = qsizetype(std::min<quint64>(groesse, quint64(kKopf)));
    quelle.lesen(kopf.data(), da);
    if (!IstVerschluesselt(QByteArrayView(kopf.data(), da)))
        throw TavolinError(
            tr("Die Datei ist kein verschlüsselter Kalender.", "err_krypt_nicht_verschluesselt"),
            TFehlerArt::NichtVerschluesselt);
    const QString kopfKurz = tr("Der Dateikopf ist unvollständig.", "err_krypt_kopf_kurz");
    // The version occupies bytes 8 and 9, so at least 10 bytes are needed to read it.
    if (da < oKdf) beschaedigt(kopfKurz);
    const quint16 version = qFromLittleEndian<quint16>(kopf.data() + oVersion);
    // a newer format may have another header: its version is all that is read of it
    if (version > kVersion)
        throw TavolinError(
            tr("Diese Datei stammt von einer neueren Version.", "err_krypt_neuere_version"),
            TFehlerArt::NeuereVersion);
    // Only after the version is known to be readable is the full header length required, so a
    // newer format is never reported as damaged.
    if (da < kKopf) beschaedigt(kopfKurz);

    std::array<unsigned char, kHash> summe{};
    // Unkeyed BLAKE2b of bytes 0 to 111, compared with sodium_memcmp; this catches header damage
    // without any password.
    crypto_generichash(summe.data(), kHash, uc(kopf.data()), oPruefsumme, nullptr, 0);
    if (sodium_memcmp(summe.data(), kopf.data() + oPruefsumme, kHash) != 0)
        beschaedigt(tr("Die Prüfsumme des Dateikopfs stimmt nicht.", "err_krypt_pruefsumme"));
    const quint16 kdf = qFromLittleEndian<quint16>(kopf.data() + oKdf);
    const TKdfKosten kosten{qFromLittleEndian<quint64>(kopf.data() + oOps),
                            qFromLittleEndian<quint64>(kopf.data() + oMem)};
    const quint32 block = qFromLittleEndian<quint32>(kopf.data() + oBlock);
    const quint64 laenge = qFromLittleEndian<quint64>(kopf.data() + oLaenge);
    // Version 0 gets here as damage, because only versions above 1 count as newer. The bounds
    // mirror Ableiten, so a damaged header cannot ask Argon2id for absurd costs.
    if (version != kVersion || kdf != crypto_pwhash_ALG_ARGON2ID13 ||
        kosten.ops < crypto_pwhash_argon2id_OPSLIMIT_MIN || kosten.ops > kOpsMax ||
        kosten.mem < crypto_pwhash_argon2id_MEMLIMIT_MIN || kosten.mem > kMemMax || block == 0 ||
        block > kBlockMax || laenge > kLaengeMax)
        beschaedigt(tr("Der Dateikopf enthält ungültige Werte.", "err_krypt_werte"));
    // the header says how long the file is: a cut file is told apart before any password
    const quint64 soll = dateiGroesse(laenge, block);
    if (groesse < soll) beschaedigt(abgeschnitten());
    if (groesse > soll)
        beschaedigt(tr("Hinter dem Ende des Kalenders stehen weitere Daten.", "err_krypt_lang"));
    // The whole image must fit in memory before any work on the key is spent.
    if (laenge > verfuegbarerSpeicher()) throw zuGross();

    const QByteArray salz(kopf.data() + oSalz, kSalz);
    TSchluessel neu;
    // With a password, the key is derived from this file's salt and costs. A key passed in without
    // a password must carry the same salt and costs, because otherwise it cannot be the key of
    // this file.
    if (passwort) {
        neu = TSchluessel::Ableiten(*passwort, salz, kosten);
        schluessel = &neu;
    } else if (!schluessel || !schluessel->gueltig() || schluessel->m_salt != salz ||
               schluessel->m_kosten.ops != kosten.ops || schluessel->m_kosten.mem != kosten.mem) {
        falschesPasswort();
    }
    std::array<unsigned char, kHash> pruef{};
    pruefwert(pruef.data(), schluessel->m_key);
    // The keyed check value tells a wrong password apart from a damaged first message, before
    // anything is decrypted.
    if (sodium_memcmp(pruef.data(), kopf.data() + oPruefwert, kHash) != 0) falschesPasswort();

    // From here on the password is right: whatever fails is damage.
    StromZustand zustand;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&zustand.s, uc(kopf.data() + oStrom),
                                                        schluessel->m_key) != 0)
        beschaedigt(tr("Der Anfang der verschlüsselten Daten ist beschädigt.", "err_krypt_marke"));
    std::array<char, kMarkeKlar + kA> markeC{};
    std::array<unsigned char, kMarkeKlar> marke{};
    quelle.lesen(markeC.data(), markeC.size());
    unsigned char tag = 0;
    // The marker must authenticate, be an ordinary message, carry the fixed text and repeat the
    // header's length; a mismatch in any of these is damage.
    if (crypto_secretstream_xchacha20poly1305_pull(&zustand.s, marke.data(), nullptr, &tag,
                                                   uc(markeC.data()), markeC.size(),
                                                   uc(kopf.data()), kKopf) != 0 ||
        tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE ||
        std::memcmp(marke.data(), kMarke.data(), kMarke.size()) != 0 ||
        qFromLittleEndian<quint64>(marke.data() + kMarke.size()) != laenge)
        beschaedigt(tr("Der Anfang der verschlüsselten Daten ist beschädigt.", "err_krypt_marke"));

    QByteArray image;
    try {
        image = QByteArray(qsizetype(laenge), Qt::Uninitialized);
        // Room for one block plus its tag, but no larger than the image (at least 1): a 300-byte
        // image needs 317 bytes.
        QByteArray puffer(qsizetype(std::min<quint64>(block, std::max<quint64>(laenge, 1))) + kA,
                          Qt::Uninitialized);
        // Partly decrypted plaintext is zeroed before any throw, so it does not remain in memory
        // that is freed.
        const auto wischen = [&image] { sodium_memzero(image.data(), size_t(image.size())); };
        const quint64 bloecke = std::max<quint64>(1, (laenge + block - 1) / block);
        quint64 pos = 0;
        for (quint64 i = 0; i < bloecke; ++i) {
            // The last block takes the remainder; an empty image has a single block with n equal
            // to 0, which carries only its tag.
            const qsizetype n = qsizetype(std::min<quint64>(block, laenge - pos));
            try {
                quelle.lesen(puffer.data(), n + kA);
            } catch (...) {
                wischen();
                throw;
            }
            const bool letzter = i + 1 == bloecke;
            if (crypto_secretstream_xchacha20poly1305_pull(
                    &zustand.s, uc(image.data()) + pos, nullptr, &tag, uc(puffer.constData()),
                    size_t(n + kA), uc(kopf.data()), kKopf) != 0) {
                wischen();
                beschaedigt(tr("Ein Teil der Daten lässt sich nicht entschlüsseln.",
                               "err_krypt_block"));
            }
            // FINAL must come exactly on the last block: an early FINAL, or a last block without
            // it, means blocks were cut, moved or added.
            if (tag != (letzter ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)) {
                wischen();
                beschaedigt(tr("Das Ende des Kalenders fehlt oder steht an falscher Stelle.",
                               "err_krypt_ende"));
            }
            pos += quint64(n);
        }
    } catch (const std::bad_alloc &) {
        throw zuGross();
    }
    // The key derived from the password is handed out only after the whole file has decrypted, so
    // a caller never keeps a key that failed.
    if (abgeleitet && passwort) *abgeleitet = std::move(neu);
    return image;
}

QByteArray TVerschluesselung::Lesen(const QString &pfad, const TPasswort &passwort,
                                   TSchluessel *schluessel) {
    QFile datei(pfad);
    oeffnen(datei, pfad);
    Quelle quelle(datei, pfad);
    return EntschluesselnAus(quelle, &passwort, nullptr, schluessel);
}

QByteArray TVerschluesselung::Lesen(const QString &pfad, const TSchluessel &schluessel) {
    QFile datei(pfad);
    oeffnen(datei, pfad);
    Quelle quelle(datei, pfad);
    return EntschluesselnAus(quelle, nullptr, &schluessel, nullptr);
}

QByteArray TVerschluesselung::Entschluesseln(QByteArrayView datei, const TSchluessel &schluessel) {
    // Same checks as for a file, over bytes already in memory, with a key only.
    Quelle quelle(datei);
    return EntschluesselnAus(quelle, nullptr, &schluessel, nullptr);
}

// ---- writing ----

void TVerschluesselung::VerschluesselnNach(
    QByteArrayView image, const TSchluessel &schluessel,
    const std::function<void(const char *, qsizetype)> &ausgabe) {
    sodiumBereit();
    if (!schluessel.gueltig())
        throw TavolinError(tr("Ohne Schlüssel kann nicht verschlüsselt werden.", "err_krypt_kein_schluessel"));
    const quint64 laenge = quint64(image.size());
    std::array<char, kKopf> kopf{};
    std::memcpy(kopf.data(), kMagie.data(), kMagie.size());
    // Version, KDF id, costs, salt, block size and length are filled in first, because the check
    // value and the checksum are computed over them.
    qToLittleEndian<quint16>(kVersion, kopf.data() + oVersion);
    qToLittleEndian<quint16>(quint16(crypto_pwhash_ALG_ARGON2ID13), kopf.data() + oKdf);
    qToLittleEndian<quint64>(schluessel.m_kosten.ops, kopf.data() + oOps);
    qToLittleEndian<quint64>(schluessel.m_kosten.mem, kopf.data() + oMem);
    std::memcpy(kopf.data() + oSalz, schluessel.m_salt.constData(), kSalz);
    qToLittleEndian<quint32>(kBlock, kopf.data() + oBlock);
    qToLittleEndian<quint64>(laenge, kopf.data() + oLaenge);
    StromZustand zustand;
    // The stream header is written into the header before the checksum is computed, because the
    // checksum covers it.
    crypto_secretstream_xchacha20poly1305_init_push(&zustand.s, uc(kopf.data() + oStrom),
                                                    schluessel.m_key);
    pruefwert(uc(kopf.data() + oPruefwert), schluessel.m_key);
    // Computed last, over bytes 0 to 111, which by then hold every other field.
    crypto_generichash(uc(kopf.data() + oPruefsumme), kHash, uc(kopf.data()), oPruefsumme,
                       nullptr, 0);
    // The header goes out first, then the marker, then the blocks, in the order EntschluesselnAus
    // reads them.
    ausgabe(kopf.data(), kKopf);

    std::array<char, kMarkeKlar> marke{};
    std::memcpy(marke.data(), kMarke.data(), kMarke.size());
    qToLittleEndian<quint64>(laenge, marke.data() + kMarke.size());
    std::array<char, kMarkeKlar + kA> markeC{};
    // The whole finished header is the additional data of every message, as the reader expects, so
    // any change to the header makes decryption fail.
    crypto_secretstream_xchacha20poly1305_push(&zustand.s, uc(markeC.data()), nullptr,
                                               uc(marke.data()), marke.size(), uc(kopf.data()),
                                               kKopf, crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    ausgabe(markeC.data(), markeC.size());

    QByteArray puffer(qsizetype(std::min<quint64>(kBlock, std::max<quint64>(laenge, 1))) + kA,
                      Qt::Uninitialized);
    const quint64 bloecke = std::max<quint64>(1, (laenge + kBlock - 1) / kBlock);
    quint64 pos = 0;
    for (quint64 i = 0; i < bloecke; ++i) {
        const qsizetype n = qsizetype(std::min<quint64>(kBlock, laenge - pos));
        // The last block, and for an empty image the only one, is tagged FINAL, so a cut file is
        // detected.
        const unsigned char tag = i + 1 == bloecke ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                                   : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
        crypto_secretstream_xchacha20poly1305_push(&zustand.s, uc(puffer.data()), nullptr,
                                                   uc(image.data()) + pos, size_t(n),
                                                   uc(kopf.data()), kKopf, tag);
        ausgabe(puffer.constData(), n + kA);
        pos += quint64(n);
    }
}

QByteArray TVerschluesselung::Verschluesseln(QByteArrayView image, const TSchluessel &schluessel) {
    try {
        QByteArray aus;
        // Reserves the exact final size, so appending never reallocates.
        aus.reserve(qsizetype(dateiGroesse(quint64(image.size()), kBlock)));
        VerschluesselnNach(image, schluessel,
                           [&aus](const char *d, qsizetype n) { aus.append(d, n); });
        return aus;
    } catch (const std::bad_alloc &) {
        throw zuGross();
    }
}

void TVerschluesselung::Schreiben(const QString &pfad, QByteArrayView image,
                                  const TSchluessel &schluessel) {
    // a FIFO or a device would be replaced by a file
    if (TDateiZugriff::IsOther(pfad))
        throw TavolinError(TDateiZugriff::NotRegularText(pfad), TFehlerArt::NurLesen);
    // A new file is readable by its owner only; an existing one keeps all its mode bits (07777).
    mode_t rechte = 0600;
    struct stat st {};
    if (::stat(enc(pfad).constData(), &st) == 0) rechte = st.st_mode & 07777;

    // Sorts a failure into KeinPlatz or NurLesen by errno or by the matching error text; anything
    // else stays Sonstiges.
    const auto fehler = [&pfad](const QFileDevice &datei, int err) {
        const QString warum = TDateiZugriff::ErrorText(datei, err);
        TFehlerArt art = TFehlerArt::Sonstiges;
        for (const int e : {ENOSPC, EDQUOT, EFBIG})
            if (err == e || warum == TDateiZugriff::ErrnoText(e)) art = TFehlerArt::KeinPlatz;
        for (const int e : {EROFS, EACCES, EPERM})
            if (err == e || warum == TDateiZugriff::ErrnoText(e)) art = TFehlerArt::NurLesen;
        return TavolinError(
            tr("„%1“ kann nicht gespeichert werden: %2", "err_krypt_schreiben").arg(pfad, warum),
            art);
    };
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // never leaves a half-written calendar.
    QSaveFile datei(pfad);
    errno = 0;
    if (!datei.open(QIODevice::WriteOnly)) throw fehler(datei, errno);
    try {
        // the new file has the old one's permissions, a new one is the owner's only
        ::fchmod(datei.handle(), rechte);
        VerschluesselnNach(image, schluessel, [&](const char *d, qsizetype n) {
            errno = 0;
            // A short write throws out of the callback and out of VerschluesselnNach, reaching the
            // handlers below.
            if (datei.write(d, n) != n) throw fehler(datei, errno);
        });
        // commit() does not report a buffered write that failed: flushed and synced first
        errno = 0;
        if (!datei.flush() || datei.error() != QFileDevice::NoError) throw fehler(datei, errno);
        errno = 0;
        // The data reaches the disk before the rename, so a crash cannot leave a renamed file that
        // is empty.
        if (::fsync(datei.handle()) != 0) throw fehler(datei, errno);
    } catch (const std::bad_alloc &) {
        // Discards the temporary file and leaves the old calendar as it was.
        datei.cancelWriting();
        throw zuGross();
    } catch (...) {
        datei.cancelWriting();
        throw;
    }
    errno = 0;
    // The rename happens here; the folder is then synced so the rename itself persists.
    if (!datei.commit()) throw fehler(datei, errno);
    ordnerSync(QFileInfo(pfad).absolutePath());
}

// Setting 0 makes verfuegbarerSpeicher measure real memory again.
void TVerschluesselung::SpeicherFuerTests(std::uint64_t bytes) { gSpeicherFuerTests = bytes; }
