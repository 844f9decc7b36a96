#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The file chooser of the windows: Qt's own dialog everywhere (the same on every desktop,
// and what the tests type into), one way to set it up and to read the choice.
struct TDateiWahl {
    enum class Art {
        Oeffnen,   // an existing file
        Speichern, // a name to write to; the callers never overwrite, so nothing is confirmed
    };
    Art art = Art::Oeffnen;
    QString objectName;
    QString titel;
    QStringList filter; // see TOptionClass::FileDialogFilters
    QString endung;     // added to a name typed without one; empty: none
    QString ordner;     // where the dialog starts; empty: where Qt starts it
    QString datei;      // the name proposed; empty: none

    // Sets `dlg` up (a dialog of the caller's own class, say).
    void Einrichten(QFileDialog &dlg) const;
    // Shows `dlg`: the file chosen, empty when the user cancelled.
    static QString Waehle(QFileDialog &dlg);
    // A plain dialog set up and shown.
    QString Waehle(QWidget *parent) const;
};
