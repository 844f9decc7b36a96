// Backup copies: made on closing a changed calendar and before an import or a bulk delete,
// checked, named by calendar and time, the newest ten kept; a failure never blocks a close.

#include "mainenv.h"
#include "dlgcontacts.h"
#include "dlgsearchdb.h"
#include "dlgsicherungen.h"
#include "dumpfile.h"
#include "sicherung.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QRegularExpression>
#include <algorithm>
#include <sys/file.h>
#include "backupenv.h"
#include <random>
#include <sys/mount.h>

class TestBackupCopies : public QObject {
    Q_OBJECT

private slots:
    void init();
    void copyOfOpenConnection();
    void copyOfClosedFile();
    void sameSecondGetsNumber();
    void namesSortInTimeOrder();
    void newCopySurvivesClockSetBack();
    void sameNameKeptApart();
    void staleTemporaryFilesRemoved();
    void damagedCopyIsNotKept();
    void keepsTenNewest();
    void foldersOwnerOnly();
    void oddFilesIgnored_data();
    void oddFilesIgnored();
    void chosenCopySwapped_data();
    void chosenCopySwapped();
    void copyWithLeftoverJournal();
    void diskFull_data();
    void diskFull();
    void replaceRefusedCalendar();
    void killDuringReplace();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->filePath(QStringLiteral("sicherungen")); }
    QString makeCalendar(const QString &name, const QStringList &rows);
};

void TestBackupCopies::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
}

// A calendar file as the program makes it, written directly.
QString TestBackupCopies::makeCalendar(const QString &name, const QStringList &rows) {
    TOptionClass o;
    const QString file = m_dir->filePath(name);
    return makeCalendarFile(o, file, rows, false) ? file : QString();
}

// --- the copying engine on its own ---

void TestBackupCopies::copyOfOpenConnection() {
    const QString file = makeCalendar(QStringLiteral("Mein.Tagebuch.db"), dayRows());
    QVERIFY(!file.isEmpty());
    QString copy;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("q"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        // a change on the open connection, not yet seen by anyone else, is in the copy
        QSqlQuery q(db);
        QVERIFY(q.exec(insertRow(4, kDay, 2, QStringLiteral("nur offen"))));
        copy = TSicherung(folder()).Sichern(db, file);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("q"));

    // named after the file without its extension, in the calendar's folder in the given one
    QCOMPARE(QFileInfo(copy).absolutePath(), TSicherung(folder()).KalenderOrdner(file));
    QVERIFY2(QRegularExpression(QStringLiteral("^Mein\\.Tagebuch [0-9a-f]{8}$"))
                 .match(QFileInfo(QFileInfo(copy).absolutePath()).fileName())
                 .hasMatch(),
             qPrintable(copy));
    QCOMPARE(QFileInfo(QFileInfo(copy).absolutePath()).absolutePath(),
             QFileInfo(folder()).absoluteFilePath());
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^Mein\\.Tagebuch \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}-\\d{3}\\.db$"))
                 .match(QFileInfo(copy).fileName())
                 .hasMatch(),
             qPrintable(copy));
    QCOMPARE(sqlValue(copy, QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    TOptionClass o;
    QCOMPARE(sqlValue(copy, QStringLiteral("PRAGMA user_version")).toLongLong(), o.NutzerID());
    QCOMPARE(sqlValue(copy, QStringLiteral("PRAGMA application_id")).toLongLong(), o.ProgrammID());
    QCOMPARE(sqlRows(copy, QStringLiteral("SELECT TAGINDEX, EREIGNIS FROM TAGEBUCH ORDER BY 1")),
             sqlRows(file, QStringLiteral("SELECT TAGINDEX, EREIGNIS FROM TAGEBUCH ORDER BY 1")));
    QCOMPARE(entryCount(copy), 4);
    // nothing but the copy is left in its folder
    QCOMPARE(QDir(QFileInfo(copy).absolutePath())
                 .entryList(QDir::Files | QDir::Hidden | QDir::System)
                 .size(),
             1);
}

void TestBackupCopies::copyOfClosedFile() {
    const QString file = makeCalendar(QStringLiteral("zu.db"), dayRows());
    const QByteArray before = fileBytes(file);
    const QString copy = TSicherung(folder()).SichernDatei(file);
    QCOMPARE(entryCount(copy), 3);
    QCOMPARE(fileBytes(file), before);
}

void TestBackupCopies::sameSecondGetsNumber() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder(), 1000);
    const QString own = sicherung.KalenderOrdner(file);
    QVERIFY(QDir().mkpath(own));
    // every name of the coming 300 ms is taken, so the copy has to move on
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int ms = 0; ms < 300; ++ms) {
        const QString name = QDir(own).filePath(
            QStringLiteral("k ") +
            now.addMSecs(ms).toString(QStringLiteral("yyyy-MM-dd hh-mm-ss-zzz")) +
            QStringLiteral(".db"));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("besetzt");
        taken << name;
    }
    const QString first = sicherung.SichernDatei(file);
    const QString second = sicherung.SichernDatei(file);
    QVERIFY2(!taken.contains(first) && first > taken.last(), qPrintable(first));
    QVERIFY2(first != second, qPrintable(second));
    QCOMPARE(entryCount(first), 3);
    QCOMPARE(entryCount(second), 3);
    for (const QString &name : taken)
        QCOMPARE(fileBytes(name), QByteArray("besetzt"));
}

