// An encrypted calendar as the calendar object keeps it: decrypted in memory and reached by
// every connection of the program, its file written anew after every write, nothing plain on
// the disk, a new password, conversions both ways, and its backup copies.
#include "dumpfile.h"
#include "kalcheck.h"
#include "kaldatmod.h"
#include "kalender.h"
#include "optionclass.h"
#include "rueckblick.h"
#include "sicherung.h"
#include "sqlite.h"
#include "suchabfrage.h"
#include "suchliste.h"
#include "verschluesselung.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The password every calendar here is made with. Its first word alone ("Pferd") serves as the
// wrong password, so a near miss must be refused as firmly as a wild guess.
const QString kPasswort = QStringLiteral("Pferd Batterie Heftklammer");
// A text that must never stand plain on the disk.
const QByteArray kGeheim = "Geheimnis-Zebra-4711";
// Default day for entries; tests read it back with LoadDay(kTag), and some use kTag.addDays(1) to
// keep a second entry on its own day.
const QDate kTag(2024, 3, 7);

// The calendar object with its data module, as the program puts them together; the key
// derivation at its cheapest.
struct Kal {
    // Declared before kalender on purpose: members are built in declaration order, and
    // kalender{options} takes a reference to it, so options must already exist.
    TOptionClass options;
    Tkdmod kdmod;
    TKalender kalender{options};
    // Wiring comes before any Anlegen or Oeffnen: the data module gets the options, the calendar
    // gets the data module, and the minimal key cost keeps each password open fast.
    Kal() {
        kdmod.setOptions(&options);
        kalender.setDataModule(&kdmod);
        kalender.setKdfKosten(TKdfKosten::Minimal());
    }
    // Schliessen can throw, for example KeinPlatz when a change cannot be written (see
    // closingWithUnsavedChangesFails). An exception leaving a destructor calls std::terminate, so
    // it is swallowed here and each test's own checks decide.
    ~Kal() {
        try {
            kalender.Schliessen();
        } catch (const TavolinError &) {
        }
    }
    // What the main window does after opening: the categories and the highest index known.
    void bereit() {
        // Tests call bereit after each Anlegen or Oeffnen and before the first eintrag. It copies
        // the diary's categories and highest index into the options.
        options.setKategorie(kalender.Tagebuch().Categories());
        options.setKatMaxIndex(static_cast<qint32>(options.Kategorie().size()));
        options.setTagMaxIndex(kalender.Tagebuch().MaxIndex());
    }
    // Two calls per entry: Insert makes the row for the day and returns its index, then Update
    // writes the text with category 0. The index is returned so tests can later Update or Delete
    // that row.
    qint64 eintrag(const QString &text, const QDate &tag = kTag) {
        const qint64 index = kalender.Tagebuch().Insert(tag);
        kalender.Tagebuch().Update(index, text, 0);
        return index;
    }
};

// Result of versuche. When nothing was thrown, geworfen stays false, art stays Sonstiges and text
// stays empty, so checks on art or text alone also pass quietly in that case.
struct Gefangen {
    bool geworfen = false;
    TFehlerArt art = TFehlerArt::Sonstiges;
    QString text;
};

// Only TavolinError is caught and recorded; any other exception leaves versuche and fails the test
// at once.
Gefangen versuche(const std::function<void()> &body) {
    Gefangen g;
    try {
        body();
    } catch (const TavolinError &e) {
        g.geworfen = true;
        g.art = e.art();
        g.text = e.message();
    }
    return g;
}

// Collects column 0 of every row as text, in the order the query returns them. That is why the
// queries compared here carry ORDER BY. A COUNT(*) query gives a one-element list such as {"0"}.
QStringList spalte(sqlite3 *db, const QString &sql) {
    QStringList l;
    TSqlite::Statement q(db, sql);
    while (q.next())
        l << q.text(0);
    return l;
}

// Ordered by TAGINDEX, the index Insert returns, so texts come back in the order the entries were
// created.
const QString kTexte = QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH ORDER BY TAGINDEX");
const QString kNamen = QStringLiteral("SELECT KNAME FROM KONTAKTE ORDER BY KONINDEX");

// What the file on disk holds now, decrypted with the key.
QStringList imFile(const QString &datei, const TSchluessel &schluessel, const QString &sql) {
    // Reads the file from disk, not the open in-memory database, and decrypts it whole with the
    // given key. A match therefore proves the change was written to the file. The decrypted bytes
    // are then opened as a database for the query.
    QByteArray image = TVerschluesselung::Lesen(datei, schluessel);
    const TSqlite::AbbildVerbindung db(image);
    return spalte(db.db(), sql);
}

// A file that cannot be opened yields an empty array, so a missing file compares equal to an empty
// one.
QByteArray dateiInhalt(const QString &pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below the folder: none may hold the plain text, none may be a journal.
QString plainOderJournal(const QString &ordner) {
    // Hidden and System are included so that dot files and special files are looked at too.
    // Subdirectories makes the backup folder count as well. The first offending path is returned,
    // and an empty string means none, which shows the culprit in a failed QCOMPARE.
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // A rollback journal or write-ahead log beside a database would hold its pages plain, so
        // either kind fails the check whatever it contains.
        if (f.endsWith(QLatin1String("-journal")) || f.endsWith(QLatin1String("-wal")))
            return f;
        if (dateiInhalt(f).contains(kGeheim)) return f;
    }
    return QString();
}

