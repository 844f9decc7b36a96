#pragma once
// The dump tests' program run and the direct look into calendar and dump files.

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>

#include "dtavolin.h"
#include "dumpfile.h"
#include "appenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"

#include "testfolders.h"


// A calendar file made with the program's own schema statements, on a connection of its own.
class Calendar {
public:
    explicit Calendar(const QString &file)
        : m_name(QStringLiteral("tst_dump_%1").arg(++g_connection)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (!db.open()) qWarning() << "open failed:" << file << db.lastError().text();
    }
    ~Calendar() {
        db().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // In one transaction: a commit each would make the tests wait for the disk.
    bool exec(const QStringList &statements) const {
        QSqlQuery q(db());
        q.exec(QStringLiteral("BEGIN;"));
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                qWarning() << "statement failed:" << sql << q.lastError().text();
                q.exec(QStringLiteral("ROLLBACK;"));
                return false;
            }
        }
        return q.exec(QStringLiteral("COMMIT;"));
    }
    bool create(TOptionClass &o) const {
        QStringList sql = {o.NutzerPragma(), o.ProgramPragma(), o.SQLTagDrop(),   o.SQLKatDrop(),
                           o.SQLKonDrop(),   o.SQLTagCreate(),  o.SQLKatCreate(), o.SQLKonCreate(),
                           o.SQLTagIndex(),  o.SQLKatIndex(),   o.SQLKonIndex()};
        sql += o.SQLKatInsert();
        return exec(sql);
    }
    QVariant value(const QString &sql) const {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    // Everything an import could change: header, schema and every row.
    QStringList snapshot(bool rows = true) const {
        QStringList out;
        out << value(QStringLiteral("PRAGMA user_version;")).toString()
            << value(QStringLiteral("PRAGMA application_id;")).toString();
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        QStringList tables;
        while (q.next()) {
            out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() +
                       QLatin1Char('|') + q.value(2).toString();
            if (q.value(0).toString() == QLatin1String("table")) tables << q.value(1).toString();
        }
        for (const QString &t : tables) {
            if (!rows) { // a large diary: counts only
                out << t + QLatin1Char(':') +
                           value(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toString();
                continue;
            }
            q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
                out << t + QLatin1Char(':') + row.join(QLatin1Char('|'));
            }
        }
        return out;
    }

private:
    QString m_name;
};

inline QByteArray dumpOf(TOptionClass &o, const Calendar &cal, TDumpKind kind) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TDumpFile dump(o, cal.db());
    dump.BeginExport(kind);
    dump.WriteSchema(buf);
    dump.WriteKontakte(buf);
    dump.WriteTagebuch(buf, kind);
    dump.WriteEnd(buf);
    return buf.data();
}