// Copies made one after another, many in one second: sorted by name they stand in the order
// they were made, as a file manager shows them.
void TestBackupCopies::namesSortInTimeOrder() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder(), 100);
    QStringList made;
    for (int i = 0; i < 12; ++i)
        made << QFileInfo(sicherung.SichernDatei(file)).fileName();
    QStringList byName = made;
    std::sort(byName.begin(), byName.end()); // bytewise, as a plain name sort
    QCOMPARE(byName, made);
    QStringList newestFirst;
    for (const QString &copy : sicherung.Kopien(file))
        newestFirst.prepend(QFileInfo(copy).fileName());
    QCOMPARE(newestFirst, made);
}

// After the clock was set back (or local time fell back an hour) the new copy sorts before
// the others; it is the newest all the same and stays, the oldest goes.
void TestBackupCopies::newCopySurvivesClockSetBack() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder());
    const QString own = sicherung.KalenderOrdner(file);
    QVERIFY(QDir().mkpath(own));
    QStringList later;
    for (int i = 0; i < TSicherung::Behalten; ++i) {
        later << QDir(own).filePath(QStringLiteral("k 2099-01-01 00-00-%1-000.db").arg(i, 2, 10,
                                                                                  QLatin1Char('0')));
        QFile f(later.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString copy = sicherung.SichernDatei(file);
    QCOMPARE(entryCount(copy), 3);
    QVERIFY(!QFileInfo::exists(later.first()));
    for (const QString &name : later.mid(1))
        QVERIFY(QFileInfo::exists(name));
}

// Two calendars of one file name in different folders keep their copies apart: eleven copies
// of one leave every copy of the other, and the folders tell them apart.
void TestBackupCopies::sameNameKeptApart() {
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("b")));
    const QString a = makeCalendar(QStringLiteral("a/Tagebuch.db"), dayRows());
    const QString b = makeCalendar(QStringLiteral("b/Tagebuch.db"), {});
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    TSicherung sicherung(folder());
    const QString copyOfA = sicherung.SichernDatei(a);
    // more than are kept: the rotation of B runs
    for (int i = 0; i <= TSicherung::Behalten; ++i)
        sicherung.SichernDatei(b);
    QCOMPARE(sicherung.Kopien(a), QStringList{copyOfA});
    QCOMPARE(entryCount(copyOfA), 3);
    QCOMPARE(sicherung.Kopien(b).size(), TSicherung::Behalten);
    for (const QString &copy : sicherung.Kopien(b))
        QCOMPARE(entryCount(copy), 0);
    const QString folderA = sicherung.KalenderOrdner(a);
    const QString folderB = sicherung.KalenderOrdner(b);
    QVERIFY(folderA != folderB);
    // named after the calendar, so a person still finds them
    QVERIFY(QFileInfo(folderA).fileName().startsWith(QStringLiteral("Tagebuch ")));
    QVERIFY(QFileInfo(folderB).fileName().startsWith(QStringLiteral("Tagebuch ")));
    QCOMPARE(QFileInfo(copyOfA).absolutePath(), folderA);
    // the same calendar reached by another path is the same calendar
    QCOMPARE(sicherung.KalenderOrdner(m_dir->filePath(QStringLiteral("b/../a/Tagebuch.db"))),
             folderA);
}