// Writes fail beyond this many bytes while it lives (the file size limit, as on a full disk).
class TEngeDatei {
public:
    // SIGXFSZ is ignored first: otherwise a write past RLIMIT_FSIZE would kill the test process
    // instead of failing with an error. Only the soft limit is lowered, and whether that worked is
    // kept for ok().
    explicit TEngeDatei(rlim_t bytes) {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_vorher);
        rlimit eng = m_vorher;
        eng.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &eng) == 0;
    }
    // The limit is restored before the handler, so there is never a moment with the low limit and
    // the default, fatal handler.
    ~TEngeDatei() {
        ::setrlimit(RLIMIT_FSIZE, &m_vorher);
        std::signal(SIGXFSZ, m_signal);
    }
    bool ok() const { return m_ok; }

private:
    // Zero-initialised. m_ok stays false unless setrlimit succeeded, and every test checks ok()
    // before relying on the limit.
    rlimit m_vorher{};
    void (*m_signal)(int) = nullptr;
    bool m_ok = false;
};

} // namespace

// QtTest runs each private slot as a test, with init before and cleanup after every test function
// and every data row. Each one therefore starts with a fresh temporary folder.
class TestVerschluesseltKalender : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void createWriteCloseReopen();
    void wrongPasswordLeavesNothingConnected_data();
    void wrongPasswordLeavesNothingConnected();
    void emptyPasswordRefused();
    void allConnectionsSeeOneImage();
    void fileFollowsEveryWrite_data();
    void fileFollowsEveryWrite();
    void nothingPlainOnTheDisk();
    void fullDiskKeepsTheOldFile();
    void closingWithUnsavedChangesFails();
    void closingLetsGoOfTheImage();
    void changePassword();
    void changePasswordFailureKeepsTheOldFile();
    void encryptedSaveAs();
    void plainSaveAs();
    void saveAsRefuses_data();
    void saveAsRefuses();
    void backupCheckRestore();
    void fileReplacedBySomeoneElse();

