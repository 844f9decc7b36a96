// Encrypted calendar files: what goes in comes out, byte for byte; a damaged or cut file is
// called damaged and never a wrong password; a failed or killed save leaves the old file; and
// the script for the way out reads what the program writes.
#include "optionclass.h"
#include "sqldirect.h"
#include "tavolinerror.h"
#include "verschluesselung.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The format's fixed sizes, as the README gives them.
constexpr qsizetype kKopf = 144;
// Bytes each encrypted block adds on top of its plaintext; dateiGroesse adds it once per block,
// and kMarke holds it once more.
constexpr qsizetype kA = 17;
// The marker right after the header: 24 bytes, then kA bytes. The damage rows flip bytes at kKopf
// + 3, kKopf + 20 and its last byte, kKopf + kMarke - 1.
constexpr qsizetype kMarke = 24 + kA;
// 1 MiB, the block size the header records at offset 44.
constexpr qsizetype kBlock = 1 << 20;

// Non-ASCII letters and an emoji, so the password is more than plain ASCII. The child gets it back
// through QString::fromUtf8 on argv, and wrongPassword's variants lean on its exact characters.
const QString kPasswort = QStringLiteral("Tür zu, Fenster auf! 🔑");

// Bytes that repeat nowhere: a shifted or mixed-up block shows.
QByteArray zufall(qsizetype n, quint32 seed) {
    // Uninitialized is enough because the loop overwrites every byte.
    QByteArray b(n, Qt::Uninitialized);
    // A seeded mt19937 yields the same bytes for the same seed in every run and every process,
    // which lets the parent compare what the child wrote.
    std::mt19937 rng(seed);
    // Only the low eight bits of each draw are kept.
    for (qsizetype i = 0; i < n; ++i) b[i] = char(rng() & 0xff);
    return b;
}

// Expected file size: header, marker, image and kA per block. Example: laenge = kBlock + 1 gives 2
// blocks, so 144 + 41 + 1048577 + 34 = 1048796; laenge = 0 still counts one block, so 144 + 41 + 0
// + 17 = 202.
qsizetype dateiGroesse(qsizetype laenge) {
    // Ceiling division by kBlock, raised to at least 1 so an empty image still has one block.
    const qsizetype bloecke = std::max<qsizetype>(1, (laenge + kBlock - 1) / kBlock);
    return kKopf + kMarke + laenge + bloecke * kA;
}

