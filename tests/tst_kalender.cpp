// The calendar object: its path is the only one given, and the main window, the contacts and
// search dialogs, a backup and a dump all reach that one file through it.
#include "appenv.h"
#include "dlgcontacts.h"
#include "dlgsearchdb.h"
#include "kaldatmod.h"
#include "kalender.h"
#include "optionclass.h"
#include "sicherung.h"
#include "sqldirect.h"
#include "suchliste.h"
#include "tavolinapp.h"
#include "tvmain.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
// Runs the body and returns the message of a TavolinError it throws, or an empty string when it
// returns normally. Other exception types are not caught and leave the test. Callers read a
// non-empty result as "the call was refused".
QString thrown(const std::function<void()> &body) {
    try {
        body();
    } catch (const TavolinError &e) {
        return e.message();
    }
    return QString();
}

// Reads the first column of the first row through a connection that is already open, where the
// path-based helpers open the file themselves. A failed statement and an empty result both give an
// invalid QVariant, which converts to an empty string or 0.
QVariant valueOn(const QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) return QVariant();
    return q.value(0);
}

// The calendar object with its data module, as the program puts them together.
struct Kal {
    // Must stay declared before kalender: members are built in declaration order, and kalender is
    // constructed from options, so moving this line below it would hand the calendar an unbuilt
    // object.
    TOptionClass options;
    Tkdmod kdmod;
    TKalender kalender{options};
    // Wires the options into the data module and the data module into the calendar; every
    // connection the tests open goes through this pair.
    Kal() {
        kdmod.setOptions(&options);
        kalender.setDataModule(&kdmod);
    }
    // Closes the search connection, then the contacts, then the calendar, in the same order the
    // tests use themselves, so a test that returns early on a failed check still leaves every
    // connection closed.
    ~Kal() {
        kalender.SucheTrennen();
        kalender.Kontakte().Close();
        kalender.Schliessen();
    }
};
} // namespace

class TestKalender : public QObject {
    Q_OBJECT

private slots:
    void pathIsJoinedOnce_data();
    void pathIsJoinedOnce();
    void everyConnectionReachesThePath();
    void readOnlyReachesEveryConnection();
    void identityOfTheOpenedFile();
    void searchHitComesFromTheList();
    void windowDialogsBackupAndDumpShareTheFile();
};

// Each row gives a full path, the folder it must split into (with its trailing slash) and the file
// name. Folder plus name is the path again, e.g. "/" and "k.db" for "/k.db".
void TestKalender::pathIsJoinedOnce_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("verz");
    QTest::addColumn<QString>("name");
    // fromUtf8 keeps the umlauts of the last row intact, since the literals hold UTF-8 bytes.
    const auto add = [](const char *row, const char *datei, const char *verz, const char *name) {
        QTest::newRow(row) << QString::fromUtf8(datei) << QString::fromUtf8(verz)
                           << QString::fromUtf8(name);
    };
    add("plain", "/home/a/Tagebuch.db", "/home/a/", "Tagebuch.db");
    add("blanks", "/home/a b/Mein Tagebuch.db", "/home/a b/", "Mein Tagebuch.db");
    add("root folder", "/k.db", "/", "k.db");
    add("no suffix", "/tmp/x/kalender", "/tmp/x/", "kalender");
    add("umlauts", "/home/jürgen/Tagebuch ä.db", "/home/jürgen/", "Tagebuch ä.db");
}

// Only setPfad is called on the calendar. The checks show the folder and the name land in the
// options and Pfad joins them back. A name set later through the options changes the calendar's
// Name and Pfad, so the calendar reads the options instead of holding its own copy. For "plain",
// the rename gives "/home/a/anders.db".
void TestKalender::pathIsJoinedOnce() {
    QFETCH(QString, datei);
    QFETCH(QString, verz);
    QFETCH(QString, name);
    Kal k;
    k.kalender.setPfad(datei);
    // the options show the calendar's file under their usual names, and write into it
    QCOMPARE(k.options.DatenbankVerz(), verz);
    QCOMPARE(k.options.DatenbankName(), name);
    QCOMPARE(k.kalender.Pfad(), datei);
    k.options.setDatenbankName(QStringLiteral("anders.db"));
    QCOMPARE(k.kalender.Name(), QStringLiteral("anders.db"));
    QCOMPARE(k.kalender.Pfad(), verz + QStringLiteral("anders.db"));
}

