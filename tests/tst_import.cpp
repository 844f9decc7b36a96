// The import engine without a window: each source read into the entries it holds, the bad
// inputs it refuses, the comparison with the open calendar and its preview, the import in one
// transaction after a backup, a cancel that leaves the calendar as it was, the merge of two
// calendars, and the names sync tools give conflict copies.
#include "importabgleich.h"
#include "importquellen.h"
#include "kaldatmod.h"
#include "konfliktkopien.h"
#include "optionclass.h"
#include "sicherung.h"
#include "sqldirect.h"
#include "tagebuchstore.h"
#include "tavolinerror.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <sys/stat.h>

namespace {

// The fixture folder's path comes from a preprocessor macro defined outside this file; it must
// expand to a string literal, because QStringLiteral accepts nothing else.
const QString kFixtures = QStringLiteral(TAVOLIN_IMPORT_FIXTURES);

// Joins with a plain slash and does no checking, so a name may carry subfolders such as
// "dayone/Journal.json", and a missing sample shows up only when a reader fails on it.
QString fixture(const QString &name) {
    return kFixtures + QLatin1Char('/') + name;
}

// A calendar made by the store in a folder of its own, open on the store's connection.
struct Fixture {
    // Members are built in declaration order, and that order is load-bearing: `file` is built from
    // `dir`, and `store` from `options`, so both must stay declared after what they use.
    QTemporaryDir dir;
    TOptionClass options;
    Tkdmod kdmod;
    std::unique_ptr<TTagebuchStore> store = std::make_unique<TTagebuchStore>(options);
    QString file = dir.filePath(QStringLiteral("Tagebuch.db"));

    // The data module is set before Create, so each test starts on a calendar file made by the
    // store itself in its own temporary folder, gone with `dir`.
    Fixture() {
        store->setDataModule(&kdmod);
        store->Create(file);
    }
    // The connection TImport writes through; reads for checking go through the file's path
    // instead, so they see what reached the disk.
    QSqlDatabase db() const { return store->Connection(); }
    QStringList categories() const { return store->Categories(); }
    // (date, category, text as stored) of every entry, in index order
    QStringList rows(const QString &where = QString()) const { return entriesOf(file, where); }

    // Static so it can read any calendar file, such as a backup or a merge target, by path.
    // `where` is spliced raw between FROM and ORDER BY, so it must be empty or begin with WHERE.
    // Text comes back as stored, which is why expected line breaks appear as a backslash and "n"
    // rather than a real break.
    static QStringList entriesOf(const QString &file, const QString &where = QString()) {
        QStringList out;
        for (const QVariantList &r :
             sqlRows(file, QStringLiteral("SELECT DATUM, KATEGORIE, EREIGNIS FROM TAGEBUCH ") +
                               where + QStringLiteral(" ORDER BY TAGINDEX")))
            out << r.at(0).toString() + QLatin1Char('|') + r.at(1).toString() + QLatin1Char('|') +
                       r.at(2).toString();
        return out;
    }
};

// Statements in one transaction: a commit each would make the tests wait for the disk.
bool sqlBatch(const QString &file, const QStringList &statements) {
    // Wraps the statements in BEGIN and COMMIT; the file is the same connectionless path sqlExec
    // opens, so the batch is seen by every later read.
    QStringList all{QStringLiteral("BEGIN;")};
    all += statements;
    all << QStringLiteral("COMMIT;");
    return sqlExec(file, all);
}

// A second calendar file with the program's schema, filled by statements.
bool makeCalendar(TOptionClass &o, const QString &file, const QStringList &extra) {
    QStringList sql = {o.NutzerPragma(), o.ProgramPragma(), o.SQLTagCreate(), o.SQLKatCreate(),
                       o.SQLKonCreate(), o.SQLTagIndex(),   o.SQLKatIndex(),  o.SQLKonIndex()};
    sql += o.SQLKatInsert();
    sql += o.SQLTagLookupIndexes();
    sql += extra;
    return sqlBatch(file, sql);
}

// Only the text goes through QuotedStr; the date is put between quotes as given. Callers therefore
// pass plain dates, or a deliberately broken one like a thirteenth month, which must not contain a
// quote.
QString entry(qint64 index, const QString &date, int category, const QString &text) {
    return QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1,'%2',%3,%4);")
        .arg(index)
        .arg(date)
        .arg(category)
        .arg(TOptionClass::QuotedStr(text));
}

// A null QString becomes SQL NULL, while an empty but non-null one becomes a quoted empty string.
// mergeTwoCalendars relies on this difference. The first .arg fills %1, and the three-argument
// .arg then fills %2 to %4 in order.
QString contact(qint64 index, const QString &name, const QString &first, const QString &birthday) {
    return QStringLiteral("INSERT INTO KONTAKTE VALUES(%1,%2,%3,1,%4,'Notiz',0,0,NULL,NULL,NULL,"
                          "NULL,NULL,NULL,NULL);")
        .arg(index)
        .arg(TOptionClass::QuotedStr(name),
             first.isNull() ? QStringLiteral("NULL") : TOptionClass::QuotedStr(first),
             birthday.isNull() ? QStringLiteral("NULL") : TOptionClass::QuotedStr(birthday));
}

// (date, category, text) of what a reader brought
QStringList entriesOf(const TImportDaten &d) {
    // Unlike Fixture::rows, this is text as the reader produced it, so line breaks here are real
    // newline characters.
    QStringList out;
    for (const TImportEintrag &e : d.Eintraege)
        out << e.Datum.toString(Qt::ISODate) + QLatin1Char('|') + QString::number(e.Kategorie) +
                   QLatin1Char('|') + e.Text;
    return out;
}

QStringList problemsOf(const TImportDaten &d) {
    // Only where each problem was found, which is enough to compare against a list of locations.
    QStringList out;
    for (const TImportProblem &p : d.Probleme)
        out << p.Wo;
    return out;
}

// Zips files of the fixture folder under the names given.
bool zipFiles(const QString &zipPath, const QList<QPair<QString, QString>> &members) {
    // Each pair maps a source file to the name it gets inside the archive. The first failure
    // returns false and leaves a partial archive behind, which is harmless inside a temporary
    // folder.
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdCreate)) return false;
    for (const auto &[source, name] : members) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) return false;
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name, source))) return false;
        out.write(in.readAll());
        out.close();
        // QuaZip reports write errors only through its error code, so the code is checked after
        // each member is closed.
        if (out.getZipError() != 0) return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}

