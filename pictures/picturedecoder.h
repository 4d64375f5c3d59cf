#pragma once
// The program never decodes a picture it did not draw itself in its own
// process: a decoder's work on a crafted picture cannot be foreseen from
// its container (every walk so far was walked around by a shape it did not
// know), and a memory fault in a system image library would end the
// program, or worse. PictureDecoder hands the bytes and the size they are
// shown at to the decoding program ("tesk_picturedecoder", built with the
// program and kept next to it), which walks the container, decodes and
// hands back the pixels at the shown size, or a refusal. That program is
// lean (libpng, libjpeg, no part of the toolkit: it starts at once) and
// reads everyday PNGs and JPEGs; what it answers "for the toolkit" (GIF,
// BMP, icons, CMYK JPEGs, colours to convert) goes as it is to the
// toolkit's decoding program ("tesk_picturedecoder_toolkit", next to it as
// well), started when first needed and kept, under the same limits and
// rules; its answer is the picture's.
//
// The system bounds the decoding program's work per picture: its address
// space (set before it runs), its processor time (set anew before each
// picture, watched here as well, and bounded over the program's life by a
// hard limit no signal handling lifts) and, for a program that waits
// instead of working, a wall-clock time. A decoding program gets no
// picture before it has said that it gave up its rights and the system
// says the same of it, within a few seconds of its start. Past a limit, or when it crashes, the picture is refused and the
// next picture gets a fresh decoding program; a picture once refused is
// refused at once for the rest of the run. What comes back is checked here
// (format, sides within what was asked, length) before anyone uses it.
//
// The first decoding program starts in the background once the first
// window shows (startInBackground), else with the first picture, and is
// kept for the run. The calls are serialised; the pictures of a batch (a
// listing's logos) are decoded side by side by a few such programs, each
// with the same limits. A decoding program ended by a signal its limits
// did not send (the kernel's memory killer, a user's kill) costs no
// picture: the picture is tried once more on a fresh one. A decoding
// program that is missing or cannot run, keeps its rights or is held in
// seccomp's strict mode is said once, to the user and in the log, and none
// of its kind is started again; a caller whose own refusal names the
// program says it to the user in its stead. One that does not greet in time
// (a cold disk, a busy machine) is said once as such, and its kind is
// started again for a later picture after growing waits: a start that
// greets brings the pictures back. Late starts count over the whole run,
// whatever greets between them: after the last one allowed none of its
// kind is started again, and the user is told so once more. A decoding
// program that overruns the wall-clock time on a few pictures in a row
// (it hangs rather than decodes: asleep, its processor time standing
// still) is treated alike: none of its kind is started again in the run,
// said once, so that a listing of hundreds of logos does not wait for
// each. One still working at the wall-clock time is slow, not hanging (a
// busy machine): it is given the time again a few times (each from the
// look that finds it working, however late the machine let that come), and
// past that its picture is not read this time, remembered neither way, and
// the program's kind stays.

#include "pictures/decodingexchange.h"
#include "pictures/picturereader.h"
#include "pictures/recordpicture.h"

#include <QByteArray>
#include <QMutex>
#include <QVector>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "pictures/decodedpictures.h"

class DecodingProgram;