// The first line and the schema lines of every dump.
inline QByteArray schemaLines(TOptionClass &o) {
    QStringList lines = {QString::fromUtf8(TDumpFile::HeaderLine()),
                         o.SQLTagDrop(),   o.SQLKatDrop(),   o.SQLKonDrop(),
                         o.SQLTagCreate(), o.SQLKatCreate(), o.SQLKonCreate(),
                         o.SQLTagIndex(),  o.SQLKatIndex(),  o.SQLKonIndex()};
    lines += o.SQLKatInsert();
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

inline bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray endLine(int contacts, int entries, int special) {
    return "-- Ende des Tavolin-Dumps: 22 Kategorien, " + QByteArray::number(contacts) +
           " Kontakte, " + QByteArray::number(entries) + " Einträge, davon " +
           QByteArray::number(special) + " besondere Tage.\n";
}

// A dump that ends in the previous version's closing line, given the checksum as the export
// writes it: the SHA-256 of every byte before the closing line.
inline QByteArray sealed(const QByteArray &dump) {
    const qsizetype last = dump.lastIndexOf('\n', dump.size() - 2) + 1;
    const QByteArray body = dump.first(last);
    return body + dump.mid(last).chopped(1) + " SHA-256: " +
           QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

// The closing line without its checksum, as the previous version wrote it.
inline QByteArray unsealed(const QByteArray &dump) {
    const qsizetype at = dump.lastIndexOf(" SHA-256: ");
    return at < 0 ? dump : dump.first(at) + '\n';
}

inline QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows of every kind of value, stored the way the program and other programs may have left them.
inline const QStringList kMixedRows = {
    // gaps in the indexes, a quote, a stored line break with trailing blanks, a raw line feed
    // and a carriage return, a year below 1000, a special day
    QStringLiteral("INSERT INTO TAGEBUCH VALUES(5,'2022-07-21',3,'Peter''s Text');"),
    QStringLiteral("INSERT INTO TAGEBUCH VALUES(9,'0987-03-04',22,'Zeile 1\\nZeile 2   ');"),
    QStringLiteral("INSERT INTO TAGEBUCH VALUES(1,'2022-07-21',1,'roh' || char(10) || 'zwei' || "
                   "char(10));"),
    QStringLiteral("INSERT INTO TAGEBUCH VALUES(2,'2023-01-01',5,'mit' || char(13) || 'CR');"),
    QStringLiteral("INSERT INTO TAGEBUCH VALUES(40,'2023-01-01',22,'Geburtstag von Käthe');"),
    // contacts: NULL texts and numbers, a NULL and an empty-dialog birthday, a note in lines
    QStringLiteral("INSERT INTO KONTAKTE VALUES(7,'Müller',NULL,2,NULL,'Notiz\\nzwei',1,NULL,"
                   "'0361 1','0170 2','m@x.de','x.de','99084','Erfurt','Anger 1');"),
    QStringLiteral("INSERT INTO KONTAKTE VALUES(3,'Abel','Anna',1,'1899-12-30',NULL,0,1,NULL,NULL,"
                   "NULL,NULL,NULL,NULL,NULL);"),
    QStringLiteral("INSERT INTO KONTAKTE VALUES(4,'Abel','Adam',21,'1970-05-06','O''Neill',0,0,"
                   "'','','','','','','');"),
};

inline const QByteArray kMixedContacts =
    "INSERT INTO \"KONTAKTE\" VALUES(1,'Abel','Adam',21,'1970-05-06','O''Neill',0,0,'','','','',"
    "'','','');\n"
    "INSERT INTO \"KONTAKTE\" VALUES(2,'Abel','Anna',1,'1899-12-30','',0,1,'','','','','','','');\n"
    "INSERT INTO \"KONTAKTE\" VALUES(3,'Müller','',2,'1899-12-30','Notiz\\nzwei',1,0,'0361 1',"
    "'0170 2','m@x.de','x.de','99084','Erfurt','Anger 1');\n";

// ModalAnswerer handler for a file dialog that remembers what the dialog offered.
struct SeenDialog {
    QString title;
    QString name;
};

std::function<void(QWidget *)> typeInto(const QString &path, SeenDialog *seen) {
    return [path, seen](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        if (!dlg) return;
        auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        seen->title = dlg->windowTitle();
        seen->name = edit ? edit->text() : QString();
        if (edit) edit->setText(path);
        QMetaObject::invokeMethod(dlg, "accept");
    };
}

// One program run in its own folder: configuration, runtime socket and files.
struct Env : AppEnv {
    Env() { QDir(tmp.path()).mkpath(QStringLiteral("dumps")); }
    QString label(const char *name) const {
        return win()->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    QString memo() const {
        return win()
            ->findChild<QPlainTextEdit *>(QStringLiteral("mem_Tageseintrag"))
            ->toPlainText();
    }
    // A calendar made by "Neu", filled while closed, then opened with "Öffnen".
    bool calendarWith(const QString &file, const QStringList &rows) {
        answers->answerFile(file);
        answers->answerBox(QMessageBox::No); // not encrypted
        action("acliNewDB")->trigger();
        if (!answers->waitDone() || !opt().isDBOpen()) return false;
        action("acliCloseDB")->trigger();
        if (!rows.isEmpty()) {
            Calendar direct(file);
            if (!direct.exec(rows)) return false;
        }
        answers->answerFile(file);
        action("acliOpenDB")->trigger();
        return answers->waitDone() && opt().isDBOpen();
    }
};

inline QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Many diary rows in one statement. With raw line feeds (as another program may store them)
// every text takes the export's careful path, so even a fast machine needs a while.
inline QString bulkRows(int count, int textLength, bool rawLineFeeds = false) {
    QString text = QStringLiteral("substr(hex(zeroblob(%1)), 1, %1)").arg(textLength);
    if (rawLineFeeds) text = QStringLiteral("replace(%1, '00', 'a' || char(10))").arg(text);
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
               "%1) INSERT INTO TAGEBUCH SELECT i, date('2000-01-01', '+' || (i / 3) || "
               "' days'), 1 + i % 22, %2 FROM n;")
        .arg(count)
        .arg(text);
}

// Watchdog for a FIFO under test: should anything open it for reading and wait for a writer,
// it opens the other end after a while, so the test ends and says so instead of hanging.
class FifoRescue {
public:
    explicit FifoRescue(const QString &fifo) : m_path(QFile::encodeName(fifo)) {
        m_thread = std::thread([this] {
            for (int i = 0; i < 100 && !m_done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            while (!m_done) {
                // succeeds only while a reader waits
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_rescued = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~FifoRescue() {
        m_done = true;
        m_thread.join();
    }
    bool rescued() const { return m_rescued; }

private:
    QByteArray m_path;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_rescued{false};
    std::thread m_thread;
};
