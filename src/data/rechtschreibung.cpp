#include "rechtschreibung.h"

#include "dateizugriff.h"
#include "sicherung.h"
#include "xmlpropstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef TAVOLIN_HAVE_NUSPELL
#include <nuspell/dictionary.hxx>
#include <nuspell/finder.hxx>
#endif

struct TRechtschreibung::Dict {
#ifdef TAVOLIN_HAVE_NUSPELL
    nuspell::Dictionary d;
#endif
};

// The personal word list as read, made on the reading thread and never changed after. The
// words stay in one block of UTF-8 with a sorted index into it, so a list of millions of words
// costs little more memory than its file.
struct TRechtschreibung::Liste {
    enum class Zustand {
        Fehlt,      // no file yet: the first word creates it
        Utf8,       // words are appended
        NurLesen,   // not UTF-8: read as Latin-1, never written
        Unbrauchbar // not a regular file, or unreadable: not used
    };
    Zustand zustand = Zustand::Fehlt;
    QString grund; // why it is unusable
    QByteArray text;
    struct Spanne {
        qsizetype pos;
        qsizetype len;
    };
    std::vector<Spanne> sortiert;
    QStringList reihenfolge; // the words in file order; empty for a large list

    std::string_view wort(const Spanne &s) const {
        return {text.constData() + s.pos, std::size_t(s.len)};
    }
    bool enthaelt(const QByteArray &utf8) const {
        const std::string_view w(utf8.constData(), std::size_t(utf8.size()));
        const auto it = std::lower_bound(sortiert.begin(), sortiert.end(), w,
                                         [this](const Spanne &s, std::string_view v) {
                                             return wort(s) < v;
                                         });
        return it != sortiert.end() && wort(*it) == w;
    }
};