bool writeFile(const QString &path, const QByteArray &data) {
    // Truncates any existing file; true only when every byte was written.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(data) == data.size();
}

void setModified(const QString &path, const QDateTime &when) {
    // setFileTime needs an open file, so it is opened read-only. A failing QVERIFY here ends only
    // this helper; the failure is still recorded for the calling test.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Turns the outcome into a string: a TavolinError's message, the word "TAbbruch" for a cancel, or
// empty when nothing was thrown. Any other exception passes through, so a test that meets one
// fails instead of matching a message.
QString thrown(const std::function<void()> &body) {
    try {
        body();
    } catch (const TavolinError &e) {
        return e.message();
    } catch (const TAbbruch &) {
        return QStringLiteral("TAbbruch");
    }
    return QString();
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT

private slots:
    void dayOneZip();
    void dayOneJournalAlone();
    void jrnlExport();
    void textFolder();
    void textFolderOfManyFiles();
    void redNotebook();
    void recognise_data();
    void recognise();
    void badInputs_data();
    void badInputs();
    void badCalendars_data();
    void badCalendars();
    void sameText_data();
    void sameText();
    void previewByYear();
    void importAddsAfterBackup();
    void importAgainAddsNothing();
    void nulAndLargeText();
    void failedBackupWritesNothing();
    void cancelLeavesCalendar_data();
    void cancelLeavesCalendar();
    void mergeTwoCalendars();
    void mergeFromReplacedConnection();
    void conflictCopyNames_data();
    void conflictCopyNames();
    void conflictCopiesBeside();
};

void TestImport::dayOneZip() {
    // The archive holds two journals and a photo under a subfolder; media are counted, not taken
    // over.
    Fixture f;
    const QString zip = f.dir.filePath(QStringLiteral("export.zip"));
    QVERIFY(zipFiles(zip, {{fixture(QStringLiteral("dayone/Journal.json")),
                            QStringLiteral("Journal.json")},
                           {fixture(QStringLiteral("dayone/Reisen.json")),
                            QStringLiteral("Reisen.json")},
                           {fixture(QStringLiteral("dayone/photos/abc.jpeg")),
                            QStringLiteral("photos/abc.jpeg")}}));
    // The calendar's category list goes to the reader, and the numbers 16, 21, 17 and 1 below are
    // looked up from that list.
    const TImportDaten d = TImportQuellen::DayOne(zip, f.categories());
    // 23:30 UTC is already the next day in Berlin; 03:00 UTC is the day before in California
    QCOMPARE(entriesOf(d),
             QStringList({QStringLiteral("2024-03-01|16|Frühstück im Garten.\nDie Sonne scheint."),
                          QStringLiteral("2024-03-02|21|Nach Mitternacht in Berlin: schon der 2. "
                                         "März."),
                          QStringLiteral("2024-03-01|1|In Kalifornien noch der 1. März."),
                          QStringLiteral("2023-08-15|17|Ankunft in Rom.\nHeiß!")}));
    // Reisen.json alone counts three media (see dayOneJournalAlone), so the fourth belongs to
    // Journal.json.
    QCOMPARE(d.MedienNichtUebernommen, qint64(4));
    QCOMPARE(problemsOf(d), QStringList({QStringLiteral("Journal.json, Eintrag 4"),
                                         QStringLiteral("Journal.json, Eintrag 5")}));
    // A problem keeps the year it belongs to, even when its entry could not be read.
    QCOMPARE(d.Probleme.at(1).Jahr, 1500);

    // through the engine into the calendar
    TImport imp(f.options, f.db());
    // Laden reads the source again through the engine. Its preview must agree with the direct
    // reader: four entries new and one unreadable for each of the two problems.
    imp.Laden(TImportArt::DayOne, zip);
    const TImportVorschau v = imp.Vorschau();
    QCOMPARE(v.Neu, qint64(4));
    QCOMPARE(v.Unlesbar, qint64(2));
    QCOMPARE(v.MedienNichtUebernommen, qint64(4));
    const TImportErgebnis r = imp.Importieren();
    QCOMPARE(r.Eintraege, qint64(4));
    // The same four entries, now as stored, with each line break escaped.
    QCOMPARE(f.rows(), QStringList({QStringLiteral("2024-03-01|16|Frühstück im Garten.\\nDie "
                                                   "Sonne scheint."),
                                    QStringLiteral("2024-03-02|21|Nach Mitternacht in Berlin: "
                                                   "schon der 2. März."),
                                    QStringLiteral("2024-03-01|1|In Kalifornien noch der 1. März."),
                                    QStringLiteral("2023-08-15|17|Ankunft in Rom.\\nHeiß!")}));
    // The new days are sorted and listed once each: four entries fall on three days, because one
    // day has two.
    QCOMPARE(r.NeueTage, QList<QDate>({QDate(2023, 8, 15), QDate(2024, 3, 1), QDate(2024, 3, 2)}));
}

void TestImport::dayOneJournalAlone() {
    // A bare journal file is read as well as a zipped export.
    Fixture f;
    const TImportDaten d =
        TImportQuellen::DayOne(fixture(QStringLiteral("dayone/Reisen.json")), f.categories());
    QCOMPARE(entriesOf(d), QStringList({QStringLiteral("2023-08-15|17|Ankunft in Rom.\nHeiß!")}));
    QCOMPARE(d.MedienNichtUebernommen, qint64(3));
}

void TestImport::jrnlExport() {
    Fixture f;
    // A title and a body are joined by a line break, and a title alone becomes the whole text; the
    // third entry of the file is a problem, not an entry.
    const TImportDaten d = TImportQuellen::Jrnl(fixture(QStringLiteral("jrnl.json")), f.categories());
    QCOMPARE(entriesOf(d),
             QStringList({QStringLiteral("2022-11-03|1|Projektstart\nHeute begann das neue "
                                         "Projekt.\nViel zu tun.\n"),
                          QStringLiteral("2022-11-04|1|Nur ein Titel"),
                          QStringLiteral("2022-12-20|17|Urlaubsbeginn\nKoffer gepackt.")}));
    QCOMPARE(problemsOf(d), QStringList({QStringLiteral("jrnl.json, Eintrag 3")}));

    TImport imp(f.options, f.db());
    imp.Laden(TImportArt::Jrnl, fixture(QStringLiteral("jrnl.json")));
    // With no backup callback given, the import still writes.
    imp.Importieren();
    // stored as the program stores any text: the line break at the end is cut
    QCOMPARE(f.rows(QStringLiteral("WHERE DATUM = '2022-11-03'")),
             QStringList({QStringLiteral("2022-11-03|1|Projektstart\\nHeute begann das neue "
                                         "Projekt.\\nViel zu tun.")}));
}

void TestImport::textFolder() {
    // The folder reader takes no category list; every entry gets category 1.
    const TImportDaten d = TImportQuellen::Textordner(fixture(QStringLiteral("texte")));
    // two files of one day: two entries, in the order of their names
    QCOMPARE(entriesOf(d),
             QStringList({QStringLiteral("2024-03-01|1|# Abend\n\nZweiter Eintrag desselben "
                                         "Tages.\n"),
                          QStringLiteral("2024-03-01|1|Erster Gedanke des Tages.\n"),
                          QStringLiteral("2024-03-02|1|Mit Byte-Order-Mark.\nZweite Zeile.\n")}));
    // not UTF-8: reported, never guessed; a text file without a date in its name: reported;
    // a picture: no text file at all
    QCOMPARE(problemsOf(d), QStringList({QStringLiteral("2024-03-05 latin1.txt"),
                                         QStringLiteral("notiz.txt")}));
    // The unreadable file's reason names the encoding, and its year is taken from the date in its
    // file name.
    QVERIFY(d.Probleme.at(0).Warum.contains(QStringLiteral("UTF-8")));
    QCOMPARE(d.Probleme.at(0).Jahr, 2024);
}

// Every third file starts a new day, so each day gets three files named "<date> 0.txt" to "<date>
// 2.txt". The day is moved on before its first file is written, so the first file falls on the day
// after the start date, and 100000 files cover 33334 days.
void TestImport::textFolderOfManyFiles() {
    // in memory where the machine offers it: a hundred thousand files on a busy disk take
    // minutes to make and remove, which says nothing about the reader
    const QString shm = QStringLiteral("/dev/shm");
    // Falls back to the system temp folder when /dev/shm is not a writable directory, so the test
    // also runs where there is none.
    QTemporaryDir dir(QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
                          ? shm + QStringLiteral("/tavolin-import-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/tavolin-import-XXXXXX"));
    QVERIFY(dir.isValid());
    const int files = 100000;
    QDate day(1990, 1, 1);
    for (int i = 0; i < files; ++i) {
        if (i % 3 == 0) day = day.addDays(1);
        const QString name =
            day.toString(Qt::ISODate) + QStringLiteral(" %1.txt").arg(i % 3);
        QVERIFY(writeFile(dir.filePath(name), QByteArray("Eintrag ") + QByteArray::number(i)));
    }
    qint64 calls = 0;
    // The callback always answers true, so reading runs through while it counts how often it is
    // asked.
    const TImportDaten d = TImportQuellen::Textordner(dir.path(), [&calls](qint64, qint64) {
        ++calls;
        return true;
    });
    QCOMPARE(qsizetype(d.Eintraege.size()), qsizetype(files));
    QVERIFY(d.Probleme.empty());
    // Names sort by date and then by the 0 to 2 suffix, which is the order the files were written.
    // The first and last texts therefore prove that entries come back in file-name order.
    QCOMPARE(d.Eintraege.front().Text, QStringLiteral("Eintrag 0"));
    QCOMPARE(d.Eintraege.back().Text, QStringLiteral("Eintrag %1").arg(files - 1));
    // More than a hundred reports while reading a hundred thousand files shows that progress is
    // reported during the reading and not only at its end.
    QVERIFY(calls > 100);

    Fixture f;
    TImport imp(f.options, f.db());
    imp.Laden(TImportArt::Textordner, dir.path());
    QCOMPARE(imp.Importieren().Eintraege, qint64(files));
    // In an empty calendar the numbering starts at 1 and leaves no gaps, so the count, the lowest
    // index and the highest index are files, 1 and files.
    QCOMPARE(sqlRows(f.file, QStringLiteral("SELECT COUNT(*), MIN(TAGINDEX), MAX(TAGINDEX) FROM "
                                            "TAGEBUCH"))
                 .value(0),
             QVariantList({files, 1, files}));
}

void TestImport::redNotebook() {
    Fixture f;
    // RedNotebook months are matched against the calendar's categories; a line whose prefix names
    // a category is filed under it, and other prefixed lines stay in category 1 with their prefix
    // kept.
    const TImportDaten d =
        TImportQuellen::RedNotebook(fixture(QStringLiteral("rednotebook")), f.categories());
    QCOMPARE(entriesOf(d),
             QStringList({QStringLiteral("2024-05-01|1|Maifeiertag.\nSpaziergang am Fluss."),
                          QStringLiteral("2024-05-03|1|Ein ganz normaler Tag."),
                          QStringLiteral("2024-05-03|17|urlaub: Koffer gepackt"),
                          QStringLiteral("2024-05-03|1|Kochen: Nudeln"),
                          QStringLiteral("2024-05-03|1|Kochen: Salat")}));
    // Two problems: one reason names the mood and points to a line of a month file, the other
    // mentions the number checked below.
    QCOMPARE(d.Probleme.size(), size_t(2));
    QVERIFY(d.Probleme.at(0).Warum.contains(QStringLiteral("Stimmung")));
    QCOMPARE(d.Probleme.at(0).Wo, QStringLiteral("2024-05.txt, Zeile 6"));
    QVERIFY(d.Probleme.at(1).Warum.contains(QStringLiteral("32")));
}

void TestImport::recognise_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("art");
    QTest::newRow("Day One JSON") << fixture(QStringLiteral("dayone/Journal.json"))
                                  << int(TImportArt::DayOne);
    QTest::newRow("jrnl") << fixture(QStringLiteral("jrnl.json")) << int(TImportArt::Jrnl);
    QTest::newRow("text folder") << fixture(QStringLiteral("texte")) << int(TImportArt::Textordner);
    QTest::newRow("RedNotebook") << fixture(QStringLiteral("rednotebook"))
                                 << int(TImportArt::RedNotebook);
}

