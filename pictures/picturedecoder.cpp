#include "pictures/picturedecoder.h"

#include "pictures/decodingprogram.h"

#include "db/userprompt.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <QVector>

#include <cerrno>
#include <cmath>
#include <limits>
#include <poll.h>

static_assert(decodingexchange::lastReaderOutcome == quint8(PictureReader::Outcome::Overworked)
                  && quint8(decodingexchange::Outcome::Read) == quint8(PictureReader::Outcome::Read)
                  && quint8(decodingexchange::Outcome::Unreadable) == quint8(PictureReader::Outcome::Unreadable),
              "the exchange's outcomes are the reader's");

// The exchange names the layouts of an answer's rows by the toolkit's
// numbers, without the toolkit.
static_assert(quint8(RecordPicture::Packing::AsGiven) == quint8(decodingexchange::Packing::AsGiven)
                  && quint8(RecordPicture::Packing::Stored) == quint8(decodingexchange::Packing::Stored)
                  && quint8(RecordPicture::Packing::StoredText) == quint8(decodingexchange::Packing::StoredText),
              "a record picture's packing travels by its number");
static_assert(qint32(decodingexchange::PixelLayout::Mono) == QImage::Format_Mono
                  && qint32(decodingexchange::PixelLayout::Indexed8) == QImage::Format_Indexed8
                  && qint32(decodingexchange::PixelLayout::Rgb32) == QImage::Format_RGB32
                  && qint32(decodingexchange::PixelLayout::Argb32) == QImage::Format_ARGB32
                  && qint32(decodingexchange::PixelLayout::Argb32Premultiplied) == QImage::Format_ARGB32_Premultiplied
                  && qint32(decodingexchange::PixelLayout::Grayscale8) == QImage::Format_Grayscale8,
              "the exchange's pixel layouts are the toolkit's image formats");

