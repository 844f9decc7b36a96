// What kind of error the program sees comes from SQLite's result code, never from its English
// words, and so does the German sentence in front of them: the same under any system language.
// The errors are real ones, made by SQLite on real files.
#include "kaldatmod.h"
#include "sqlite.h"
#include "tavolinerror.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {
using Handle = std::unique_ptr<sqlite3, int (*)(sqlite3 *)>;

Handle openNative(const QString &file, int flags) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 0);
    return Handle(db, sqlite3_close);
}

bool run(sqlite3 *db, const char *sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A small database with one table `t` of a few rows.
bool smallDatabase(const QString &file) {
    const Handle db = openNative(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return run(db.get(), "CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3);");
}

// What a fault gave: the error the program throws and SQLite's code behind it.
struct Fault {
    std::optional<TavolinError> error;
    int code = 0;
};

// Runs body on a native connection; the error it throws, with the connection's last code.
Fault onNative(sqlite3 *db, const std::function<void()> &body) {
    Fault f;
    try {
        body();
    } catch (const TavolinError &e) {
        f.error = e;
        f.code = sqlite3_extended_errcode(db);
    }
    return f;
}

int nativeCode(const QSqlError &e) {
    return e.nativeErrorCode().toInt();
}

// Makes the fault named and returns what the program's SQLite helper threw for it.
Fault makeFault(const QString &fault, const QTemporaryDir &dir) {
    const QString file = dir.filePath(QStringLiteral("k.db"));
    if (fault == QLatin1String("ioerr")) {
        // a folder opened for reading: the first read of its header fails in the kernel
        const QString folder = dir.filePath(QStringLiteral("ordner"));
        QDir().mkpath(folder);
        const Handle db = openNative(folder, SQLITE_OPEN_READONLY);
        return onNative(db.get(), [&] {
            TSqlite::Statement st(db.get(), QStringLiteral("SELECT * FROM sqlite_master;"));
            st.next();
        });
    }
    if (fault == QLatin1String("cantopen")) {
        // the open of the data module itself, in a folder that is not there
        const QString name = QStringLiteral("fehlerart_cantopen");
        Fault f;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            try {
                Tkdmod::Connect(db, dir.filePath(QStringLiteral("fehlt/k.db")), true, false);
            } catch (const TavolinError &e) {
                f.error = e;
                f.code = nativeCode(db.lastError());
            }
        }
        QSqlDatabase::removeDatabase(name);
        return f;
    }
    if (fault == QLatin1String("notadb")) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(4096, 'x')) != 4096) return {};
        f.close();
        const Handle db = openNative(file, SQLITE_OPEN_READWRITE);
        return onNative(db.get(), [&] {
            TSqlite::Statement st(db.get(), QStringLiteral("SELECT * FROM sqlite_master;"));
            st.next();
        });
    }
    if (!smallDatabase(file)) return {};
    if (fault == QLatin1String("corrupt")) {
        // the table's one page (the second of the file) scrambled
        QFile f(file);
        if (!f.open(QIODevice::ReadWrite) || !f.seek(4096) ||
            f.write(QByteArray(4096, '\xFF')) != 4096)
            return {};
        f.close();
        const Handle db = openNative(file, SQLITE_OPEN_READWRITE);
        return onNative(db.get(), [&] {
            TSqlite::Statement st(db.get(), QStringLiteral("SELECT COUNT(*) FROM t;"));
            st.next();
        });
    }
    if (fault == QLatin1String("busy")) {
        // another connection, as another program would, holds the file
        const Handle holder = openNative(file, SQLITE_OPEN_READWRITE);
        if (!run(holder.get(), "BEGIN EXCLUSIVE; INSERT INTO t VALUES (4);")) return {};
        const Handle db = openNative(file, SQLITE_OPEN_READWRITE);
        return onNative(db.get(), [&] {
            TSqlite::Statement st(db.get(), QStringLiteral("SELECT x FROM t;"));
            st.next();
        });
    }
    if (fault == QLatin1String("locked")) {
        // the table is still being read on the same connection
        const Handle db = openNative(file, SQLITE_OPEN_READWRITE);
        TSqlite::Statement reading(db.get(), QStringLiteral("SELECT x FROM t;"));
        if (!reading.next()) return {};
        return onNative(db.get(), [&] {
            TSqlite::Statement drop(db.get(), QStringLiteral("DROP TABLE t;"));
            drop.next();
        });
    }
    if (fault == QLatin1String("full")) {
        const Handle db = openNative(file, SQLITE_OPEN_READWRITE);
        if (!run(db.get(), "PRAGMA max_page_count = 2;")) return {};
        return onNative(db.get(), [&] {
            TSqlite::Statement st(db.get(),
                                  QStringLiteral("INSERT INTO t VALUES (zeroblob(100000));"));
            st.next();
        });
    }
    if (fault == QLatin1String("readonly")) {
        // through Qt, as the data module's connections run their statements
        const QString name = QStringLiteral("fehlerart_readonly");
        Fault f;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                TSqlite::UseExtendedCodes(db);
                QSqlQuery q(db);
                try {
                    TSqlite::Exec(q, QStringLiteral("INSERT INTO t VALUES (4);"));
                } catch (const TavolinError &e) {
                    f.error = e;
                    f.code = nativeCode(q.lastError());
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        return f;
    }
    return {};
}
} // namespace