// What a killed program left of a copy in the making is removed by the next copy; a temporary
// file that a running copy still holds stays.
void TestBackupCopies::staleTemporaryFilesRemoved() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder());
    const QString own = sicherung.KalenderOrdner(file);
    const QString otherOwn = sicherung.KalenderOrdner(m_dir->filePath(QStringLiteral("x.db")));
    QVERIFY(QDir().mkpath(own) && QDir().mkpath(otherOwn));
    const QStringList stale = {
        QDir(folder()).filePath(QStringLiteral(".Sicherung-AbC123.tmp")), // the former place
        QDir(folder()).filePath(QStringLiteral(".Sicherung-AbC123.tmp-journal")),
        QDir(own).filePath(QStringLiteral(".Sicherung-xyz789.tmp")),
        QDir(own).filePath(QStringLiteral(".Sicherung-xyz789.tmp-journal")),
        QDir(otherOwn).filePath(QStringLiteral(".Sicherung-q1w2e3.tmp")),
        QDir(own).filePath(QStringLiteral(".Sicherung-ohne00.tmp-journal")), // its copy is gone
    };
    const QString held = QDir(own).filePath(QStringLiteral(".Sicherung-laeuft.tmp"));
    const QStringList others = {QDir(own).filePath(QStringLiteral("Sicherung-AbC123.tmp")),
                                QDir(folder()).filePath(QStringLiteral(".Sicherung-notiz.txt"))};
    for (const QString &name : stale + others + QStringList{held}) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
    }
    // a copy being made holds its file locked
    QFile running(held);
    QVERIFY(running.open(QIODevice::ReadWrite));
    QCOMPARE(::flock(running.handle(), LOCK_EX | LOCK_NB), 0);

    const QString copy = sicherung.SichernDatei(file);
    QCOMPARE(entryCount(copy), 3);
    for (const QString &name : stale)
        QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
    QVERIFY(QFileInfo::exists(held));
    for (const QString &name : others)
        QVERIFY2(QFileInfo::exists(name), qPrintable(name));
    // once its holder is gone, the next copy removes it too
    running.close();
    sicherung.SichernDatei(file);
    QVERIFY(!QFileInfo::exists(held));
    // and a copy leaves nothing temporary behind itself
    for (const QString &name : QDir(own).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
}

void TestBackupCopies::damagedCopyIsNotKept() {
    // enough rows for many pages; then one page in the middle is overwritten
    QStringList rows;
    for (int i = 1; i <= 300; ++i)
        rows << insertRow(i, kDay, 1, QString(400, QLatin1Char(static_cast<char>('a' + i % 26))));
    const QString file = makeCalendar(QStringLiteral("kaputt.db"), rows);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 20 * 4096);
        QVERIFY(f.seek(10 * 4096));
        f.write(QByteArray(4096, '\x5a'));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("k"));
    db.setDatabaseName(file);
    QVERIFY(db.open());
    QString message;
    try {
        TSicherung(folder()).Sichern(db, file);
    } catch (const TavolinError &e) {
        message = e.message();
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("k"));
    QVERIFY2(message.startsWith(QStringLiteral("Die Prüfung der Kopie meldet:")),
             qPrintable(message));
    // no copy under a calendar name, and no temporary leftovers either
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