private:
    // Valid only between init and cleanup, while m_dir exists.
    QString pfad(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Every test writes only below this folder, which is what lets the disk checks scan the whole of
// it.
void TestVerschluesseltKalender::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Resetting deletes the folder with everything a test left in it.
void TestVerschluesseltKalender::cleanup() {
    m_dir.reset();
}

// Makes, writes, closes and reopens with the password. While open, SqlName is a memory name even
// though the file on disk is encrypted. After Schliessen, Verschluesselt reads false again.
void TestVerschluesseltKalender::createWriteCloseReopen() {
    const QString datei = pfad(QStringLiteral("Tagebuch.tkal"));
    {
        Kal k;
        k.kalender.setPfad(datei);
        k.kalender.Anlegen(TPasswort(kPasswort));
        QVERIFY(k.kalender.Verschluesselt());
        QVERIFY(k.kalender.IsOpen());
        QVERIFY(TSqlite::IstSpeicherName(k.kalender.SqlName()));
        QVERIFY(TVerschluesselung::IstVerschluesselt(datei));
        k.bereit();
        k.eintrag(QStringLiteral("Erster Tag"));
        // The second entry, on its own day, is changed to category 3, so that the reopen checks
        // both the text and the category of a changed row.
        const qint64 zwei = k.eintrag(QStringLiteral("Zweiter Eintrag"), kTag.addDays(1));
        k.kalender.Tagebuch().Update(zwei, QStringLiteral("Zweiter Eintrag, geändert"), 3);
        k.kalender.KontakteOeffnen();
        k.kalender.Kontakte().Insert(1, QStringLiteral("Müller"), 2);
        // Right after the writes nothing is pending: each write has already reached the file.
        QVERIFY(!k.kalender.Ungespeichert());
        k.kalender.Schliessen();
        QVERIFY(!k.kalender.IsOpen());
        QVERIFY(!k.kalender.Verschluesselt());
    }
    Kal k;
    k.kalender.setPfad(datei);
    k.kalender.Oeffnen(TPasswort(kPasswort));
    QVERIFY(k.kalender.Verschluesselt());
    k.bereit();
    // Schema and write checks on the reopened, decrypted image.
    k.kalender.Tagebuch().CheckSchema();
    k.kalender.Tagebuch().CheckWritable();
    const std::vector<TDayEntry> tag = k.kalender.Tagebuch().LoadDay(kTag.addDays(1));
    QCOMPARE(tag.size(), std::size_t(1));
    QCOMPARE(tag.front().Ereignis, QStringLiteral("Zweiter Eintrag, geändert"));
    QCOMPARE(tag.front().Kategorie, 3);
    QCOMPARE(k.kalender.Tagebuch().Count(), qint64(2));
    k.kalender.KontakteOeffnen();
    k.kalender.Kontakte().Load();
    QCOMPARE(k.kalender.Kontakte().Rows().size(), std::size_t(1));
    QCOMPARE(k.kalender.Kontakte().Rows().front().Name, QStringLiteral("Müller"));
}

// "falsch" opens with a wrong password; "ohne" opens the encrypted file with no password at all.
void TestVerschluesseltKalender::wrongPasswordLeavesNothingConnected_data() {
    QTest::addColumn<QString>("wie");
    QTest::newRow("wrong password") << QStringLiteral("falsch");
    QTest::newRow("plain open of an encrypted file") << QStringLiteral("ohne");
}

void TestVerschluesseltKalender::wrongPasswordLeavesNothingConnected() {
    QFETCH(QString, wie);
    const QString datei = pfad(QStringLiteral("Tagebuch.tkal"));
    {
        Kal k;
        k.kalender.setPfad(datei);
        k.kalender.Anlegen(TPasswort(kPasswort));
        k.bereit();
        // The Kal goes out of scope at the closing brace, so the file is closed before the open is
        // attempted.
        k.eintrag(QString::fromLatin1(kGeheim));
    }
    // Kept to show that a failed open leaves the file untouched.
    const QByteArray vorher = dateiInhalt(datei);
    Kal k;
    k.kalender.setPfad(datei);
    const Gefangen g = versuche([&] {
        if (wie == QLatin1String("falsch")) k.kalender.Oeffnen(TPasswort(QStringLiteral("Pferd")));
        else k.kalender.Oeffnen();
    });
    QVERIFY(g.geworfen);
    if (wie == QLatin1String("falsch")) {
        QCOMPARE(int(g.art), int(TFehlerArt::FalschesPasswort));
    } else {
        QVERIFY2(g.text.contains(QStringLiteral("verschlüsselt")), qPrintable(g.text));
        QVERIFY2(g.text.contains(QStringLiteral("Passwort")), qPrintable(g.text));
        // sound, only locked: nothing may take it for damaged and offer to replace it
        QVERIFY(g.art != TFehlerArt::Beschaedigt && g.art != TFehlerArt::KeinKalender);
    }
    // After the failure nothing is left over: no connection is open, there is no key, and SqlName
    // points back at the file path.
    QVERIFY(!k.kalender.IsOpen());
    QVERIFY(!k.kalender.Verschluesselt());
    QVERIFY(!k.kdmod.kalConn().isOpen());
    QVERIFY(!k.kdmod.konConn().isOpen());
    QVERIFY(!k.kdmod.suchConn().isOpen());
    QVERIFY(!k.kalender.Schluessel());
    QCOMPARE(k.kalender.SqlName(), datei);
    QCOMPARE(dateiInhalt(datei), vorher);
    // the right password still opens it afterwards
    k.kalender.Oeffnen(TPasswort(kPasswort));
    k.bereit();
    QCOMPARE(k.kalender.Tagebuch().Count(), qint64(1));
}

void TestVerschluesseltKalender::emptyPasswordRefused() {
    const QString datei = pfad(QStringLiteral("Leer.tkal"));
    Kal k;
    k.kalender.setPfad(datei);
    // An empty password must be refused with this exact message before any file is made.
    const Gefangen g = versuche([&] { k.kalender.Anlegen(TPasswort(QString())); });
    QVERIFY(g.geworfen);
    QCOMPARE(g.text, QStringLiteral("Das Passwort darf nicht leer sein."));
    QVERIFY(!QFileInfo::exists(datei));
    QVERIFY(!k.kalender.IsOpen());
    QVERIFY(!k.kalender.Verschluesselt());
}

// kal, kon and such, a native connection, the search's worker, the statistics and the
// whole-file check: one image.
void TestVerschluesseltKalender::allConnectionsSeeOneImage() {
    Kal k;
    k.kalender.setPfad(pfad(QStringLiteral("Tagebuch.tkal")));
    k.kalender.Anlegen(TPasswort(kPasswort));
    k.bereit();
    k.kalender.KontakteOeffnen();
    // A separate connection, used like the search's, onto the same calendar.
    const QSqlDatabase such = k.kalender.SucheVerbinden();
    QVERIFY(such.isOpen());
    k.eintrag(QStringLiteral("vom Hauptfenster"));
    k.kalender.Kontakte().Insert(7, QStringLiteral("Kontakt aus dem Dialog"), 1);

    // The contact added through Kontakte is counted there; the search connection then sees the
    // diary row, and the main connection sees the contact.
    QCOMPARE(k.kalender.Kontakte().Count(), 1);
    QSqlQuery q(such);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // finish releases the result so no statement stays open on the shared image while the next
    // connection works on it.
    q.finish();
    QSqlQuery kal(k.kalender.Verbindung());
    QVERIFY(kal.exec(kNamen) && kal.next());
    QCOMPARE(kal.value(0).toString(), QStringLiteral("Kontakt aus dem Dialog"));
    kal.finish();

    // Opening the memory name natively must reach the same rows as the program's connections.
    sqlite3 *nativ = nullptr;
    QCOMPARE(TSqlite::Oeffnen(k.kalender.SqlName(), SQLITE_OPEN_READONLY, &nativ), SQLITE_OK);
    QCOMPARE(spalte(nativ, kTexte), QStringList{QStringLiteral("vom Hauptfenster")});
    sqlite3_close(nativ);

    // The lower-case "hauptfenster" matches "vom Hauptfenster", so the search is expected to
    // ignore case.
    TSuchSteuerung steuerung;
    TSuchKriterien kriterien;
    kriterien.Ereignis = true;
    kriterien.Text = QStringLiteral("hauptfenster");
    const std::vector<qint64> treffer = TSuchArbeit::Treffer(
        k.kalender.SqlName(), k.options, TSuchAbfrage::BuildWhere(k.options, kriterien), steuerung);
    QCOMPARE(treffer.size(), std::size_t(1));
    const TSuchListe::TErsteZeilen erste =
        TSuchListe::ErsteZeilen(k.kalender.SqlName(), treffer, k.options);
    QCOMPARE(erste.rows.size(), std::size_t(1));

    // The whole-file check on the memory name must run to the end and report no damage.
    const TKalenderCheck::Result pruefung = TKalenderCheck::Run(k.kalender.SqlName());
    QVERIFY(pruefung.finished);
    QCOMPARE(pruefung.damage, QString());

    TRueckblickVerbindung statistik(k.kalender.SqlName());
    QCOMPARE(spalte(statistik.db(), kTexte), QStringList{QStringLiteral("vom Hauptfenster")});
}

// Each row names one kind of write, a query to run on the decrypted file, and the column it must
// then hold. The base state is two entries, "eins" and "zwei".
void TestVerschluesseltKalender::fileFollowsEveryWrite_data() {
    QTest::addColumn<QString>("schreiben");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("erwartet");
    const QString zaehlen = QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH");
    // A bare Insert is expected to leave "Kalendereintrag" as the new entry's text.
    QTest::newRow("new entry") << "insert" << kTexte
                               << QStringList{"eins", "zwei", "Kalendereintrag"};
    QTest::newRow("entry saved") << "update" << kTexte << QStringList{"eins", "zwei, neu"};
    QTest::newRow("entry deleted") << "delete" << kTexte << QStringList{"zwei"};
    QTest::newRow("category of an entry")
        << "kategorie"
        << QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH ORDER BY TAGINDEX")
        << QStringList{"1", "22"};
    QTest::newRow("contact added") << "kontakt" << kNamen << QStringList{"Neu"};
    QTest::newRow("contact saved") << "kontaktaendern" << kNamen << QStringList{"Anders"};
    QTest::newRow("contact deleted") << "kontaktloeschen" << kNamen << QStringList{};
    QTest::newRow("lookup indexes")
        << "indexe"
        << QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'TAGDATUM'")
        << QStringList{"TAGDATUM"};
    // The search worker deletes "eins", leaving only "zwei" in the file.
    QTest::newRow("search deletes hits") << "suchloeschen" << kTexte << QStringList{"zwei"};
    QTest::newRow("search changes categories")
        << "suchkategorie"
        << QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH ORDER BY TAGINDEX")
        << QStringList{"4", "4"};
    // Importing the three-entry dump leaves three rows, not the two old ones plus three.
    QTest::newRow("dump import") << "dump" << zaehlen << QStringList{"3"};
}

void TestVerschluesseltKalender::fileFollowsEveryWrite() {
    QFETCH(QString, schreiben);
    QFETCH(QString, sql);
    QFETCH(QStringList, erwartet);
    const QString datei = pfad(QStringLiteral("Tagebuch.tkal"));
    // a plain calendar of three entries for the dump
    const QString dump = pfad(QStringLiteral("drei.sql"));
    // The dump comes from a plain calendar in the same folder, written in this order: BeginExport,
    // then schema, contacts, diary and end. out is destroyed before p at the end of the block, so
    // the file is complete before the import reads it.
    if (schreiben == QLatin1String("dump")) {
        Kal p;
        p.kalender.setPfad(pfad(QStringLiteral("klar.db")));
        p.kalender.Anlegen();
        p.bereit();
        for (int i = 1; i <= 3; ++i)
            p.eintrag(QStringLiteral("Eintrag %1").arg(i));
        TDumpFile d(p.options, p.kalender.Verbindung());
        QFile out(dump);
        QVERIFY(out.open(QIODevice::WriteOnly));
        d.BeginExport(TDumpKind::Kalender);
        d.WriteSchema(out);
        d.WriteKontakte(out);
        d.WriteTagebuch(out, TDumpKind::Kalender);
        d.WriteEnd(out);
    }
    Kal k;
    k.kalender.setPfad(datei);
    k.kalender.Anlegen(TPasswort(kPasswort));
    k.bereit();
    const qint64 eins = k.eintrag(QStringLiteral("eins"));
    const qint64 zwei = k.eintrag(QStringLiteral("zwei"));
    k.kalender.KontakteOeffnen();
    // Rows that change or delete a contact first need one to exist, so contact 3 "Alt" is inserted
    // for them; "kontakt" itself adds a new one.
    if (schreiben.startsWith(QLatin1String("kontakt")) && schreiben != QLatin1String("kontakt"))
        k.kalender.Kontakte().Insert(3, QStringLiteral("Alt"), 1);
    // Taken after the setup, so that only the write under test must change the file.
    const QByteArray vorher = dateiInhalt(datei);

    TSuchSteuerung steuerung;
    if (schreiben == QLatin1String("insert")) {
        k.kalender.Tagebuch().Insert(kTag);
    } else if (schreiben == QLatin1String("update")) {
        k.kalender.Tagebuch().Update(zwei, QStringLiteral("zwei, neu"), 0);
    } else if (schreiben == QLatin1String("delete")) {
        k.kalender.Tagebuch().Delete(eins);
    } else if (schreiben == QLatin1String("kategorie")) {
        k.kalender.Tagebuch().Update(zwei, QStringLiteral("zwei"), 22);
    } else if (schreiben == QLatin1String("kontakt")) {
        k.kalender.Kontakte().Insert(3, QStringLiteral("Neu"), 1);
    } else if (schreiben == QLatin1String("kontaktaendern")) {
        k.kalender.Kontakte().Load();
        TKontakt c = k.kalender.Kontakte().Rows().front();
        c.Name = QStringLiteral("Anders");
        k.kalender.Kontakte().Update(c);
    } else if (schreiben == QLatin1String("kontaktloeschen")) {
        k.kalender.Kontakte().Delete(3);
    } else if (schreiben == QLatin1String("indexe")) {
        // A raw DROP INDEX bypasses the calendar's write path, so Speichern is called by hand. The
        // file is then checked to lack the index, and CreateLookupIndexes has to put it back on
        // disk.
        QSqlQuery q(k.kalender.Verbindung());
        QVERIFY(q.exec(QStringLiteral("DROP INDEX IF EXISTS TAGDATUM")));
        k.kalender.Speichern();
        QVERIFY(imFile(datei, *k.kalender.Schluessel(), sql).isEmpty());
        k.kalender.Tagebuch().CreateLookupIndexes();
    } else if (schreiben == QLatin1String("suchloeschen")) {
        // The search worker writes through SqlName, beside the calendar. The calendar is expected
        // to show that as unsaved until Speichern is called.
        TSuchArbeit::Loeschen(k.kalender.SqlName(), k.options, {eins}, steuerung);
        QVERIFY(k.kalender.Ungespeichert());
        k.kalender.Speichern();
    } else if (schreiben == QLatin1String("suchkategorie")) {
        TSuchArbeit::KategorieSetzen(k.kalender.SqlName(), k.options, {eins, zwei}, 4, steuerung);
        QVERIFY(k.kalender.Ungespeichert());
        k.kalender.Speichern();
    } else if (schreiben == QLatin1String("dump")) {
        TDumpFile d(k.options, k.kalender.Verbindung());
        d.Import(dump);
    }
    // After every kind of write: nothing pending, the file bytes changed, and the decrypted file
    // holds the expected column.
    QVERIFY(!k.kalender.Ungespeichert());
    QVERIFY(dateiInhalt(datei) != vorher);
    QCOMPARE(imFile(datei, *k.kalender.Schluessel(), sql), erwartet);
    // the save made a new file, and it is the calendar's own
    QVERIFY(!k.kalender.Ersetzt());
}

// Checks the calendar folder and the backup folder, inside and after a run, for any plain text or
// journal file.
void TestVerschluesseltKalender::nothingPlainOnTheDisk() {
    const QString ordner = pfad(QStringLiteral("kalender"));
    QVERIFY(QDir().mkpath(ordner));
    const QString sicherungen = pfad(QStringLiteral("sicherungen"));
    Kal k;
    k.kalender.setPfad(ordner + QStringLiteral("/Tagebuch.tkal"));
    k.kalender.Anlegen(TPasswort(kPasswort));
    k.bereit();
    // enough rows that sorting and index building would want temporary files
    const QString lang = QString::fromLatin1(kGeheim) + QStringLiteral(" und mehr Text").repeated(20);
    k.eintrag(QString::fromLatin1(kGeheim));
    {
        QSqlQuery q(k.kalender.Verbindung());
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        // TAGINDEX starts at 100, clear of the first entry's index, and a single BEGIN/COMMIT
        // makes the loop one transaction.
        for (int i = 0; i < 3000; ++i)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO TAGEBUCH VALUES (%1, '2020-01-01', 1, '%2 %1')")
                               .arg(100 + i)
                               .arg(lang)));
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        QVERIFY(q.exec(QStringLiteral("CREATE INDEX TEXTE ON TAGEBUCH(EREIGNIS)")));
        QVERIFY(q.exec(QStringLiteral("SELECT * FROM TAGEBUCH ORDER BY EREIGNIS DESC")));
    }
    // The raw queries above bypass the calendar, so the save is asked for by hand.
    k.kalender.Speichern();
    k.kalender.KontakteOeffnen();
    k.kalender.Kontakte().Insert(1, QString::fromLatin1(kGeheim), 1);
    TSicherung(sicherungen).Sichern(k.kalender);
    // One backup copy made, and only one expected.
    QCOMPARE(TSicherung(sicherungen).Kopien(k.kalender.Pfad()).size(), 1);
    QCOMPARE(plainOderJournal(m_dir->path()), QString());
    // the memory database's name is no path: nothing appeared at the root either
    QVERIFY(QDir(QStringLiteral("/")).entryList({QStringLiteral("tavolin-*")}, QDir::AllEntries |
                                                                                  QDir::Hidden)
                .isEmpty());
    k.kalender.Schliessen();
    QCOMPARE(plainOderJournal(m_dir->path()), QString());
    // After closing, the calendar's folder holds exactly its encrypted file and nothing else.
    QCOMPARE(QDir(ordner).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tagebuch.tkal")});
}

