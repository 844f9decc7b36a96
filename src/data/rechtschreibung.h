#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QThread;
class TXMLPropStorage;

// Spell-checking without a window: which words of a text to check, whether a word is known
// (the dictionary of the program's language, the personal word list, the words ignored in this
// session), and suggestions. The dictionary is read once, beside the GUI thread, so that
// nothing waits for it. Without the spell-check library in the build nothing is marked.
class TRechtschreibung : public QObject {
    Q_OBJECT

public:
    // The library's dictionary, read on whichever thread.
    struct Dict;
    // The personal word list as read, likewise.
    struct Liste;

    explicit TRechtschreibung(QObject *parent = nullptr);
    ~TRechtschreibung() override;

    // Built with the spell-check library.
    static bool Verfuegbar();
    // The dictionary of a calendar nobody chose one for: German, whatever the menus speak.
    static QString StandardSprache() { return QStringLiteral("de_DE"); }
    // The dictionaries installed where the library looks (Hunspell's .aff and .dic), by
    // name: de_DE and en_US first when present, the others sorted. Empty without the library.
    static QStringList Sprachen();
    // "Deutsch", "Englisch (USA)"; other dictionaries by the language's own name and their
    // file name, "français (France) – fr_FR".
    static QString SprachName(const QString &sprache);
    // The dictionary chosen for a calendar file, kept in the settings (a value per file
    // under the node of the main window); StandardSprache() when none was chosen.
    static QString KalenderSprache(const TXMLPropStorage &settings, const QString &kalender);
    static void setKalenderSprache(TXMLPropStorage &settings, const QString &kalender,
                                   const QString &sprache);
    // The personal word list: UTF-8, one word a line, in the data home beside the backups.
    static QString WoerterbuchDatei();
    // A list larger than this is only looked words up in: its words are not held as a list
    // (EigeneWoerter() then has the words added in this run only).
    static constexpr qint64 GrosseListe = 10 * 1024 * 1024;

    // Reads the dictionary (and the word list, if not read yet) now; false when the
    // dictionary is not installed.
    bool Laden(const QString &sprache);
    // Reads both beside the GUI thread, the list first; Geladen() follows on the GUI thread
    // either way, and the list's words count as soon as they arrive (Geaendert()). Asked for
    // another language while reading, that one is read next; the dictionary read so far
    // serves until the new one is there.
    void LadenImHintergrund(const QString &sprache);
    bool istGeladen() const { return m_dict != nullptr; }
    bool laedt() const { return m_thread != nullptr; }
    // The word list has been read (or found missing or unusable).
    bool woerterbuchGelesen() const { return m_liste != nullptr; }
    QString Sprache() const { return m_sprache; }
    // The language read or tried last: after Geladen() without a dictionary, the missing one.
    QString Versucht() const { return m_versucht; }

    // A word of a text: where it starts and how long it is.
    struct Wort {
        qsizetype start = 0;
        qsizetype laenge = 0;
        bool operator==(const Wort &o) const { return start == o.start && laenge == o.laenge; }
    };
    // The words of a text that are checked: not those with digits, not web or mail addresses,
    // not words in capitals only, not single letters.
    static QList<Wort> Woerter(QStringView text);

    // Known to the dictionary, the personal list or ignored; true while no dictionary is read.
    bool Richtig(const QString &wort) const;
    // The unknown words of a text.
    QList<Wort> Fehler(QStringView text) const;
    // Up to `hoechstens` spellings the dictionary offers instead.
    QStringList Vorschlaege(const QString &wort, int hoechstens = 5) const;

    // Known from now on, and appended to the list's file: the file is never rewritten, and
    // one that is not UTF-8 (another program's list) or no regular file is left alone. What
    // the user has to know (the word is then known for this run only) comes as Meldung().
    // A word added before the list was read is written once it has been.
    void Hinzufuegen(const QString &wort);
    // Known for this session.
    void Ignorieren(const QString &wort);
    // Uses another personal word list from now on; it is read with the dictionary, or beside
    // the GUI thread at once when the dictionary is already there.
    void setWoerterbuchDatei(const QString &file);
    QStringList EigeneWoerter() const;

signals:
    // The dictionary was read (or could not be: istGeladen() tells).
    void Geladen();
    // A word became known, or the word list arrived: marks may have to go.
    void Geaendert();
    // A German note about the word list for the user (an error when fehler): the list cannot
    // be used, is only read, or a word could not be written.
    void Meldung(const QString &text, bool fehler);

private:
    void Installiere(std::shared_ptr<Dict> dict, const QString &sprache);
    void InstalliereListe(std::shared_ptr<const Liste> liste);
    // Reads the list (when unread) and the dictionary of sprache (when not empty) on a thread.
    void Starte(const QString &sprache);
    void Schreibe(const QStringList &woerter);
    bool Bekannt(const QString &wort) const;
    bool InListe(const QString &wort) const;

    std::shared_ptr<const Dict> m_dict;
    QString m_sprache;
    QString m_versucht; // the language last read or tried
    QThread *m_thread = nullptr;
    QString m_naechste; // asked for while the thread reads
    QString m_datei;
    std::shared_ptr<const Liste> m_liste; // null until read
    bool m_listeLiest = false;            // a thread reads it
    bool m_hinweisGezeigt = false;        // the note on an unusable or read-only list
    QSet<QString> m_neu;                  // added in this run
    QStringList m_neuListe;               // the same in order
    QStringList m_wartend;                // added before the list was read
    QSet<QString> m_ignoriert;
    mutable QHash<QString, bool> m_cache;
};