namespace picturedecoder {

// The folder of the running program, also before the application object
// exists.
QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

bool readable(const QByteArray& text)
{
    for (char c : text)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

// Whether the toolkit knows the format (its number among its formats).
bool knownImageFormat(qint32 format)
{
    return format > QImage::Format_Invalid && format < QImage::NImageFormats;
}

bool indexedFormat(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB
        || format == QImage::Format_Indexed8;
}

PictureReader::Picture refusedPicture(PictureReader::Outcome outcome)
{
    PictureReader::Picture picture;
    picture.outcome = outcome;
    return picture;
}

} // namespace picturedecoder

const char* const PictureDecoder::programName = "tesk_picturedecoder";
const char* const PictureDecoder::toolkitProgramName = "tesk_picturedecoder_toolkit";

PictureDecoder& PictureDecoder::instance()
{
    static PictureDecoder decoder;
    return decoder;
}

PictureDecoder::PictureDecoder()
{
    const int parallel = qBound(1, QThread::idealThreadCount(), int(maxParallelPrograms));
    for (int i = 0; i < parallel; ++i)
        m_programs.push_back(std::make_unique<DecodingProgram>());
    m_toolkit = std::make_unique<DecodingProgram>();
}

PictureDecoder::~PictureDecoder() = default;

void PictureDecoder::setProgram(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    if (path == m_program)
        return;
    for (auto& decoding : m_programs)
        decoding->stop();
    // The toolkit's program sits next to it.
    if (m_toolkitProgram.isEmpty())
        m_toolkit->stop();
    m_program = path;
    m_loggedNoProgram = false;
    m_loggedNoToolkitProgram = false;
    m_toldNoProgram = false;
    m_toldNoToolkitProgram = false;
    m_leanRefused = StartRefused::No;
    m_leanSilent = SilentStarts();
    m_toldSilentForGood = false;
    m_leanOverruns = 0;
    if (m_toolkitProgram.isEmpty()) {
        m_toolkitRefused = StartRefused::No;
        m_toolkitSilent = SilentStarts();
        m_toldToolkitSilentForGood = false;
        m_toolkitOverruns = 0;
    }
}

void PictureDecoder::setToolkitProgram(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    if (path == m_toolkitProgram)
        return;
    m_toolkit->stop();
    m_toolkitProgram = path;
    m_loggedNoToolkitProgram = false;
    m_toldNoToolkitProgram = false;
    m_toolkitRefused = StartRefused::No;
    m_toolkitSilent = SilentStarts();
    m_toldToolkitSilentForGood = false;
    m_toolkitOverruns = 0;
}

QString PictureDecoder::programPath(Kind kind) const
{
    if (kind == Kind::Toolkit && !m_toolkitProgram.isEmpty())
        return m_toolkitProgram;
    const QString folder
        = m_program.isEmpty() ? picturedecoder::programFolder() : QFileInfo(m_program).absolutePath();
    if (kind == Kind::Toolkit)
        return folder + QLatin1Char('/') + QLatin1String(toolkitProgramName);
    if (!m_program.isEmpty())
        return m_program;
    return folder + QLatin1Char('/') + QLatin1String(programName);
}

QString PictureDecoder::program() const
{
    QMutexLocker lock(&m_mutex);
    return programPath();
}

void PictureDecoder::setLimitsForTest(const TestLimits& limits)
{
    QMutexLocker lock(&m_mutex);
    m_testLimits = limits;
}

void PictureDecoder::setRetryClockForTest(std::function<qint64()> clock)
{
    QMutexLocker lock(&m_mutex);
    m_retryClock = std::move(clock);
}

qint64 PictureDecoder::retryClockNow() const
{
    return m_retryClock ? m_retryClock() : QDeadlineTimer::current().deadline();
}

void PictureDecoder::forgetRefusals()
{
    QMutexLocker lock(&m_mutex);
    m_decoded.clear();
}

int PictureDecoder::startedPrograms() const
{
    QMutexLocker lock(&m_mutex);
    return m_started;
}

int PictureDecoder::startedToolkitPrograms() const
{
    QMutexLocker lock(&m_mutex);
    return m_startedToolkit;
}

int PictureDecoder::wallMilliseconds() const
{
    if (m_testLimits.wallMilliseconds > 0)
        return m_testLimits.wallMilliseconds;
    return qMax(minWallSecondsPerPicture * 1000, int(std::ceil(wallClockFactor * cpuSeconds())) * 1000);
}

double PictureDecoder::cpuSeconds() const
{
    if (m_testLimits.cpuMilliseconds > 0)
        return m_testLimits.cpuMilliseconds / 1000.0;
    return cpuSecondsPerPicture * (DecodingProgram::sanitizedBuild() ? sanitizedCpuFactor : 1);
}

double PictureDecoder::idleSeconds() const
{
    if (m_testLimits.idleMilliseconds > 0)
        return m_testLimits.idleMilliseconds / 1000.0;
    return idleCpuSeconds * (DecodingProgram::sanitizedBuild() ? sanitizedCpuFactor : 1);
}

int PictureDecoder::silentRetryMilliseconds() const
{
    if (m_testLimits.silentRetryMilliseconds > 0)
        return m_testLimits.silentRetryMilliseconds;
    return silentRetrySeconds * 1000;
}

void PictureDecoder::noteSilentStart(Kind kind)
{
    SilentStarts& silent = silentStarts(kind);
    ++silent.count;
    silent.lastLate = true;
    qint64 wait = silentRetryMilliseconds();
    for (int i = 1; i < silent.count; ++i)
        wait *= silentRetryFactor;
    silent.retryAt = retryClockNow() + wait;
    if (silent.count < maxSilentStarts)
        qWarning("PictureDecoder: the decoding program %s did not greet in time (start %d of at most %d); it is "
                 "started again for a picture asked for in %lld s or later",
                 QFile::encodeName(programPath(kind)).constData(), silent.count, maxSilentStarts,
                 (wait + 999) / 1000);
}

bool PictureDecoder::silentRetryDue(Kind kind)
{
    const SilentStarts& silent = silentStarts(kind);
    return silent.count < maxSilentStarts && retryClockNow() >= silent.retryAt;
}

int PictureDecoder::greetingMilliseconds() const
{
    if (m_testLimits.greetingMilliseconds > 0)
        return m_testLimits.greetingMilliseconds;
    return greetingSeconds * 1000 * (DecodingProgram::sanitizedBuild() ? sanitizedCpuFactor : 1);
}

bool PictureDecoder::startProgram(DecodingProgram& decoding, Kind kind)
{
    DecodingProgram::Limits limits;
    limits.addressSpaceBytes = addressSpaceBytes;
    limits.sanitizedRssMegabytes = sanitizedRssMegabytes;
    // The system counts whole seconds.
    limits.lifeCpuSeconds = int(std::ceil(lifeCpuFactor * cpuSeconds()));
    limits.greetingMilliseconds = greetingMilliseconds();
    // A start slow on a busy machine is judged as a slow picture is.
    limits.greetingPeriods = maxSlowWallPeriods;
    limits.greetingWorkSeconds = greetingMilliseconds() / 1000.0 / minWorkShare;
    if (!decoding.start(programPath(kind), limits))
        return false;
    ++m_started;
    if (kind == Kind::Toolkit)
        ++m_startedToolkit;
    return true;
}

void PictureDecoder::startInBackground()
{
    QMutexLocker lock(&m_mutex);
    DecodingProgram& first = *m_programs.front();
    if (!first.running() && !startProgram(first, Kind::Lean))
        sayNoProgram(Kind::Lean);
}

void PictureDecoder::stopPrograms()
{
    QMutexLocker lock(&m_mutex);
    for (auto& decoding : m_programs)
        decoding->stop();
    m_toolkit->stop();
}

void PictureDecoder::noProgramTold(const QByteArray& program)
{
    if (program == programName)
        m_toldNoProgram = true;
    else if (program == toolkitProgramName)
        m_toldNoToolkitProgram = true;
}

void PictureDecoder::logNoProgram(Kind kind, StartRefused refused) const
{
    const char* const notShown = kind == Kind::Lean ? "no picture from outside is shown"
                                                    : "pictures other than PNG and JPEG in sRGB are not shown";
    const QByteArray path = QFile::encodeName(programPath(kind));
    switch (refused) {
    case StartRefused::RightsKept:
        qWarning("PictureDecoder: the decoding program %s could not give up its rights (its filter is not in place); "
                 "it is given no picture, %s",
                 path.constData(), notShown);
        break;
    case StartRefused::Silent:
        qWarning("PictureDecoder: the decoding program %s did not greet within %d ms of its start; it is given no "
                 "picture, %s",
                 path.constData(), greetingMilliseconds(), notShown);
        break;
    case StartRefused::SilentForGood:
        qWarning("PictureDecoder: the decoding program %s did not greet within %d ms of its start %d times; it is "
                 "not started again in this run, %s",
                 path.constData(), greetingMilliseconds(), int(maxSilentStarts), notShown);
        break;
    case StartRefused::StrictMode:
        qWarning("PictureDecoder: the decoding program %s is held in seccomp's strict mode, where it cannot decode; "
                 "it is given no picture, %s",
                 path.constData(), notShown);
        break;
    case StartRefused::Hanging:
        qWarning("PictureDecoder: the decoding program %s did not answer %d pictures in a row within their wall-clock "
                 "time; it is not started again in this run, %s",
                 path.constData(), int(maxOverrunsInRow), notShown);
        break;
    case StartRefused::No:
        qWarning("PictureDecoder: the decoding program %s is missing or cannot run; %s", path.constData(), notShown);
        break;
    }
}

void PictureDecoder::sayNoProgram(Kind kind, StartRefused refused, PictureReader::MissingProgram missing)
{
    bool& logged = loggedNoProgram(kind);
    // A kind refused for the run (its last late start, or hanging) is said
    // once more, in the log and to the user: a first notice may have
    // promised another try.
    bool& toldForGood = kind == Kind::Lean ? m_toldSilentForGood : m_toldToolkitSilentForGood;
    const bool forGood
        = (refused == StartRefused::SilentForGood || refused == StartRefused::Hanging) && !toldForGood;
    if (!logged || forGood) {
        logged = true;
        logNoProgram(kind, refused);
    }
    if (forGood)
        toldForGood = true;
    // A caller that names the program in its own refusal tells it instead
    // (and then counts it as told).
    if (missing == PictureReader::MissingProgram::ToldByCaller || (toldNoProgram(kind).exchange(true) && !forGood))
        return;
    const QString text = noProgramText(kind, refused);
    const auto tell = [text] {
        UserPrompt::current()->inform(UserPrompt::Warning, QCoreApplication::translate("PictureDecoder", "Bilder"),
                                      text);
    };
    // Said where the user looks: on the program's own thread, after what
    // it does now.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), tell, Qt::QueuedConnection);
    else
        tell();
}

QString PictureDecoder::noProgramText(Kind kind, StartRefused refused)
{
    const bool lean = kind == Kind::Lean;
    switch (refused) {
    case StartRefused::Silent:
        return lean ? QCoreApplication::translate(
                   "PictureDecoder",
                   "Das Programm „tesk_picturedecoder“, das Bilder wie Vereinslogos liest, ist nicht rechtzeitig "
                   "gestartet; der Rechner ist vielleicht ausgelastet. Solche Bilder werden vorerst nicht angezeigt, "
                   "der Start wird später noch einmal versucht.")
                    : QCoreApplication::translate(
                        "PictureDecoder",
                        "Das Programm „tesk_picturedecoder_toolkit“, das seltenere Bilder wie GIF, BMP oder Bilder "
                        "mit eigenem Farbraum liest, ist nicht rechtzeitig gestartet; der Rechner ist vielleicht "
                        "ausgelastet. Solche Bilder werden vorerst nicht angezeigt, der Start wird später noch "
                        "einmal versucht.");
    case StartRefused::SilentForGood:
        return lean ? QCoreApplication::translate(
                   "PictureDecoder",
                   "Das Programm „tesk_picturedecoder“, das Bilder wie Vereinslogos liest, ist wieder nicht "
                   "rechtzeitig gestartet. Solche Bilder werden nicht mehr angezeigt, bis Tesk neu gestartet wird.")
                    : QCoreApplication::translate(
                        "PictureDecoder",
                        "Das Programm „tesk_picturedecoder_toolkit“, das seltenere Bilder wie GIF, BMP oder Bilder "
                        "mit eigenem Farbraum liest, ist wieder nicht rechtzeitig gestartet. Solche Bilder werden "
                        "nicht mehr angezeigt, bis Tesk neu gestartet wird.");
    case StartRefused::StrictMode:
        return lean ? QCoreApplication::translate(
                   "PictureDecoder",
                   "Das Programm „tesk_picturedecoder“, das Bilder wie Vereinslogos liest, wird vom System im "
                   "strikten Modus (seccomp) gehalten, in dem es keine Bilder lesen kann. Solche Bilder werden "
                   "nicht angezeigt.")
                    : QCoreApplication::translate(
                        "PictureDecoder",
                        "Das Programm „tesk_picturedecoder_toolkit“, das seltenere Bilder wie GIF, BMP oder Bilder "
                        "mit eigenem Farbraum liest, wird vom System im strikten Modus (seccomp) gehalten, in dem "
                        "es keine Bilder lesen kann. Solche Bilder werden nicht angezeigt.");
    case StartRefused::Hanging:
        return lean ? QCoreApplication::translate(
                   "PictureDecoder",
                   "Das Programm „tesk_picturedecoder“, das Bilder wie Vereinslogos liest, hat auf mehrere Bilder "
                   "nacheinander nicht geantwortet. Solche Bilder werden nicht mehr angezeigt, bis Tesk neu "
                   "gestartet wird.")
                    : QCoreApplication::translate(
                        "PictureDecoder",
                        "Das Programm „tesk_picturedecoder_toolkit“, das seltenere Bilder wie GIF, BMP oder Bilder "
                        "mit eigenem Farbraum liest, hat auf mehrere Bilder nacheinander nicht geantwortet. Solche "
                        "Bilder werden nicht mehr angezeigt, bis Tesk neu gestartet wird.");
    case StartRefused::No:
    case StartRefused::RightsKept:
        break;
    }
    return lean ? QCoreApplication::translate(
               "PictureDecoder",
               "Das Programm „tesk_picturedecoder“, das Bilder wie Vereinslogos liest, fehlt neben Tesk oder "
               "lässt sich nicht starten. Solche Bilder werden nicht angezeigt.")
                : QCoreApplication::translate(
                    "PictureDecoder",
                    "Das Programm „tesk_picturedecoder_toolkit“, das seltenere Bilder wie GIF, BMP oder Bilder "
                    "mit eigenem Farbraum liest, fehlt neben Tesk oder lässt sich nicht starten. Solche Bilder "
                    "werden nicht angezeigt.");
}

bool PictureDecoder::post(DecodingProgram& decoding, Kind kind, const RecordPicture& picture, int longestSide,
                          int shownSide, qint64& deadline, Verdict& verdict)
{
    // A stored text held goes as it is: the decoding program undoes its
    // Base64 (see RecordPicture::sentPacking).
    const QByteArray& bytes = picture.sentBytes();
    Request request;
    request.longestSide = longestSide;
    request.shownSide = shownSide;
    request.packing = quint8(picture.sentPacking());
    request.length = quint32(bytes.size());
    verdict = Verdict();
    // A program that ended since the last picture (or never started) is
    // started anew; one that ends on this picture refuses it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ready(decoding, kind, verdict)) {
            if (verdict.noProgram)
                return false;
            continue;
        }
        // The picture's time runs from here: a fresh program's greeting,
        // slow on a busy machine, costs it none.
        deadline = QDeadlineTimer::current().deadline() + wallMilliseconds();
        decoding.newPicture();
        // The request, then the picture from where it lies (no copy of it
        // made to send both in one piece).
        if (decoding.limitProcessorTime(cpuSeconds(), idleSeconds())
            && decoding.send(reinterpret_cast<const char*>(&request), sizeof request, deadline)
            && decoding.send(bytes.constData(), bytes.size(), deadline))
            return true;
        decoding.stop();
    }
    verdict.why = "the decoding program takes no pictures";
    return false;
}

