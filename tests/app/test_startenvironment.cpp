// What the program sets up before its application object exists.

#include "testmain.h"

#include "app/startenvironment.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestStartEnvironment : public QObject
{
    Q_OBJECT

private slots:
    // A write past a file-size limit below the file (a user's ulimit -f)
    // fails with its reason, which the writer tells; it does not end the
    // program. Written by a child process of the prepared program, which
    // takes over its signals.
    void writePastTheFileSizeLimitFails()
    {
        prepareStartEnvironment();
        const QByteArray path = QFile::encodeName(QDir(testsupport::homePath()).filePath(QStringLiteral("limited")));
        ::unlink(path.constData());
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Only calls a forked child of a threaded process may make.
            const rlimit limit{1024, RLIM_INFINITY};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(3);
            const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (file < 0)
                ::_exit(4);
            static const char block[4096] = {};
            // The limit takes part of the block, then refuses the rest.
            const ssize_t first = ::write(file, block, sizeof block);
            const ssize_t second = ::write(file, block, sizeof block);
            ::_exit(first == 1024 && second < 0 && errno == EFBIG ? 0 : 5);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        QVERIFY2(!WIFSIGNALED(status), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        ::unlink(path.constData());
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestStartEnvironment>(argc, argv); }
#include "test_startenvironment.moc"