class PictureDecoder
{
public:
    // Measured on the largest legal pictures within the reader's bounds
    // (10,000 x 4,000 pixels, 32 MB): a 16-bit PNG with alpha shown as a
    // listing icon now streams through libpng in 21 MB resident (it took
    // 640 MB when the toolkit decoded it whole); the toolkit still decodes
    // an 8-bit BMP of 10,000 x 3,200 at 0.92 GB of address space and a JPEG
    // at 0.68 GB (mostly reserved, 34 MB resident); an ordinary logo of
    // 300 x 300 takes 19 MB resident. 2 GB leaves room and stops any
    // picture that asks for gigabytes.
    static constexpr qint64 addressSpaceBytes = qint64(2048) * 1024 * 1024;
    // Measured: that PNG takes 0.9 to 1.5 s of processor time on a machine
    // of 8 cores at load 10 to 24 (shared caches and cores make processor
    // time grow with the load: the toolkit's whole decoding took 2.4 s idle
    // and 4.5 s at load 25); the JPEG 0.5 s whole and 0.05 s on a page, the BMP 0.2 s; a logo
    // of 300 x 300 1.5 ms. The system counts whole seconds; 8 leaves more
    // than twice the worst case's loaded time, so a legal picture is not
    // refused because the machine is busy.
    static constexpr int cpuSecondsPerPicture = 8;
    // Over its life a decoding program may use this many pictures' worth
    // of processor time (the system's hard limit, which ends it whatever
    // it does with its signals); a picture that would take it past goes
    // to a fresh one. A decoder taken over that works while no picture is
    // out ends there at the latest, and a legal picture always has its
    // whole time. Logos take a millisecond or two: a program decodes
    // thousands; the largest pictures five or more (a start costs 5 to
    // 50 ms).
    static constexpr int lifeCpuFactor = 2;
    // The processor time a decoding program may use between its answer
    // and the next picture (freeing what the picture took); beyond it, it
    // is ended and a fresh one takes the picture.
    static constexpr double idleCpuSeconds = 1.0;
    // A decoding program that neither works nor answers (stopped, waiting
    // on something) is given up after this long, at least: this many times
    // the processor time, for a machine busy with other work.
    static constexpr int minWallSecondsPerPicture = 30;
    static constexpr int wallClockFactor = 4;
    // A decoding program greets within this long of its start, or it is a
    // failed start, said once as a late one (measured: the toolkit's
    // program greets after 30 to 60 ms idle, the lean one after 2 ms; a
    // loaded machine and the sanitizer build take several times that). One
    // still starting then (working, or waiting for the processor) is given
    // the time again as a slow picture is (maxSlowWallPeriods, minWorkShare).
    static constexpr int greetingSeconds = 5;
    // A kind whose program did not greet in time is started again for a
    // picture asked this long after (then 4 times as long, ...), until this
    // many of its starts in the run were late: each late start costs the
    // picture that asks for it the greeting's wait.
    static constexpr int silentRetrySeconds = 30;
    static constexpr int silentRetryFactor = 4;
    static constexpr int maxSilentStarts = 3;
    // A kind whose programs overrun the wall-clock time on this many
    // pictures in a row is not started again in the run.
    static constexpr int maxOverrunsInRow = 3;
    // Only a program that hangs overruns: one still working at the
    // wall-clock time (it runs or waits for the processor, or its processor
    // time grew by at least this share of the time: far above what a
    // sleeping program's housekeeping takes, the sanitizer's watch of its
    // memory a few milliseconds a minute) is slow on a busy machine and is
    // given the time again, up to this many times in all. So any picture
    // within its processor time is read at a twelfth of a processor
    // (8 s in 96 s: a machine of 8 cores at load 90); past that it is not
    // read this time, nor remembered, and the program is not counted as
    // hanging.
    static constexpr int minWorkShare = 100;
    static constexpr int maxSlowWallPeriods = 3;
    // In the AddressSanitizer build the address-space limit cannot be set
    // (the sanitizer reserves terabytes of shadow memory at the start);
    // there the sanitizer's own limits stand in: the resident size
    // (checked by its background thread), also the largest single
    // allocation. Its instrumented code is four times slower or more.
    static constexpr int sanitizedRssMegabytes = 3072;
    static constexpr int sanitizedCpuFactor = 4;
    // Pictures of a batch are decoded side by side by as many programs as
    // the machine has cores, at most this many: each costs its start (some
    // 50 ms of processor time) and 19 MB resident, and a listing's logos
    // take a millisecond or two each.
    static constexpr int maxParallelPrograms = 2;

    // The programs' names in the program folder.
    static const char* const programName;
    static const char* const toolkitProgramName;

    // What the decoding program is asked and answers (one header for both
    // ends and the tests' stand-in).
    using Request = decodingexchange::Request;
    using Answer = decodingexchange::Answer;
    static constexpr quint32 requestMagic = decodingexchange::requestMagic;
    static constexpr quint32 answerMagic = decodingexchange::answerMagic;
    static constexpr int maxFormatLength = decodingexchange::maxFormatLength;
    static constexpr int maxReasonLength = decodingexchange::maxReasonLength;
    static constexpr qint64 maxPackedBytes = decodingexchange::maxPackedBytes;

    static PictureDecoder& instance();

    // The pictures of pictures, in their order, each read as
    // PictureReader::read / readShown describe; several are decoded side by
    // side by several decoding programs (a listing's logos), a single one
    // by the first. A refusal is logged under what.
    // A picture decoded before in this run (by its content and the size it
    // is shown at) is not decoded again (see DecodedPictures).
    // missing: who tells the user of a missing decoding program.
    QVector<PictureReader::Picture> decode(const QVector<RecordPicture>& pictures, const char* what,
                                           int longestSide, int shownSide,
                                           PictureReader::MissingProgram missing
                                           = PictureReader::MissingProgram::Notice);
    // A caller told the user that the decoding program named (a picture's
    // decodingProgram) is missing: the notice about it counts as said.
    // Waits for no decoding.
    void noProgramTold(const QByteArray& program);

    // The picture as decoded before in this run, or its refusal as
    // remembered (logged); false when neither. Asks no decoding program and
    // waits for none (a listing looks up its logos while another decodes).
    bool known(const RecordPicture& bytes, const char* what, int longestSide, int shownSide,
               PictureReader::Picture& picture) const
    {
        return decodedBefore(bytes, what, longestSide, shownSide, picture);
    }

