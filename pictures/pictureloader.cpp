#include "pictures/pictureloader.h"

#include "pictures/picturedecoder.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QCoreApplication>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>

// What one load asked for, shared by the loader and the pool's thread that
// reads it. The receiver is cleared (under the mutex) when the loader goes
// or cancels: from then on nothing is posted to it, and what was posted
// before is dropped with it (a posted call dies with its object).
struct PictureLoader::Batch
{
    QMutex mutex;
    PictureLoader* receiver = nullptr;
    std::atomic<bool> finished{false};
    const char* what = nullptr;
    int shownSide = 0;
    PictureReader::MissingProgram missing = PictureReader::MissingProgram::Notice;
    QVector<int> keys;
    QVector<quint64> serials;
    QVector<RecordPicture> pictures;
    // A file's path where the picture is read from a file, else empty.
    QVector<QString> files;

    bool wanted()
    {
        QMutexLocker lock(&mutex);
        return receiver != nullptr;
    }
};

namespace pictureloader {

// Threads reading for the loaders: several, so that pictures decoded
// before come back at once while another load waits for its decoding; the
// decoding itself is shared out by PictureDecoder.
constexpr int poolThreads = 4;
// How long readAll's caller waits between its calls of waiting.
constexpr int waitingStepMs = 40;

QThreadPool& pool()
{
    // The decoder is made first, so it goes after the pool, which waits for
    // the work under way as it goes.
    PictureDecoder::instance();
    struct Pool
    {
        Pool() { threads.setMaxThreadCount(poolThreads); }
        QThreadPool threads;
    };
    static Pool loaders;
    // Its threads end with the application object, not at the program's
    // exit, where they would still be ending while the leak check of the
    // sanitizer build stops every thread to look at it.
    static const bool endsWithTheApplication = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine([] { loaders.threads.waitForDone(); });
        return true;
    }();
    Q_UNUSED(endsWithTheApplication)
    return loaders.threads;
}

// The pictures decoded side by side: as many as there are decoding
// programs, so each read batch comes back as soon as its slowest is read.
int picturesPerStep()
{
    return qBound(1, QThread::idealThreadCount(), int(PictureDecoder::maxParallelPrograms));
}

// Small pictures (a listing's everyday logos) go in larger steps, up to
// this many times picturesPerStep while their bytes stay under
// smallStepBytes: each step costs a turn of the decoding programs and of
// the window, which takes longer than decoding a logo of a few kilobytes.
constexpr int smallStepFactor = 4;
constexpr qint64 smallStepBytes = 512 * 1024;

// The number of pictures from from on that make the next step.
int stepAt(const QVector<RecordPicture>& pictures, int from)
{
    const int least = picturesPerStep();
    int count = 0;
    qint64 bytes = 0;
    while (from + count < pictures.size() && count < least * smallStepFactor) {
        bytes += pictures.at(from + count).sentBytes().size();
        if (count >= least && bytes > smallStepBytes)
            break;
        ++count;
    }
    return count;
}

// Hands the pictures at these places of the batch to its loader; false when
// the loader wants nothing more.
bool post(const std::shared_ptr<PictureLoader::Batch>& batch, const QVector<int>& at,
          const QVector<PictureReader::Picture>& pictures,
          const std::function<void(PictureLoader*, const QVector<int>&, const QVector<quint64>&,
                                   const QVector<PictureReader::Picture>&)>& deliver)
{
    QVector<int> keys;
    QVector<quint64> serials;
    for (int index : at) {
        keys << batch->keys.at(index);
        serials << batch->serials.at(index);
    }
    QMutexLocker lock(&batch->mutex);
    PictureLoader* receiver = batch->receiver;
    if (!receiver)
        return false;
    if (!at.isEmpty())
        QMetaObject::invokeMethod(
            receiver, [=] { deliver(receiver, keys, serials, pictures); }, Qt::QueuedConnection);
    return true;
}

} // namespace pictureloader

PictureLoader::PictureLoader(const char* what, int shownSide, QObject* parent)
    : QObject(parent)
    , m_what(what)
    , m_shownSide(shownSide)
{
}