// True only if the file opened with truncation and every byte was written; QFile closes it when it
// leaves scope.
bool schreibeDatei(const QString &pfad, const QByteArray &bytes) {
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// What reading a file gave: the image, or the error's kind and text.
struct Gelesen {
    // Empty exactly when versuche caught a TavolinError; on success art keeps Sonstiges and text
    // stays empty.
    std::optional<QByteArray> image;
    TFehlerArt art = TFehlerArt::Sonstiges;
    QString text;
};

// Runs the lambda and turns a TavolinError into art and text, leaving image empty; any other
// exception passes through to the test framework.
template <typename F>
Gelesen versuche(F &&lesen) {
    // Declared outside the try, so a throwing lambda leaves the default fields in place.
    Gelesen g;
    try {
        g.image = lesen();
    } catch (const TavolinError &e) {
        g.art = e.art();
        g.text = e.message();
    }
    return g;
}

// The header's checksum made right again after a deliberate change.
void pruefsummeNeu(QByteArray &datei) {
    // BLAKE2b-256 over the first kKopf - 32 = 112 bytes, written into bytes 112..143. Rows that
    // change a field reseal it this way, so the field itself is judged instead of the checksum.
    const QByteArray summe = QCryptographicHash::hash(QByteArrayView(datei).first(kKopf - 32),
                                                      QCryptographicHash::Blake2b_256);
    // replace with the same length keeps the file size and every later offset unchanged.
    datei.replace(kKopf - 32, 32, summe);
}

// The test executable started again: "--kind-schreiben FILE PASSWORD" reads the file, then
// saves two images by turns for good, telling "bereit" before its first save. -1 otherwise.
QByteArray bildA() { return zufall(kBlock + 4321, 11); }
// Different length and seed from bildA, so the header's image length differs between the two saves
// as well.
QByteArray bildB() { return zufall(2 * kBlock + 99, 22); }

// Returns -1 unless argv is exactly the flag, a file and a password, so the normal test run goes
// on. In child mode it returns only on an error, with 2.
int kind(int argc, char **argv) {
    if (argc != 4 || QByteArray(argv[1]) != "--kind-schreiben") return -1;
    // A QCoreApplication is built only in child mode; the test run builds its own in
    // QTEST_MAIN_SETUP.
    QCoreApplication app(argc, argv);
    try {
        const QString pfad = QFile::decodeName(argv[2]);
        TSchluessel schluessel;
        // Reading first hands back the derived key through the out parameter, so the loop below
        // saves without deriving the key again.
        TVerschluesselung::Lesen(pfad, TPasswort(QString::fromUtf8(argv[3])), &schluessel);
        // Built before "bereit", so the parent's random delay covers saving only.
        const QByteArray a = bildA(), b = bildB();
        std::printf("bereit\n");
        // The flush matters because stdout is a pipe, and the parent blocks until the line
        // arrives.
        std::fflush(stdout);
        // i % 2 picks b for even i, so the first save replaces the file's a with b, and later
        // saves alternate between the two.
        for (int i = 0;; ++i) TVerschluesselung::Schreiben(pfad, i % 2 ? a : b, schluessel);
    } catch (const TavolinError &e) {
        // stderr reaches the test's own output, because the parent forwards the error channel.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
}

// Should a reader wait on the FIFO for a writer, this opens the other end after a while: the
// test ends and says so instead of hanging.
class FifoWaechter {
public:
    // The thread first sleeps up to 5 s in 100 ms steps. Then every 50 ms it tries a non-blocking
    // write-open, which POSIX lets succeed only while a reader has the FIFO open. Success
    // therefore means someone was waiting, and closing the write end hands that reader
    // end-of-file.
    explicit FifoWaechter(const QString &fifo) : m_pfad(QFile::encodeName(fifo)) {
        // The lambda uses the members through this; they are all initialized before the
        // constructor body starts the thread.
        m_thread = std::thread([this] {
            // Stops early if the destructor has already set m_fertig, so a quick test does not
            // wait out the 5 s.
            for (int i = 0; i < 50 && !m_fertig; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            while (!m_fertig) {
                const int fd = ::open(m_pfad.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    // Stays true once set; the test checks it to see whether anything blocked on
                    // the FIFO.
                    m_befreit = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    // Setting m_fertig before join ends both loops; join then waits at most one sleep step, 100 ms
    // or 50 ms.
    ~FifoWaechter() {
        m_fertig = true;
        m_thread.join();
    }
    bool befreit() const { return m_befreit; }

private:
    QByteArray m_pfad;
    // Atomic because the watcher thread and the test thread both touch it.
    std::atomic<bool> m_fertig{false};
    std::atomic<bool> m_befreit{false};
    // Declared last and assigned in the constructor body, after every field the thread reads
    // exists.
    std::thread m_thread;
};

} // namespace

// Each private slot is a QtTest case, and every _data slot supplies the rows for its namesake.
class TestVerschluesselung : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void headerAsDocumented();
    void freshStreamEachTime();
    void damage_data();
    void damage();
    void cutNeverWrongPassword();
    void wrongPassword();
    void otherKey();
    void tooBig();
    void diskFull_data();
    void diskFull();
    void permissions_data();
    void permissions();
    void fifoRefused();
    void missingFile();
    void killWhileSaving();
    void decryptScript_data();
    void decryptScript();
    void decryptScriptRefuses_data();
    void decryptScriptRefuses();

private:
    QString pfad(const QString &name) const { return m_dir.filePath(name); }
    // Every path made through pfad lives here, and the directory is removed along with the test
    // object.
    QTemporaryDir m_dir;
    // Derived once in initTestCase and shared by most cases, so they need not pay for key
    // derivation again.
    TSchluessel m_schluessel;
    QByteArray m_bild;  // 2.5 blocks: a first, a middle and a shorter last block
    QByteArray m_datei; // m_bild encrypted
};

// Builds the shared key, image and encrypted file once, before any case runs.
void TestVerschluesselung::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Minimal cost keeps derivation quick; headerAsDocumented reads the same Minimal values back
    // from the header.
    m_schluessel = TSchluessel::Neu(TPasswort(kPasswort), TKdfKosten::Minimal());
    QVERIFY(m_schluessel.gueltig());
    m_bild = zufall(2 * kBlock + kBlock / 2, 7);
    // Encrypted in memory; the header and damage cases copy and alter this without writing it
    // anew.
    m_datei = TVerschluesselung::Verschluesseln(m_bild, m_schluessel);
}

// Runs after every case, so a memory limit left by tooBig, even one that failed half-way, never
// reaches the next case. tooBig shows that 0 lifts the limit.
void TestVerschluesselung::cleanup() { TVerschluesselung::SpeicherFuerTests(0); }

// ---- round trip ----

void TestVerschluesselung::roundTrip_data() {
    // The lengths sit at block boundaries: below, at and above one block, and whole and partial
    // multi-block images.
    QTest::addColumn<qsizetype>("laenge");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("one byte") << qsizetype(1);
    QTest::newRow("tiny") << qsizetype(100);
    QTest::newRow("one block less a byte") << kBlock - 1;
    QTest::newRow("exactly one block") << kBlock;
    QTest::newRow("one block and a byte") << kBlock + 1;
    QTest::newRow("exactly three blocks") << 3 * kBlock;
    QTest::newRow("three and a half blocks") << 3 * kBlock + kBlock / 2;
}

void TestVerschluesselung::roundTrip() {
    QFETCH(qsizetype, laenge);
    // Seeding with length + 1 gives each row its own bytes; the empty row uses seed 1.
    const QByteArray bild = zufall(laenge, quint32(laenge) + 1);
    const QString datei = pfad(QStringLiteral("rund.tkal"));
    TVerschluesselung::Schreiben(datei, bild, m_schluessel);
    // Matching the exact size checks the layout: one kA per block and no padding.
    QCOMPARE(QFileInfo(datei).size(), dateiGroesse(laenge));
    QVERIFY(TVerschluesselung::IstVerschluesselt(datei));

    TSchluessel abgeleitet;
    // Reading with the password also hands back the derived key.
    QCOMPARE(TVerschluesselung::Lesen(datei, TPasswort(kPasswort), &abgeleitet), bild);
    QVERIFY(abgeleitet.gueltig());
    // the key handed back opens the file again and what it saves
    QCOMPARE(TVerschluesselung::Lesen(datei, abgeleitet), bild);
    // Five bytes longer than the first image, so the rewrite also changes the recorded image
    // length.
    const QByteArray anders = zufall(laenge + 5, 99);
    TVerschluesselung::Schreiben(datei, anders, abgeleitet);
    // Reading this with the password shows that a save with the handed-back key keeps a salt and
    // cost the password still opens.
    QCOMPARE(TVerschluesselung::Lesen(datei, TPasswort(kPasswort)), anders);

    // The in-memory encryption must give the same size as the file path, and decrypt with the same
    // key.
    const QByteArray imSpeicher = TVerschluesselung::Verschluesseln(bild, m_schluessel);
    QCOMPARE(imSpeicher.size(), dateiGroesse(laenge));
    QCOMPARE(TVerschluesselung::Entschluesseln(imSpeicher, m_schluessel), bild);
    // the plain image shows nowhere in the file
    if (laenge >= 16) QVERIFY(!imSpeicher.contains(QByteArrayView(bild).first(16)));
}

// The fields stand where the README says: a reader written from it finds them.
void TestVerschluesselung::headerAsDocumented() {
    const QByteArray &d = m_datei;
    // The eight-byte magic starts the file; damage shows that any change in it makes the file not
    // ours.
    QCOMPARE(d.left(8), QByteArray("\x89TAVKAL\x1a"));
    // An encrypted file must never look like a plain SQLite database.
    QVERIFY(!d.startsWith("SQLite format 3"));
    QCOMPARE(qFromLittleEndian<quint16>(d.constData() + 8), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(d.constData() + 10), quint16(2)); // Argon2id 1.3
    // Cost fields are 64-bit at 12 and 20, then 16 bytes of salt at 28..43, as freshStreamEachTime
    // compares them.
    QCOMPARE(qFromLittleEndian<quint64>(d.constData() + 12), TKdfKosten::Minimal().ops);
    QCOMPARE(qFromLittleEndian<quint64>(d.constData() + 20), TKdfKosten::Minimal().mem);
    // The block size comes next at 44, then the plaintext image length at 48, read here as 2.5
    // MiB.
    QCOMPARE(qFromLittleEndian<quint32>(d.constData() + 44), quint32(kBlock));
    QCOMPARE(qFromLittleEndian<quint64>(d.constData() + 48), quint64(m_bild.size()));
    // The checksum at 112..143 covers bytes 0..111, the same range pruefsummeNeu reseals.
    QCOMPARE(d.mid(112, 32), QCryptographicHash::hash(QByteArrayView(d).first(112),
                                                      QCryptographicHash::Blake2b_256));
    QCOMPARE(d.size(), dateiGroesse(m_bild.size()));
    QVERIFY(TVerschluesselung::IstVerschluesselt(QByteArrayView(d)));
    // Seven bytes is one short of the magic, so even a view of that length is not recognized.
    QVERIFY(!TVerschluesselung::IstVerschluesselt(QByteArrayView(d).first(7)));
    const TKdfKosten standard = TKdfKosten::Standard();
    QVERIFY(standard.ops > TKdfKosten::Minimal().ops);
    // 64u << 20 is 64 MiB, the least the default cost may ask for.
    QVERIFY(standard.mem >= 64u << 20);
}

// Same key, same image: another stream header and other bytes each time; salt and cost stay.
void TestVerschluesselung::freshStreamEachTime() {
    // Same key and image as m_datei; only the random parts may differ.
    const QByteArray zweite = TVerschluesselung::Verschluesseln(m_bild, m_schluessel);
    QCOMPARE(zweite.size(), m_datei.size());
    // Bytes 0..55 run from the magic through the image length, including salt and costs, and must
    // match.
    QCOMPARE(zweite.left(56), m_datei.left(56));
    // Bytes 56..79 hold the stream header, which must be new on each encryption.
    QVERIFY(zweite.mid(56, 24) != m_datei.mid(56, 24));
    // The first 64 bytes of block data differ as well, so equal images do not show as equal.
    QVERIFY(zweite.mid(kKopf + kMarke, 64) != m_datei.mid(kKopf + kMarke, 64));
    // a new key for the same password: another salt
    const TSchluessel neu = TSchluessel::Neu(TPasswort(kPasswort), TKdfKosten::Minimal());
    const QByteArray dritte = TVerschluesselung::Verschluesseln(m_bild, neu);
    // Salt is bytes 28..43.
    QVERIFY(dritte.mid(28, 16) != m_datei.mid(28, 16));
}

// ---- damage ----

enum class Eingriff { Kippen, Abschneiden, Anhaengen, Ersetzen, Feld };

// Each row gives an intervention, an offset, its bytes, the expected TFehlerArt and the start of
// the expected message.
void TestVerschluesselung::damage_data() {
    QTest::addColumn<int>("eingriff");
    QTest::addColumn<qsizetype>("wo");
    QTest::addColumn<QByteArray>("was"); // appended or replacing bytes, or a field's new value
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("text");
    // Kept as int because the rows store plain ints for the enum values.
    const int kippen = int(Eingriff::Kippen), ab = int(Eingriff::Abschneiden),
              an = int(Eingriff::Anhaengen), ersetzen = int(Eingriff::Ersetzen),
              feld = int(Eingriff::Feld);
    const int nicht = int(TFehlerArt::NichtVerschluesselt), kaputt = int(TFehlerArt::Beschaedigt),
              neuer = int(TFehlerArt::NeuereVersion);
    // Prefixes only: damage compares with startsWith.
    const QString kurz = QStringLiteral("Die Datei ist beschädigt: Sie ist unvollständig");
    const QString pruefsumme =
        QStringLiteral("Die Datei ist beschädigt: Die Prüfsumme des Dateikopfs stimmt nicht.");
    const QString werte =
        QStringLiteral("Die Datei ist beschädigt: Der Dateikopf enthält ungültige Werte.");
    const QString kein = QStringLiteral("Die Datei ist kein verschlüsselter Kalender.");
    // File size of the 2.5-block m_bild, used to aim at the last block's bytes.
    const qsizetype ende = dateiGroesse(2 * kBlock + kBlock / 2);
    // Offset of the first block's data, 144 + 41 = 185.
    const qsizetype bloecke = kKopf + kMarke;

    QTest::newRow("magic, first byte") << kippen << qsizetype(0) << QByteArray() << nicht << kein;
    QTest::newRow("magic, last byte") << kippen << qsizetype(7) << QByteArray() << nicht << kein;
    // Flipping bit 0 of the low byte turns version 1 into 0, and the stale checksum is what gets
    // reported.
    QTest::newRow("version, low byte (0)") << kippen << qsizetype(8) << QByteArray() << kaputt << pruefsumme;
    // Flipping the high byte turns 1 into 257, reported as newer even though the checksum no
    // longer fits. A higher version is judged before the checksum.
    QTest::newRow("version, high byte") << kippen << qsizetype(9) << QByteArray() << neuer
                                        << QStringLiteral("Diese Datei stammt von einer neueren Version.");
    QTest::newRow("kdf id") << kippen << qsizetype(10) << QByteArray() << kaputt << pruefsumme;
    QTest::newRow("opslimit") << kippen << qsizetype(12) << QByteArray() << kaputt << pruefsumme;
    QTest::newRow("memlimit") << kippen << qsizetype(21) << QByteArray() << kaputt << pruefsumme;
    QTest::newRow("salt") << kippen << qsizetype(30) << QByteArray() << kaputt << pruefsumme;
    QTest::newRow("block size") << kippen << qsizetype(45) << QByteArray() << kaputt << pruefsumme;
    QTest::newRow("image length") << kippen << qsizetype(48) << QByteArray() << kaputt << pruefsumme;
    QTest::newRow("stream header") << kippen << qsizetype(60) << QByteArray() << kaputt << pruefsumme;
    QTest::newRow("key check") << kippen << qsizetype(100) << QByteArray() << kaputt << pruefsumme;
    QTest::newRow("checksum") << kippen << qsizetype(143) << QByteArray() << kaputt << pruefsumme;
    const QString marke = QStringLiteral(
        "Die Datei ist beschädigt: Der Anfang der verschlüsselten Daten ist beschädigt.");
    const QString block = QStringLiteral(
        "Die Datei ist beschädigt: Ein Teil der Daten lässt sich nicht entschlüsseln.");
    // Flips inside the marker, from its text to its last byte, all give the marker message.
    QTest::newRow("marker text") << kippen << kKopf + 3 << QByteArray() << kaputt << marke;
    QTest::newRow("marker length") << kippen << kKopf + 20 << QByteArray() << kaputt << marke;
    QTest::newRow("marker tag") << kippen << kKopf + kMarke - 1 << QByteArray() << kaputt << marke;
    QTest::newRow("first block") << kippen << bloecke + 1000 << QByteArray() << kaputt << block;
    // The first block is kBlock + kA bytes long, so this flips the fifth byte of the second block.
    QTest::newRow("middle block") << kippen << bloecke + kBlock + kA + 5 << QByteArray() << kaputt << block;
    // ende - 100 lies inside the half-size last block; ende - 1 below is its last byte.
    QTest::newRow("last block, text") << kippen << ende - 100 << QByteArray() << kaputt << block;
    QTest::newRow("last block, tag") << kippen << ende - 1 << QByteArray() << kaputt << block;

    // the sealed header with values no writer makes
    const auto u16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    const auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    const auto u64 = [](quint64 v) { QByteArray b(8, 0); qToLittleEndian(v, b.data()); return b; };
    // Resealed, version 2 is newer, while 0 below is invalid; the same message does not cover
    // both.
    QTest::newRow("sealed version 2") << feld << qsizetype(8) << u16(2) << neuer
                                      << QStringLiteral("Diese Datei stammt von einer neueren Version.");
    QTest::newRow("sealed version 0") << feld << qsizetype(8) << u16(0) << kaputt << werte;
    // With the checksum fixed, any KDF id but 2 is rejected as invalid values.
    QTest::newRow("sealed kdf argon2i") << feld << qsizetype(10) << u16(1) << kaputt << werte;
    QTest::newRow("sealed opslimit 0") << feld << qsizetype(12) << u64(0) << kaputt << werte;
    // Cost, block size and length rows pair a too-small and a too-large value, each rejected
    // before any derivation or allocation.
    QTest::newRow("sealed opslimit huge") << feld << qsizetype(12) << u64(1u << 30) << kaputt << werte;
    QTest::newRow("sealed memlimit 1 KiB") << feld << qsizetype(20) << u64(1024) << kaputt << werte;
    QTest::newRow("sealed memlimit 1 TiB") << feld << qsizetype(20) << u64(quint64(1) << 40) << kaputt << werte;
    QTest::newRow("sealed block size 0") << feld << qsizetype(44) << u32(0) << kaputt << werte;
    QTest::newRow("sealed block size 1 GiB") << feld << qsizetype(44) << u32(1u << 30) << kaputt << werte;
    QTest::newRow("sealed length 2^63") << feld << qsizetype(48) << u64(quint64(1) << 63) << kaputt << werte;
    // Still three blocks, so the file holds one byte more than the header allows; this is reported
    // as trailing data.
    QTest::newRow("sealed length one less") << feld << qsizetype(48) << u64(quint64(m_bild.size()) - 1)
                                            << kaputt << QStringLiteral("Die Datei ist beschädigt: Hinter dem Ende");
    // One byte more still needs three blocks, so the file is one byte short.
    QTest::newRow("sealed length one more") << feld << qsizetype(48) << u64(quint64(m_bild.size()) + 1)
                                            << kaputt << kurz;
    // A plausible block size, but 2.5 MiB in 512 KiB blocks needs five blocks. That is 5 × 17
    // bytes of overhead instead of 3 × 17, so the file is 34 bytes short.
    QTest::newRow("sealed block size 512 KiB") << feld << qsizetype(44) << u32(1u << 19) << kaputt << kurz;

    // Below eight bytes even the magic is partial, so the file is not ours; zero bytes is the
    // separate empty-file row.
    for (const qsizetype n : {qsizetype(1), qsizetype(7)})
        QTest::addRow("cut to %lld", qlonglong(n)) << ab << n << QByteArray() << nicht << kein;
    // From eight bytes the magic is whole, so anything short of the full 144-byte header is an
    // incomplete header.
    for (const qsizetype n : {qsizetype(8), qsizetype(9), qsizetype(10), qsizetype(11), qsizetype(60),
                              kKopf - 1})
        QTest::addRow("cut to %lld", qlonglong(n))
            << ab << n << QByteArray() << kaputt
            << QStringLiteral("Die Datei ist beschädigt: Der Dateikopf ist unvollständig.");
    // From the header on, every cut is incomplete data, including cuts on block boundaries such as
    // bloecke + kBlock + kA.
    for (const qsizetype n : {kKopf, kKopf + 1, bloecke - 1, bloecke, bloecke + 1, bloecke + kBlock,
                              bloecke + kBlock + kA, 2 * kBlock, ende - kA, ende - 1})
        QTest::addRow("cut to %lld", qlonglong(n)) << ab << n << QByteArray() << kaputt << kurz;
    const QString lang = QStringLiteral(
        "Die Datei ist beschädigt: Hinter dem Ende des Kalenders stehen weitere Daten.");
    QTest::newRow("one byte appended") << an << qsizetype(0) << QByteArray(1, '\0') << kaputt << lang;
    QTest::newRow("a block's worth appended") << an << qsizetype(0) << QByteArray(kA + 100, 'x') << kaputt << lang;
    // A copy of the last block and its tag still counts as trailing data, not as a fourth block.
    QTest::newRow("last block again") << an << qsizetype(0) << m_datei.right(kBlock / 2 + kA) << kaputt << lang;
    QTest::newRow("0 bytes") << ersetzen << qsizetype(0) << QByteArray() << kaputt
                             << QStringLiteral("Die Datei ist leer.");
    // A real SQLite header followed by zeros, as an unencrypted calendar would start.
    QTest::newRow("an SQLite file") << ersetzen << qsizetype(0)
                                    << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0') << nicht << kein;
    QTest::newRow("text") << ersetzen << qsizetype(0) << QByteArray("Liebes Tagebuch,\n") << nicht << kein;
}

void TestVerschluesselung::damage() {
    QFETCH(int, eingriff);
    QFETCH(qsizetype, wo);
    QFETCH(QByteArray, was);
    QFETCH(int, art);
    QFETCH(QString, text);
    // Works on a copy, so every row starts from the untouched m_datei.
    QByteArray d = m_datei;
    switch (Eingriff(eingriff)) {
    // Flips the lowest bit of one byte.
    case Eingriff::Kippen: d[wo] = char(d[wo] ^ 0x01); break;
    case Eingriff::Abschneiden: d.truncate(wo); break;
    case Eingriff::Anhaengen: d += was; break;
    case Eingriff::Ersetzen: d = was; break;
    case Eingriff::Feld:
        d.replace(wo, was.size(), was);
        // Resealing makes the header checksum fit the new field, so the field itself is judged.
        pruefsummeNeu(d);
        break;
    }
    const QString datei = pfad(QStringLiteral("kaputt.tkal"));
    // The file path is needed for the password-derivation path of Lesen.
    QVERIFY(schreibeDatei(datei, d));
    // with a wrong password a sound header is enough to say so, also when a later part is
    // damaged too; anything that header or length show stays damage
    const bool imStrom = Eingriff(eingriff) == Eingriff::Kippen && wo >= kKopf;
    // Each row is read with the right and with a wrong password.
    for (const bool richtig : {true, false}) {
        const Gelesen g = versuche([&] {
            return TVerschluesselung::Lesen(
                datei, TPasswort(richtig ? kPasswort : QStringLiteral("falsch")));
        });
        QVERIFY2(!g.image, richtig ? "right password" : "wrong password");
        // Only a flip behind the header gives FalschesPasswort for a wrong password. Every other
        // row has to report the same kind and text with either password.
        if (!richtig && imStrom) {
            QCOMPARE(int(g.art), int(TFehlerArt::FalschesPasswort));
            continue;
        }
        QCOMPARE(int(g.art), art);
        QVERIFY2(g.text.startsWith(text), qPrintable(g.text));
    }
    // from memory, with the key: the same verdict
    const Gelesen m = versuche([&] { return TVerschluesselung::Entschluesseln(d, m_schluessel); });
    QVERIFY(!m.image);
    QCOMPARE(int(m.art), art);
    QVERIFY2(m.text.startsWith(text), qPrintable(m.text));
    // reading changed nothing
    QCOMPARE(fileBytes(datei), d);
}

// Cut anywhere, the file is damaged (or too short to be one of ours), whatever the password.
void TestVerschluesselung::cutNeverWrongPassword() {
    // A 300-byte image gives a 144 + 41 + 300 + 17 = 502-byte file, so 502 prefixes from 0 to 501
    // bytes are tried.
    const QByteArray klein = TVerschluesselung::Verschluesseln(zufall(300, 3), m_schluessel);
    // A key of another password; a cut must never show as a wrong password with it either.
    const TSchluessel fremd = TSchluessel::Neu(TPasswort(QStringLiteral("x")), TKdfKosten::Minimal());
    int geprueft = 0;
    for (qsizetype n = 0; n < klein.size(); ++n) {
        const QByteArrayView teil = QByteArrayView(klein).first(n);
        // The cast gives both list entries the same pointer type for the braced list.
        for (const TSchluessel *s : {static_cast<const TSchluessel *>(&m_schluessel), &fremd}) {
            const Gelesen g = versuche([&] { return TVerschluesselung::Entschluesseln(teil, *s); });
            QVERIFY(!g.image);
            const TFehlerArt erwartet =
                n >= 1 && n < 8 ? TFehlerArt::NichtVerschluesselt : TFehlerArt::Beschaedigt;
            if (g.art != erwartet)
                QFAIL(qPrintable(QStringLiteral("cut to %1: %2").arg(n).arg(g.text)));
            ++geprueft;
        }
    }
    // 2 × 502 = 1004 checks, proving that no prefix or key was skipped.
    QCOMPARE(geprueft, 2 * klein.size());
    // and the same through a file, with a password to derive
    const QString datei = pfad(QStringLiteral("kurz.tkal"));
    // 150 ends inside the marker, 251 inside the block and 501 one byte before its end.
    for (const qsizetype n : {qsizetype(150), klein.size() / 2, klein.size() - 1}) {
        QVERIFY(schreibeDatei(datei, klein.left(n)));
        // "x" is wrong for this file, yet a cut file must still be called damaged.
        const Gelesen g = versuche([&] { return TVerschluesselung::Lesen(datei, TPasswort(QStringLiteral("x"))); });
        QCOMPARE(int(g.art), int(TFehlerArt::Beschaedigt));
    }
}

void TestVerschluesselung::wrongPassword() {
    const QString datei = pfad(QStringLiteral("passwort.tkal"));
    QVERIFY(schreibeDatei(datei, m_datei));
    // Wrong variants: empty, lower-case first letter, a trailing space, and the last two UTF-16
    // units removed, which are the emoji.
    for (const QString &falsch : {QString(), QStringLiteral("tür zu, Fenster auf! 🔑"),
                                  kPasswort + QLatin1Char(' '), kPasswort.left(kPasswort.size() - 2)}) {
        TSchluessel abgeleitet;
        const Gelesen g = versuche([&] { return TVerschluesselung::Lesen(datei, TPasswort(falsch), &abgeleitet); });
        QVERIFY(!g.image);
        QCOMPARE(int(g.art), int(TFehlerArt::FalschesPasswort));
        QCOMPARE(g.text, QStringLiteral("Das Passwort ist falsch."));
        // A failed read leaves the out-parameter key invalid.
        QVERIFY(!abgeleitet.gueltig());
    }
    // an empty password is a password like any other
    const TSchluessel leer = TSchluessel::Neu(TPasswort(QString()), TKdfKosten::Minimal());
    // A key from the empty password saves and reads back like any other.
    TVerschluesselung::Schreiben(datei, m_bild.left(10), leer);
    QCOMPARE(TVerschluesselung::Lesen(datei, TPasswort(QString())), m_bild.left(10));
}

// A key of another salt, or of the same salt at another cost, does not open the file.
void TestVerschluesselung::otherKey() {
    // Same password and cost, but Neu draws a new salt, so the key fails.
    const TSchluessel fremd = TSchluessel::Neu(TPasswort(kPasswort), TKdfKosten::Minimal());
    const Gelesen g = versuche([&] { return TVerschluesselung::Entschluesseln(m_datei, fremd); });
    QCOMPARE(int(g.art), int(TFehlerArt::FalschesPasswort));
    // A default key is treated as a wrong password when decrypting.
    const TSchluessel leer;
    const Gelesen h = versuche([&] { return TVerschluesselung::Entschluesseln(m_datei, leer); });
    QCOMPARE(int(h.art), int(TFehlerArt::FalschesPasswort));
    // Encrypting with it is refused with a message instead of producing a file.
    const Gelesen v = versuche([&] { return TVerschluesselung::Verschluesseln(m_bild, leer); });
    QVERIFY(!v.image);
    QVERIFY(!v.text.isEmpty());
}

void TestVerschluesselung::tooBig() {
    const QString datei = pfad(QStringLiteral("gross.tkal"));
    QVERIFY(schreibeDatei(datei, m_datei));
    const QString text =
        QStringLiteral("Der Kalender ist zu groß für den Arbeitsspeicher dieses Rechners.");
    // One byte less than the image, so both paths must refuse before allocating it.
    TVerschluesselung::SpeicherFuerTests(quint64(m_bild.size()) - 1);
    for (const bool mitPasswort : {true, false}) {
        const Gelesen g = versuche([&] {
            return mitPasswort ? TVerschluesselung::Lesen(datei, TPasswort(kPasswort))
                               : TVerschluesselung::Lesen(datei, m_schluessel);
        });
        QVERIFY(!g.image);
        QCOMPARE(int(g.art), int(TFehlerArt::ZuGross));
        QCOMPARE(g.text, text);
    }
    // the key derivation's memory counts as well
    TVerschluesselung::SpeicherFuerTests(TKdfKosten::Minimal().mem - 1);
    // Returns an empty array only so versuche can be used; without a throw, image would be set.
    const Gelesen k = versuche([&] {
        TSchluessel::Neu(TPasswort(kPasswort), TKdfKosten::Minimal());
        return QByteArray();
    });
    QCOMPARE(int(k.art), int(TFehlerArt::ZuGross));
    // Lifting the limit again, the same file reads back whole, and the failed reads left it
    // unchanged.
    TVerschluesselung::SpeicherFuerTests(0);
    QCOMPARE(TVerschluesselung::Lesen(datei, TPasswort(kPasswort)), m_bild);
    QCOMPARE(fileBytes(datei), m_datei);
}

// ---- saving ----

void TestVerschluesselung::diskFull_data() {
    // true: a small tmpfs fills up; false: RLIMIT_FSIZE caps the file size instead.
    QTest::addColumn<bool>("voll");
    QTest::addColumn<QString>("text");
    QTest::newRow("full disk") << true << QStringLiteral("Der Datenträger ist voll.");
    QTest::newRow("file size limit") << false
                                     << QStringLiteral("Die Datei ist zu groß für den Datenträger.");
}

// The save fails half-way: it says why, and the old file is there as it was, nothing beside.
void TestVerschluesselung::diskFull() {
    QFETCH(bool, voll);
    QFETCH(QString, text);
    // A real directory, so the file-size row works without mounting anything.
    const QString platte = pfad(QStringLiteral("platte"));
    QVERIFY(QDir().mkpath(platte));
    bool eingehaengt = false;
    // The scope guard unmounts even when a later check returns early; MNT_DETACH detaches it even
    // if something still holds it.
    const auto aushaengen = qScopeGuard([&] {
        if (eingehaengt) ::umount2(QFile::encodeName(platte).constData(), MNT_DETACH);
    });
    if (voll) {
        // Mounting needs root, and 1600 KiB holds the half-block old file but not the 2.5 MiB
        // image.
        eingehaengt = ::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(platte).constData(),
                                                  "tmpfs", 0, "size=1600k") == 0;
        if (!eingehaengt) QSKIP("no small disk can be mounted here");
    }
    const QString datei = platte + QStringLiteral("/Tagebuch.tkal");
    // Half a block, saved before any limit is set, so it fits both the tmpfs and the 1 MiB limit.
    const QByteArray alt = zufall(kBlock / 2, 5);
    TVerschluesselung::Schreiben(datei, alt, m_schluessel);
    const QByteArray altDatei = fileBytes(datei);
    Gelesen g;
    {
        // Ignored, so exceeding the file-size limit makes the write fail instead of killing the
        // test.
        const auto alterSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit vorher{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &vorher), 0);
        rlimit eng = vorher;
        // In the full-disk row eng stays the current limit, so only the tmpfs limits the save.
        if (!voll) eng.rlim_cur = rlim_t(kBlock);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &eng), 0);
        // On a successful save image is set, and the check below then fails with its own message.
        g = versuche([&] {
            TVerschluesselung::Schreiben(datei, m_bild, m_schluessel);
            return QByteArray();
        });
        ::setrlimit(RLIMIT_FSIZE, &vorher);
        std::signal(SIGXFSZ, alterSignal);
    }
    QVERIFY2(!g.image, "the save reported success");
    QCOMPARE(int(g.art), int(TFehlerArt::KeinPlatz));
    // The message starts with the quoted path and ends with the row's reason.
    QVERIFY2(g.text.startsWith(QStringLiteral("„%1“ kann nicht gespeichert werden: ").arg(datei)) &&
                 g.text.endsWith(text),
             qPrintable(g.text));
    QCOMPARE(fileBytes(datei), altDatei);
    QCOMPARE(TVerschluesselung::Lesen(datei, m_schluessel), alt);
    // The file must be the only entry, hidden ones included, so no partly written file was left
    // beside it.
    QCOMPARE(QDir(platte).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Tagebuch.tkal")});
}

void TestVerschluesselung::permissions_data() {
    QTest::addColumn<int>("vorher"); // -1: no file yet
    QTest::addColumn<int>("nachher");
    // A new file gets 0600 although the umask alone would allow 0644; existing files keep their
    // mode.
    QTest::newRow("new file") << -1 << 0600;
    QTest::newRow("owner only") << 0600 << 0600;
    QTest::newRow("group may read") << 0640 << 0640;
    QTest::newRow("all may read") << 0644 << 0644;
}

void TestVerschluesselung::permissions() {
    QFETCH(int, vorher);
    QFETCH(int, nachher);
    const QString datei = pfad(QStringLiteral("rechte.tkal"));
    // Removed, so the new-file row finds no file left by an earlier case.
    QFile::remove(datei);
    if (vorher >= 0) {
        // The old content is not encrypted at all, yet Schreiben replaces it and keeps its mode.
        QVERIFY(schreibeDatei(datei, "alt"));
        QCOMPARE(::chmod(QFile::encodeName(datei).constData(), mode_t(vorher)), 0);
    }
    // 022 is set so the new-file row can tell owner-only from the umask's default.
    const mode_t alteMaske = ::umask(022);
    TVerschluesselung::Schreiben(datei, m_bild.left(1000), m_schluessel);
    ::umask(alteMaske);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(datei).constData(), &st), 0);
    // 07777 keeps the permission and special bits and drops the file type.
    QCOMPARE(int(st.st_mode & 07777), nachher);
}