// A save that cannot be written: the error says so, the old file stays as it was, the change
// stays in memory and the next save writes it.
void TestVerschluesseltKalender::fullDiskKeepsTheOldFile() {
    // Any write past 1024 bytes fails while eng lives. The expected outcome: a KeinPlatz error
    // naming the path, the old bytes unchanged, no partial file left beside it, and the change
    // kept in memory.
    const QString datei = pfad(QStringLiteral("Tagebuch.tkal"));
    Kal k;
    k.kalender.setPfad(datei);
    k.kalender.Anlegen(TPasswort(kPasswort));
    k.bereit();
    const qint64 index = k.eintrag(QStringLiteral("vorher"));
    const QByteArray alt = dateiInhalt(datei);
    Gefangen g;
    {
        TEngeDatei eng(1024);
        QVERIFY(eng.ok());
        g = versuche([&] { k.kalender.Tagebuch().Update(index, QStringLiteral("nachher"), 0); });
    }
    QVERIFY(g.geworfen);
    QCOMPARE(int(g.art), int(TFehlerArt::KeinPlatz));
    QVERIFY2(g.text.contains(datei), qPrintable(g.text));
    QCOMPARE(dateiInhalt(datei), alt);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tagebuch.tkal")});
    QVERIFY(k.kalender.Ungespeichert());
    QCOMPARE(k.kalender.Tagebuch().LoadDay(kTag).front().Ereignis, QStringLiteral("nachher"));
    // The limit ended with the block, so this save can write the pending change.
    k.kalender.Speichern();
    QVERIFY(!k.kalender.Ungespeichert());
    QCOMPARE(imFile(datei, *k.kalender.Schluessel(), kTexte), QStringList{"nachher"});
}

