#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QString>
#include <vector>

#include "kaldatmod.h"

class TOptionClass;

// One row of KONTAKTE, as the dialog shows it.
struct TKontakt {
    qint64 KonIndex = 0;
    QString Name;      // KNAME
    QString Vorname;   // KVORN
    int Kategorie = 0; // KKATEG, 0 = none
    QDate Geburtstag;  // KGEB; null stands for the empty birthday (stored as day 0)
    QString Notiz;     // KNOTIZ as stored: line breaks as backslash and n
    bool Frau = false;
    bool Privat = false;
    QString Telefon;
    QString Funk;
    QString Mail;
    QString Web;
    QString PLZ;
    QString Ort;
    QString Strasse;

    // The entry of the contact in the name list.
    QString ListText() const;
};

// The contacts table of the open calendar file, read and written through the data module's
// kon connection. Keeps the contacts in name order and the position of the one shown, so
// that saving and deleting act on exactly that contact. Errors are thrown as TavolinError.
class TKontaktStore {
    Q_DECLARE_TR_FUNCTIONS(TKontaktStore)

public:
    explicit TKontaktStore(const TOptionClass &options);

    void setDataModule(Tkdmod *kdmod) { m_kdmod = kdmod; }

    // Connects to an existing calendar file; never creates one. `nurLesen`: read-only.
    void Open(const QString &fileName, bool nurLesen = false);
    // Forgets the rows and disconnects.
    void Close();
    bool IsOpen() const;

    // Highest KONINDEX, 0 for an empty table.
    qint64 MaxIndex() const;
    int Count() const;

    // Reads all contacts in the order of SQLKonEntries; the first becomes the current one.
    void Load();
    const std::vector<TKontakt> &Rows() const { return m_rows; }
    // Position of the contact with this index in Rows(), -1 when there is none.
    int Find(qint64 konIndex) const;
    int Current() const { return m_current; }
    void SetCurrent(int pos);
    // The current contact, null when none is loaded.
    const TKontakt *CurrentRow() const;

    void Insert(qint64 konIndex, const QString &name, int category);
    // Writes every field of the contact into the row with its KONINDEX.
    void Update(const TKontakt &k);
    void Delete(qint64 konIndex);

    QString InsertStatement(qint64 konIndex, const QString &name, int category) const;
    QString UpdateStatement(const TKontakt &k) const;
    QString DeleteStatement(qint64 konIndex) const;

private:
    // Runs one change; returns the number of rows it changed.
    int Execute(const QString &sql);
    // A change by index must reach exactly one contact.
    void CheckOneRow(int changed, qint64 konIndex) const;

    const TOptionClass &m_options;
    QPointer<Tkdmod> m_kdmod;
    std::vector<TKontakt> m_rows;
    int m_current = -1;
};