namespace {

#ifdef TAVOLIN_HAVE_NUSPELL
// Where the dictionaries are looked for: the library's folders and Debian's.
std::vector<std::filesystem::path> woerterbuchOrdner() {
    std::vector<std::filesystem::path> dirs;
    nuspell::append_default_dir_paths(dirs);
    dirs.emplace_back("/usr/share/hunspell");
    return dirs;
}
#endif

// Reads the dictionary of one language; nullptr when it is missing or unreadable.
TRechtschreibung::Dict *leseDict(const QString &sprache) {
#ifdef TAVOLIN_HAVE_NUSPELL
    try {
        const auto aff =
            nuspell::search_dirs_for_one_dict(woerterbuchOrdner(), sprache.toStdString());
        if (aff.empty()) return nullptr;
        auto dict = std::make_unique<TRechtschreibung::Dict>();
        dict->d.load_aff_dic(aff);
        return dict.release();
    } catch (const std::exception &) {
        return nullptr;
    }
#else
    Q_UNUSED(sprache);
    return nullptr;
#endif
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}

bool isJoiner(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('\'') || c == QChar(0x2019);
}

// A web or mail address is left alone whole.
bool isAddress(QStringView chunk) {
    if (chunk.contains(u"://") || chunk.startsWith(u"www.", Qt::CaseInsensitive)) return true;
    const qsizetype at = chunk.indexOf(QLatin1Char('@'));
    return at > 0 && chunk.indexOf(QLatin1Char('.'), at) > at + 1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the word list at path; never blocks on a FIFO or a device.
std::shared_ptr<const TRechtschreibung::Liste> leseListe(const QString &path) {
    using Liste = TRechtschreibung::Liste;
    auto l = std::make_shared<Liste>();
    if (!QFileInfo::exists(path)) return l; // none yet (or a link to nothing)
    QFile f(path);
    QString why;
    if (!TDateiZugriff::OpenRegular(f, QIODevice::ReadOnly, &why)) {
        l->zustand = Liste::Zustand::Unbrauchbar;
        l->grund = why;
        return l;
    }
    l->text = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        l->zustand = Liste::Zustand::Unbrauchbar;
        l->grund = TDateiZugriff::ErrorText(f);
        l->text.clear();
        return l;
    }
    const bool gross = l->text.size() > TRechtschreibung::GrosseListe;
    if (QByteArrayView(l->text).isValidUtf8()) {
        l->zustand = Liste::Zustand::Utf8;
    } else {
        // another checker's list, most likely ISO-8859-1: its words count all the same
        l->zustand = Liste::Zustand::NurLesen;
        l->text = QString::fromLatin1(l->text).toUtf8();
    }
    const char *p = l->text.constData();
    const qsizetype n = l->text.size();
    for (qsizetype i = 0; i < n;) {
        const char *nl = static_cast<const char *>(std::memchr(p + i, '\n', std::size_t(n - i)));
        qsizetype end = nl ? nl - p : n;
        const qsizetype next = end + 1;
        while (i < end && isBlank(p[i]))
            ++i;
        while (end > i && isBlank(p[end - 1]))
            --end;
        if (end > i) l->sortiert.push_back({i, end - i});
        i = next;
    }
    if (!gross) {
        QSet<QString> seen;
        for (const Liste::Spanne &s : l->sortiert) {
            const QString w = QString::fromUtf8(p + s.pos, s.len);
            if (!seen.contains(w)) {
                seen.insert(w);
                l->reihenfolge << w;
            }
        }
    }
    const auto less = [&l](const Liste::Spanne &a, const Liste::Spanne &b) {
        return l->wort(a) < l->wort(b);
    };
    const auto same = [&l](const Liste::Spanne &a, const Liste::Spanne &b) {
        return l->wort(a) == l->wort(b);
    };
    std::sort(l->sortiert.begin(), l->sortiert.end(), less);
    l->sortiert.erase(std::unique(l->sortiert.begin(), l->sortiert.end(), same),
                      l->sortiert.end());
    l->sortiert.shrink_to_fit();
    return l;
}

// Appends the words to the list at path, a line each; a last line without its line break
// (another program's) is ended first. Nothing else of the file is touched; a failed write is
// cut off again. Empty on success, else the German reason.
QString haengeAn(const QString &path, const QStringList &woerter) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QString why;
    if (!TDateiZugriff::OpenRegular(f, QIODevice::ReadWrite | QIODevice::Append, &why))
        return why;
    const auto reason = [](int err) {
        return TDateiZugriff::ErrnoText(err, QString::fromLocal8Bit(::strerror(err)));
    };
    const int fd = f.handle();
    struct stat st {};
    if (::fstat(fd, &st) != 0) return reason(errno);
    // half a line would join the next word
    const auto undo = [fd, &st] { [[maybe_unused]] const int rc = ::ftruncate(fd, st.st_size); };
    QByteArray out;
    char last = '\n';
    if (st.st_size > 0) {
        const ssize_t r = ::pread(fd, &last, 1, st.st_size - 1);
        if (r != 1) return reason(r < 0 ? errno : EIO);
    }
    if (last != '\n') out += '\n';
    for (const QString &w : woerter)
        out += w.toUtf8() + '\n';
    qsizetype done = 0;
    while (done < out.size()) {
        const ssize_t w = ::write(fd, out.constData() + done, std::size_t(out.size() - done));
        if (w > 0) {
            done += w;
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        const int err = w < 0 ? errno : EIO;
        undo();
        return reason(err);
    }
    // a full disk may only show when the data reaches it
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int err = errno;
        undo();
        return reason(err);
    }
    return QString();
}

} // namespace

TRechtschreibung::TRechtschreibung(QObject *parent)
    : QObject(parent), m_datei(WoerterbuchDatei()) {}

TRechtschreibung::~TRechtschreibung() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool TRechtschreibung::Verfuegbar() {
#ifdef TAVOLIN_HAVE_NUSPELL
    return true;
#else
    return false;
#endif
}

