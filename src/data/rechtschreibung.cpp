#include "rechtschreibung.h"

#include "sicherung.h"
#include "tavolinerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QThread>

#ifdef TAVOLIN_HAVE_NUSPELL
#include <nuspell/dictionary.hxx>
#include <nuspell/finder.hxx>
#endif

struct TRechtschreibung::Dict {
#ifdef TAVOLIN_HAVE_NUSPELL
    nuspell::Dictionary d;
#endif
};

namespace {

// Reads the dictionary of one language; nullptr when it is missing or unreadable.
TRechtschreibung::Dict *leseDict(const QString &sprache) {
#ifdef TAVOLIN_HAVE_NUSPELL
    try {
        std::vector<std::filesystem::path> dirs;
        nuspell::append_default_dir_paths(dirs);
        dirs.emplace_back("/usr/share/hunspell");
        const auto aff = nuspell::search_dirs_for_one_dict(dirs, sprache.toStdString());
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

QString TRechtschreibung::SpracheFuer(QLocale::Language language) {
    return language == QLocale::English ? QStringLiteral("en_US") : QStringLiteral("de_DE");
}

QString TRechtschreibung::WoerterbuchDatei() {
    return QFileInfo(TSicherung::Ordner()).path() + QStringLiteral("/Woerterbuch.txt");
}

void TRechtschreibung::Installiere(std::shared_ptr<Dict> dict, const QString &sprache) {
    m_sprache = dict ? sprache : QString();
    m_dict = std::move(dict);
    m_cache.clear();
}

bool TRechtschreibung::Laden(const QString &sprache) {
    m_versucht = sprache;
    if (!m_dateiGelesen) setWoerterbuchDatei(m_datei);
    Installiere(std::shared_ptr<Dict>(leseDict(sprache)), sprache);
    emit Geladen();
    return istGeladen();
}

void TRechtschreibung::LadenImHintergrund(const QString &sprache) {
    // one attempt a language: a missing dictionary is not looked for again and again
    if (m_thread || m_versucht == sprache) return;
    m_versucht = sprache;
    if (!m_dateiGelesen) setWoerterbuchDatei(m_datei);
    QPointer<TRechtschreibung> self(this);
    m_thread = QThread::create([self, sprache] {
        // handed over on the GUI thread; the destructor waits for this thread, so self lives
        // until the hand-over is posted, and a hand-over never run frees the dictionary
        std::shared_ptr<Dict> dict(leseDict(sprache));
        QMetaObject::invokeMethod(
            self.data(),
            [self, dict, sprache] {
                if (!self) return;
                self->m_thread->wait();
                delete self->m_thread;
                self->m_thread = nullptr;
                self->Installiere(dict, sprache);
                emit self->Geladen();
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

bool TRechtschreibung::Bekannt(const QString &wort) const {
    if (m_eigene.contains(wort) || m_ignoriert.contains(wort)) return true;
    // a word of the list at the start of a sentence
    if (!wort.isEmpty() && wort.at(0).isUpper()) {
        QString lower = wort;
        lower[0] = lower.at(0).toLower();
        if (m_eigene.contains(lower) || m_ignoriert.contains(lower)) return true;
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
    m_dateiGelesen = true;
    m_eigene.clear();
    m_eigeneListe.clear();
    m_cache.clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return; // none yet
    const QString all = QString::fromUtf8(f.readAll());
    for (QStringView line : QStringView(all).split(QLatin1Char('\n'))) {
        const QString w = line.trimmed().toString();
        if (w.isEmpty() || m_eigene.contains(w)) continue;
        m_eigene.insert(w);
        m_eigeneListe << w;
    }
}

QStringList TRechtschreibung::EigeneWoerter() const {
    return m_eigeneListe;
}

void TRechtschreibung::Hinzufuegen(const QString &wort) {
    const QString w = wort.trimmed();
    if (w.isEmpty() || w.contains(QLatin1Char('\n'))) return;
    if (!m_dateiGelesen) setWoerterbuchDatei(m_datei);
    if (!m_eigene.contains(w)) {
        m_eigene.insert(w);
        m_eigeneListe << w;
    }
    m_cache.clear();
    emit Geaendert();
    // the whole list again, so a failed write never leaves half a file
    QDir().mkpath(QFileInfo(m_datei).absolutePath());
    QSaveFile f(m_datei);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(m_eigeneListe.join(QLatin1Char('\n')).toUtf8() + '\n');
        if (f.commit()) return;
    }
    throw TavolinError(
        tr("Das Wort steht nur bis zum Programmende im Wörterbuch. Die Datei \"%1\" kann "
           "nicht geschrieben werden:",
           "err_woerterbuch")
            .arg(m_datei) +
        QLatin1Char('\n') + f.errorString());
}

void TRechtschreibung::Ignorieren(const QString &wort) {
    m_ignoriert.insert(wort);
    m_cache.remove(wort);
    emit Geaendert();
}