void TestImport::recognise() {
    QFETCH(QString, path);
    QFETCH(int, art);
    // Recognition works from the path alone; no kind is given.
    QCOMPARE(int(TImportQuellen::Erkennen(path)), art);
    // a calendar file and a zip by their first bytes
    Fixture f;
    // A calendar file is told by its first bytes, not by its extension.
    QCOMPARE(TImportQuellen::Erkennen(f.file), TImportArt::Tavolin);
    const QString zip = f.dir.filePath(QStringLiteral("x.zip"));
    // The archive holds only a jrnl file under a neutral name, yet it is taken for Day One: any
    // zip counts as that kind here.
    QVERIFY(zipFiles(zip, {{fixture(QStringLiteral("jrnl.json")), QStringLiteral("a.txt")}}));
    QCOMPARE(TImportQuellen::Erkennen(zip), TImportArt::DayOne);
}

void TestImport::badInputs_data() {
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // a file of this content, or "FIFO", "DIR"
    QTest::addColumn<QString>("message");
    const int dayOne = int(TImportArt::DayOne);
    const int jrnl = int(TImportArt::Jrnl);
    // Each message is a part of the text the error must contain, not the whole text.
    QTest::newRow("jrnl export taken for Day One")
        << dayOne << "j.json" << QByteArray(R"({"entries":[{"date":"2024-01-01","title":"x"}]})")
        << "keine Day-One-Ausgabe";
    QTest::newRow("Day One taken for jrnl")
        << jrnl << "d.json"
        << QByteArray(R"({"metadata":{},"entries":[{"creationDate":"2024-01-01T00:00:00Z"}]})")
        << "keine jrnl-Ausgabe";
    QTest::newRow("broken JSON") << dayOne << "b.json" << QByteArray("{\"entries\": [") << "JSON";
    QTest::newRow("JSON array") << jrnl << "a.json" << QByteArray("[1,2]") << "keine jrnl-Ausgabe";
    QTest::newRow("zip without journal") << dayOne << "ZIP" << QByteArray() << "kein Day-One-Journal";
    QTest::newRow("FIFO") << dayOne << "FIFO" << QByteArray() << "keine gewöhnliche Datei";
    QTest::newRow("missing file") << jrnl << "MISSING" << QByteArray() << "nicht gelesen";
    QTest::newRow("folder without text files")
        << int(TImportArt::Textordner) << "DIR" << QByteArray() << "keine Textdateien";
    QTest::newRow("folder without month files")
        << int(TImportArt::RedNotebook) << "DIR" << QByteArray() << "kein RedNotebook";
    QTest::newRow("file as a folder")
        << int(TImportArt::Textordner) << "f.txt" << QByteArray("x") << "kein Ordner";
}

