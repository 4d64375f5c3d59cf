#pragma once
// Shared start of every test program: a fresh HOME, temporary folder and
// working folder per run, so no test touches the user's real data.
//
// Widget tests (linked with tesk_testsupport, which defines
// TESK_TEST_WIDGETS) run a QApplication and answer the model's questions with
// real message boxes. Model tests (tesk_testsupport_core) run without widgets:
// they link only the layers they test, so a dialog reached from there does
// not link.

#ifdef TESK_TEST_WIDGETS
#include "db/ui/messageboxprompt.h"
#include <QApplication>
#else
#include "db/userprompt.h"
#include <QGuiApplication>
#endif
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
#ifdef TESK_TEST_WIDGETS
    QApplication app(argc, argv);
    // Widget tests answer real message boxes; a model-level test puts its
    // own RecordingPrompt in front for its lifetime.
    MessageBoxPrompt boxes;
    UserPrompt::install(&boxes);
#else
    // Without a RecordingPrompt of the test, notices go to the log and
    // questions get their default answer.
    QGuiApplication app(argc, argv);
#endif
    T test;
    const int result = QTest::qExec(&test, argc, argv);
    UserPrompt::install(nullptr);
    return result;
}

} // namespace testsupport
