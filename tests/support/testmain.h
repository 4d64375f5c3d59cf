#pragma once
// Shared start of every test program: a fresh HOME, temporary folder and
// working folder per run, so no test touches the user's real data.

#include "db/ui/messageboxprompt.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace testsupport {

class TestHome
{
public:
    TestHome();
    ~TestHome();
    QString path() const { return m_dir->path(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The folder of the running test's HOME.
QString homePath();

template <class T>
int runTest(int argc, char** argv)
{
    TestHome home;
    QApplication app(argc, argv);
    // Widget tests answer real message boxes; a model-level test puts its
    // own RecordingPrompt in front for its lifetime.
    MessageBoxPrompt boxes;
    UserPrompt::install(&boxes);
    T test;
    const int result = QTest::qExec(&test, argc, argv);
    UserPrompt::install(nullptr);
    return result;
}

} // namespace testsupport