// The name column doubles as a switch: FIFO, DIR, ZIP and MISSING make special inputs, and any
// other name becomes a file of the given content.
void TestImport::badInputs() {
    QFETCH(int, art);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Fixture f;
    QString path = f.dir.filePath(name);
    if (name == QLatin1String("FIFO")) {
        // A FIFO opened for reading would wait for a writer, so the reader has to refuse it before
        // opening; otherwise this row would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (name == QLatin1String("DIR")) {
        // The folder has a file, but no text file.
        QVERIFY(QDir(f.dir.path()).mkdir(name));
        QVERIFY(writeFile(path + QStringLiteral("/bild.jpg"), "x"));
    } else if (name == QLatin1String("ZIP")) {
        // The zip holds only a photo, so it has no journal inside.
        path = f.dir.filePath(QStringLiteral("ohne.zip"));
        QVERIFY(zipFiles(path, {{fixture(QStringLiteral("dayone/photos/abc.jpeg")),
                                 QStringLiteral("photos/abc.jpeg")}}));
    } else if (name != QLatin1String("MISSING")) {
        QVERIFY(writeFile(path, content));
    }
    // The calendar is read before the failed load so it can be compared afterwards.
    const QStringList before = f.rows();
    TImport imp(f.options, f.db());
    const QString error = thrown([&] { imp.Laden(TImportArt(art), path); });
    QVERIFY2(error.contains(message), qPrintable(error));
    // the window can go on: the calendar is as it was and another import works
    QCOMPARE(f.rows(), before);
    // The same engine object accepts a good source after a refused one; the three jrnl entries are
    // all new because the calendar is empty.
    imp.Laden(TImportArt::Jrnl, fixture(QStringLiteral("jrnl.json")));
    QCOMPARE(imp.Vorschau().Neu, qint64(3));
}

void TestImport::badCalendars_data() {
    QTest::addColumn<QStringList>("statements"); // run on a new calendar; empty: no calendar
    QTest::addColumn<QByteArray>("content");     // else the file's bytes
    QTest::addColumn<QString>("message");
    QTest::newRow("text file") << QStringList() << QByteArray("Hallo Welt\n") << "kein Kalender";
    QTest::newRow("other program's database")
        << QStringList{QStringLiteral("PRAGMA application_id = 42;")} << QByteArray()
        << "kein Kalender von Tavolin";
    QTest::newRow("missing table") << QStringList{QStringLiteral("DROP TABLE KONTAKTE;")}
                                   << QByteArray() << "KONTAKTE";
    // SELECT 1 is a harmless statement that makes makeCalendar build a valid calendar; the DAMAGE
    // branch below then spoils it.
    QTest::newRow("damaged") << QStringList{QStringLiteral("SELECT 1;")} << QByteArray("DAMAGE")
                             << "beschädigt";
}