class TestFehlerArt : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_lang = qgetenv("LANG");
        m_lcAll = qgetenv("LC_ALL");
    }
    void cleanup() {
        qputenv("LANG", m_lang);
        qputenv("LC_ALL", m_lcAll);
        std::setlocale(LC_ALL, "");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void realFaults_data();
    void realFaults();
    void extendedCodes_data();
    void extendedCodes();
    void kindNeverFromText();
    void missingFile();

private:
    QByteArray m_lang;
    QByteArray m_lcAll;
};

void TestFehlerArt::realFaults_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("primary");
    QTest::addColumn<TFehlerArt>("kind");
    QTest::addColumn<QString>("sentence");
    const QString gesperrt = QStringLiteral("Der Kalender wird von einem anderen Programm benutzt.");
    struct Row {
        const char *fault;
        int primary;
        TFehlerArt kind;
        QString sentence;
    };
    // damaged, unreadable and not a database have no sentence of their own: the window says
    // what that means for the calendar
    const Row rows[] = {
        {"busy", SQLITE_BUSY, TFehlerArt::Gesperrt, gesperrt},
        {"locked", SQLITE_LOCKED, TFehlerArt::Gesperrt, gesperrt},
        {"corrupt", SQLITE_CORRUPT, TFehlerArt::Beschaedigt, QString()},
        {"notadb", SQLITE_NOTADB, TFehlerArt::KeinKalender, QString()},
        {"readonly", SQLITE_READONLY, TFehlerArt::NurLesen,
         QStringLiteral("Die Kalenderdatei ist schreibgeschützt.")},
        {"full", SQLITE_FULL, TFehlerArt::KeinPlatz, QStringLiteral("Der Datenträger ist voll.")},
        {"cantopen", SQLITE_CANTOPEN, TFehlerArt::Unlesbar, QString()},
        {"ioerr", SQLITE_IOERR, TFehlerArt::Unlesbar, QString()},
    };
    for (const char *locale : {"en_US.UTF-8", "de_DE.UTF-8"})
        for (const Row &r : rows)
            QTest::addRow("%s %s", r.fault, locale)
                << QString::fromLatin1(locale) << QString::fromLatin1(r.fault) << r.primary
                << r.kind << r.sentence;
}