    // The decoding program to start (default: next to the running program).
    // The tests point it at their build's, or at one that misbehaves.
    void setProgram(const QString& path);
    QString program() const;
    // The toolkit's decoding program to start (default: next to the
    // decoding program).
    void setToolkitProgram(const QString& path);
    // For the tests of the limits, scaled down so that they wait no real
    // seconds (0: the defaults above): the wall-clock time and the
    // processor time a picture may take, the processor time between
    // pictures, and the time to the greeting.
    struct TestLimits
    {
        int wallMilliseconds = 0;
        int cpuMilliseconds = 0;
        int idleMilliseconds = 0;
        int greetingMilliseconds = 0;
        // The first wait before a start again after a silent one.
        int silentRetryMilliseconds = 0;
    };
    void setLimitsForTest(const TestLimits& limits);
    // The clock the waits before a start again are counted on (the
    // monotonic clock's milliseconds); a test moves its own through them
    // (empty: the monotonic clock).
    void setRetryClockForTest(std::function<qint64()> clock);
    // Forgets the decoded and the refused pictures (a test walking one
    // picture twice).
    void forgetRefusals();
    // How many decoding programs this run has started (both kinds), and how
    // many of them were the toolkit's.
    int startedPrograms() const;
    int startedToolkitPrograms() const;
    // Starts the first decoding program now, so the first picture does not
    // wait for it (the program calls it once its first window shows).
    void startInBackground();
    // Ends the decoding programs (their last words go to the log): the
    // program calls it before main returns, so that nothing of the
    // decoder is left to the exit handlers but memory.
    void stopPrograms();

    ~PictureDecoder();

private:
    PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Why a decoding program that started is given no picture: none of its
    // kind is started again (until another is set), but for a late one
    // (Silent) before its last late start. Hanging: its programs overran
    // the wall-clock time on pictures in a row.
    enum class StartRefused { No, RightsKept, Silent, SilentForGood, StrictMode, Hanging };