void TestKalender::everyConnectionReachesThePath() {
    QTemporaryDir dir;
    Kal k;
    // Two rounds with one Kal: the second round checks that setPfad on a closed calendar moves all
    // three connections to the new file.
    for (const QString &name : {QStringLiteral("eins.db"), QStringLiteral("zwei.db")}) {
        // only the path of the object is given; a second calendar moves every connection
        k.kalender.setPfad(dir.filePath(name));
        k.kalender.Anlegen();
        k.kalender.KontakteOeffnen();
        // SucheVerbinden hands back the search connection. It is checked against the path like the
        // calendar and contacts connections of the data module.
        const QSqlDatabase such = k.kalender.SucheVerbinden();
        const QString pfad = dir.filePath(name);
        QCOMPARE(k.kdmod.kalConn().databaseName(), pfad);
        QCOMPARE(k.kdmod.konConn().databaseName(), pfad);
        QCOMPARE(such.databaseName(), pfad);
        QVERIFY(k.kdmod.konConn().isOpen() && such.isOpen());

        // written through one, seen through the others
        const qint64 index = k.kalender.Tagebuch().Insert(QDate(2024, 5, 1));
        k.kalender.Tagebuch().Update(index, QStringLiteral("Eintrag in ") + name, 0);
        k.kalender.Kontakte().Insert(7, QStringLiteral("Berg"), 1);
        // The diary text is read back through the search connection and the contact through
        // Verbindung, so each connection sees what the others wrote.
        QCOMPARE(valueOn(such, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH")).toString(),
                 QStringLiteral("Eintrag in ") + name);
        QCOMPARE(valueOn(k.kalender.Verbindung(), QStringLiteral("SELECT KNAME FROM KONTAKTE"))
                     .toString(),
                 QStringLiteral("Berg"));
        QCOMPARE(valueOn(such, QStringLiteral("SELECT COUNT(*) FROM KONTAKTE")).toInt(), 1);

        // All three connections of the data module must be closed before the next round points the
        // calendar at another file.
        k.kalender.SucheTrennen();
        k.kalender.Kontakte().Close();
        k.kalender.Schliessen();
        QVERIFY(!k.kdmod.kalConn().isOpen() && !k.kdmod.konConn().isOpen() &&
                !k.kdmod.suchConn().isOpen());
    }
    // each file holds only what was written while it was the calendar's
    QCOMPARE(sqlValue(dir.filePath(QStringLiteral("eins.db")),
                      QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH"))
                 .toString(),
             QStringLiteral("Eintrag in eins.db"));
    // zwei.db holds exactly one diary row, the one from the second round. Together with the check
    // above, each file kept only its own round's writes.
    QCOMPARE(sqlValue(dir.filePath(QStringLiteral("zwei.db")),
                      QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH"))
                 .toInt(),
             1);
}

void TestKalender::readOnlyReachesEveryConnection() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kopie.db"));
    {
        // This first Kal creates the file and is destroyed at the end of the block, closing its
        // connections before the reference bytes are taken.
        Kal k;
        k.kalender.setPfad(file);
        k.kalender.Anlegen();
    }
    const QByteArray before = fileBytes(file);
    Kal k;
    k.kalender.setPfad(file);
    // Read-only is switched on through the options after the path is set; NurLesen on the calendar
    // reports it.
    k.options.setKalNurLesen(true);
    QVERIFY(k.kalender.NurLesen());
    k.kalender.Oeffnen();
    k.kalender.KontakteOeffnen();
    const QSqlDatabase such = k.kalender.SucheVerbinden();
    // none of the three may write the file
    QVERIFY(!thrown([&] { k.kalender.Tagebuch().Insert(QDate(2024, 5, 1)); }).isEmpty());
    QVERIFY(!thrown([&] { k.kalender.Kontakte().Insert(1, QStringLiteral("X"), 1); }).isEmpty());
    QSqlQuery q(such);
    // The search connection is a plain QSqlDatabase, so there a refused write shows as exec
    // returning false instead of an exception.
    QVERIFY(!q.exec(QStringLiteral("DELETE FROM CATEGORY")));
    k.kalender.SucheTrennen();
    k.kalender.Kontakte().Close();
    k.kalender.Schliessen();
    // The file must match the earlier bytes exactly; a write through any of the three connections
    // would have changed it.
    QCOMPARE(fileBytes(file), before);
}

void TestKalender::identityOfTheOpenedFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("k.db"));
    const QString other = dir.filePath(QStringLiteral("anders.db"));
    Kal k;
    // anders.db is created and closed first, so that it can later be moved over the open file.
    k.kalender.setPfad(other);
    k.kalender.Anlegen();
    k.kalender.Schliessen();
    QVERIFY(!k.kalender.Kennung().valid);
    k.kalender.setPfad(file);
    k.kalender.Anlegen();
    QVERIFY(k.kalender.Kennung().valid);
    // Right after creation, the identity kept by the calendar equals what KennungAmPfad reads from
    // the path now, so Ersetzt is false.
    QCOMPARE(k.kalender.Kennung(), k.kalender.KennungAmPfad());
    QVERIFY(!k.kalender.Ersetzt());
    // another file moved over the name, as sync tools do
    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::rename(other, file));
    QVERIFY(k.kalender.KennungAmPfad().valid);
    QVERIFY(k.kalender.Ersetzt());
    // With nothing at the path, KennungAmPfad is invalid, which still counts as replaced.
    QVERIFY(QFile::remove(file));
    QVERIFY(!k.kalender.KennungAmPfad().valid);
    QVERIFY(k.kalender.Ersetzt());
    // Closing drops the kept identity, after which Ersetzt is false again even though the file is
    // gone.
    k.kalender.Schliessen();
    QVERIFY(!k.kalender.Kennung().valid);
    QVERIFY(!k.kalender.Ersetzt());
}