bool PictureDecoder::ready(DecodingProgram& decoding, Kind kind, Verdict& verdict)
{
    using End = DecodingProgram::End;
    using Readiness = DecodingProgram::Readiness;
    // Missing, unrunnable, with its rights kept, silent or in strict mode:
    // no picture for it.
    const auto noProgram = [&verdict](End end, StartRefused refused) {
        verdict.why = DecodingProgram::reason(end);
        verdict.noProgram = true;
        verdict.refused = refused;
        return false;
    };
    StartRefused& refused = refusedStart(kind);
    // One refused once is not started again; one that was slow to greet is,
    // a few times, after growing waits.
    switch (refused) {
    case StartRefused::RightsKept:
        return noProgram(End::RightsKept, refused);
    case StartRefused::Silent:
        if (!silentRetryDue(kind))
            return noProgram(End::Silent, refused);
        refused = StartRefused::No;
        break;
    case StartRefused::SilentForGood:
        return noProgram(End::Silent, refused);
    case StartRefused::StrictMode:
        return noProgram(End::StrictMode, refused);
    case StartRefused::Hanging:
        return noProgram(End::WallClock, refused);
    case StartRefused::No:
        break;
    }
    if (!decoding.running() && !startProgram(decoding, kind))
        return noProgram(End::Unrunnable, StartRefused::No);
    // No picture before it has given up its rights; the greeting has its
    // own time from the program's start.
    const qint64 deadline = QDeadlineTimer::current().deadline()
        + qMax(qint64(wallMilliseconds()), qint64(greetingMilliseconds()) * maxSlowWallPeriods);
    switch (decoding.awaitGreeting(deadline)) {
    case Readiness::Ready:
        // The late starts still count: a program late at every other
        // start is not started without end.
        if (silentStarts(kind).lastLate) {
            qWarning("PictureDecoder: the decoding program %s greeted after %d starts that did not; its pictures are "
                     "shown again",
                     QFile::encodeName(programPath(kind)).constData(), silentStarts(kind).count);
            silentStarts(kind).lastLate = false;
        }
        return true;
    case Readiness::RightsKept:
        refused = StartRefused::RightsKept;
        return noProgram(End::RightsKept, refused);
    case Readiness::Silent:
        decoding.stop();
        noteSilentStart(kind);
        refused = silentStarts(kind).count < maxSilentStarts ? StartRefused::Silent : StartRefused::SilentForGood;
        return noProgram(End::Silent, refused);
    case Readiness::StrictMode:
        refused = StartRefused::StrictMode;
        return noProgram(End::StrictMode, refused);
    case Readiness::Unrunnable:
        return noProgram(End::Unrunnable, StartRefused::No);
    case Readiness::Gone:
        break;
    }
    return false;
}