void TestImport::badCalendars() {
    QFETCH(QStringList, statements);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Fixture f;
    const QString other = f.dir.filePath(QStringLiteral("Kopie.db"));
    if (statements.isEmpty())
        QVERIFY(writeFile(other, content));
    else
        QVERIFY(makeCalendar(f.options, other, statements));
    if (content == "DAMAGE") {
        // many pages of entries, then junk across a few of them
        QStringList rows;
        // Two thousand entries spread the table over many pages, so the damage lands inside table
        // data.
        for (int i = 1; i <= 2000; ++i)
            rows << entry(i, QStringLiteral("2020-01-01"), 1, QStringLiteral("Text %1").arg(i));
        QVERIFY(sqlBatch(other, rows));
        QFile file(other);
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly));
        // Overwrites 16384 bytes starting at offset 8192. The first bytes, which hold SQLite's
        // header, stay intact, so the file still opens as a database and has to be caught as
        // damaged rather than as no calendar at all.
        QVERIFY(file.seek(4096 * 2));
        QVERIFY(file.write(QByteArray(4096 * 4, '\x5a')) == 4096 * 4);
    }
    TImport imp(f.options, f.db());
    const QString error = thrown([&] { imp.Laden(TImportArt::Tavolin, other); });
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestImport::sameText_data() {
    // Stored strings are written as the calendar keeps them. In the "backslash pair" row, the
    // stored C:, two backslashes, neu matches an incoming text with one backslash: a real
    // backslash is stored doubled so it cannot be read as an escaped line break.
    QTest::addColumn<QString>("stored"); // in the calendar, as stored
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("incoming"); // as a source has it
    QTest::addColumn<bool>("isNew");
    QTest::newRow("equal") << "Ein Tag" << "2024-01-02" << 1 << "Ein Tag" << false;
    QTest::newRow("CRLF") << "Zeile 1\\nZeile 2" << "2024-01-02" << 1 << "Zeile 1\r\nZeile 2"
                          << false;
    QTest::newRow("CR") << "Zeile 1\\nZeile 2" << "2024-01-02" << 1 << "Zeile 1\rZeile 2" << false;
    QTest::newRow("trailing blanks and breaks")
        << "Ende" << "2024-01-02" << 1 << "Ende  \n\n\t" << false;
    QTest::newRow("stored with an old line end")
        << "Ende\\n" << "2024-01-02" << 1 << "Ende" << false;
    // A stored carriage return before an escaped break matches a plain newline, just as CRLF and
    // CR from a source match the stored break.
    QTest::newRow("stored CR") << "A\r\\nB" << "2024-01-02" << 1 << "A\nB" << false;
    QTest::newRow("backslash pair") << "C:\\\\neu" << "2024-01-02" << 1 << "C:\\neu" << false;
    QTest::newRow("leading blank counts") << "Ein Tag" << "2024-01-02" << 1 << " Ein Tag" << true;
    QTest::newRow("inner blank counts") << "Ein Tag" << "2024-01-02" << 1 << "Ein  Tag" << true;
    QTest::newRow("case counts") << "Ein Tag" << "2024-01-02" << 1 << "ein Tag" << true;
    QTest::newRow("other category") << "Ein Tag" << "2024-01-02" << 2 << "Ein Tag" << true;
    QTest::newRow("other day") << "Ein Tag" << "2024-01-03" << 1 << "Ein Tag" << true;
}

void TestImport::sameText() {
    QFETCH(QString, stored);
    QFETCH(QString, date);
    QFETCH(int, category);
    QFETCH(QString, incoming);
    QFETCH(bool, isNew);
    Fixture f;
    // One stored entry on the day and category that every row's incoming entry is compared with.
    QVERIFY(sqlExec(f.file, {entry(1, QStringLiteral("2024-01-02"), 1, stored)}));
    TImportDaten d;
    d.Eintraege.push_back({QDate::fromString(date, Qt::ISODate), category, incoming, {}});
    TImport imp(f.options, f.db());
    // LadenDaten takes entries already read, so no reader or file is involved.
    imp.LadenDaten(d);
    const TImportVorschau v = imp.Vorschau();
    // Preview and import must agree: one entry is either new and written, or present and skipped,
    // never both.
    QCOMPARE(v.Neu, qint64(isNew ? 1 : 0));
    QCOMPARE(v.Vorhanden, qint64(isNew ? 0 : 1));
    QCOMPARE(imp.Importieren().Eintraege, qint64(isNew ? 1 : 0));
    QCOMPARE(f.rows().size(), isNew ? 2 : 1);
}

void TestImport::previewByYear() {
    Fixture f;
    // This entry matches jrnl's second entry, so the preview finds one present and two new.
    QVERIFY(sqlExec(f.file, {entry(7, QStringLiteral("2022-11-04"), 1, QStringLiteral("Nur ein "
                                                                                      "Titel"))}));
    TImport imp(f.options, f.db());
    imp.Laden(TImportArt::Jrnl, fixture(QStringLiteral("jrnl.json")));
    const QStringList before = f.rows();
    const TImportVorschau v = imp.Vorschau();
    QCOMPARE(f.rows(), before); // nothing written
    QCOMPARE(v.Neu, qint64(2));
    QCOMPARE(v.Vorhanden, qint64(1));
    QCOMPARE(v.Unlesbar, qint64(1));
    // the broken date belongs to no known year and comes first
    QCOMPARE(v.Jahre.size(), size_t(2));
    // A problem whose date could not be read has year 0, and years are sorted ascending, so it
    // comes first.
    QCOMPARE(v.Jahre.at(0).Jahr, 0);
    QCOMPARE(v.Jahre.at(0).Unlesbar, qint64(1));
    QCOMPARE(v.Jahre.at(0).Gruende.size(), 1);
    QVERIFY(v.Jahre.at(0).Gruende.at(0).startsWith(QStringLiteral("jrnl.json, Eintrag 3: ")));
    QCOMPARE(v.Jahre.at(1).Jahr, 2022);
    QCOMPARE(v.Jahre.at(1).Neu, qint64(2));
    QCOMPARE(v.Jahre.at(1).Vorhanden, qint64(1));

    // many problems of a year: all counted, the first few kept as reasons
    TImportDaten d;
    for (int i = 0; i < 12; ++i)
        d.Probleme.push_back({QStringLiteral("f%1").arg(i), QStringLiteral("kaputt"), 2001});
    d.Eintraege.push_back({QDate(1400, 1, 1), 1, QStringLiteral("zu alt"), QStringLiteral("alt")});
    // A second LadenDaten replaces what was loaded before: the earlier jrnl year no longer
    // appears.
    imp.LadenDaten(d);
    const TImportVorschau w = imp.Vorschau();
    QCOMPARE(w.Unlesbar, qint64(13));
    QCOMPARE(w.Jahre.size(), size_t(2));
    // The too-old entry forms its own year group, sorted before the problems' year.
    QCOMPARE(w.Jahre.at(0).Jahr, 1400);
    QCOMPARE(w.Jahre.at(1).Unlesbar, qint64(12));
    // All twelve are counted, but only GruendeProJahr reasons are kept.
    QCOMPARE(w.Jahre.at(1).Gruende.size(), TImport::GruendeProJahr);
}