void TestKalender::searchHitComesFromTheList() {
    QTemporaryDir dir;
    Kal k;
    k.kalender.setPfad(dir.filePath(QStringLiteral("k.db")));
    k.kalender.Anlegen();
    // Two diary rows go straight into the file. The second carries '2017-04-41', which is no date,
    // to show how the list reads such a value.
    QVERIFY(sqlExec(k.kalender.Pfad(),
                    {QStringLiteral("INSERT INTO TAGEBUCH VALUES (5, '2023-02-01', 1, 'a');"),
                     QStringLiteral("INSERT INTO TAGEBUCH VALUES (9, '2017-04-41', 1, 'b');")}));
    k.options.setKategorie(k.kalender.Tagebuch().Categories());
    TSuchListe *liste = k.kalender.SuchListe();
    QVERIFY(liste);
    // Before Open the hit is index 0, meaning none.
    QCOMPARE(liste->Treffer().Index, 0);
    liste->Open(k.kalender.SucheVerbinden(), {5, 9}, k.options);
    // the first hit is current and handed back; SuchIndex and SuchDatum follow it
    QCOMPARE(liste->Treffer().Index, 5);
    QCOMPARE(liste->Treffer().Datum, QDate(2023, 2, 1));
    // After Open the first index is the hit everywhere: in the list's Treffer, in the data
    // module's SuchTreffer, and in the options' SuchIndex and SuchDatum. aktSrchRecord counts from
    // 1.
    QCOMPARE(k.kdmod.SuchTreffer().Index, 5);
    QCOMPARE(k.options.SuchIndex(), 5);
    QCOMPARE(TOptionClass::SerialToDate(k.options.SuchDatum()), QDate(2023, 2, 1));
    QCOMPARE(k.options.aktSrchRecord, 1);
    // a stored value that is no date: day 0, as SuchDatum 0 always stood for
    liste->MoveTo(1);
    QCOMPARE(k.kdmod.SuchTreffer().Index, 9);
    // 30 December 1899 is the date SerialToDate gives for serial 0, and SuchDatum is exactly 0.0.
    QCOMPARE(k.kdmod.SuchTreffer().Datum, QDate(1899, 12, 30));
    QCOMPARE(k.options.SuchDatum(), 0.0);
    // a closed list hands back no hit once it is asked
    liste->Close();
    QCOMPARE(k.kdmod.SuchTreffer().Index, 9);
    k.kdmod.suchQryAfterScroll();
    QCOMPARE(k.kdmod.SuchTreffer().Index, 0);
    QCOMPARE(k.options.SuchIndex(), 0);
}