QStringList TRechtschreibung::Sprachen() {
    QStringList found;
#ifdef TAVOLIN_HAVE_NUSPELL
    try {
        std::vector<std::filesystem::path> dict;
        nuspell::search_dirs_for_dicts(woerterbuchOrdner(), dict);
        for (const std::filesystem::path &aff : dict) {
            const QString name = QString::fromStdString(aff.stem().string());
            // the library's own file with the same ending, and hyphenation patterns
            if (!name.isEmpty() && !name.startsWith(QLatin1String("hyph_")) &&
                !found.contains(name))
                found << name;
        }
    } catch (const std::exception &) {
        // an unreadable folder offers what was found before it
    }
#endif
    std::sort(found.begin(), found.end());
    const QStringList first = {StandardSprache(), QStringLiteral("en_US")};
    for (auto it = first.crbegin(); it != first.crend(); ++it)
        if (found.removeAll(*it) > 0) found.prepend(*it);
    return found;
}

QString TRechtschreibung::SprachName(const QString &sprache) {
    if (sprache == QLatin1String("de_DE")) return tr("Deutsch", "rssprachedeutsch");
    if (sprache == QLatin1String("en_US")) return tr("Englisch (USA)", "rsspracheenglischusa");
    const QLocale locale(sprache);
    if (locale.language() == QLocale::C) return sprache;
    QString name = locale.nativeLanguageName();
    const QString land = locale.nativeTerritoryName();
    if (!land.isEmpty()) name += QStringLiteral(" (%1)").arg(land);
    return name.isEmpty() ? sprache : name + QStringLiteral(" – ") + sprache;
}

namespace {
QString kalenderSchluessel(const QString &kalender) {
    return QStringLiteral("spellLanguage:") + QFileInfo(kalender).absoluteFilePath();
}
} // namespace

QString TRechtschreibung::KalenderSprache(const TXMLPropStorage &settings,
                                          const QString &kalender) {
    if (kalender.isEmpty()) return StandardSprache();
    const QString stored = settings.ReadString(kalenderSchluessel(kalender)).trimmed();
    return stored.isEmpty() ? StandardSprache() : stored;
}

void TRechtschreibung::setKalenderSprache(TXMLPropStorage &settings, const QString &kalender,
                                          const QString &sprache) {
    if (kalender.isEmpty()) return;
    // only the choices that differ from the default take room in the file
    if (sprache.isEmpty() || sprache == StandardSprache())
        settings.Remove(kalenderSchluessel(kalender));
    else
        settings.WriteString(kalenderSchluessel(kalender), sprache);
}

QString TRechtschreibung::WoerterbuchDatei() {
    return QFileInfo(TSicherung::Ordner()).path() + QStringLiteral("/Woerterbuch.txt");
}

void TRechtschreibung::Installiere(std::shared_ptr<Dict> dict, const QString &sprache) {
    m_sprache = dict ? sprache : QString();
    m_dict = std::move(dict);
    m_cache.clear();
}

void TRechtschreibung::InstalliereListe(std::shared_ptr<const Liste> liste) {
    m_liste = std::move(liste);
    m_cache.clear();
    QStringList wartend = std::exchange(m_wartend, {});
    wartend.removeIf([this](const QString &w) { return m_liste->enthaelt(w.toUtf8()); });
    if (m_liste->zustand == Liste::Zustand::Unbrauchbar && !m_hinweisGezeigt) {
        m_hinweisGezeigt = true;
        emit Meldung(tr("Die Wörterliste „%1“ wird nicht verwendet: %2\nNeu hinzugefügte "
                        "Wörter gelten nur bis zum Programmende.",
                        "rswoerterbuch_unbrauchbar")
                         .arg(m_datei, m_liste->grund),
                     false);
    }
    if (!wartend.isEmpty()) Schreibe(wartend);
    emit Geaendert();
}

bool TRechtschreibung::Laden(const QString &sprache) {
    m_versucht = sprache;
    if (!m_liste && !m_listeLiest) InstalliereListe(leseListe(m_datei));
    Installiere(std::shared_ptr<Dict>(leseDict(sprache)), sprache);
    emit Geladen();
    return istGeladen();
}

