#pragma once

#include "buchexport.h"

#include <memory>

class QIODevice;

// The writers behind TBuchExport, one for each output.
namespace TBuchAusgabe {

// Streamed UTF-8, handed to the device in large blocks.
std::unique_ptr<TBuchExport::Ausgabe> Text(QIODevice &out);
std::unique_ptr<TBuchExport::Ausgabe> Markdown(QIODevice &out);
std::unique_ptr<TBuchExport::Ausgabe> Html(QIODevice &out, QLocale::Language sprache);

// The German reason why a write to out failed; err: the errno of the failing call, or 0.
QString Schreibfehler(const QIODevice &out, int err);

// Pages with a title line and page numbers; seiten counts the pages begun so far. A writer
// destroyed before its end tells the paper to drop what it began.
std::unique_ptr<TBuchExport::Ausgabe> Seiten(TBuchPapier &papier, int &seiten);

} // namespace TBuchAusgabe
