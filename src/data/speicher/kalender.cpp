#include "kalender.h"

#include "optionclass.h"
#include "suchliste.h"
#include "tavolinerror.h"

#include <QFileInfo>

TKalender::TKalender(TOptionClass &options)
    : m_options(options), m_tagebuch(options), m_kontakte(options) {
    m_options.BindZustand(&m_zustand);
}

TKalender::~TKalender() {
    if (m_options.ZustandBoundTo(&m_zustand)) m_options.BindZustand(nullptr);
}

void TKalender::setDataModule(Tkdmod *kdmod) {
    m_kdmod = kdmod;
    m_tagebuch.setDataModule(kdmod);
    m_kontakte.setDataModule(kdmod);
}

QString TKalender::Pfad() const {
    return m_zustand.DatenbankVerz() + m_zustand.DatenbankName();
}

void TKalender::setPfad(const QString &datei) {
    const QFileInfo info(datei);
    QString verz = info.absolutePath();
    if (!verz.endsWith(QLatin1Char('/'))) verz += QLatin1Char('/');
    m_zustand.setDatenbankVerz(verz);
    m_zustand.setDatenbankName(info.fileName());
}

bool TKalender::Ersetzt() const {
    return m_kennung.valid && KennungAmPfad() != m_kennung;
}

void TKalender::Oeffnen() {
    m_kennung = TDateiKennung();
    m_tagebuch.Open(Pfad(), NurLesen());
    m_kennung = Tkdmod::Kennung(m_tagebuch.FileName());
}

void TKalender::Anlegen() {
    m_kennung = TDateiKennung();
    m_tagebuch.Create(Pfad());
    m_kennung = Tkdmod::Kennung(m_tagebuch.FileName());
}

void TKalender::Schliessen() {
    m_tagebuch.Close();
    m_kennung = TDateiKennung();
}

void TKalender::KontakteOeffnen() {
    m_kontakte.Open(Pfad(), NurLesen());
}

QSqlDatabase TKalender::SucheVerbinden() {
    if (!m_kdmod) throw TavolinError(tr("Das Datenmodul fehlt."));
    QSqlDatabase db = m_kdmod->suchConn();
    try {
        Tkdmod::Connect(db, Pfad(), false, NurLesen());
    } catch (...) {
        Tkdmod::Disconnect(db);
        throw;
    }
    return db;
}

void TKalender::SucheTrennen() {
    if (!m_kdmod) return;
    m_kdmod->suchQry()->Close();
    Tkdmod::Disconnect(m_kdmod->suchConn());
}

QSqlDatabase TKalender::SuchVerbindung() const {
    return m_kdmod ? m_kdmod->suchConn() : QSqlDatabase();
}

TSuchListe *TKalender::SuchListe() const {
    return m_kdmod ? m_kdmod->suchQry() : nullptr;
}