void TestBackupCopies::keepsTenNewest() {
    Env env;
    QVERIFY(env.ready());
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    QVERIFY(QDir().mkpath(sicherungen));
    // What is no copy of this calendar in its own folder stays as it is, an old copy too.
    const QString oldCopy = QDir(sicherungen).filePath(QStringLiteral("k 2001-01-01 00-00-00.db"));
    const QStringList others = {QStringLiteral("anderer 2001-01-01 00-00-00.db"),
                                QStringLiteral("k (2) 2001-01-01 00-00-00.db"),
                                QStringLiteral("k 2001-01-01.db"),
                                QStringLiteral("k 2001-01-01 00-00-00.db.alt"),
                                QStringLiteral("k.db"),
                                QStringLiteral("Notizen.txt")};
    const QStringList written = QStringList(others) << QFileInfo(oldCopy).fileName();
    for (const QString &name : written) {
        QFile f(QDir(sicherungen).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
    }
    QVERIFY(QDir(sicherungen).mkdir(QStringLiteral("k 2000-01-01 00-00-00.db")));

    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    env.closeCalendar();
    // eleven closes after a change, each with one entry more
    for (int i = 1; i <= 11; ++i) {
        QVERIFY(env.openCalendar(file));
        env.selectDay(kDay);
        env.click("bbt_AddEntry");
        QCOMPARE(env.win()->DayEntryCount(), 2 + i);
        env.closeCalendar();
    }

    QList<qint64> counts;
    for (const QString &copy : TSicherung(sicherungen).Kopien(file))
        counts << entryCount(copy);
    QCOMPARE(counts, (QList<qint64>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5}));
    QCOMPARE(copiesIn(sicherungen, file).size(), 10);
    // copies in the former common folder are never part of the rotation
    QCOMPARE(fileBytes(oldCopy), QFileInfo(oldCopy).fileName().toUtf8());
    QCOMPARE(TSicherung(sicherungen).AlteKopien(file), QStringList{oldCopy});
    for (const QString &name : others)
        QCOMPARE(fileBytes(QDir(sicherungen).filePath(name)), name.toUtf8());
    QVERIFY(
        QFileInfo(QDir(sicherungen).filePath(QStringLiteral("k 2000-01-01 00-00-00.db"))).isDir());
    QVERIFY(env.noStrayBoxes());
}

// --- folders, odd files, full disks ---

// The copies hold the whole diary: their folders are the owner's alone, made so on the way
// and tightened when an older version made them open; a copy may be read by whoever may
// read its calendar.
void TestBackupCopies::foldersOwnerOnly() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup));
    const QString deep = m_dir->filePath(QStringLiteral("neu/tief/Sicherungen"));
    TSicherung sicherung(deep);
    const QString copy = sicherung.SichernDatei(file);
    const auto mode = [](const QString &p) {
        struct stat st {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // every folder made on the way, down to the calendar's own
    for (const QString &d : {m_dir->filePath(QStringLiteral("neu")),
                             m_dir->filePath(QStringLiteral("neu/tief")), deep,
                             sicherung.KalenderOrdner(file)})
        QCOMPARE(mode(d), 0700);
    QCOMPARE(mode(copy), 0640);

    // folders an older version left open to everyone are closed by the next copy
    const QString old = folder();
    TSicherung alt(old);
    QVERIFY(QDir().mkpath(alt.KalenderOrdner(file)));
    QVERIFY(::chmod(QFile::encodeName(old).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(alt.KalenderOrdner(file)).constData(), 0755) == 0);
    alt.SichernDatei(file);
    QCOMPARE(mode(old), 0700);
    QCOMPARE(mode(alt.KalenderOrdner(file)), 0700);
}

// Something that is no file, under a name the backups use: no step opens it (a pipe would
// block for good), none removes it, no list shows it.
void TestBackupCopies::oddFilesIgnored_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("where");
    for (const char *kind : {"fifo", "ordner", "socket", "geraet"}) {
        for (const char *where : {"temp", "temp-journal", "alter temp", "kopie", "alte kopie"})
            QTest::addRow("%s als %s", kind, where) << QString::fromLatin1(kind)
                                                     << QString::fromLatin1(where);
    }
}

void TestBackupCopies::oddFilesIgnored() {
    QFETCH(QString, kind);
    QFETCH(QString, where);
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder());
    const QString own = sicherung.KalenderOrdner(file);
    QVERIFY(QDir().mkpath(own));
    const QString odd =
        where == QLatin1String("temp")           ? own + QStringLiteral("/.Sicherung-x.tmp")
        : where == QLatin1String("temp-journal") ? own + QStringLiteral("/.Sicherung-y.tmp-journal")
        : where == QLatin1String("alter temp")   ? folder() + QStringLiteral("/.Sicherung-z.tmp")
        : where == QLatin1String("kopie") ? own + QStringLiteral("/k 2024-01-01 10-00-00-000.db")
                                          : folder() + QStringLiteral("/k 2020-01-01 10-00-00.db");
    if (!makeOdd(kind, odd)) QSKIP("this kind of file cannot be made here");

    Watchdog watchdog;
    // a copy: clean-up, copy, rotation; then the list, with and without its checks
    const QString copy = sicherung.SichernDatei(file);
    QCOMPARE(entryCount(copy), 3);
    for (int i = 0; i < TSicherung::Behalten + 1; ++i)
        sicherung.SichernDatei(file);
    QVERIFY(isOddThere(odd));
    QVERIFY(!sicherung.Kopien(file).contains(odd));
    QVERIFY(!sicherung.AlteKopien(file).contains(odd));
    const QList<TSicherung::Kopie> liste = sicherung.Verzeichnis(file);
    QCOMPARE(liste.size(), TSicherung::Behalten);
    for (const TSicherung::Kopie &k : liste) {
        QVERIFY(k.geprueft);
        QCOMPARE(k.schaden, QString());
    }
    // chosen by its name (as if listed earlier): refused in words, not opened
    QString grund = TSicherung::Tauglich(odd, TOptionClass().NutzerID(), TOptionClass().ProgrammID());
    QVERIFY2(grund.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(grund));
    TSicherung::Kopie k;
    k.pfad = odd;
    TSicherung::PruefeKopie(k);
    QVERIFY(k.geprueft);
    QVERIFY2(k.schaden.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(k.schaden));
    QVERIFY(isOddThere(odd));
}

