#pragma once

#include <QString>
#include <stdexcept>

// What went wrong, so that a caller can decide without reading the message. The data layer
// sets it from SQLite's result codes; everything else is Sonstiges.
enum class TFehlerArt {
    Beschaedigt,  // the file's content is damaged (SQLite: corrupt)
    KeinKalender, // the file is no database at all (SQLite: not a database)
    Unlesbar,     // the file cannot be opened or read (SQLite: cannot open, I/O error)
    Gesperrt,     // another program holds the file (SQLite: busy, locked)
    NurLesen,     // the file cannot be written (SQLite: read-only, also when moved away)
    Fehlt,        // the file is not there
    KeinPlatz,    // the disk is full (SQLite: full)
    Abgebrochen,  // the user cancelled the work
    FalschesPasswort,   // an encrypted calendar's password does not open it (the file is sound)
    NichtVerschluesselt, // the file has no encrypted calendar's header
    NeuereVersion, // the file was written by a newer version of the program
    ZuGross,       // the file does not fit into the memory
    Sonstiges,
};

// The program's error type: carries a German message that ends up in an error box, and
// what kind of error it is.
class TavolinError : public std::runtime_error {
public:
    explicit TavolinError(const QString &message, TFehlerArt art = TFehlerArt::Sonstiges)
        : std::runtime_error(message.toStdString()), m_message(message), m_art(art) {}
    QString message() const { return m_message; }
    TFehlerArt art() const { return m_art; }
    // The file cannot be used as it is: damaged, or not a database at all.
    bool beschaedigt() const {
        return m_art == TFehlerArt::Beschaedigt || m_art == TFehlerArt::KeinKalender;
    }

private:
    QString m_message;
    TFehlerArt m_art;
};
