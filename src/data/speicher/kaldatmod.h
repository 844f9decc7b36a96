#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include "suchliste.h"

class TOptionClass;

// The property of a Qt connection's driver that names the encrypted calendar it serves
// (TKalender::NachAenderung).
inline constexpr char kKalenderEigenschaft[] = "tavolin_kalender";

// Device and inode of a file: tells whether the file at a calendar's path is still the one
// that was opened (sync and backup tools move a new file over the old name).
struct TDateiKennung {
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false; // false: no file at the path
    bool operator==(const TDateiKennung &) const = default;
};

// The data module: three independent connections to the calendar file, one for the main
// window (kal), one for the contacts dialog (kon), one for the search dialog (such).
// Creating it registers the connections; nothing connects until a file is set and opened.
class Tkdmod : public QObject {
    Q_OBJECT

public:
    explicit Tkdmod(QObject *parent = nullptr);
    ~Tkdmod() override;

    QSqlDatabase kalConn() const;
    QSqlDatabase konConn() const;
    QSqlDatabase suchConn() const;

    // The search dialog's hit list on suchConn; its grid shows it.
    TSuchListe *suchQry() const { return m_suchQry; }
    // The hand-back values of the search (SuchIndex, SuchDatum, aktSrchRecord) live here.
    void setOptions(TOptionClass *options) { m_options = options; }
    // The hit the hit list handed back last (Index 0: none), and the one place that sets it
    // and with it the options' SuchIndex and SuchDatum.
    TSuchTreffer SuchTreffer() const { return m_suchTreffer; }
    void setSuchTreffer(const TSuchTreffer &treffer);

    QString kalConnName() const { return m_kalName; }
    QString konConnName() const { return m_konName; }
    QString suchConnName() const { return m_suchName; }

    // Opens a connection on the file; only the calendar object (TKalender) and its stores call
    // it. Without `mayCreate` an existing file only, never creating it; throws TavolinError
    // with the database layer's message when the file is missing, unreadable or locked.
    // `readOnly` connects so that SQLite never writes the file (a backup copy being looked at).
    // `fileName` may be an encrypted calendar's memory name (TKalender::SqlName).
    static void Connect(QSqlDatabase db, const QString &fileName, bool mayCreate,
                        bool readOnly = false);
    static void Disconnect(QSqlDatabase db);
    static TDateiKennung Kennung(const QString &fileName);

public slots:
    // The current hit changed: keeps the hand-back values current, then tells the dialog.
    void suchQryAfterScroll();

signals:
    void OnSuchScroll(QObject *sender);

private:
    static QSqlDatabase connection(const QString &name);
    QString m_kalName;
    QString m_konName;
    QString m_suchName;
    TSuchListe *m_suchQry = nullptr;
    TOptionClass *m_options = nullptr;
    TSuchTreffer m_suchTreffer;
};