// A copy listed as a file and swapped for something else before it is restored.
void TestBackupCopies::chosenCopySwapped_data() {
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"fifo", "ordner", "socket", "geraet"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestBackupCopies::chosenCopySwapped() {
    QFETCH(QString, kind);
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder());
    const QString copy = sicherung.SichernDatei(file);
    QList<TSicherung::Kopie> liste = sicherung.Liste(file);
    QCOMPARE(liste.size(), 1);
    QVERIFY(QFile::remove(copy));
    if (!makeOdd(kind, copy)) QSKIP("this kind of file cannot be made here");
    const QByteArray before = fileBytes(file);
    Watchdog watchdog;
    TOptionClass o;
    QString message;
    try {
        TSicherung::Wiederherstellen(copy, file, o.NutzerID(), o.ProgrammID());
    } catch (const TavolinError &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(message));
    TSicherung::PruefeKopie(liste.first());
    QVERIFY(liste.first().geprueft);
    QVERIFY(!liste.first().schaden.isEmpty());
    QCOMPARE(fileBytes(file), before);
}

// A sound copy that was opened as a calendar and left with a journal by a crash is what
// SQLite makes of it after playing the journal back: sound, with its own entries. Neither
// the copy nor its journal is changed by looking at it.
void TestBackupCopies::copyWithLeftoverJournal() {
    const QString file = makeCalendar(QStringLiteral("k.db"), {bulkRows(1, 400, 'a')});
    TSicherung sicherung(folder());
    const QString copy = sicherung.SichernDatei(file);
    const auto rows = [](const QString &f) {
        return sqlRows(f, QStringLiteral("SELECT TAGINDEX, EREIGNIS FROM TAGEBUCH ORDER BY 1"));
    };
    const QList<QVariantList> content = rows(file);
    QVERIFY(leaveHotJournal(copy, 300));
    const QByteArray copyBytes = fileBytes(copy);
    const QByteArray journalBytes = fileBytes(copy + QStringLiteral("-journal"));
    // SQLite itself will not read it without writing
    QVERIFY(!TSicherung::Pruefen(copy).isEmpty());

    QList<TSicherung::Kopie> liste = sicherung.Verzeichnis(file);
    QCOMPARE(liste.size(), 1);
    QVERIFY(liste.first().geprueft);
    QCOMPARE(liste.first().schaden, QString());
    QCOMPARE(liste.first().eintraege, 400);
    QCOMPARE(fileBytes(copy), copyBytes);
    QCOMPARE(fileBytes(copy + QStringLiteral("-journal")), journalBytes);

    // restored, it is the copy as it was made
    const QString other = makeCalendar(QStringLiteral("anders.db"), dayRows());
    TOptionClass o;
    TSicherung::Wiederherstellen(copy, other, o.NutzerID(), o.ProgrammID());
    QCOMPARE(rows(other), content);
    QCOMPARE(sqlValue(other, QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    QCOMPARE(fileBytes(copy), copyBytes);
    // and nothing private is left behind
    for (const QString &n : QDir(sicherung.KalenderOrdner(file)).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!n.startsWith(QLatin1Char('.')), qPrintable(n));
}

// A full disk or a failing write says what happened in German. The full disk is a small
// memory disk (where the test may mount one); the failing write hits the process's file size
// limit.
void TestBackupCopies::diskFull_data() {
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("expected");
    QTest::newRow("voll") << true << QStringLiteral("Der Datenträger ist voll.\n(SQLite: ");
    QTest::newRow("Schreibfehler") << false
                                   << QStringLiteral("Die Datei ist zu groß für den Datenträger.\n");
}

void TestBackupCopies::diskFull() {
    QFETCH(bool, full);
    QFETCH(QString, expected);
    const QString file = makeCalendar(QStringLiteral("k.db"), {bulkRows(1, 400, 'v')});
    const qint64 limit = 40 * 4096;
    QVERIFY(QFileInfo(file).size() > 2 * limit);
    const QString disk = m_dir->filePath(QStringLiteral("klein"));
    QVERIFY(QDir().mkpath(disk));
    bool mounted = false;
    const auto unmount = qScopeGuard([&] {
        if (mounted) ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH);
    });
    if (full) {
        mounted = ::geteuid() == 0 &&
                  ::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0,
                          "size=160k") == 0;
        if (!mounted) QSKIP("no small disk can be mounted here");
    }
    TSicherung sicherung(disk + QStringLiteral("/Sicherungen"));
    QString message;
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        if (!full) small.rlim_cur = rlim_t(limit);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        try {
            sicherung.SichernDatei(file);
        } catch (const TavolinError &e) {
            message = e.message();
        }
        ::setrlimit(RLIMIT_FSIZE, &before);
    }
    QVERIFY2(message.startsWith(expected), qPrintable(message));
    QCOMPARE(sicherung.Kopien(file), QStringList());
}