void TestKalender::windowDialogsBackupAndDumpShareTheFile() {
    AppEnv env;
    QVERIFY(env.ready());
    TKalender &kalender = env.app->kalender();
    const QString file = env.path(QStringLiteral("geteilt.db"));
    // the one path given: the calendar object's
    kalender.setPfad(file);
    // CreateCalendar's result becomes the open flag, then OpenSequence runs; the calendar
    // connection must name the file.
    env.opt().setisDBOpen(env.win()->CreateCalendar());
    env.win()->OpenSequence(0, false);
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.app->dataModule()->kalConn().databaseName(), file);

    // the main window writes an entry
    const QDate day(2024, 6, 3);
    env.selectDay(day);
    env.win()->bbt_AddEntryClick();
    // The memo's default text is replaced by selecting all and inserting, then saved with the
    // window's own save handler.
    auto *memo = env.win()->findChild<QPlainTextEdit *>(QStringLiteral("mem_Tageseintrag"));
    memo->selectAll();
    memo->insertPlainText(QStringLiteral("Brückentag am Fluss"));
    env.win()->bbt_SaveEntryClick();
    // The index is found in the file by its text, proving the save reached that file. Any positive
    // index passes.
    const qint64 index =
        sqlValue(file, QStringLiteral("SELECT TAGINDEX FROM TAGEBUCH WHERE EREIGNIS = "
                                      "'Brückentag am Fluss'"))
            .toLongLong();
    QVERIFY(index > 0);

    // the contacts dialog adds a contact, while the main window has let go of the file
    env.win()->CloseCalendar();
    TdlgKontakte *kontakte = env.app->dlgKontakte();
    kontakte->show();
    QVERIFY(QTest::qWaitForWindowExposed(kontakte));
    QVERIFY(kontakte->KontakteOpen());
    QCOMPARE(env.app->dataModule()->konConn().databaseName(), file);
    // The add button makes a contact whose name the test does not choose. The name is read from
    // the name field and then looked for in the file.
    QTest::mouseClick(kontakte->findChild<QToolButton *>(QStringLiteral("btnHinzuf")),
                      Qt::LeftButton);
    const QString neu = kontakte->findChild<QLineEdit *>(QStringLiteral("ediName"))->text();
    QVERIFY(!neu.isEmpty());
    kontakte->close();
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT KNAME FROM KONTAKTE")).toString(), neu);

    // the search dialog finds the main window's entry in the same file
    TDlgSuchen *suchen = env.app->dlgSuchen();
    // One predicate, true only for the search dialog, is handed to both the guard and the answerer
    // while the test works that dialog itself.
    env.guard->skip = [](QWidget *w) { return qobject_cast<TDlgSuchen *>(w) != nullptr; };
    env.answers->skip = env.guard->skip;
    suchen->show();
    QVERIFY(QTest::qWaitForWindowExposed(suchen));
    QVERIFY(suchen->Connected());
    QCOMPARE(env.app->dataModule()->suchConn().databaseName(), file);
    suchen->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"))->setChecked(true);
    suchen->findChild<QLineEdit *>(QStringLiteral("tfEreignis"))->setText(QStringLiteral("Brücke"));
    QTest::mouseClick(suchen->findChild<QPushButton *>(QStringLiteral("btnSuchen")),
                      Qt::LeftButton);
    // QTRY_COMPARE polls, so the hit count may arrive after the click returns. The single hit must
    // be the main window's entry with its day.
    QTRY_COMPARE(suchen->HitCount(), 1);
    QCOMPARE(env.app->dataModule()->SuchTreffer().Index, index);
    QCOMPARE(env.app->dataModule()->SuchTreffer().Datum, day);
    suchen->close();

    env.opt().setisDBOpen(env.win()->OpenCalendar());
    QVERIFY(env.opt().isDBOpen());

    // a backup of the calendar object holds both
    QTemporaryDir ordner;
    // Sichern is given only the calendar object and returns the path of the copy it made in the
    // folder.
    const QString kopie = TSicherung(ordner.path()).Sichern(kalender);
    QCOMPARE(sqlValue(kopie, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH")).toString(),
             QStringLiteral("Brückentag am Fluss"));
    QCOMPARE(sqlValue(kopie, QStringLiteral("SELECT KNAME FROM KONTAKTE")).toString(), neu);

    // and so does a dump of the main window
    const QString dump = env.path(QStringLiteral("geteilt.sql"));
    // The main window writes the SQL dump to its own path; the dump is read back as UTF-8 so the
    // umlauts match.
    QVERIFY(env.win()->ExportKalender(dump));
    const QString text = QString::fromUtf8(fileBytes(dump));
    QVERIFY(text.contains(QStringLiteral("Brückentag am Fluss")));
    QVERIFY(text.contains(neu));
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestKalender)
#include "tst_kalender.moc"
