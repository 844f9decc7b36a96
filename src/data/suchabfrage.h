#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class TOptionClass;

// What the user asked for in the search dialog, free of any widget.
struct TSuchKriterien {
    enum TDatumVergleich { Kleiner, Gleich, Groesser, VonBis };

    bool Datum = false;
    bool Kategorie = false;
    bool Ereignis = false;
    TDatumVergleich Vergleich = Kleiner;
    QDate Von;
    QDate Bis;
    int KategoriePos = -1; // selected position in the category list, -1 for none
    QString Text;
};

// One search: the condition, its bound values and the hit statement built from it.
struct TSuchBedingung {
    QString Where;      // empty when no criterion applies
    QVariantList Werte; // values for the ? slots of Where, in order
    // The hits' TAGINDEX: with a condition ordered by DATUM, KATEGORIE; without one, all
    // entries in the table's own order.
    QString Treffer;
};

// Builds the search statements and installs the case-insensitive LIKE on a connection.
class TSuchAbfrage {
    Q_DECLARE_TR_FUNCTIONS(TSuchAbfrage)

public:
    // The text criterion as it stands in the condition: the pattern is a bound value.
    static QString TextBedingung(const TOptionClass &options);
    static TSuchBedingung BuildWhere(const TOptionClass &options, const TSuchKriterien &k);

    // '%' + text + '%': the text may stand anywhere; a % in it stands for any run of
    // characters, a _ for any one character.
    static QString LikePattern(const QString &text);

    // Replaces SQLite's like() on this open connection with one for the entries' texts: it
    // compares with the text as the user typed it (stored backslash pairs read back, so a typed
    // backslash-n never matches a line break) in Unicode full case folding (ß = ss = ẞ, a
    // ligature = its letters). Throws TavolinError when the connection is no SQLite one.
    static void RegisterUnicodeLike(const QSqlDatabase &db);

    // Deletes every hit of the condition in one transaction; returns the number deleted.
    static qint64 DeleteHits(QSqlDatabase db, const TOptionClass &options, const TSuchBedingung &b);
    // Gives every hit of the condition the category number, in one statement, committed.
    static qint64 ChangeCategory(QSqlDatabase db, const TOptionClass &options,
                                 const TSuchBedingung &b, int category);
};