// Under the limit both the write and the close fail with KeinPlatz, and the calendar stays open
// with the change pending. Once the limit is gone, Schliessen succeeds and the reopen finds the
// entry, so closing writes pending changes.
void TestVerschluesseltKalender::closingWithUnsavedChangesFails() {
    const QString datei = pfad(QStringLiteral("Tagebuch.tkal"));
    Kal k;
    k.kalender.setPfad(datei);
    k.kalender.Anlegen(TPasswort(kPasswort));
    k.bereit();
    {
        TEngeDatei eng(1024);
        QVERIFY(eng.ok());
        QVERIFY(versuche([&] { k.eintrag(QStringLiteral("ungesichert")); }).geworfen);
        const Gefangen g = versuche([&] { k.kalender.Schliessen(); });
        QVERIFY(g.geworfen);
        QCOMPARE(int(g.art), int(TFehlerArt::KeinPlatz));
    }
    QVERIFY(k.kalender.IsOpen());
    QVERIFY(k.kalender.Verschluesselt());
    QVERIFY(k.kalender.Ungespeichert());
    k.kalender.Schliessen();
    QVERIFY(!k.kalender.IsOpen());
    Kal wieder;
    wieder.kalender.setPfad(datei);
    wieder.kalender.Oeffnen(TPasswort(kPasswort));
    wieder.bereit();
    QCOMPARE(wieder.kalender.Tagebuch().LoadDay(kTag).size(), std::size_t(1));
}