// A FIFO under the name is neither read (that would wait for a writer for good) nor replaced.
void TestVerschluesselung::fifoRefused() {
    const QString fifo = pfad(QStringLiteral("rohr.tkal"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Created before the first call, so a call blocking on the FIFO is freed after about five
    // seconds.
    FifoWaechter waechter(fifo);
    // IstVerschluesselt must answer false without waiting on the FIFO.
    QVERIFY(!TVerschluesselung::IstVerschluesselt(fifo));
    const Gelesen g = versuche([&] { return TVerschluesselung::Lesen(fifo, TPasswort(kPasswort)); });
    QVERIFY(!g.image);
    QCOMPARE(int(g.art), int(TFehlerArt::Unlesbar));
    QVERIFY2(g.text.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(g.text));
    // The key path must refuse the FIFO too, not only the password path.
    const Gelesen k = versuche([&] { return TVerschluesselung::Lesen(fifo, m_schluessel); });
    QCOMPARE(int(k.art), int(TFehlerArt::Unlesbar));
    const Gelesen s = versuche([&] {
        TVerschluesselung::Schreiben(fifo, m_bild.left(10), m_schluessel);
        return QByteArray();
    });
    QVERIFY(!s.image);
    QVERIFY2(s.text.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(s.text));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    // The name is still a FIFO, so the save neither replaced nor removed it.
    QVERIFY(S_ISFIFO(st.st_mode));
    // The watcher thread is still running, so a blocked call would already have shown here.
    QVERIFY2(!waechter.befreit(), "something waited on the FIFO");
}

void TestVerschluesselung::missingFile() {
    const QString datei = pfad(QStringLiteral("gibtsnicht.tkal"));
    QVERIFY(!TVerschluesselung::IstVerschluesselt(datei));
    const Gelesen g = versuche([&] { return TVerschluesselung::Lesen(datei, TPasswort(kPasswort)); });
    // A missing file has its own kind, and the message names the path.
    QCOMPARE(int(g.art), int(TFehlerArt::Fehlt));
    QVERIFY(g.text.contains(datei));
    // Neither the check nor the read created the file.
    QVERIFY(!QFileInfo::exists(datei));
}

// Killed at any moment while it saves, the file is the old image or the new one, whole.
void TestVerschluesselung::killWhileSaving() {
    const QString datei = pfad(QStringLiteral("getoetet.tkal"));
    // Same seeds as kind(), so the child saves exactly these bytes.
    const QByteArray a = bildA(), b = bildB();
    TVerschluesselung::Schreiben(datei, a, m_schluessel);
    // A fixed seed repeats the same kill delays in every run.
    std::mt19937 rng(20240611u);
    int alt = 0, neu = 0;
    for (int lauf = 0; lauf < 50; ++lauf) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The test executable starts itself, and main hands the flag to kind() before any test
        // runs.
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--kind-schreiben"), datei, kPasswort});
        QVERIFY(p.waitForStarted(30000));
        // canReadLine waits for a whole line; a child that failed to read the file exits, and the
        // wait then fails.
        while (!p.canReadLine())
            QVERIFY2(p.waitForReadyRead(30000), "the child never got ready");
        QCOMPARE(p.readLine().trimmed(), QByteArray("bereit"));
        // A random pause of 0 to 60 ms lands the kill at varying points of a save.
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, 60000)(rng));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(30000));
        // CrashExit confirms the kill ended it, not an error exit.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        // Whatever the moment of the kill, the file must read back as one of the whole images.
        const Gelesen g = versuche([&] { return TVerschluesselung::Lesen(datei, m_schluessel); });
        QVERIFY2(g.image, qPrintable(g.text));
        if (*g.image == a)
            ++alt;
        else if (*g.image == b)
            ++neu;
        else
            QFAIL("the file holds neither image");
    }
    // Both counts are printed to show that kills hit before and after saves finished.
    qInfo("50 kills: %d times the one image, %d times the other", alt, neu);
}