bool PictureDecoder::receiveInTime(DecodingProgram& decoding, char* data, qint64 length, const qint64& deadline,
                                   const MoreTime& moreTime)
{
    qint64 done = 0;
    while (!decoding.receive(data + done, length - done, deadline, &done)) {
        // Only a transfer the clock cut, from a program still there, may
        // go on.
        if (!decoding.running() || decoding.endedByProcessorTime()
            || QDeadlineTimer::current().deadline() < deadline || !moreTime())
            return false;
    }
    return true;
}

PictureReader::Picture PictureDecoder::collect(DecodingProgram& decoding, Kind kind, int longestSide,
                                               int shownSide, const qint64& deadline, const MoreTime& moreTime,
                                               Verdict& verdict)
{
    using picturedecoder::refusedPicture;
    verdict.judged = true;
    verdict.inStep = false;
    Answer answer;
    // Ended past its processor time: whatever it wrote is no answer.
    if (decoding.endedByProcessorTime()
        || !decoding.receive(reinterpret_cast<char*>(&answer), sizeof answer, deadline))
        return noAnswer(decoding, deadline, verdict);
    // From here on the answer is judged: a decoding program that answers
    // out of order is not asked again.
    verdict.why = "the decoding program answered out of order";
    // Only the lean program hands a picture on, and only to the toolkit's:
    // the toolkit's answering so would hand it on without end.
    const bool forToolkit = kind == Kind::Lean && answer.outcome == quint8(decodingexchange::Outcome::ForToolkit);
    if (answer.magic != answerMagic || answer.formatLength > maxFormatLength
        || answer.reasonLength > quint32(maxReasonLength)
        || (answer.outcome > decodingexchange::lastReaderOutcome && !forToolkit))
        return refusedPicture(PictureReader::Outcome::Unreadable);
    QByteArray format(answer.formatLength, Qt::Uninitialized);
    QByteArray reason(int(answer.reasonLength), Qt::Uninitialized);
    if (!receiveInTime(decoding, format.data(), format.size(), deadline, moreTime)
        || !receiveInTime(decoding, reason.data(), reason.size(), deadline, moreTime))
        return cutShort(decoding, deadline, verdict);
    if (!picturedecoder::readable(format) || !picturedecoder::readable(reason))
        return refusedPicture(PictureReader::Outcome::Unreadable);
    if (forToolkit) {
        if (answer.width != 0 || answer.height != 0 || answer.colourCount != 0)
            return refusedPicture(PictureReader::Outcome::Unreadable);
        verdict.why.clear();
        verdict.forToolkit = true;
        verdict.inStep = true;
        return refusedPicture(PictureReader::Outcome::Unreadable);
    }
    PictureReader::Picture picture;
    picture.outcome = PictureReader::Outcome(answer.outcome);
    picture.format = format;
    if (answer.statedWidth > 0 && answer.statedHeight > 0)
        picture.statedSize = QSize(answer.statedWidth, answer.statedHeight);
    if (picture.outcome != PictureReader::Outcome::Read) {
        if (answer.width != 0 || answer.height != 0 || answer.colourCount != 0)
            return refusedPicture(PictureReader::Outcome::Unreadable);
        verdict.inStep = true;
        // A stored value of no picture (its text sent as read): nothing to
        // show, and nothing refused.
        if (picture.outcome == PictureReader::Outcome::Empty) {
            verdict.why.clear();
            return picture;
        }
        verdict.why = reason.isEmpty() ? QByteArray("refused by the decoding program") : reason;
        return picture;
    }
    return pixels(decoding, answer, std::move(picture), longestSide, shownSide, deadline, moreTime, verdict);
}

