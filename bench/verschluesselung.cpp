// Encrypted calendars: reading and decrypting a calendar image, and saving one, each beside
// its floor written minimal here with libsodium alone (the same key derivation once, reading
// the bytes, the secret stream pulled over them; or writing as many bytes and fsync).
#include "benchcontext.h"

#include "kalender.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tavolinerror.h"
#include "tvmain.h"
#include "verschluesselung.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const QString kPasswort = QStringLiteral("Bank am Fluss, 7 Uhr");

// The diary of the run when it has the wanted size, else one generated once for the bench.
QTemporaryDir &arbeitsOrdner() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavolin-bench-krypt-XXXXXX"));
    return dir;
}

QByteArray kalenderBild(int eintraege) {
    static std::map<int, QByteArray> bilder;
    if (const auto it = bilder.find(eintraege); it != bilder.end()) return it->second;
    QString datei = BenchContext().diary.file;
    if (BenchContext().diary.entries != eintraege) {
        datei = arbeitsOrdner().filePath(QStringLiteral("kalender-%1.db").arg(eintraege));
        if (!QFileInfo::exists(datei)) {
            TDiaryParams params;
            params.entries = eintraege;
            // the window's calendar is closed by that
            BenchContext().openVariant = -1;
            try {
                GenerateDiary(Form(), Options(), datei, params);
            } catch (const TavolinError &) {
                return {};
            }
        }
    }
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return bilder[eintraege] = f.readAll();
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The floor of reading: the key once, the file's bytes, the stream pulled over them. No checks
// beyond what libsodium does; sizes are taken from the header as the format gives them.
struct Boden {
    double kdf = 0, gesamt = 0;
    bool ok = false;
};

Boden bodenLesen(const QString &pfad, const QByteArray &passwort) {
    Boden b;
    QElapsedTimer t;
    t.start();
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return b;
    const QByteArray d = f.readAll();
    const auto *u = reinterpret_cast<const unsigned char *>(d.constData());
    constexpr qsizetype kKopf = 144, kA = crypto_secretstream_xchacha20poly1305_ABYTES;
    unsigned char key[crypto_secretstream_xchacha20poly1305_KEYBYTES];
    QElapsedTimer k;
    k.start();
    if (crypto_pwhash(key, sizeof key, passwort.constData(), size_t(passwort.size()), u + 28,
                      qFromLittleEndian<quint64>(u + 12), size_t(qFromLittleEndian<quint64>(u + 20)),
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return b;
    b.kdf = ms(k);
    const qsizetype block = qsizetype(qFromLittleEndian<quint32>(u + 44));
    const qsizetype laenge = qsizetype(qFromLittleEndian<quint64>(u + 48));
    crypto_secretstream_xchacha20poly1305_state s;
    crypto_secretstream_xchacha20poly1305_init_pull(&s, u + 56, key);
    QByteArray bild(laenge + 24, Qt::Uninitialized);
    auto *m = reinterpret_cast<unsigned char *>(bild.data());
    qsizetype pos = kKopf, raus = 0;
    unsigned char tag = 0;
    bool gut = crypto_secretstream_xchacha20poly1305_pull(&s, m, nullptr, &tag, u + pos,
                                                          size_t(24 + kA), u, kKopf) == 0;
    pos += 24 + kA;
    while (gut && pos < d.size()) {
        const qsizetype n = std::min(block, laenge - raus) + kA;
        gut = crypto_secretstream_xchacha20poly1305_pull(&s, m + raus, nullptr, &tag, u + pos,
                                                         size_t(n), u, kKopf) == 0;
        pos += n;
        raus += n - kA;
    }
    sodium_memzero(key, sizeof key);
    b.gesamt = ms(t);
    b.ok = gut && tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL && raus == laenge;
    return b;
}

// Read and decrypt with the key derived from the password (the file's own cost: libsodium's
// "moderate", as every new file gets), against the floor.
void BM_VerschluesseltLesen(benchmark::State &state) {
    const int eintraege = int(state.range(0));
    const QByteArray bild = kalenderBild(eintraege);
    if (bild.isEmpty()) return state.SkipWithError("no calendar image");
    const QString pfad = arbeitsOrdner().filePath(QStringLiteral("lesen.tkal"));
    try {
        const TSchluessel schluessel = TSchluessel::Neu(TPasswort(kPasswort));
        TVerschluesselung::Schreiben(pfad, bild, schluessel);
    } catch (const TavolinError &e) {
        return state.SkipWithError(e.what());
    }
    double ours = 0, floor = 0, kdf = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        try {
            const QByteArray gelesen = TVerschluesselung::Lesen(pfad, TPasswort(kPasswort));
            if (gelesen.size() != bild.size()) return state.SkipWithError("wrong image read");
        } catch (const TavolinError &e) {
            return state.SkipWithError(e.what());
        }
        const double ms1 = ms(t);
        state.SetIterationTime(ms1 / 1000.0);
        ours += ms1;
        state.PauseTiming();
        const Boden b = bodenLesen(pfad, kPasswort.toUtf8());
        if (!b.ok) return state.SkipWithError("the floor did not decrypt");
        floor += b.gesamt;
        kdf += b.kdf;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = ours / n;
    state.counters["floor_ms"] = floor / n;
    state.counters["floor_kdf_ms"] = kdf / n;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
    // without the key derivation, which both pay alike
    state.counters["ratio_without_kdf"] = floor > kdf ? (ours - kdf) / (floor - kdf) : 0;
    state.counters["image_MB"] = double(bild.size()) / 1e6;
    state.SetLabel(std::to_string(eintraege) + " entries");
    QFile::remove(pfad);
}

// Save with the key at hand (what every save of an open encrypted calendar does), against
// writing as many bytes to a file and fsync.
void BM_VerschluesseltSchreiben(benchmark::State &state) {
    const int eintraege = int(state.range(0));
    const QByteArray bild = kalenderBild(eintraege);
    if (bild.isEmpty()) return state.SkipWithError("no calendar image");
    const QString pfad = arbeitsOrdner().filePath(QStringLiteral("schreiben.tkal"));
    const QString boden = arbeitsOrdner().filePath(QStringLiteral("boden.bin"));
    std::unique_ptr<TSchluessel> schluessel;
    try {
        schluessel = std::make_unique<TSchluessel>(TSchluessel::Neu(TPasswort(kPasswort)));
        TVerschluesselung::Schreiben(pfad, bild, *schluessel);
    } catch (const TavolinError &e) {
        return state.SkipWithError(e.what());
    }
    const QByteArray gleichViel(QFileInfo(pfad).size(), 'x');
    double ours = 0, floor = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        try {
            TVerschluesselung::Schreiben(pfad, bild, *schluessel);
        } catch (const TavolinError &e) {
            return state.SkipWithError(e.what());
        }
        const double ms1 = ms(t);
        state.SetIterationTime(ms1 / 1000.0);
        ours += ms1;
        state.PauseTiming();
        QElapsedTimer f;
        f.start();
        QFile aus(boden);
        if (!aus.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            aus.write(gleichViel) != gleichViel.size() || !aus.flush() || ::fsync(aus.handle()) != 0)
            return state.SkipWithError("the floor did not write");
        aus.close();
        floor += ms(f);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = ours / n;
    state.counters["floor_ms"] = floor / n;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
    state.counters["file_MB"] = double(gleichViel.size()) / 1e6;
    state.SetLabel(std::to_string(eintraege) + " entries");
    QFile::remove(pfad);
    QFile::remove(boden);
}

// The calendar object on a copy of the generated diary: plain, or encrypted with the cheapest
// key derivation (what is measured comes after the key). The window's own calendar is closed
// first and opened again by the next benchmark that needs it.
struct TKalenderKopie {
    QString plain, krypt;
    bool ok = false;
};

TKalenderKopie kalenderKopie(int eintraege) {
    TKalenderKopie k;
    const QByteArray bild = kalenderBild(eintraege);
    if (bild.isEmpty()) return k;
    k.plain = arbeitsOrdner().filePath(QStringLiteral("plain-%1.db").arg(eintraege));
    k.krypt = arbeitsOrdner().filePath(QStringLiteral("krypt-%1.tkal").arg(eintraege));
    QFile::remove(k.plain);
    QFile f(k.plain);
    if (!f.open(QIODevice::WriteOnly) || f.write(bild) != bild.size()) return k;
    f.close();
    try {
        const TSchluessel schluessel =
            TSchluessel::Neu(TPasswort(kPasswort), TKdfKosten::Minimal());
        TVerschluesselung::Schreiben(k.krypt, bild, schluessel);
    } catch (const TavolinError &) {
        return k;
    }
    Form().CloseCalendar();
    BenchContext().openVariant = -1;
    k.ok = true;
    return k;
}

// Saving an entry through the diary store of an open encrypted calendar (the store's update,
// then the whole image serialised, encrypted and written), against writing as many bytes as
// the file has and fsync.
void BM_VerschluesseltEintragSpeichern(benchmark::State &state) {
    const int eintraege = int(state.range(0));
    const TKalenderKopie kopie = kalenderKopie(eintraege);
    if (!kopie.ok) return state.SkipWithError("no calendar copy");
    TKalender &kal = BenchContext().app->kalender();
    const QString boden = arbeitsOrdner().filePath(QStringLiteral("boden.bin"));
    try {
        kal.setPfad(kopie.krypt);
        kal.Oeffnen(TPasswort(kPasswort));
    } catch (const TavolinError &e) {
        return state.SkipWithError(e.what());
    }
    QSqlQuery q(kal.Verbindung());
    if (!q.exec(QStringLiteral("SELECT TAGINDEX, KATEGORIE FROM TAGEBUCH LIMIT 1")) || !q.next())
        return state.SkipWithError("no entry");
    const qint64 index = q.value(0).toLongLong();
    const int kategorie = q.value(1).toInt();
    q.finish();
    const QByteArray gleichViel(QFileInfo(kopie.krypt).size(), 'x');
    double ours = 0, floor = 0;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        try {
            kal.Tagebuch().Update(index, QStringLiteral("Gespeichert %1").arg(n++), kategorie);
        } catch (const TavolinError &e) {
            return state.SkipWithError(e.what());
        }
        const double ms1 = ms(t);
        state.SetIterationTime(ms1 / 1000.0);
        ours += ms1;
        state.PauseTiming();
        QElapsedTimer f;
        f.start();
        QFile aus(boden);
        if (!aus.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            aus.write(gleichViel) != gleichViel.size() || !aus.flush() || ::fsync(aus.handle()) != 0)
            return state.SkipWithError("the floor did not write");
        aus.close();
        floor += ms(f);
        state.ResumeTiming();
    }
    try {
        if (kal.Ungespeichert()) return state.SkipWithError("a save did not reach the file");
        kal.Schliessen();
    } catch (const TavolinError &e) {
        return state.SkipWithError(e.what());
    }
    const double iter = double(state.iterations());
    state.counters["save_ms"] = ours / iter;
    state.counters["floor_ms"] = floor / iter;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
    state.counters["file_MB"] = double(gleichViel.size()) / 1e6;
    state.SetLabel(std::to_string(eintraege) + " entries");
    QFile::remove(boden);
}

// A day's entries read by the diary store, in the encrypted calendar (SQLite's memory database)
// against the same days in the plain file, read just before.
void BM_VerschluesseltTagLaden(benchmark::State &state) {
    const int eintraege = int(state.range(0));
    const TKalenderKopie kopie = kalenderKopie(eintraege);
    if (!kopie.ok) return state.SkipWithError("no calendar copy");
    TKalender &kal = BenchContext().app->kalender();
    std::vector<QDate> tage;
    std::vector<double> plain;
    try {
        kal.setPfad(kopie.plain);
        kal.Oeffnen();
        QSqlQuery q(kal.Verbindung());
        if (!q.exec(QStringLiteral("SELECT DISTINCT DATUM FROM TAGEBUCH ORDER BY random() LIMIT 200")))
            return state.SkipWithError("no days");
        while (q.next())
            tage.push_back(QDate::fromString(q.value(0).toString(), Qt::ISODate));
        q.finish();
        for (const QDate &d : tage) {
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(kal.Tagebuch().LoadDay(d));
            plain.push_back(ms(t));
        }
        kal.Schliessen();
        kal.setPfad(kopie.krypt);
        kal.Oeffnen(TPasswort(kPasswort));
    } catch (const TavolinError &e) {
        return state.SkipWithError(e.what());
    }
    if (tage.empty()) return state.SkipWithError("no days");
    std::vector<double> krypt;
    std::size_t i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(kal.Tagebuch().LoadDay(tage[i++ % tage.size()]));
        const double ms1 = ms(t);
        state.SetIterationTime(ms1 / 1000.0);
        krypt.push_back(ms1);
    }
    kal.Schliessen();
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["encrypted_ms"] = median(krypt);
    state.counters["plain_ms"] = median(plain);
    state.counters["ratio"] = median(plain) > 0 ? median(krypt) / median(plain) : 0;
    state.SetLabel(std::to_string(eintraege) + " entries");
}

} // namespace

BENCHMARK(BM_VerschluesseltLesen)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_VerschluesseltEintragSpeichern)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(BM_VerschluesseltTagLaden)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK(BM_VerschluesseltSchreiben)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
