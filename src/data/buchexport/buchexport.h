#pragma once

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "abbruch.h"
#include "geburtstage.h"
#include "optionclass.h"

class QIODevice;
class QPagedPaintDevice;
class TDatumClass;
struct sqlite3;

// Where the readable diary goes.
enum class TBuchFormat { Drucker, Pdf, Html, Markdown, Text };

// What the user chose in the print and export dialog.
struct TBuchAuswahl {
    QDate Von;
    QDate Bis;
    QList<int> Kategorien; // category numbers to include; empty: all
    // Holidays, private special days and birthdays under the day headings; the special days
    // then stand there only, not once more as entries of their category.
    bool Feiertage = true;
    TBuchFormat Format = TBuchFormat::Pdf;
};

// The paper a book is printed on. The printer side implements it, so this layer knows no
// printer: there a job the book did not finish is dropped instead of printed half.
class TBuchPapier {
public:
    virtual ~TBuchPapier() = default;
    // The device the pages are painted on; its painting has not begun.
    virtual QPagedPaintDevice &Geraet() = 0;
    // Ends the page and begins the next one; false when the device cannot.
    virtual bool NeueSeite();
    // The book ends unfinished (a stop or an error) while its pages are being painted.
    virtual void Verwerfen() {}
};

// Writes a date range of the open calendar as a readable book: one heading per day in the
// language's long date form, the day's entries in index order with their category, the texts
// exactly as typed. Plain text, Markdown and HTML are streamed; PDF and the printer get pages
// with a title line and page numbers. Knows no windows: the main window, tests and the bench
// use it the same way. Errors are TavolinError; a cancel through the progress callback throws
// TAbbruch.
class TBuchExport {
    Q_DECLARE_TR_FUNCTIONS(TBuchExport)

public:
    // done and total in entries; returns false to stop.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    TBuchExport(TOptionClass &options, const TDatumClass &datum, const QSqlDatabase &db,
                QLocale::Language sprache = QLocale::German);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // The calendar's name in the title line.
    void setKalenderName(const QString &name) { m_name = name; }

    // "Montag, 14. Dezember 2026" / "Monday, December 14, 2026".
    static QString LangesDatum(const QDate &date, QLocale::Language sprache);
    QString Titel(const TBuchAuswahl &auswahl) const;

    // Entries the choice covers.
    qint64 Zaehle(const TBuchAuswahl &auswahl);
    // Text, Markdown or HTML (UTF-8) to out; returns the entries written.
    qint64 Schreibe(QIODevice &out, const TBuchAuswahl &auswahl);
    // Pages on paper whose painting has not begun; returns the page count.
    int Drucke(TBuchPapier &papier, const TBuchAuswahl &auswahl);
    // The same on a device with no job to drop, such as a PDF writer.
    int Drucke(QPagedPaintDevice &device, const TBuchAuswahl &auswahl);
    // A file of the chosen format (not the printer), written whole or not at all.
    qint64 Exportiere(const QString &fileName, const TBuchAuswahl &auswahl);

    // Pages of the last Drucke.
    int seiten() const { return m_seiten; }

    // Lines of a day's note, as text and as UTF-8.
    struct Notizzeilen {
        QStringList Text;
        QList<QByteArray> Utf8;
        void add(const QString &line) {
            Text << line;
            Utf8 << line.toUtf8();
        }
        bool isEmpty() const { return Text.isEmpty(); }
    };
    // One day as the writers get it.
    struct Tag {
        QDate Datum;
        QString Ueberschrift;
        // the holidays, the special days, then the contacts' birthdays, as the main window's
        // note has them; null when there are none
        const Notizzeilen *Feiertage = nullptr;
        const Notizzeilen *Besondere = nullptr;
        const Notizzeilen *Geburtstage = nullptr;
        qsizetype notizen() const {
            return (Feiertage ? Feiertage->Text.size() : 0) +
                   (Besondere ? Besondere->Text.size() : 0) +
                   (Geburtstage ? Geburtstage->Text.size() : 0);
        }
        // f(const QString &line, QByteArrayView utf8, bool last) for each line of the note
        template <typename F> void jedeNotiz(F f) const {
            qsizetype left = notizen();
            for (const Notizzeilen *z : {Feiertage, Besondere, Geburtstage})
                for (qsizetype i = 0; z && i < z->Text.size(); ++i)
                    f(z->Text.at(i), QByteArrayView(z->Utf8.at(i)), --left == 0);
        }
    };
    // Receives the book in order: title, days, each day's entries.
    class Ausgabe {
    public:
        virtual ~Ausgabe() = default;
        virtual void Anfang(const QString &titel) = 0;
        virtual void NeuerTag(const Tag &tag) = 0;
        // text: the UTF-8 of the text as typed
        virtual void Eintrag(const QString &kategorie, QByteArrayView text) = 0;
        // The same from the stored form (UTF-8); a writer that copies the text as it is takes
        // it straight into its output.
        virtual void EintragGespeichert(const QString &kategorie, QByteArrayView stored) {
            m_text.resize(0); // keeps its memory for the next entry
            TOptionClass::UnescapeStoredUtf8(stored, m_text);
            Eintrag(kategorie, m_text);
        }

    private:
        QByteArray m_text;

    public:
        virtual void Ende() = 0;
    };

private:
    sqlite3 *Handle() const;
    QString Bedingung(const TBuchAuswahl &auswahl) const;
    // The special days stand in the day's note, so their entries are left out.
    bool SpecialInNote(const TBuchAuswahl &auswahl) const {
        return auswahl.Feiertage && m_options.FTageLoaded();
    }
    // The note of a valid date into tag: false when it has none.
    bool Notiz(const QDate &date, Tag &tag);
    void BesondereTage();
    // The contacts' birthdays, when the calendar has contacts.
    void Geburtstage();
    void Lese(const TBuchAuswahl &auswahl, Ausgabe &ausgabe);

    TOptionClass &m_options;
    const TDatumClass &m_datum;
    QSqlDatabase m_db;
    QLocale::Language m_sprache;
    Progress m_progress;
    QString m_name;
    qint64 m_eintraege = 0;
    // the holidays of one year by day of the year, made when the export reaches that year;
    // the special days by month * 32 + day, made once an export (they repeat every year)
    int m_feiertagJahr = 0;
    bool m_feiertageGemacht = false;
    QList<Notizzeilen> m_feiertage;
    QList<Notizzeilen> m_besondere;
    // the birthdays of that year by day of the year (the age changes with the year)
    TGeburtstage m_kontakte;
    QList<Notizzeilen> m_geburtstage;

    int m_seiten = 0;
};