PictureReader::Picture PictureDecoder::noAnswer(DecodingProgram& decoding, qint64 deadline, Verdict& verdict)
{
    using picturedecoder::refusedPicture;
    const DecodingProgram::End end = decoding.whyEnded(deadline);
    verdict.why = DecodingProgram::reason(end);
    verdict.tryAgain = end == DecodingProgram::End::FromOutside;
    verdict.overran = end == DecodingProgram::End::WallClock;
    if (end == DecodingProgram::End::Unrunnable) {
        verdict.judged = false;
        verdict.noProgram = true;
        return refusedPicture(PictureReader::Outcome::Unreadable);
    }
    return refusedPicture(PictureReader::Outcome::Overworked);
}

// An answer cut short by the end of its processor time is refused as such;
// one the clock cut (the program still there after its periods) is judged
// as an answer that did not come in time: a slow picture is not read this
// time, a program asleep in its answer hangs (see takeAnswer). Only an
// answer that stopped with its program is out of order.
PictureReader::Picture PictureDecoder::cutShort(DecodingProgram& decoding, qint64 deadline, Verdict& verdict)
{
    if (decoding.endedByProcessorTime()
        || (decoding.running() && QDeadlineTimer::current().deadline() >= deadline))
        return noAnswer(decoding, deadline, verdict);
    return picturedecoder::refusedPicture(PictureReader::Outcome::Unreadable);
}