// --- replacing a calendar file that opening refused ---

namespace {
// A calendar, its copy, then a later change; a crash left a journal, a broken disk a page.
struct Refused {
    QString file, copy;
    QList<QVariantList> copyRows;
    QByteArray damaged, journal;
};

QList<QVariantList> allRows(const QString &f) {
    return sqlRows(f, QStringLiteral("SELECT TAGINDEX, DATUM, EREIGNIS FROM TAGEBUCH ORDER BY 1"));
}

bool makeRefused(const QString &file, const QString &folder, Refused &r) {
    TOptionClass o;
    if (!makeCalendarFile(o, file, {bulkRows(1, 1500, 'a')}, false)) return false;
    r.file = file;
    r.copy = TSicherung(folder).SichernDatei(file);
    r.copyRows = allRows(r.copy);
    // rows the journal below holds as they are now, unlike the copy
    if (!sqlExec(file, {QStringLiteral("UPDATE TAGEBUCH SET EREIGNIS = 'neu' WHERE TAGINDEX > 1400 "
                                       "OR TAGINDEX <= 150;")}))
        return false;
    if (!leaveHotJournal(file, 200)) return false;
    // a page of entries the journal does not hold
    if (!overwritePage(file, QFileInfo(file).size() / 4096 / 2)) return false;
    r.damaged = fileBytes(file);
    r.journal = fileBytes(file + QStringLiteral("-journal"));
    return true;
}
} // namespace