    struct Verdict
    {
        // The refusal's reason; empty for a picture.
        QByteArray why;
        // Whether the decoding program answered in order and may be asked
        // again.
        bool inStep = false;
        // Whether the program judged the picture (not: it could not start).
        bool judged = false;
        // Ended from outside: the picture is tried once more.
        bool tryAgain = false;
        // Ended past the wall-clock time (it hung).
        bool overran = false;
        // No decoding program could run (or none gave up its rights).
        bool noProgram = false;
        StartRefused refused = StartRefused::No;
        // The lean program hands the picture on to the toolkit's.
        bool forToolkit = false;
    };
    // Which of the two decoding programs.
    enum class Kind { Lean, Toolkit };
    bool startProgram(DecodingProgram& decoding, Kind kind);
    // Says once, in the log and (unless the caller tells it) to the user,
    // that a decoding program of the kind does not run (or did not give up
    // its rights).
    void sayNoProgram(Kind kind, StartRefused refused = StartRefused::No,
                      PictureReader::MissingProgram missing = PictureReader::MissingProgram::Notice);
    void logNoProgram(Kind kind, StartRefused refused) const;
    // What the user is told of it.
    static QString noProgramText(Kind kind, StartRefused refused);
    bool& loggedNoProgram(Kind kind) { return kind == Kind::Lean ? m_loggedNoProgram : m_loggedNoToolkitProgram; }
    std::atomic<bool>& toldNoProgram(Kind kind)
    {
        return kind == Kind::Lean ? m_toldNoProgram : m_toldNoToolkitProgram;
    }
    StartRefused& refusedStart(Kind kind) { return kind == Kind::Lean ? m_leanRefused : m_toolkitRefused; }
    // The starts of a kind that did not greet in time, and when (the
    // monotonic clock's milliseconds) the next may be tried.
    struct SilentStarts
    {
        int count = 0;
        qint64 retryAt = 0;
        // Whether the last start of the kind was late.
        bool lastLate = false;
    };
    SilentStarts& silentStarts(Kind kind) { return kind == Kind::Lean ? m_leanSilent : m_toolkitSilent; }
    // The pictures in a row whose programs of the kind overran the
    // wall-clock time.
    int& overrunsInRow(Kind kind) { return kind == Kind::Lean ? m_leanOverruns : m_toolkitOverruns; }
    // Counts the verdict's overrun (or a picture judged in time); at the
    // bound none of the kind is started again.
    void noteOverrun(Kind kind, const Verdict& verdict, PictureReader::MissingProgram missing);
    // Notes a start that did not greet in time; the next is due after a
    // longer wait.
    void noteSilentStart(Kind kind);
    // Whether a kind refused as silent may be started again now.
    bool silentRetryDue(Kind kind);
    int silentRetryMilliseconds() const;
    qint64 retryClockNow() const;
    // Hands the picture to the program (started first where it does not
    // run), its wall-clock time set from then on in deadline; false with
    // the verdict's reason when it cannot.
    bool post(DecodingProgram& decoding, Kind kind, const RecordPicture& picture, int longestSide, int shownSide,
              qint64& deadline, Verdict& verdict);
    // Whether the program of the kind runs and has greeted (started where
    // it does not run, awaited for its greeting's time); false with the
    // verdict's reason when it cannot (noProgram set), or when it went and
    // may be started anew.
    bool ready(DecodingProgram& decoding, Kind kind, Verdict& verdict);
    // The program's answer to what was posted, judged. A transfer still
    // under way at the deadline is judged as a slow picture is: moreTime
    // gives a program that worked meanwhile the time again (moving
    // deadline on), or says no.
    using MoreTime = std::function<bool()>;
    PictureReader::Picture collect(DecodingProgram& decoding, Kind kind, int longestSide, int shownSide,
                                   const qint64& deadline, const MoreTime& moreTime, Verdict& verdict);
    // Whole, the transfer given more time while moreTime allows.
    static bool receiveInTime(DecodingProgram& decoding, char* data, qint64 length, const qint64& deadline,
                              const MoreTime& moreTime);
    // The parts of collect: no answer (why the program ended), an answer
    // cut short, the picture's pixels after a sound head.
    static PictureReader::Picture noAnswer(DecodingProgram& decoding, qint64 deadline, Verdict& verdict);
    static PictureReader::Picture cutShort(DecodingProgram& decoding, qint64 deadline, Verdict& verdict);
    static PictureReader::Picture pixels(DecodingProgram& decoding, const Answer& answer,
                                         PictureReader::Picture picture, int longestSide, int shownSide,
                                         const qint64& deadline, const MoreTime& moreTime, Verdict& verdict);
    // Remembers the picture, or logs and remembers a refusal; the program
    // goes when out of step.
    PictureReader::Picture settle(DecodingProgram& decoding, Kind kind, const RecordPicture& bytes,
                                  const char* what, int longestSide, int shownSide, PictureReader::Picture picture,
                                  const Verdict& verdict, PictureReader::MissingProgram missing);
    // The parts of decode: a batch's pictures handed to the idle programs,
    // the answers awaited, one program's answer taken.
    struct Batch;
    DecodingProgram& programAt(const Batch& batch, int p);
    void postPictures(Batch& batch);
    bool awaitAnswers(Batch& batch);
    void takeAnswer(Batch& batch, int p);
    // Whether program p, at its wall-clock time, worked meanwhile and gets
    // the time again; false for one that hangs, or one still slow after
    // its last period (then marked so).
    bool givenMoreTime(Batch& batch, int p);
    // The picture as decoded before, or its remembered refusal (logged);
    // false when neither.
    bool decodedBefore(const RecordPicture& bytes, const char* what, int longestSide, int shownSide,
                       PictureReader::Picture& picture) const;
    QString programPath(Kind kind = Kind::Lean) const;
    int wallMilliseconds() const;
    double cpuSeconds() const;
    double idleSeconds() const;
    int greetingMilliseconds() const;

    mutable QMutex m_mutex;
    QString m_program;
    // The first runs from the first picture on; the others join for the
    // first batch of pictures.
    std::vector<std::unique_ptr<DecodingProgram>> m_programs;
    // The toolkit's, from the first picture handed on.
    std::unique_ptr<DecodingProgram> m_toolkit;
    QString m_toolkitProgram;
    int m_started = 0;
    int m_startedToolkit = 0;
    // Whether a missing decoding program was logged, and told to the user
    // (for the program set). Told is also set from the windows' thread,
    // which never waits for the mutex a decoding holds.
    bool m_loggedNoProgram = false;
    bool m_loggedNoToolkitProgram = false;
    std::atomic<bool> m_toldNoProgram{false};
    std::atomic<bool> m_toldNoToolkitProgram{false};
    // Whether a kind's start refused for the run (its last late start, or
    // hanging) was told (and logged).
    bool m_toldSilentForGood = false;
    bool m_toldToolkitSilentForGood = false;
    int m_leanOverruns = 0;
    int m_toolkitOverruns = 0;
    StartRefused m_leanRefused = StartRefused::No;
    StartRefused m_toolkitRefused = StartRefused::No;
    SilentStarts m_leanSilent;
    SilentStarts m_toolkitSilent;
    // What the programs handed back this run; found from several threads'
    // calls, kept under the mutex.
    mutable DecodedPictures m_decoded;
    TestLimits m_testLimits;
    std::function<qint64()> m_retryClock;
};