PictureReader::Picture PictureDecoder::pixels(DecodingProgram& decoding, const Answer& answer,
                                              PictureReader::Picture picture, int longestSide, int shownSide,
                                              const qint64& deadline, const MoreTime& moreTime, Verdict& verdict)
{
    using picturedecoder::refusedPicture;
    // A picture: of a format the toolkit lays out, within what was asked,
    // the colour table only where the format has one.
    const QSize size(answer.width, answer.height);
    const int asked = shownSide > 0 ? qMin(shownSide, longestSide) : longestSide;
    if (!picturedecoder::knownImageFormat(answer.imageFormat) || !PictureReader::withinBounds(size, asked)
        || !PictureReader::withinBounds(picture.statedSize, longestSide))
        return refusedPicture(PictureReader::Outcome::Unreadable);
    const auto imageFormat = QImage::Format(answer.imageFormat);
    const bool indexed = picturedecoder::indexedFormat(imageFormat);
    if (answer.colourCount > (indexed ? 256u : 0u))
        return refusedPicture(PictureReader::Outcome::Unreadable);
    QVector<QRgb> colours(int(answer.colourCount));
    if (!receiveInTime(decoding, reinterpret_cast<char*>(colours.data()), qint64(colours.size()) * 4, deadline,
                       moreTime))
        return cutShort(decoding, deadline, verdict);
    QImage image(size, imageFormat);
    if (image.isNull()) {
        verdict.why = "no memory for the decoded picture";
        return refusedPicture(PictureReader::Outcome::TooLarge);
    }
    if (!receiveInTime(decoding, reinterpret_cast<char*>(image.bits()), image.sizeInBytes(), deadline, moreTime))
        return cutShort(decoding, deadline, verdict);
    if (indexed)
        image.setColorTable(colours);
    if (answer.sRgb)
        image.setColorSpace(QColorSpace::SRgb);
    picture.image = std::move(image);
    verdict.why.clear();
    verdict.inStep = true;
    return picture;
}

PictureReader::Picture PictureDecoder::settle(DecodingProgram& decoding, Kind kind, const RecordPicture& bytes,
                                              const char* what, int longestSide, int shownSide,
                                              PictureReader::Picture picture, const Verdict& verdict,
                                              PictureReader::MissingProgram missing)
{
    if (verdict.why.isEmpty()) {
        m_decoded.keep(bytes, longestSide, shownSide, {picture, QByteArray()});
        return picture;
    }
    // Without a decoding program no picture is read: said once to the user,
    // and logged with every picture.
    if (verdict.noProgram) {
        // The box is said once; every refusal has its log line.
        PictureReader::logRefusal(what, verdict.why.constData(), picture.statedSize);
        sayNoProgram(kind, verdict.refused, missing);
        decoding.stop();
        picture.image = QImage();
        picture.outcome = PictureReader::Outcome::NoDecodingProgram;
        picture.decodingProgram = kind == Kind::Lean ? programName : toolkitProgramName;
        return picture;
    }
    PictureReader::logRefusal(what, verdict.why.constData(), picture.statedSize);
    // The next picture gets a fresh program.
    if (!verdict.inStep)
        decoding.stop();
    picture.image = QImage();
    if (verdict.judged)
        m_decoded.keep(bytes, longestSide, shownSide, {picture, verdict.why});
    return picture;
}