// The memory name is noted before closing. Afterwards, opening that name yields an empty database,
// and a plain calendar opened next on the same object uses its own file path. The final listing
// relies on entryList sorting by name.
void TestVerschluesseltKalender::closingLetsGoOfTheImage() {
    const QString datei = pfad(QStringLiteral("Tagebuch.tkal"));
    Kal k;
    k.kalender.setPfad(datei);
    k.kalender.Anlegen(TPasswort(kPasswort));
    k.bereit();
    k.eintrag(QStringLiteral("weg damit"));
    k.kalender.KontakteOeffnen();
    k.kalender.SucheVerbinden();
    const QString name = k.kalender.SqlName();
    k.kalender.Schliessen();
    QVERIFY(!k.kdmod.konConn().isOpen());
    QVERIFY(!k.kdmod.suchConn().isOpen());
    QVERIFY(!k.kalender.Schluessel());
    QCOMPARE(k.kalender.SqlName(), datei);
    // the name now leads to an empty memory database
    sqlite3 *db = nullptr;
    QCOMPARE(TSqlite::Oeffnen(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db), SQLITE_OK);
    QCOMPARE(spalte(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master")), QStringList{"0"});
    sqlite3_close(db);
    // a plain calendar opened next knows nothing of the encrypted one
    const QString klar = pfad(QStringLiteral("klar.db"));
    k.kalender.setPfad(klar);
    k.kalender.Anlegen();
    QVERIFY(!k.kalender.Verschluesselt());
    QCOMPARE(k.kalender.SqlName(), klar);
    k.bereit();
    k.eintrag(QStringLiteral("klar"));
    QVERIFY(!k.kalender.Ungespeichert());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("klar.db"), QStringLiteral("Tagebuch.tkal")}));
}

// Permissions are set to 0640 before the new password and checked with stat afterwards: they must
// survive. So must Ersetzt being false, and no extra file may be left behind.
void TestVerschluesseltKalender::changePassword() {
    const QString datei = pfad(QStringLiteral("Tagebuch.tkal"));
    const QString neu = QStringLiteral("ganz anders");
    {
        Kal k;
        k.kalender.setPfad(datei);
        k.kalender.Anlegen(TPasswort(kPasswort));
        k.bereit();
        k.eintrag(QStringLiteral("bleibt"));
        QVERIFY(QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadGroup));
        k.kalender.PasswortAendern(TPasswort(neu));
        QVERIFY(!k.kalender.Ersetzt());
        // who may read the calendar stays as it was
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(datei).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0640);
        // further writes use the new key
        k.eintrag(QStringLiteral("danach"));
        QCOMPARE(imFile(datei, *k.kalender.Schluessel(), kTexte),
                 (QStringList{"bleibt", "danach"}));
    }
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tagebuch.tkal")});
    Kal k;
    k.kalender.setPfad(datei);
    // The old password is expected to fail as FalschesPasswort, not as damage.
    const Gefangen alt = versuche([&] { k.kalender.Oeffnen(TPasswort(kPasswort)); });
    QCOMPARE(int(alt.art), int(TFehlerArt::FalschesPasswort));
    k.kalender.Oeffnen(TPasswort(neu));
    k.bereit();
    QCOMPARE(k.kalender.Tagebuch().Count(), qint64(2));
}

// An empty new password is refused with the same message as Anlegen. Under the size limit, the
// change fails with KeinPlatz and the file, its folder and the old key all stay as they were.
void TestVerschluesseltKalender::changePasswordFailureKeepsTheOldFile() {
    const QString datei = pfad(QStringLiteral("Tagebuch.tkal"));
    Kal k;
    k.kalender.setPfad(datei);
    k.kalender.Anlegen(TPasswort(kPasswort));
    k.bereit();
    k.eintrag(QStringLiteral("bleibt"));
    const QByteArray alt = dateiInhalt(datei);
    QCOMPARE(versuche([&] { k.kalender.PasswortAendern(TPasswort(QString())); }).text,
             QStringLiteral("Das Passwort darf nicht leer sein."));
    Gefangen g;
    {
        TEngeDatei eng(1024);
        QVERIFY(eng.ok());
        g = versuche([&] { k.kalender.PasswortAendern(TPasswort(QStringLiteral("neu"))); });
    }
    QVERIFY(g.geworfen);
    QCOMPARE(int(g.art), int(TFehlerArt::KeinPlatz));
    QCOMPARE(dateiInhalt(datei), alt);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tagebuch.tkal")});
    // the old key still writes the file, and the old password still opens it
    k.eintrag(QStringLiteral("danach"));
    k.kalender.Schliessen();
    k.kalender.Oeffnen(TPasswort(kPasswort));
    k.bereit();
    QCOMPARE(k.kalender.Tagebuch().Count(), qint64(2));
}

