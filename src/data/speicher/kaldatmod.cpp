#include "kaldatmod.h"

#include "dateizugriff.h"
#include "optionclass.h"
#include "sqlite.h"
#include "suchliste.h"
#include "tavolinerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sys/stat.h>

namespace {
QString uniqueName(const Tkdmod *m, const char *set) {
    // unique per instance, so tests can create several modules side by side
    return QStringLiteral("%1_%2").arg(QLatin1String(set)).arg(quintptr(m), 0, 16);
}
} // namespace

Tkdmod::Tkdmod(QObject *parent)
    : QObject(parent), m_kalName(uniqueName(this, "kalConn")),
      m_konName(uniqueName(this, "konConn")), m_suchName(uniqueName(this, "suchConn")) {
    setObjectName(QStringLiteral("kdmod"));
    m_suchQry = new TSuchListe(this);
    connect(m_suchQry, &TSuchListe::AfterScroll, this, &Tkdmod::suchQryAfterScroll);
}

Tkdmod::~Tkdmod() {
    m_suchQry->Close(); // its statement must not outlive the connection
    for (const QString &name : {m_kalName, m_konName, m_suchName}) {
        if (!QSqlDatabase::contains(name)) continue;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

// The connections, and with them the SQLite driver plugin, come with the first use: at
// start no calendar is open.
QSqlDatabase Tkdmod::connection(const QString &name) {
    if (!QSqlDatabase::contains(name)) QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    return QSqlDatabase::database(name, false);
}
QSqlDatabase Tkdmod::kalConn() const {
    return connection(m_kalName);
}
QSqlDatabase Tkdmod::konConn() const {
    return connection(m_konName);
}
QSqlDatabase Tkdmod::suchConn() const {
    return connection(m_suchName);
}

void Tkdmod::Connect(QSqlDatabase db, const QString &fileName, bool mayCreate, bool readOnly) {
    if (db.isOpen()) db.close();
    // a connection that served an encrypted calendar no longer saves into it
    if (db.driver()) db.driver()->setProperty(kKalenderEigenschaft, QVariant());
    db.setDatabaseName(fileName);
    // Opening must never create an empty file where the user meant an existing calendar.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000");
    if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    const bool speicher = TSqlite::IstSpeicherName(fileName);
    // an encrypted calendar's image in memory: there is no file to look at
    if (speicher) options += QStringLiteral(";QSQLITE_OPEN_URI");
    // a FIFO or a device at the path would block SQLite's first read for good
    if (!speicher && TDateiZugriff::IsOther(fileName))
        throw TavolinError(TDateiZugriff::NotRegularText(fileName));
    if (!speicher && (!mayCreate || readOnly)) {
        if (!QFileInfo(fileName).isFile())
            throw TavolinError(tr("Die Datei \"%1\" existiert nicht.").arg(fileName),
                               TFehlerArt::Fehlt);
    }
    db.setConnectOptions(options);
    if (!db.open()) throw TSqlite::Error(db.lastError());
    TSqlite::UseExtendedCodes(db);
    TSqlite::SpeicherEinstellen(TSqlite::Handle(db), fileName);
}

void Tkdmod::Disconnect(QSqlDatabase db) {
    if (db.isOpen()) db.close();
}

void Tkdmod::setSuchTreffer(const TSuchTreffer &treffer) {
    m_suchTreffer = treffer;
    if (!m_options) return;
    m_options->setSuchIndex(treffer.Index);
    m_options->setSuchDatum(treffer.Datum.isValid() ? TOptionClass::DateToSerial(treffer.Datum)
                                                    : 0);
}

void Tkdmod::suchQryAfterScroll() {
    setSuchTreffer(m_suchQry->Treffer());
    if (m_options) m_options->aktSrchRecord = m_suchQry->RecNo();
    emit OnSuchScroll(this);
}

TDateiKennung Tkdmod::Kennung(const QString &fileName) {
    TDateiKennung k;
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return k;
    k.device = static_cast<quint64>(st.st_dev);
    k.inode = static_cast<quint64>(st.st_ino);
    k.valid = true;
    return k;
}