bool PictureDecoder::decodedBefore(const RecordPicture& bytes, const char* what, int longestSide, int shownSide,
                                   PictureReader::Picture& picture) const
{
    DecodedPictures::Outcome known;
    if (!m_decoded.find(bytes, longestSide, shownSide, known))
        return false;
    picture = known.picture;
    if (!known.refusal.isEmpty())
        PictureReader::logRefusal(what, known.refusal.constData(), picture.statedSize);
    return true;
}

// A batch of pictures on its way through the decoding programs.
struct PictureDecoder::Batch
{
    Batch(const QVector<RecordPicture>& pictures, const char* what, int longestSide, int shownSide,
          PictureReader::MissingProgram missing, int lean)
        : pictures(pictures), what(what), longestSide(longestSide), shownSide(shownSide), missing(missing),
          lean(lean),
          results(pictures.size()), decoding(lean + 1, -1), deadlines(lean + 1, 0), periods(lean + 1, 0),
          slow(lean + 1, false),
          triedAgain(pictures.size(), false), triedAgainByToolkit(pictures.size(), false)
    {
    }
    Kind kindOf(int p) const { return p < lean ? Kind::Lean : Kind::Toolkit; }
    bool pending(Kind kind) const
    {
        return kind == Kind::Lean ? next < pictures.size() || !again.isEmpty() : !toolkitQueue.isEmpty();
    }

    const QVector<RecordPicture>& pictures;
    const char* what;
    const int longestSide;
    const int shownSide;
    const PictureReader::MissingProgram missing;
    // The programs: the lean ones, then the toolkit's.
    const int lean;
    QVector<PictureReader::Picture> results;
    int next = 0;
    // Per program: the picture it decodes (-1: none) and its deadline.
    QVector<int> decoding;
    QVector<qint64> deadlines;
    // Per program: the wall-clock periods its picture has had, and whether
    // it was still working after the last.
    QVector<int> periods;
    QVector<bool> slow;
    // Pictures whose decoding program was ended from outside, to be tried
    // once more (by a program of the same kind), and pictures the lean
    // program handed on.
    QVector<int> again;
    QVector<int> toolkitQueue;
    QVector<bool> triedAgain;
    QVector<bool> triedAgainByToolkit;
};

DecodingProgram& PictureDecoder::programAt(const Batch& batch, int p)
{
    return p < batch.lean ? *m_programs[size_t(p)] : *m_toolkit;
}

QVector<PictureReader::Picture> PictureDecoder::decode(const QVector<RecordPicture>& pictures, const char* what,
                                                       int longestSide, int shownSide,
                                                       PictureReader::MissingProgram missing)
{
    QMutexLocker lock(&m_mutex);
    Batch batch(pictures, what, longestSide, shownSide, missing, int(m_programs.size()));
    do
        postPictures(batch);
    while (awaitAnswers(batch));
    return batch.results;
}

// Every idle program takes the next picture.
void PictureDecoder::postPictures(Batch& batch)
{
    for (int p = 0; p < batch.decoding.size(); ++p) {
        const Kind kind = batch.kindOf(p);
        while (batch.decoding[p] < 0 && batch.pending(kind)) {
            int index = 0;
            if (kind == Kind::Toolkit) {
                index = batch.toolkitQueue.takeFirst();
            } else {
                const bool retried = !batch.again.isEmpty();
                index = retried ? batch.again.takeFirst() : batch.next++;
                if (!retried
                    && decodedBefore(batch.pictures.at(index), batch.what, batch.longestSide, batch.shownSide,
                                     batch.results[index]))
                    continue;
            }
            batch.periods[p] = 1;
            batch.slow[p] = false;
            // A picture no program took (none starts, or each went before
            // it took the picture) was not judged: not read this time.
            Verdict verdict;
            if (post(programAt(batch, p), kind, batch.pictures.at(index), batch.longestSide, batch.shownSide,
                     batch.deadlines[p], verdict)) {
                batch.decoding[p] = index;
            } else {
                batch.results[index]
                    = settle(programAt(batch, p), kind, batch.pictures.at(index), batch.what, batch.longestSide,
                             batch.shownSide, picturedecoder::refusedPicture(PictureReader::Outcome::NotReadThisTime),
                             verdict, batch.missing);
            }
        }
    }
}