void TestImport::importAddsAfterBackup() {
    Fixture f;
    // An existing entry at index 40, so the new indexes must continue after it rather than after
    // the row count.
    QVERIFY(sqlExec(f.file, {entry(40, QStringLiteral("2020-01-01"), 3, QStringLiteral("alt"))}));
    QTemporaryDir backups;
    TSicherung sicherung(backups.path());
    int calls = 0;
    qint64 rowsAtBackup = -1;
    TImport imp(f.options, f.db());
    imp.Laden(TImportArt::Jrnl, fixture(QStringLiteral("jrnl.json")));
    // The backup callback runs before any new row is written. Its return value is the backup path,
    // handed back in the result.
    const TImportErgebnis r = imp.Importieren([&]() {
        ++calls;
        rowsAtBackup = sqlRows(f.file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH"))
                           .value(0)
                           .value(0)
                           .toLongLong();
        return sicherung.Sichern(f.db(), f.file);
    });
    QCOMPARE(calls, 1);
    // One row at backup time proves that the copy was taken before writing.
    QCOMPARE(rowsAtBackup, qint64(1));
    QVERIFY(QFileInfo(r.Sicherung).isFile());
    // The backup holds the calendar exactly as it was before the import.
    QCOMPARE(Fixture::entriesOf(r.Sicherung), QStringList({QStringLiteral("2020-01-01|3|alt")}));
    // new indexes after the highest one, in the source's order
    QCOMPARE(sqlRows(f.file, QStringLiteral("SELECT TAGINDEX FROM TAGEBUCH ORDER BY TAGINDEX")),
             QList<QVariantList>({{40}, {41}, {42}, {43}}));
    QCOMPARE(r.Eintraege, qint64(3));
    QCOMPARE(r.Unlesbar, qint64(1));
    QCOMPARE(r.NeueTage,
             QList<QDate>({QDate(2022, 11, 3), QDate(2022, 11, 4), QDate(2022, 12, 20)}));
    QVERIFY(r.Zusammenfassung().contains(QStringLiteral("Übernommene Einträge: 3")));
    QVERIFY(r.Zusammenfassung().contains(r.Sicherung));
}

void TestImport::importAgainAddsNothing() {
    Fixture f;
    {
        TImport imp(f.options, f.db());
        imp.Laden(TImportArt::RedNotebook, fixture(QStringLiteral("rednotebook")));
        QCOMPARE(imp.Importieren().Eintraege, qint64(5));
    }
    TImport imp(f.options, f.db());
    imp.Laden(TImportArt::RedNotebook, fixture(QStringLiteral("rednotebook")));
    bool copied = false;
    // The callback records whether it was called, and returns an empty path if it is.
    const TImportErgebnis r = imp.Importieren([&copied] {
        copied = true;
        return QString();
    });
    QCOMPARE(r.Eintraege, qint64(0));
    QCOMPARE(r.Vorhanden, qint64(5));
    // When every entry is already present, the backup callback is not called.
    QVERIFY(!copied); // nothing to write, nothing to copy
    QCOMPARE(f.rows().size(), 5);
}

void TestImport::nulAndLargeText() {
    Fixture f;
    QString large;
    large.reserve(10 * 1024 * 1024);
    // Grows in 15-character lines until it reaches at least ten mebicharacters, overshooting by
    // less than one line.
    while (large.size() < 10 * 1024 * 1024)
        large += QStringLiteral("Zeile mit Text\n");
    TImportDaten d;
    d.Eintraege.push_back({QDate(2024, 1, 1), 1, QStringLiteral("A") + QChar(0) + QStringLiteral("B"),
                           QStringLiteral("1")});
    d.Eintraege.push_back({QDate(2024, 1, 2), 1, large, QStringLiteral("2")});
    TImport imp(f.options, f.db());
    imp.LadenDaten(d);
    QCOMPARE(imp.Importieren().Eintraege, qint64(2));
    const QList<QVariantList> rows =
        sqlRows(f.file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH ORDER BY TAGINDEX"));
    // The NUL character is dropped, not stored.
    QCOMPARE(rows.at(0).at(0).toString(), QStringLiteral("AB"));
    // The large text survives whole once unescaped, except for the final newline, which storage
    // cuts just as trimmed() does.
    QCOMPARE(TOptionClass::UnescapeStored(rows.at(1).at(0).toString()), large.trimmed());
}

void TestImport::failedBackupWritesNothing() {
    Fixture f;
    const QStringList before = f.rows();
    TImport imp(f.options, f.db());
    imp.Laden(TImportArt::Jrnl, fixture(QStringLiteral("jrnl.json")));
    const QString error = thrown([&] {
        // The exception from the backup callback is not caught by the import: its message reaches
        // the caller unchanged, and no row has been written.
        imp.Importieren([]() -> QString {
            throw TavolinError(QStringLiteral("Der Datenträger ist voll."), TFehlerArt::KeinPlatz);
        });
    });
    QCOMPARE(error, QStringLiteral("Der Datenträger ist voll."));
    QCOMPARE(f.rows(), before);
}

void TestImport::cancelLeavesCalendar_data() {
    QTest::addColumn<qint64>("stopAt"); // the first step at or beyond this stops the job
    QTest::newRow("while reading") << qint64(1);
    QTest::newRow("while comparing") << qint64(301);
    QTest::newRow("before the commit") << qint64(985);
}

// The target holds 200 entries and one contact; the source holds 3000 entries whose dates and
// texts match none of them, plus one contact of its own.
void TestImport::cancelLeavesCalendar() {
    QFETCH(qint64, stopAt);
    Fixture f;
    QStringList base;
    for (int i = 1; i <= 200; ++i)
        base << entry(i, QStringLiteral("2001-01-01"), 1, QStringLiteral("schon da %1").arg(i));
    base << contact(1, QStringLiteral("Muster"), QStringLiteral("Max"), QString());
    QVERIFY(sqlBatch(f.file, base));
    const QString other = f.dir.filePath(QStringLiteral("Zweiter.db"));
    QStringList sql;
    for (int i = 1; i <= 3000; ++i)
        sql << entry(i, QStringLiteral("2002-02-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                     i % 22 + 1, QStringLiteral("neu %1").arg(i));
    sql << contact(1, QStringLiteral("Neu"), QStringLiteral("Nina"), QStringLiteral("1980-01-01"));
    QVERIFY(makeCalendar(f.options, other, sql));
    // Entries and contacts are compared as one list; the contact query picks four columns to match
    // TAGEBUCH's four, because UNION ALL needs equal widths.
    const QList<QVariantList> before =
        sqlRows(f.file, QStringLiteral("SELECT * FROM TAGEBUCH UNION ALL SELECT KONINDEX, KNAME, "
                                       "KVORN, KGEB FROM KONTAKTE"));
    qint64 furthest = 0;
    TImport imp(f.options, f.db());
    // The callback stops the job at the first step at or beyond stopAt, and also whenever the
    // total is zero. `furthest` records how far the job got before it stopped.
    imp.setProgress([&](qint64 done, qint64 total) {
        furthest = std::max(furthest, done);
        return done < stopAt && total > 0;
    });
    // Loading, previewing and importing share one lambda, so a stop in any of them skips the rest.
    const QString error = thrown([&] {
        imp.LadenKalender(other);
        imp.Vorschau();
        imp.Importieren();
    });
    QCOMPARE(error, QStringLiteral("TAbbruch"));
    // The job reached the stop point before it ended, so the cancel itself is what ended it.
    QVERIFY(furthest >= stopAt);
    QCOMPARE(sqlRows(f.file, QStringLiteral("SELECT * FROM TAGEBUCH UNION ALL SELECT KONINDEX, "
                                            "KNAME, KVORN, KGEB FROM KONTAKTE")),
             before);
    // the same object goes on once the user wants it
    imp.setProgress({});
    imp.LadenKalender(other);
    QCOMPARE(imp.Importieren().Eintraege, qint64(3000));
}

void TestImport::mergeTwoCalendars() {
    QTemporaryDir dir;
    TOptionClass o;
    const QString a = dir.filePath(QStringLiteral("A.db"));
    const QString b = dir.filePath(QStringLiteral("B.db"));
    QStringList sa, sb;
    // a shared half, then each calendar's own entries, special days among them
    for (int i = 1; i <= 20; ++i) {
        const QString date = QStringLiteral("2024-01-%1").arg(i, 2, 10, QLatin1Char('0'));
        sa << entry(i, date, 1, QStringLiteral("gemeinsam %1").arg(i));
        sb << entry(100 + i, date, 1, QStringLiteral("gemeinsam %1").arg(i));
    }
    for (int i = 1; i <= 20; ++i) {
        const QString date = QStringLiteral("2024-02-%1").arg(i, 2, 10, QLatin1Char('0'));
        // In B's own entries, odd values of i get category 22 and even ones category 3: ten of
        // each.
        sa << entry(20 + i, date, 2, QStringLiteral("nur A %1").arg(i));
        sb << entry(200 + i, date, i % 2 ? 22 : 3, QStringLiteral("nur B %1").arg(i));
    }
    // written on another machine with Windows line ends: the same text
    sb << entry(300, QStringLiteral("2024-01-01"), 1, QStringLiteral("gemeinsam 1\r\n"));
    // A thirteenth month: this one is unreadable.
    sb << QStringLiteral("INSERT INTO TAGEBUCH VALUES(301,'2024-13-01',1,'kaputt');");
    sa << contact(1, QStringLiteral("Muster"), QStringLiteral("Max"), QStringLiteral("1970-05-01"))
       << contact(2, QStringLiteral("Beispiel"), QString(), QString());
    // B's copy of "Beispiel" has an empty first name where A's has NULL; since it is not added,
    // the two count as the same contact. Only the Max with the other birthday is new.
    sb << contact(5, QStringLiteral("Muster"), QStringLiteral("Max"), QStringLiteral("1970-05-01"))
       << contact(6, QStringLiteral("Beispiel"), QStringLiteral(""), QString())
       << contact(7, QStringLiteral("Muster"), QStringLiteral("Max"), QStringLiteral("1971-05-01"));
    QVERIFY(makeCalendar(o, a, sa));
    QVERIFY(makeCalendar(o, b, sb));

    QTemporaryDir backups;
    TSicherung sicherung(backups.path());
    // The source comes first and the target second; the callback backs up the target file before
    // it is changed.
    const TImportErgebnis r = TImport::Zusammenfuehren(
        o, b, a, [&] { return sicherung.SichernDatei(a); });
    QCOMPARE(r.Eintraege, qint64(20));
    // The ten category-22 entries among B's twenty own ones.
    QCOMPARE(r.BesondereTage, qint64(10));
    // The twenty shared entries plus the CRLF copy of the first one.
    QCOMPARE(r.Vorhanden, qint64(21));
    QCOMPARE(r.Unlesbar, qint64(1));
    QCOMPARE(r.Kontakte, qint64(1)); // the Max of another birthday
    QCOMPARE(Fixture::entriesOf(r.Sicherung).size(), 40);
    QCOMPARE(Fixture::entriesOf(a).size(), 60);
    // The new contact takes the index after A's highest, which is 2.
    QCOMPARE(sqlRows(a, QStringLiteral("SELECT KONINDEX, KGEB FROM KONTAKTE WHERE KONINDEX > 2")),
             QList<QVariantList>({{3, QStringLiteral("1971-05-01")}}));
    // B's first own entry in index order, the odd i with category 22, becomes index 41, after A's
    // highest of 40.
    QCOMPARE(Fixture::entriesOf(a, QStringLiteral("WHERE TAGINDEX = 41")),
             QStringList({QStringLiteral("2024-02-01|22|nur B 1")}));
    // the source is untouched
    QCOMPARE(Fixture::entriesOf(b).size(), 42);

    // merging again finds everything there
    const TImportErgebnis again = TImport::Zusammenfuehren(o, b, a);
    QCOMPARE(again.Eintraege, qint64(0));
    QCOMPARE(again.Kontakte, qint64(0));
}

void TestImport::mergeFromReplacedConnection() {
    // the calendar is open; a sync tool puts another machine's version in its place
    Fixture f;
    QVERIFY(sqlExec(f.file, {entry(1, QStringLiteral("2024-06-01"), 1, QStringLiteral("beide")),
                             entry(2, QStringLiteral("2024-06-02"), 1, QStringLiteral("nur hier")),
                             contact(1, QStringLiteral("Hier"), QStringLiteral("Hanna"),
                                     QString())}));
    const QString incoming = f.dir.filePath(QStringLiteral(".sync-tmp.db"));
    QVERIFY(makeCalendar(f.options, incoming,
                         {entry(1, QStringLiteral("2024-06-01"), 1, QStringLiteral("beide")),
                          entry(9, QStringLiteral("2024-06-03"), 1, QStringLiteral("von dort"))}));
    // The file is removed and replaced under the open connection, as a sync tool might do.
    QVERIFY(QFile::remove(f.file));
    QVERIFY(QFile::rename(incoming, f.file));
    // the open connection still reads the former file
    QCOMPARE(f.store->Count(), qint64(2));

    // The open connection is the source and the path is the target: what only the old file held is
    // carried into the new one.
    const TImportErgebnis r = TImport::Zusammenfuehren(f.options, f.db(), f.file);
    QCOMPARE(r.Eintraege, qint64(1));
    QCOMPARE(r.Kontakte, qint64(1));
    // "beide" is in both and stays single. "nur hier" comes last in index order, after the new
    // file's highest index.
    QCOMPARE(f.rows(), QStringList({QStringLiteral("2024-06-01|1|beide"),
                                    QStringLiteral("2024-06-03|1|von dort"),
                                    QStringLiteral("2024-06-02|1|nur hier")}));
    // The new file had no contacts, so the old one's contact arrives with its index unchanged.
    QCOMPARE(sqlRows(f.file, QStringLiteral("SELECT KONINDEX, KNAME FROM KONTAKTE")),
             QList<QVariantList>({{1, QStringLiteral("Hier")}}));
}

void TestImport::conflictCopyNames_data() {
    QTest::addColumn<QString>("calendar");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tool"); // empty: no copy
    // Each row pairs a calendar name with a file name; the third column is the sync tool whose
    // naming the file follows.
    const QString cal = QStringLiteral("Tagebuch.db");
    QTest::newRow("Syncthing") << cal << "Tagebuch.sync-conflict-20240501-183012-ABCDEF7.db"
                               << "Syncthing";
    QTest::newRow("Syncthing without extension")
        << "Tagebuch" << "Tagebuch.sync-conflict-20240501-183012-ABCDEF7" << "Syncthing";
    QTest::newRow("Nextcloud") << cal << "Tagebuch (conflicted copy 2024-05-01 183012).db"
                               << "Nextcloud";
    QTest::newRow("ownCloud older") << cal << "Tagebuch_conflict-20240501-183012.db" << "ownCloud";
    QTest::newRow("Dropbox") << cal << "Tagebuch (Hans's conflicted copy 2024-05-01).db"
                             << "Dropbox";
    QTest::newRow("Dropbox numbered")
        << cal << "Tagebuch (Hans's conflicted copy 2024-05-01 (1)).db" << "Dropbox";
    QTest::newRow("Dropbox German")
        << cal << "Tagebuch (in Konflikt stehende Kopie von Hans 2024-05-01).db" << "Dropbox";
    QTest::newRow("Dropbox French") << cal << "Tagebuch (copie en conflit de Hans 2024-05-01).db"
                                    << "Dropbox";
    QTest::newRow("Dropbox Spanish")
        << cal << "Tagebuch (copia en conflicto de Hans 2024-05-01).db" << "Dropbox";
    QTest::newRow("case of the fixed words")
        << cal << "Tagebuch (Conflicted Copy 2024-05-01 183012).db" << "Nextcloud";
    // The calendar's name is taken literally: brackets, parentheses and a plus sign must match as
    // themselves.
    QTest::newRow("name with pattern characters")
        << "Mein (Tage)buch [2024]+.db"
        << "Mein (Tage)buch [2024]+.sync-conflict-20240501-183012-ABCDEF7.db" << "Syncthing";
    // A dot in the calendar name must not match any character, so "Txbuch" is not a copy of
    // "T.buch".
    QTest::newRow("pattern characters are not patterns")
        << "T.buch.db" << "Txbuch.sync-conflict-20240501-183012-ABCDEF7.db" << "";
    QTest::newRow("other calendar") << cal << "Anderes.sync-conflict-20240501-183012-ABCDEF7.db"
                                    << "";
    // The fixed words of a tool's naming ignore case (see the row above), but the calendar's own
    // name does not.
    QTest::newRow("name's case counts")
        << cal << "tagebuch.sync-conflict-20240501-183012-ABCDEF7.db" << "";
    QTest::newRow("other extension") << cal << "Tagebuch.sync-conflict-20240501-183012-ABCDEF7.txt"
                                     << "";
    QTest::newRow("the calendar itself") << cal << "Tagebuch.db" << "";
    QTest::newRow("a backup copy") << cal << "Tagebuch 2024-05-01 18-30-12-417.db" << "";
    // A device id that is too short is not a copy.
    QTest::newRow("short device id") << cal << "Tagebuch.sync-conflict-20240501-183012-ABC.db"
                                     << "";
}

void TestImport::conflictCopyNames() {
    QFETCH(QString, calendar);
    QFETCH(QString, file);
    QFETCH(QString, tool);
    QString found;
    // `found` names the tool when the file is a copy and must end empty when it is not.
    QCOMPARE(TKonfliktKopien::IstKopieVon(file, calendar, &found), !tool.isEmpty());
    QCOMPARE(found, tool);
}

void TestImport::conflictCopiesBeside() {
    // The folder holds the calendar, two copies of it, a copy of another calendar, and a FIFO
    // named like a third copy.
    QTemporaryDir dir;
    const QString cal = dir.filePath(QStringLiteral("Tagebuch.db"));
    QVERIFY(writeFile(cal, "x"));
    const QString older = dir.filePath(QStringLiteral("Tagebuch (conflicted copy 2024-05-01 "
                                                      "183012).db"));
    const QString newer =
        dir.filePath(QStringLiteral("Tagebuch.sync-conflict-20240502-101010-ABCDEF7.db"));
    QVERIFY(writeFile(older, "a"));
    QVERIFY(writeFile(newer, "b"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Anderes.sync-conflict-20240502-101010-"
                                                  "ABCDEF7.db")),
                      "c"));
    // a FIFO under a copy's name is passed over
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral(
                                            "Tagebuch_conflict-20240501-183012.db")))
                          .constData(),
                      0600),
             0);
    // The times are set explicitly, so the order does not depend on which file was written last.
    setModified(older, QDateTime(QDate(2024, 5, 1), QTime(18, 30)));
    setModified(newer, QDateTime(QDate(2024, 5, 2), QTime(10, 10)));
    // Only regular files named as copies of this calendar are returned, most recently modified
    // first.
    const QList<TKonfliktKopien::Kopie> copies = TKonfliktKopien::Finden(cal);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies.at(0).Pfad, newer);
    QCOMPARE(copies.at(0).Werkzeug, QStringLiteral("Syncthing"));
    QCOMPARE(copies.at(1).Pfad, older);
}

// Runs on a core application without a GUI, since the import engine opens no window.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