// The open plain calendar is written encrypted to a new file. It stays open, plain, on its own
// path, with its file unchanged. The copy must hold no plain secret and opens with the password,
// contacts included.
void TestVerschluesseltKalender::encryptedSaveAs() {
    const QString klar = pfad(QStringLiteral("klar.db"));
    const QString ziel = pfad(QStringLiteral("geheim.tkal"));
    Kal k;
    k.kalender.setPfad(klar);
    k.kalender.Anlegen();
    k.bereit();
    k.eintrag(QString::fromLatin1(kGeheim));
    k.kalender.KontakteOeffnen();
    k.kalender.Kontakte().Insert(1, QStringLiteral("Schmidt"), 1);
    const QByteArray klarVorher = dateiInhalt(klar);
    k.kalender.VerschluesseltSpeichern(ziel, TPasswort(kPasswort));
    // the open calendar stays open, plain and unchanged
    QVERIFY(k.kalender.IsOpen());
    QVERIFY(!k.kalender.Verschluesselt());
    QCOMPARE(k.kalender.Pfad(), klar);
    QCOMPARE(dateiInhalt(klar), klarVorher);
    QVERIFY(TVerschluesselung::IstVerschluesselt(ziel));
    QVERIFY(!dateiInhalt(ziel).contains(kGeheim));

    Kal g;
    g.kalender.setPfad(ziel);
    g.kalender.Oeffnen(TPasswort(kPasswort));
    g.bereit();
    QCOMPARE(g.kalender.Tagebuch().LoadDay(kTag).front().Ereignis, QString::fromLatin1(kGeheim));
    g.kalender.KontakteOeffnen();
    QCOMPARE(g.kalender.Kontakte().Count(), 1);
}

// The reverse: an encrypted calendar written plain to a new file. The encrypted file stays as it
// was, and the copy opens with no password and passes CheckSchema.
void TestVerschluesseltKalender::plainSaveAs() {
    const QString datei = pfad(QStringLiteral("geheim.tkal"));
    const QString ziel = pfad(QStringLiteral("klar.db"));
    Kal k;
    k.kalender.setPfad(datei);
    k.kalender.Anlegen(TPasswort(kPasswort));
    k.bereit();
    k.eintrag(QStringLiteral("offen lesbar"));
    k.kalender.KontakteOeffnen();
    k.kalender.Kontakte().Insert(1, QStringLiteral("Schulze"), 1);
    const QByteArray vorher = dateiInhalt(datei);
    k.kalender.UnverschluesseltSpeichern(ziel);
    QVERIFY(k.kalender.Verschluesselt());
    QCOMPARE(dateiInhalt(datei), vorher);
    QVERIFY(!TVerschluesselung::IstVerschluesselt(ziel));

    Kal p;
    p.kalender.setPfad(ziel);
    p.kalender.Oeffnen();
    p.kalender.Tagebuch().CheckSchema();
    p.bereit();
    QCOMPARE(p.kalender.Tagebuch().LoadDay(kTag).front().Ereignis, QStringLiteral("offen lesbar"));
    p.kalender.KontakteOeffnen();
    QCOMPARE(p.kalender.Kontakte().Count(), 1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("geheim.tkal"), QStringLiteral("klar.db")}));
}

// verschluesselt is the kind of the calendar that is open. The rows named "encrypted over…"
// therefore open a plain calendar and call VerschluesseltSpeichern. text is a fragment the error
// message must contain.
void TestVerschluesseltKalender::saveAsRefuses_data() {
    QTest::addColumn<bool>("verschluesselt");
    QTest::addColumn<QString>("ziel"); // "=": the open file
    QTest::addColumn<QString>("text");
    QTest::newRow("encrypted over itself") << false << "=" << "über sich selbst";
    QTest::newRow("encrypted over another file") << false << "da.db" << "gibt es schon";
    QTest::newRow("plain over itself") << true << "=" << "über sich selbst";
    QTest::newRow("plain over another file") << true << "da.db" << "gibt es schon";
}

void TestVerschluesseltKalender::saveAsRefuses() {
    QFETCH(bool, verschluesselt);
    QFETCH(QString, ziel);
    QFETCH(QString, text);
    const QString datei = pfad(QStringLiteral("Tagebuch.db"));
    const QString da = pfad(QStringLiteral("da.db"));
    {
        // An existing file with known bytes, to show that a refused save does not write over it.
        QFile f(da);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("schon da") > 0);
    }
    Kal k;
    k.kalender.setPfad(datei);
    if (verschluesselt) k.kalender.Anlegen(TPasswort(kPasswort));
    else k.kalender.Anlegen();
    k.bereit();
    k.eintrag(QStringLiteral("bleibt"));
    const QByteArray vorher = dateiInhalt(datei);
    const QString wohin = ziel == QLatin1String("=") ? datei : pfad(ziel);
    const Gefangen g = versuche([&] {
        if (verschluesselt) k.kalender.UnverschluesseltSpeichern(wohin);
        else k.kalender.VerschluesseltSpeichern(wohin, TPasswort(kPasswort));
    });
    QVERIFY(g.geworfen);
    QVERIFY2(g.text.contains(text), qPrintable(g.text));
    // After a refusal, the open file and the existing file are unchanged and the calendar is still
    // open.
    QCOMPARE(dateiInhalt(datei), vorher);
    QCOMPARE(dateiInhalt(da), QByteArray("schon da"));
    QVERIFY(k.kalender.IsOpen());
}