void TRechtschreibung::LadenImHintergrund(const QString &sprache) {
    if (m_thread) {
        m_naechste = sprache; // after the read under way
        return;
    }
    // one attempt a language: a missing dictionary is not looked for again and again
    if (m_versucht == sprache && (m_liste || m_listeLiest)) return;
    const bool neu = m_versucht != sprache;
    m_versucht = sprache;
    Starte(neu ? sprache : QString());
}

void TRechtschreibung::Starte(const QString &sprache) {
    // the list first: marks that come with the dictionary already know its words
    const QString datei = m_liste || m_listeLiest ? QString() : m_datei;
    m_listeLiest = m_listeLiest || !datei.isEmpty();
    QPointer<TRechtschreibung> self(this);
    m_thread = QThread::create([self, datei, sprache] {
        // handed over on the GUI thread; the destructor waits for this thread, so self lives
        // until the hand-overs are posted, and a hand-over never run frees what it holds
        if (!datei.isEmpty()) {
            std::shared_ptr<const Liste> liste = leseListe(datei);
            QMetaObject::invokeMethod(
                self.data(),
                [self, liste, datei] {
                    if (!self) return;
                    self->m_listeLiest = false;
                    // another list was chosen meanwhile: that one is read next
                    if (datei == self->m_datei) self->InstalliereListe(liste);
                },
                Qt::QueuedConnection);
        }
        std::shared_ptr<Dict> dict(sprache.isEmpty() ? nullptr : leseDict(sprache));
        QMetaObject::invokeMethod(
            self.data(),
            [self, dict, sprache] {
                if (!self) return;
                self->m_thread->wait();
                delete self->m_thread;
                self->m_thread = nullptr;
                if (!sprache.isEmpty()) {
                    self->Installiere(dict, sprache);
                    emit self->Geladen();
                }
                if (!self || self->m_thread) return;
                if (const QString naechste = std::exchange(self->m_naechste, QString());
                    !naechste.isEmpty())
                    self->LadenImHintergrund(naechste);
                if (self && !self->m_thread && !self->m_liste && !self->m_listeLiest)
                    self->Starte(QString());
            },
            Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
}

QList<TRechtschreibung::Wort> TRechtschreibung::Woerter(QStringView text) {
    QList<Wort> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        const qsizetype chunkStart = i;
        while (i < n && !text.at(i).isSpace())
            ++i;
        const QStringView chunk = text.mid(chunkStart, i - chunkStart);
        if (chunk.isEmpty() || isAddress(chunk)) continue;
        qsizetype j = 0;
        while (j < chunk.size()) {
            while (j < chunk.size() && !isWordChar(chunk.at(j)))
                ++j;
            const qsizetype start = j;
            while (j < chunk.size()) {
                if (isWordChar(chunk.at(j))) {
                    ++j;
                } else if (isJoiner(chunk.at(j)) && j + 1 < chunk.size() &&
                           isWordChar(chunk.at(j + 1))) {
                    j += 2;
                } else {
                    break;
                }
            }
            const QStringView w = chunk.mid(start, j - start);
            if (w.size() < 2) continue;
            bool digit = false, lower = false;
            for (const QChar c : w) {
                digit = digit || c.isNumber();
                lower = lower || c.isLower();
            }
            if (digit || !lower) continue; // numbers, codes, words in capitals
            words.append({chunkStart + start, w.size()});
        }
    }
    return words;
}

bool TRechtschreibung::InListe(const QString &wort) const {
    return m_neu.contains(wort) || m_ignoriert.contains(wort) ||
           (m_liste && m_liste->enthaelt(wort.toUtf8()));
}

bool TRechtschreibung::Bekannt(const QString &wort) const {
    if (InListe(wort)) return true;
    // a word of the list at the start of a sentence
    if (!wort.isEmpty() && wort.at(0).isUpper()) {
        QString lower = wort;
        lower[0] = lower.at(0).toLower();
        if (InListe(lower)) return true;
    }
    return false;
}

bool TRechtschreibung::Richtig(const QString &wort) const {
    if (!m_dict) return true;
    const auto it = m_cache.constFind(wort);
    if (it != m_cache.constEnd()) return *it;
    bool ok = Bekannt(wort);
#ifdef TAVOLIN_HAVE_NUSPELL
    if (!ok) {
        // the library checks a whole word; a bad byte sequence is simply unknown
        try {
            ok = m_dict->d.spell(wort.toStdString());
        } catch (const std::exception &) {
            ok = false;
        }
    }
#endif
    m_cache.insert(wort, ok);
    return ok;
}

QList<TRechtschreibung::Wort> TRechtschreibung::Fehler(QStringView text) const {
    QList<Wort> wrong;
    if (!m_dict) return wrong;
    for (const Wort &w : Woerter(text))
        if (!Richtig(text.mid(w.start, w.laenge).toString())) wrong.append(w);
    return wrong;
}

QStringList TRechtschreibung::Vorschlaege(const QString &wort, int hoechstens) const {
    QStringList out;
#ifdef TAVOLIN_HAVE_NUSPELL
    if (!m_dict) return out;
    std::vector<std::string> found;
    try {
        m_dict->d.suggest(wort.toStdString(), found);
    } catch (const std::exception &) {
        return out;
    }
    for (const std::string &s : found) {
        const QString q = QString::fromStdString(s);
        if (!out.contains(q) && q != wort) out << q;
        if (out.size() >= hoechstens) break;
    }
#else
    Q_UNUSED(wort);
    Q_UNUSED(hoechstens);
#endif
    return out;
}

void TRechtschreibung::setWoerterbuchDatei(const QString &file) {
    m_datei = file;
    m_liste.reset();
    m_neu.clear();
    m_neuListe.clear();
    m_wartend.clear();
    m_cache.clear();
    if (istGeladen() && !m_thread) Starte(QString());
}

QStringList TRechtschreibung::EigeneWoerter() const {
    QStringList out = m_liste ? m_liste->reihenfolge : QStringList();
    for (const QString &w : m_neuListe)
        if (!out.contains(w)) out << w;
    return out;
}

void TRechtschreibung::Hinzufuegen(const QString &wort) {
    const QString w = wort.trimmed();
    if (w.isEmpty() || w.contains(QLatin1Char('\n')) || w.contains(QLatin1Char('\r'))) return;
    const bool schonDa = m_neu.contains(w) || (m_liste && m_liste->enthaelt(w.toUtf8()));
    if (!m_neu.contains(w)) {
        m_neu.insert(w);
        m_neuListe << w;
    }
    m_cache.clear();
    emit Geaendert();
    if (!schonDa) Schreibe({w});
}

void TRechtschreibung::Schreibe(const QStringList &woerter) {
    if (!m_liste) {
        m_wartend += woerter; // written once the list is read
        return;
    }
    switch (m_liste->zustand) {
    case Liste::Zustand::Unbrauchbar:
        return; // said when it was read
    case Liste::Zustand::NurLesen:
        if (m_hinweisGezeigt) return;
        m_hinweisGezeigt = true;
        emit Meldung(tr("Die Wörterliste „%1“ ist nicht in UTF-8 geschrieben (vielleicht die "
                        "Liste eines anderen Programms). Tavolin liest sie, ändert sie aber "
                        "nicht: neu hinzugefügte Wörter gelten nur bis zum Programmende.",
                        "rswoerterbuch_nurlesen")
                         .arg(m_datei),
                     false);
        return;
    case Liste::Zustand::Fehlt:
    case Liste::Zustand::Utf8:
        break;
    }
    const QString why = haengeAn(m_datei, woerter);
    if (why.isEmpty()) return;
    emit Meldung(tr("Das Wort steht nur bis zum Programmende im Wörterbuch. Die Datei \"%1\" "
                    "kann nicht geschrieben werden:",
                    "err_woerterbuch")
                         .arg(m_datei) +
                     QLatin1Char('\n') + why,
                 true);
}

void TRechtschreibung::Ignorieren(const QString &wort) {
    m_ignoriert.insert(wort);
    m_cache.remove(wort);
    emit Geaendert();
}
