#pragma once
// Decoding held back for as long as a test wants: pictures() are bytes the
// stand-in decoding program (tests/db/faultydecoder) answers only once
// release() was called, each different (no picture is found among those
// decoded before), each decoded as a red 2 x 2 picture. A test sees its
// window with the pictures outstanding, then releases them. A test using
// it depends on the target faultydecoder.

#include "testmain.h"
#include "testpaths.h"

#include "pictures/picturedecoder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace testsupport {

class HeldDecoding
{
public:
    HeldDecoding()
        : m_gate(homePath() + QStringLiteral("/decoding-released"))
        , m_realProgram(PictureDecoder::instance().program())
    {
        QFile::remove(m_gate);
        QFile::remove(m_gate + QStringLiteral(".asked"));
        PictureDecoder::instance().forgetRefusals();
        PictureDecoder::instance().setProgram(programDir() + QStringLiteral("/tests/db/faultydecoder"));
    }
    ~HeldDecoding()
    {
        // Nothing is left waiting; the decoding programs under way end as
        // the real one takes over.
        release();
        PictureDecoder::instance().setProgram(m_realProgram);
        PictureDecoder::instance().forgetRefusals();
    }
    HeldDecoding(const HeldDecoding&) = delete;
    HeldDecoding& operator=(const HeldDecoding&) = delete;

    // The n-th picture held back.
    QByteArray picture(int n) const
    {
        return "wait:" + QFile::encodeName(m_gate) + '\n' + QByteArray::number(n);
    }
    // Whether the stand-in was asked for a picture held back.
    bool asked() const { return QFile::exists(m_gate + QStringLiteral(".asked")); }
    void release()
    {
        QFile gate(m_gate);
        if (!gate.exists() && gate.open(QIODevice::WriteOnly))
            gate.close();
    }

private:
    QString m_gate;
    QString m_realProgram;
};

} // namespace testsupport
