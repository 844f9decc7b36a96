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

// Spell-checking without a window: which words of a text to check, whether a word is known
// (the dictionary of the program's language, the personal word list, the words ignored in this
// session), and suggestions. The dictionary is read once, beside the GUI thread, so that
// nothing waits for it. Without the spell-check library in the build nothing is marked.
class TRechtschreibung : public QObject {
    Q_OBJECT

public:
    // The library's dictionary, read on whichever thread.
    struct Dict;

    explicit TRechtschreibung(QObject *parent = nullptr);
    ~TRechtschreibung() override;

    // Built with the spell-check library.
    static bool Verfuegbar();
    // The dictionary that goes with a program language: de_DE, or en_US for English.
    static QString SpracheFuer(QLocale::Language language);
    // The personal word list: UTF-8, one word a line, in the data home beside the backups.
    static QString WoerterbuchDatei();

    // Reads the dictionary now; false when it is not installed.
    bool Laden(const QString &sprache);
    // Reads it beside the GUI thread; Geladen() follows on the GUI thread either way.
    void LadenImHintergrund(const QString &sprache);
    bool istGeladen() const { return m_dict != nullptr; }
    bool laedt() const { return m_thread != nullptr; }
    QString Sprache() const { return m_sprache; }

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

    // Into the personal word list and its file; throws TavolinError when it cannot be written
    // (the word is then known for this session only).
    void Hinzufuegen(const QString &wort);
    // Known for this session.
    void Ignorieren(const QString &wort);
    // Reads another personal word list (and writes there from now on).
    void setWoerterbuchDatei(const QString &file);
    QStringList EigeneWoerter() const;

signals:
    // The dictionary was read (or could not be: istGeladen() tells).
    void Geladen();
    // A word became known: marks may have to go.
    void Geaendert();

private:
    void Installiere(std::shared_ptr<Dict> dict, const QString &sprache);
    bool Bekannt(const QString &wort) const;

    std::shared_ptr<const Dict> m_dict;
    QString m_sprache;
    QString m_versucht; // the language last read or tried
    QThread *m_thread = nullptr;
    QString m_datei;
    bool m_dateiGelesen = false;
    QSet<QString> m_eigene;
    QStringList m_eigeneListe; // in file order
    QSet<QString> m_ignoriert;
    mutable QHash<QString, bool> m_cache;
};