// ---- the way out without the program ----

namespace {
// Script path from the TAVOLIN_DECRYPT_SCRIPT build definition; it is started directly as a
// program.
const QString kSkript = QString::fromUtf8(TAVOLIN_DECRYPT_SCRIPT);

// True only if python3 can import nacl.bindings; the script cases skip otherwise.
bool naclDa() {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import nacl.bindings")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Lauf {
    // -1 when the script did not start, timed out or crashed.
    int code = -1;
    QString fehler;
};

// The password goes in on stdin with a newline, then stdin is closed.
Lauf entschluesseln(const QString &ein, const QString &aus, const QString &passwort) {
    QProcess p;
    p.start(kSkript, {ein, aus});
    Lauf l;
    if (!p.waitForStarted(30000)) return l;
    p.write(passwort.toUtf8() + '\n');
    p.closeWriteChannel();
    // On timeout after two minutes the script is killed and reaped, and the result keeps code -1.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return l;
    }
    // A crash reports -1 rather than an exit code.
    l.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    l.fehler = QString::fromUtf8(p.readAllStandardError());
    return l;
}

// The text of sqlite3 .dump, to compare database contents; empty on timeout or non-zero exit.
QByteArray dump(const QString &datei) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {datei, QStringLiteral(".dump")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QByteArray();
    return p.readAllStandardOutput();
}
} // namespace