void TestFehlerArt::realFaults() {
    QFETCH(QString, locale);
    QFETCH(QString, fault);
    QFETCH(int, primary);
    QFETCH(TFehlerArt, kind);
    QFETCH(QString, sentence);
    // the system language as the program finds it: environment, C library and Qt
    qputenv("LANG", locale.toLatin1());
    qputenv("LC_ALL", locale.toLatin1());
    std::setlocale(LC_ALL, "");
    QLocale::setDefault(QLocale(locale.section(QLatin1Char('.'), 0, 0)));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Fault f = makeFault(fault, dir);
    QVERIFY2(f.error, "SQLite reported no error");
    QCOMPARE(f.code & 0xff, primary);
    QCOMPARE(f.error->art(), kind);
    QCOMPARE(TSqlite::Art(f.code), kind);
    QCOMPARE(TSqlite::Sentence(f.code), sentence);
    const QString message = f.error->message();
    if (sentence.isEmpty()) {
        // SQLite's own words only, as ever
        QVERIFY2(!message.contains(QLatin1String("(SQLite:")), qPrintable(message));
    } else {
        QVERIFY2(message.startsWith(sentence + QStringLiteral("\n(SQLite: ")), qPrintable(message));
        QVERIFY(!sentence.contains(QString::fromUtf8(sqlite3_errstr(f.code))));
    }
}

// The detail codes SQLite gives once extended codes are on keep the kind of their family.
void TestFehlerArt::extendedCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<TFehlerArt>("kind");
    QTest::newRow("busy snapshot") << SQLITE_BUSY_SNAPSHOT << TFehlerArt::Gesperrt;
    QTest::newRow("locked shared cache") << SQLITE_LOCKED_SHAREDCACHE << TFehlerArt::Gesperrt;
    QTest::newRow("corrupt index") << SQLITE_CORRUPT_INDEX << TFehlerArt::Beschaedigt;
    QTest::newRow("read-only, moved") << SQLITE_READONLY_DBMOVED << TFehlerArt::NurLesen;
    QTest::newRow("cannot open a folder") << SQLITE_CANTOPEN_ISDIR << TFehlerArt::Unlesbar;
    QTest::newRow("short read") << SQLITE_IOERR_SHORT_READ << TFehlerArt::Unlesbar;
    QTest::newRow("fsync") << SQLITE_IOERR_FSYNC << TFehlerArt::Unlesbar;
    QTest::newRow("interrupted") << SQLITE_INTERRUPT << TFehlerArt::Abgebrochen;
    QTest::newRow("constraint") << SQLITE_CONSTRAINT_UNIQUE << TFehlerArt::Sonstiges;
    QTest::newRow("syntax") << SQLITE_ERROR << TFehlerArt::Sonstiges;
}

void TestFehlerArt::extendedCodes() {
    QFETCH(int, code);
    QFETCH(TFehlerArt, kind);
    QCOMPARE(TSqlite::Art(code), kind);
    QCOMPARE(TSqlite::Error(code, QStringLiteral("x")).art(), kind);
}

// A text that reads like one of SQLite's errors makes no kind and no sentence without its code.
void TestFehlerArt::kindNeverFromText() {
    for (const int code : {SQLITE_BUSY, SQLITE_LOCKED, SQLITE_CORRUPT, SQLITE_NOTADB,
                           SQLITE_READONLY, SQLITE_FULL, SQLITE_CANTOPEN, SQLITE_IOERR}) {
        const QString english = QString::fromUtf8(sqlite3_errstr(code));
        const TavolinError e = TSqlite::Error(0, english);
        QCOMPARE(e.art(), TFehlerArt::Sonstiges);
        QCOMPARE(e.message(), english);
    }
}

// A calendar that is not there is refused before SQLite could make an empty one.
void TestFehlerArt::missingFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("k.db"));
    const QString name = QStringLiteral("fehlerart_missing");
    std::optional<TavolinError> error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        try {
            Tkdmod::Connect(db, file, false, false);
        } catch (const TavolinError &e) {
            error = e;
        }
    }
    QSqlDatabase::removeDatabase(name);
    QVERIFY(error);
    QCOMPARE(error->art(), TFehlerArt::Fehlt);
    QVERIFY(!QFile::exists(file));
}

QTEST_GUILESS_MAIN(TestFehlerArt)
#include "tst_fehlerart.moc"