void TestBackupCopies::replaceRefusedCalendar() {
    Refused r;
    QVERIFY(makeRefused(m_dir->filePath(QStringLiteral("Tagebuch.db")), folder(), r));
    QCOMPARE(::chmod(QFile::encodeName(r.file).constData(), 0604), 0);
    // the way that mixes: the copy put over the file with the journal left beside it
    {
        const QString naive = m_dir->filePath(QStringLiteral("naiv/Tagebuch.db"));
        QVERIFY(QDir().mkpath(QFileInfo(naive).absolutePath()));
        QVERIFY(QFile::copy(r.copy, naive));
        QFile j(naive + QStringLiteral("-journal"));
        QVERIFY(j.open(QIODevice::WriteOnly) && j.write(r.journal) == r.journal.size());
        j.close();
        QVERIFY(allRows(naive) != r.copyRows);
    }

    TOptionClass o;
    TSicherung sicherung(folder());
    const auto quelle = TSicherung::Oeffnen(r.copy, o.NutzerID(), o.ProgrammID());
    const TSicherung::Ersetzt ersetzt = sicherung.Ersetzen(*quelle, r.file);

    // the calendar is the copy, whole, and no journal of the old file lies beside it
    QVERIFY(!QFileInfo::exists(r.file + QStringLiteral("-journal")));
    QCOMPARE(sqlValue(r.file, QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    QCOMPARE(allRows(r.file), r.copyRows);
    const auto mode = [](const QString &p) {
        struct stat st {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    QCOMPARE(mode(r.file), 0604);
    // the old file kept as it was, its journal beside it, in the calendar's backup folder
    QCOMPARE(QFileInfo(ersetzt.aufbewahrt).absolutePath(), sicherung.KalenderOrdner(r.file));
    QVERIFY2(ersetzt.aufbewahrt.endsWith(QStringLiteral(" vor Wiederherstellung.db")),
             qPrintable(ersetzt.aufbewahrt));
    QCOMPARE(fileBytes(ersetzt.aufbewahrt), r.damaged);
    QCOMPARE(mode(ersetzt.aufbewahrt), 0604);
    QCOMPARE(ersetzt.verschoben, QStringList{ersetzt.aufbewahrt + QStringLiteral("-journal")});
    QCOMPARE(fileBytes(ersetzt.verschoben.first()), r.journal);
    // it is no copy the list offers or the rotation removes
    QVERIFY(!sicherung.Kopien(r.file).contains(ersetzt.aufbewahrt));
    // nothing temporary beside the calendar
    for (const QString &n : QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!n.startsWith(QLatin1Char('.')), qPrintable(n));
}

// Killed at any moment while it replaces the file, the calendar's name holds the old file or
// the copy, never a mix, and no old journal lies beside the copy.
void TestBackupCopies::killDuringReplace() {
    Refused r;
    QVERIFY(makeRefused(m_dir->filePath(QStringLiteral("Tagebuch.db")), folder(), r));
    TOptionClass o;
    const QStringList args = {QStringLiteral("--kind-ersetzen"), r.copy, r.file, folder(),
                              QString::number(o.NutzerID()), QString::number(o.ProgrammID())};
    const auto reset = [&r] {
        QFile f(r.file);
        QFile j(r.file + QStringLiteral("-journal"));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(r.damaged) == r.damaged.size() &&
               j.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               j.write(r.journal) == r.journal.size();
    };
    const auto untilReady = [](QProcess &p) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(30000)) return false;
        return p.readLine().trimmed() == "bereit";
    };
    // one whole run tells how long the replacing takes here; the kills fall inside that
    qint64 span = 0;
    {
        std::unique_ptr<QProcess> p(startChild(args));
        QVERIFY(untilReady(*p));
        QElapsedTimer t;
        t.start();
        while (!p->canReadLine())
            QVERIFY(p->waitForReadyRead(60000));
        span = std::max<qint64>(t.nsecsElapsed() / 1000, 1000);
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(allRows(r.file), r.copyRows);
    }
    std::mt19937 rng(20240501u);
    int old = 0, restored = 0;
    for (int run = 0; run < 40; ++run) {
        QVERIFY(reset());
        std::unique_ptr<QProcess> p(startChild(args));
        QVERIFY(untilReady(*p));
        // most of them before the end, a few after it
        QThread::usleep(quint64(std::uniform_int_distribution<qint64>(0, span * 5 / 4)(rng)));
        ::kill(pid_t(p->processId()), SIGKILL);
        QVERIFY(p->waitForFinished(30000));
        if (fileBytes(r.file) == r.damaged) {
            ++old;
            // its journal is beside it or kept with the old file, as it was
            const QString beside = r.file + QStringLiteral("-journal");
            if (QFileInfo::exists(beside)) QCOMPARE(fileBytes(beside), r.journal);
            continue;
        }
        ++restored;
        QVERIFY2(!QFileInfo::exists(r.file + QStringLiteral("-journal")), "old journal beside the copy");
        QCOMPARE(sqlValue(r.file, QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        QCOMPARE(allRows(r.file), r.copyRows);
    }
    qInfo("40 kills within %lld µs: %d left the old file, %d the copy", span, old, restored);
    // what the killed runs left beside the calendar goes with the next replace
    QVERIFY(reset());
    {
        std::unique_ptr<QProcess> p(startChild(args));
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    for (const QString &n : QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QVERIFY2(!n.startsWith(QLatin1Char('.')), qPrintable(n));
}

BACKUP_TEST_MAIN(TestBackupCopies)
#include "tst_backup_copies.moc"