void TestVerschluesselung::decryptScript_data() {
    // true: a real calendar database; false: the random 2.5-block image.
    QTest::addColumn<bool>("kalender");
    QTest::newRow("a small calendar") << true;
    QTest::newRow("an image of several blocks") << false;
}

void TestVerschluesselung::decryptScript() {
    QFETCH(bool, kalender);
    if (!naclDa()) QSKIP("python3-nacl is not installed");
    // The script must be executable, because entschluesseln starts it directly.
    QVERIFY(QFileInfo(kSkript).isExecutable());
    const QString quelle = pfad(QStringLiteral("quelle.db"));
    const QString datei = pfad(QStringLiteral("skript.tkal"));
    const QString aus = pfad(QStringLiteral("zurueck.db"));
    // Both are removed first, because the script refuses an existing output (the "vorhanden" row).
    QFile::remove(quelle);
    QFile::remove(aus);
    QByteArray bild = m_bild;
    if (kalender) {
        TOptionClass o;
        // Three rows with umlauts, typographic and plain quotes, and a backslash sequence test how
        // text survives the round trip.
        QVERIFY(makeCalendarFile(o, quelle,
                                 {insertRow(1, QDate(2024, 2, 29), 1, QStringLiteral("Schaltjahr, Grüße")),
                                  insertRow(2, QDate(2024, 3, 1), 5, QStringLiteral("„Zitat“\\nzweite Zeile")),
                                  insertRow(3, QDate(1999, 12, 31), 22, QStringLiteral("Silvester 'extra'"))}));
        bild = fileBytes(quelle);
        // The plain file must be a real SQLite database for the dump comparison.
        QVERIFY(bild.startsWith("SQLite format 3"));
    }
    const TSchluessel schluessel = TSchluessel::Neu(TPasswort(kPasswort), TKdfKosten::Minimal());
    TVerschluesselung::Schreiben(datei, bild, schluessel);
    const Lauf l = entschluesseln(datei, aus, kPasswort);
    QVERIFY2(l.code == 0, qPrintable(l.fehler));
    // The script's output must equal the plaintext byte for byte.
    QCOMPARE(fileBytes(aus), bild);
    if (kalender) {
        const QByteArray erwartet = dump(quelle);
        QVERIFY(erwartet.contains("Schaltjahr, Grüße"));
        // The dumps match too, so sqlite3 reads the recovered file as the same calendar.
        QCOMPARE(dump(aus), erwartet);
    }
}