// Waits for the first answer, or the first deadline, of the busy programs
// and takes what came; false when none is busy.
bool PictureDecoder::awaitAnswers(Batch& batch)
{
    QVector<pollfd> waiting;
    QVector<int> waitingProgram;
    qint64 earliest = std::numeric_limits<qint64>::max();
    int watch = 1000;
    for (int p = 0; p < batch.decoding.size(); ++p) {
        if (batch.decoding[p] < 0)
            continue;
        waiting.append({programAt(batch, p).socket(), POLLIN, 0});
        waitingProgram.append(p);
        earliest = qMin(earliest, batch.deadlines[p]);
        watch = qMin(watch, programAt(batch, p).watchMilliseconds());
    }
    if (waiting.isEmpty())
        return false;
    // Their error output is read as it comes, so none of them waits on it.
    const int answers = waiting.size();
    for (int w = 0; w < answers; ++w)
        waiting.append({programAt(batch, waitingProgram[w]).errors(), POLLIN, 0});
    const qint64 left = qMax<qint64>(0, earliest - QDeadlineTimer::current().deadline());
    // A failed wait collects at once: each program's own wait then tells
    // what it has.
    const bool failed
        = ::poll(waiting.data(), nfds_t(waiting.size()), int(qMin<qint64>(left, watch))) < 0 && errno != EINTR;
    for (int w = answers; w < waiting.size(); ++w)
        if (!failed && waiting[w].revents != 0)
            programAt(batch, waitingProgram[w - answers]).drainErrors();
    const qint64 now = QDeadlineTimer::current().deadline();
    for (int w = 0; w < answers; ++w) {
        const int p = waitingProgram[w];
        // One that works past its processor time is ended here (and
        // collected as such); one slow at its wall-clock time may go on.
        if (!failed && waiting[w].revents == 0 && programAt(batch, p).withinProcessorTime()
            && (now < batch.deadlines[p] || givenMoreTime(batch, p)))
            continue;
        takeAnswer(batch, p);
    }
    return true;
}

bool PictureDecoder::givenMoreTime(Batch& batch, int p)
{
    const int wall = wallMilliseconds();
    if (!programAt(batch, p).workedSinceLastLook(wall / 1000.0 / minWorkShare))
        return false;
    if (batch.periods[p] >= maxSlowWallPeriods) {
        batch.slow[p] = true;
        return false;
    }
    ++batch.periods[p];
    // From this look, not from the period's end: a look the machine held
    // back past the end of the next period would judge the program on a
    // moment, and a slow one would pass for one that hangs.
    batch.deadlines[p] = QDeadlineTimer::current().deadline() + wall;
    return true;
}

// The answer of program p: the picture's, or handed on, or tried again.
void PictureDecoder::takeAnswer(Batch& batch, int p)
{
    const int index = batch.decoding[p];
    batch.decoding[p] = -1;
    Verdict verdict;
    const Kind kind = batch.kindOf(p);
    DecodingProgram& program = programAt(batch, p);
    PictureReader::Picture picture = collect(program, kind, batch.longestSide, batch.shownSide, batch.deadlines[p],
                                             [this, &batch, p] { return givenMoreTime(batch, p); }, verdict);
    // Still working when its last period ended: no fault of the picture's,
    // nor a program that hangs.
    if (batch.slow[p] && verdict.overran) {
        verdict.overran = false;
        verdict.judged = false;
        verdict.why = "not read this time: the decoding program was still working when its time was up (a busy "
                      "machine); it is read again when asked again";
        picture.outcome = PictureReader::Outcome::NotReadThisTime;
    }
    if (program.running())
        program.pictureDone();
    if (verdict.forToolkit) {
        batch.toolkitQueue.append(index);
        return;
    }
    QVector<bool>& tried = kind == Kind::Lean ? batch.triedAgain : batch.triedAgainByToolkit;
    if (verdict.tryAgain && !tried[index]) {
        tried[index] = true;
        (kind == Kind::Lean ? batch.again : batch.toolkitQueue).append(index);
        qWarning("PictureDecoder: the decoding program was ended from outside; the picture is tried once more");
        return;
    }
    batch.results[index]
        = settle(program, kind, batch.pictures.at(index), batch.what, batch.longestSide, batch.shownSide, picture,
                 verdict, batch.missing);
    noteOverrun(kind, verdict, batch.missing);
}

void PictureDecoder::noteOverrun(Kind kind, const Verdict& verdict, PictureReader::MissingProgram missing)
{
    int& overruns = overrunsInRow(kind);
    if (!verdict.overran) {
        if (verdict.judged)
            overruns = 0;
        return;
    }
    if (++overruns < maxOverrunsInRow || refusedStart(kind) != StartRefused::No)
        return;
    refusedStart(kind) = StartRefused::Hanging;
    sayNoProgram(kind, StartRefused::Hanging, missing);
}