PictureLoader::~PictureLoader()
{
    cancel();
}

void PictureLoader::cancel()
{
    for (const auto& batch : m_batches) {
        QMutexLocker lock(&batch->mutex);
        batch->receiver = nullptr;
    }
    m_batches.clear();
    m_latest.clear();
}

void PictureLoader::load(int key, const RecordPicture& picture)
{
    load(QVector<Item>{Item{key, picture}});
}

void PictureLoader::load(const QVector<Item>& items)
{
    auto batch = std::make_shared<Batch>();
    batch->receiver = this;
    batch->what = m_what;
    batch->shownSide = m_shownSide;
    qint64 lookup = knownLookupBytes;
    for (const Item& item : items) {
        const quint64 serial = ++m_serial;
        m_latest.insert(item.key, serial);
        PictureReader::Picture known;
        // A small picture read before comes back now: its digest takes
        // moments. The rest is looked up by the pool as well, and so is a
        // stored text held (the decoding program undoes its Base64).
        const bool lookedUp = !item.picture.holdsStoredText() && item.picture.bytes().size() <= lookup;
        if (lookedUp)
            lookup -= item.picture.bytes().size();
        if (item.picture.isEmpty()
            || (lookedUp
                && PictureDecoder::instance().known(item.picture, m_what, PictureReader::maxSide, m_shownSide,
                                                    known))) {
            if (takeLatest(item.key, serial))
                emit pictureRead(item.key, known);
            continue;
        }
        batch->keys << item.key;
        batch->serials << serial;
        batch->pictures << item.picture;
        batch->files << QString();
    }
    start(batch);
}

void PictureLoader::loadFile(int key, const QString& path, PictureReader::MissingProgram missing)
{
    auto batch = std::make_shared<Batch>();
    batch->receiver = this;
    batch->what = m_what;
    batch->shownSide = m_shownSide;
    batch->missing = missing;
    const quint64 serial = ++m_serial;
    m_latest.insert(key, serial);
    batch->keys << key;
    batch->serials << serial;
    batch->pictures << RecordPicture();
    batch->files << path;
    start(batch);
}

void PictureLoader::start(const std::shared_ptr<Batch>& batch)
{
    if (batch->keys.isEmpty())
        return;
    // Batches read to their end are forgotten.
    m_batches.erase(std::remove_if(m_batches.begin(), m_batches.end(),
                                   [](const std::shared_ptr<Batch>& done) { return done->finished.load(); }),
                    m_batches.end());
    m_batches.push_back(batch);
    const auto deliver = [](PictureLoader* loader, const QVector<int>& keys, const QVector<quint64>& serials,
                            const QVector<PictureReader::Picture>& pictures) {
        loader->deliver(keys, serials, pictures);
    };
    pictureloader::pool().start([batch, deliver] {
        const char* what = batch->what;
        const int shownSide = batch->shownSide;
        // Files one by one; then what was decoded before (found while
        // another load decodes), then the rest a step at a time.
        QVector<int> left;
        QVector<int> known;
        QVector<PictureReader::Picture> knownPictures;
        for (int i = 0; i < batch->keys.size() && batch->wanted(); ++i) {
            if (!batch->files.at(i).isEmpty()) {
                const PictureReader::Picture read = PictureReader::readFile(batch->files.at(i), what, shownSide, batch->missing);
                pictureloader::post(batch, {i}, {read}, deliver);
                continue;
            }
            PictureReader::Picture picture;
            if (batch->pictures.at(i).isEmpty()) {
                known << i;
                knownPictures << picture;
                continue;
            }
            if (PictureDecoder::instance().known(batch->pictures.at(i), what, PictureReader::maxSide, shownSide,
                                                 picture)) {
                known << i;
                knownPictures << picture;
            } else {
                left << i;
            }
        }
        bool wanted = pictureloader::post(batch, known, knownPictures, deliver);
        QVector<RecordPicture> unknown;
        for (int index : qAsConst(left))
            unknown << batch->pictures.at(index);
        for (int from = 0; wanted && from < left.size();) {
            const int step = pictureloader::stepAt(unknown, from);
            const QVector<int> at = left.mid(from, step);
            wanted = pictureloader::post(batch, at, PictureReader::readAllShown(unknown.mid(from, step), what, shownSide),
                                         deliver);
            from += step;
        }
        batch->finished = true;
    });
}