void TestVerschluesselung::decryptScriptRefuses_data() {
    QTest::addColumn<QString>("fall");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Exit codes: 2 wrong password, 3 damage, 4 not ours or too new, 1 output already there.
    QTest::newRow("wrong password") << "passwort" << 2 << "wrong password";
    QTest::newRow("cut") << "abgeschnitten" << 3 << "damaged";
    QTest::newRow("last block damaged") << "block" << 3 << "damaged";
    QTest::newRow("marker damaged") << "marke" << 3 << "damaged";
    QTest::newRow("checksum") << "pruefsumme" << 3 << "checksum";
    QTest::newRow("appended") << "angehaengt" << 3 << "damaged";
    QTest::newRow("not encrypted") << "sqlite" << 4 << "not an encrypted";
    QTest::newRow("newer version") << "version" << 4 << "newer version";
    QTest::newRow("output exists") << "vorhanden" << 1 << "exists";
}

// The script tells the same faults apart as the program and leaves no output behind.
void TestVerschluesselung::decryptScriptRefuses() {
    QFETCH(QString, fall);
    QFETCH(int, code);
    QFETCH(QString, text);
    if (!naclDa()) QSKIP("python3-nacl is not installed");
    // 5000 bytes fit in one block, so the last block is also the only one.
    const QByteArray klein = TVerschluesselung::Verschluesseln(zufall(5000, 8), m_schluessel);
    QByteArray d = klein;
    QString passwort = kPasswort;
    if (fall == QLatin1String("passwort")) passwort = QStringLiteral("falsch");
    if (fall == QLatin1String("abgeschnitten")) d.chop(10);
    // Three bytes from the end lies in the block's kA trailing bytes.
    if (fall == QLatin1String("block")) d[d.size() - 3] = char(d[d.size() - 3] ^ 0x40);
    if (fall == QLatin1String("marke")) d[kKopf + 2] = char(d[kKopf + 2] ^ 0x40);
    // Offset 130 lies inside the header checksum, bytes 112..143.
    if (fall == QLatin1String("pruefsumme")) d[130] = char(d[130] ^ 0x40);
    if (fall == QLatin1String("angehaengt")) d += "x";
    // Here the SQLite header has 200 zero bytes after it.
    if (fall == QLatin1String("sqlite")) d = QByteArray("SQLite format 3\0", 16) + QByteArray(200, '\0');
    if (fall == QLatin1String("version")) {
        // Version 2 is resealed, so the script must say newer version, not checksum.
        qToLittleEndian<quint16>(2, d.data() + 8);
        pruefsummeNeu(d);
    }
    const QString datei = pfad(QStringLiteral("skript-kaputt.tkal"));
    const QString aus = pfad(QStringLiteral("skript-aus.db"));
    QFile::remove(aus);
    QVERIFY(schreibeDatei(datei, d));
    // An existing output with known content, which the script must leave alone.
    if (fall == QLatin1String("vorhanden")) QVERIFY(schreibeDatei(aus, "bleibt"));
    const Lauf l = entschluesseln(datei, aus, passwort);
    QCOMPARE(l.code, code);
    // A case-insensitive substring, since the script's messages are English.
    QVERIFY2(l.fehler.contains(text, Qt::CaseInsensitive), qPrintable(l.fehler));
    if (fall == QLatin1String("vorhanden"))
        QCOMPARE(fileBytes(aus), QByteArray("bleibt"));
    else
        QVERIFY(!QFileInfo::exists(aus));
    // No leftover file with the output's prefix, hidden ones included; only the pre-existing
    // output in its row.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("skript-aus*")}, QDir::Files | QDir::Hidden).size(),
             fall == QLatin1String("vorhanden") ? 1 : 0);
}

// Child mode is checked before the test setup: 0 or more is the child's exit code, and -1 goes on
// to the normal test run.
QTEST_MAIN_WRAPPER(TestVerschluesselung, if (const int rc = kind(argc, argv); rc >= 0) return rc;
                   QTEST_MAIN_SETUP())
#include "tst_verschluesselung.moc"
