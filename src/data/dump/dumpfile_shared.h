#pragma once

// What the dump's writer and reader share: both must agree on these.

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QtGlobal>
#include <future>
#include <system_error>

namespace TDumpShared {

// Written and read in pieces of about this size; a line is never split.
constexpr qsizetype kChunk = 1 << 20;
// Progress is reported every this many rows or lines.
constexpr qint64 kStepRows = 512;

inline constexpr char kKontakteTable[] = "KONTAKTE";
// The category of the special days in the default category list.
constexpr qint64 kSpecialCategory = 22;

// The closing line begins so; what follows is the counts and, since the checksum came, the
// SHA-256 of every byte before the closing line.
inline constexpr char kEndPrefix[] = "-- Ende des Tavolin-Dumps: ";
inline constexpr char kHashLabel[] = " SHA-256: ";

// Feeds the dump's SHA-256 beside the caller's work: a large piece is hashed on a thread of
// its own while the caller writes it out or reads on, so a dump of hundreds of megabytes
// costs hardly more time than without the checksum. The caller keeps a piece unchanged until
// the next wait() (add() and the destructor wait, too).
class ChunkHasher {
public:
    explicit ChunkHasher(QCryptographicHash &hash) : m_hash(hash) {}
    ~ChunkHasher() { wait(); }
    ChunkHasher(const ChunkHasher &) = delete;
    ChunkHasher &operator=(const ChunkHasher &) = delete;

    void add(QByteArrayView piece) {
        wait();
        // a thread costs more than hashing a small piece
        if (piece.size() < kChunk / 8) {
            m_hash.addData(piece);
            return;
        }
        try {
            m_pending = std::async(std::launch::async, [this, piece] { m_hash.addData(piece); });
        } catch (const std::system_error &) { // no thread to be had: hash it here
            m_hash.addData(piece);
        }
    }
    void wait() {
        if (m_pending.valid()) m_pending.get();
    }

private:
    QCryptographicHash &m_hash;
    std::future<void> m_pending;
};

} // namespace TDumpShared