// Covers copies of an encrypted calendar. Each copy is the encrypted file byte for byte. With the
// key it counts as sound, with its entries counted. Damage is told apart from another password,
// and a copy made under the current key restores into the open calendar.
void TestVerschluesseltKalender::backupCheckRestore() {
    const QString datei = pfad(QStringLiteral("Tagebuch.tkal"));
    const QString ordner = pfad(QStringLiteral("sicherungen"));
    TSicherung sicherung(ordner);
    Kal k;
    k.kalender.setPfad(datei);
    k.kalender.Anlegen(TPasswort(kPasswort));
    k.bereit();
    k.eintrag(QString::fromLatin1(kGeheim));
    k.eintrag(QStringLiteral("zwei"));

    // a copy is the encrypted file, byte for byte
    const QString erste = sicherung.Sichern(k.kalender);
    QCOMPARE(dateiInhalt(erste), dateiInhalt(datei));
    QVERIFY(TVerschluesselung::IstVerschluesselt(erste));

    // checked with the calendar's key: sound and counted
    QList<TSicherung::Kopie> liste = sicherung.Verzeichnis(datei, k.kalender.Schluessel().get());
    QCOMPARE(liste.size(), 1);
    QVERIFY(liste.front().geprueft);
    QVERIFY(liste.front().verschluesselt);
    QVERIFY(!liste.front().anderesPasswort);
    QCOMPARE(liste.front().schaden, QString());
    QCOMPARE(liste.front().eintraege, qint64(2));

    // a damaged encrypted copy is damaged
    const QString kaputt = sicherung.KalenderOrdner(datei) + QStringLiteral("/Tagebuch 2001-01-01 00-00-00-000.db");
    {
        QByteArray b = dateiInhalt(erste);
        // One byte 40 from the end is flipped with XOR 0x55, in a copy placed in the calendar's
        // copy folder.
        b[b.size() - 40] = char(b[b.size() - 40] ^ 0x55);
        QFile f(kaputt);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(b) == b.size());
    }
    TSicherung::Kopie beschaedigt;
    beschaedigt.pfad = kaputt;
    TSicherung::PruefeKopie(beschaedigt, nullptr, k.kalender.Schluessel().get());
    QVERIFY(beschaedigt.geprueft);
    QVERIFY(!beschaedigt.anderesPasswort);
    QVERIFY(!beschaedigt.schaden.isEmpty());
    // Removed so that the next listing holds only the first copy.
    QVERIFY(QFile::remove(kaputt));

    // after a new password the copy is one of another password, not a damaged one
    k.kalender.PasswortAendern(TPasswort(QStringLiteral("neues Passwort")));
    // Under the new key, the old copy counts as another password's, not as damaged, and restoring
    // it fails as FalschesPasswort.
    liste = sicherung.Verzeichnis(datei, k.kalender.Schluessel().get());
    QCOMPARE(liste.size(), 1);
    QVERIFY(liste.front().geprueft);
    QVERIFY(liste.front().anderesPasswort);
    QCOMPARE(liste.front().schaden, QString());
    QCOMPARE(int(versuche([&] { TSicherung::Wiederherstellen(k.kalender, erste); }).art),
             int(TFehlerArt::FalschesPasswort));

    // a copy under the new key, then a change, then the copy back
    const QString zweite = sicherung.Sichern(k.kalender);
    // Changes after the second copy: an entry deleted and "später" added. The restore must undo
    // both, in the file and in the live connection alike.
    k.kalender.Tagebuch().Delete(1);
    k.eintrag(QStringLiteral("später"));
    k.kalender.KontakteOeffnen();
    QCOMPARE(k.kalender.Tagebuch().Count(), qint64(2));
    TSicherung::Wiederherstellen(k.kalender, zweite);
    QVERIFY(!k.kalender.Ungespeichert());
    QVERIFY(!k.kalender.Ersetzt());
    QStringList wieVorher{QString::fromLatin1(kGeheim), QStringLiteral("zwei")};
    QCOMPARE(imFile(datei, *k.kalender.Schluessel(), kTexte), wieVorher);
    // The native handle of the calendar's own connection, read directly to see the restored rows.
    sqlite3 *kal = TSqlite::Handle(k.kalender.Verbindung());
    QCOMPARE(spalte(kal, kTexte), wieVorher);
    QCOMPARE(k.kalender.Kontakte().Count(), 0);
    // the plain restore path refuses an encrypted copy in words
    const Gefangen plain = versuche([&] { TSicherung::Oeffnen(zweite, 0, 0); });
    QVERIFY2(plain.text.contains(QStringLiteral("verschlüsselt")), qPrintable(plain.text));
    QCOMPARE(plainOderJournal(m_dir->path()), QString());
}

// Someone put another file at the calendar's name: a save must not write over it.
void TestVerschluesseltKalender::fileReplacedBySomeoneElse() {
    // The calendar file is moved away and a foreign file put at its name. Ersetzt must notice, and
    // the next write must fail, leave the foreign bytes alone and keep the change pending.
    const QString datei = pfad(QStringLiteral("Tagebuch.tkal"));
    Kal k;
    k.kalender.setPfad(datei);
    k.kalender.Anlegen(TPasswort(kPasswort));
    k.bereit();
    const qint64 index = k.eintrag(QStringLiteral("meins"));
    QVERIFY(QFile::rename(datei, pfad(QStringLiteral("weg.tkal"))));
    {
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("fremd") > 0);
    }
    QVERIFY(k.kalender.Ersetzt());
    const Gefangen g =
        versuche([&] { k.kalender.Tagebuch().Update(index, QStringLiteral("neu"), 0); });
    QVERIFY(g.geworfen);
    QCOMPARE(dateiInhalt(datei), QByteArray("fremd"));
    QVERIFY(k.kalender.Ungespeichert());
}

// No widgets are needed, so the test runs under a QCoreApplication.
QTEST_GUILESS_MAIN(TestVerschluesseltKalender)
#include "tst_verschluesselt_kalender.moc"