bool PictureLoader::takeLatest(int key, quint64 serial)
{
    const auto it = m_latest.constFind(key);
    if (it == m_latest.constEnd() || it.value() != serial)
        return false;
    m_latest.erase(it);
    return true;
}

void PictureLoader::deliver(const QVector<int>& keys, const QVector<quint64>& serials,
                            const QVector<PictureReader::Picture>& pictures)
{
    for (int i = 0; i < keys.size(); ++i)
        if (takeLatest(keys.at(i), serials.at(i)))
            emit pictureRead(keys.at(i), pictures.at(i));
}

bool PictureLoader::readAll(const QVector<RecordPicture>& pictures, const char* what, int shownSide,
                            QVector<PictureReader::Picture>& read, const std::function<bool(int, int)>& waiting,
                            int longestSide)
{
    QVector<Source> sources;
    sources.reserve(pictures.size());
    for (const RecordPicture& picture : pictures)
        sources.append({picture, QString()});
    return readAll(sources, what, shownSide, read, waiting, longestSide);
}

bool PictureLoader::readAll(const QVector<Source>& sources, const char* what, int shownSide,
                            QVector<PictureReader::Picture>& read, const std::function<bool(int, int)>& waiting,
                            int longestSide)
{
    read.clear();
    if (sources.isEmpty())
        return true;
    struct Reading
    {
        QMutex mutex;
        QWaitCondition changed;
        QVector<PictureReader::Picture> read;
        bool finished = false;
        std::atomic<bool> stopped{false};
    };
    auto reading = std::make_shared<Reading>();
    pictureloader::pool().start([reading, sources, what, shownSide, longestSide] {
        // The files' bytes are read as their step comes.
        QVector<RecordPicture> pictures;
        pictures.reserve(sources.size());
        for (const Source& source : sources)
            pictures << source.picture;
        for (int from = 0; from < pictures.size() && !reading->stopped;) {
            int step = pictureloader::stepAt(pictures, from);
            // Files go a few at a time: their sizes are known once read.
            for (int i = from; i < from + step; ++i)
                if (!sources.at(i).file.isEmpty()) {
                    step = qMin(step, pictureloader::picturesPerStep());
                    break;
                }
            QVector<PictureReader::Picture> fromFiles(step);
            for (int i = 0; i < step; ++i) {
                QByteArray bytes;
                const QString& file = sources.at(from + i).file;
                if (!file.isEmpty() && PictureReader::fileBytes(file, what, bytes, fromFiles[i]))
                    pictures[from + i] = RecordPicture(bytes);
            }
            QVector<PictureReader::Picture> stepRead =
                PictureReader::readAllShown(pictures.mid(from, step), what, shownSide, longestSide);
            // A file that gave no bytes answers as readFile does; the bytes
            // read go once decoded.
            for (int i = 0; i < step; ++i) {
                if (sources.at(from + i).file.isEmpty())
                    continue;
                if (pictures.at(from + i).isEmpty())
                    stepRead[i] = fromFiles.at(i);
                pictures[from + i] = RecordPicture();
            }
            from += step;
            QMutexLocker lock(&reading->mutex);
            reading->read += stepRead;
            reading->changed.wakeAll();
        }
        QMutexLocker lock(&reading->mutex);
        reading->finished = true;
        reading->changed.wakeAll();
    });
    QMutexLocker lock(&reading->mutex);
    while (!reading->finished) {
        reading->changed.wait(&reading->mutex, pictureloader::waitingStepMs);
        if (reading->finished)
            break;
        const int done = reading->read.size();
        lock.unlock();
        if (!waiting(done, sources.size())) {
            reading->stopped = true;
            return false;
        }
        lock.relock();
    }
    if (reading->stopped || reading->read.size() != sources.size())
        return false;
    read = reading->read;
    return true;
}
